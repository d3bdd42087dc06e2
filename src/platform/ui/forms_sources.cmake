# Pictures, forms (GET/READ), menus.
target_sources(varn_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/entry_binding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/insert_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
)
