target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pconfig.cpp
)
