# Pictures, forms (GET/READ), menus.
target_sources(varn_ui PRIVATE ui_placeholder.cpp)
