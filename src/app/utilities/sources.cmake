target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/carry_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fmakedb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fmodydb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/misc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/name_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pack_zap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simple_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_swap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/util_steps.cpp
)
