# Tests of pick lists, browse and the text editor.
target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/memo_lines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pick_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_editor_test.cpp
)
