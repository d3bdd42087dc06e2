target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/session_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/helpers_test.cpp
)
