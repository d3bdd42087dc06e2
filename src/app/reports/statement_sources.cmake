target_sources(varn_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/statement.cpp)
