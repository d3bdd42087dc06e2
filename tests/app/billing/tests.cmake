target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/printouts_test.cpp
)
