target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/append_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/due_dates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_customer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_bits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_rows.cpp
)
# The member actions (notes, payments, printouts) come in their own source
# list; until they land, placeholders keep the program linking.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/action_stubs.cpp)
  target_sources(varn_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/action_stubs.cpp)
endif()
