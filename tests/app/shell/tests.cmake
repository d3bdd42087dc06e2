target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colours_e2e_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colour_choice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stations_e2e_test.cpp
)
