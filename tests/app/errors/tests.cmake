target_sources(varnmem_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/error_handler_test.cpp)
