target_sources(varnmem_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp ${CMAKE_CURRENT_LIST_DIR}/config_e2e_test.cpp)
