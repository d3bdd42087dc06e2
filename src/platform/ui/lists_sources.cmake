# Pick lists, browse, text editor, memo lines.
target_sources(varn_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/memo_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pick_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_editor.cpp
)
