target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/append_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/copy_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_e2e_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_commands_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/index_tool_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modify_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pack_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sort_tool_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_test.cpp
)
