target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/counter_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payprint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_blocks.cpp
)
