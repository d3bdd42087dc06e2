# Pictures, forms (GET/READ), menus.
target_sources(varn_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
)
