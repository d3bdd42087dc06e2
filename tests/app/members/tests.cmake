target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/due_dates_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_edit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_screen_test.cpp
)
