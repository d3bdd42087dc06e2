target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/context_help_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_viewer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shipped_manual_test.cpp
)
