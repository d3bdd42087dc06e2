target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/allhere.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cindex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_stamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fopendb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sharing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_layouts.cpp
)
