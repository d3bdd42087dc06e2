target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/member_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_kit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports.cpp
)
