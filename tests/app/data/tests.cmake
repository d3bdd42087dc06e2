target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/allhere_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cindex_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fopendb_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharing_test.cpp
)
