target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ageing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_lists_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_notes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdriver_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receipts_statements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_kit_test.cpp
)
