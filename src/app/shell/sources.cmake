target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/signon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
)
