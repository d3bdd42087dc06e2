target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ageing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_notes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receipts_statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_kit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports.cpp
)
