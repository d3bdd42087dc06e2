target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/finder_test.cpp
)
