target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/actions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hangup_e2e_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_tables.cpp
)
