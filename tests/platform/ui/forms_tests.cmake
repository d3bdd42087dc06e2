# Tests of pictures, forms and menus.
target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_test.cpp
)
