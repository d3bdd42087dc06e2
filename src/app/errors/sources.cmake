target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/error_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_error.cpp
)
