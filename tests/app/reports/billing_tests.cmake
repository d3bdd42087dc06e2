target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/billing_reports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_viewer_test.cpp
)
