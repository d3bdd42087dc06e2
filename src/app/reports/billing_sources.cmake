target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/billing_reports.cpp
)
target_sources(varn_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/report_viewer.cpp)
target_sources(varn_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/invoice_browse.cpp)
