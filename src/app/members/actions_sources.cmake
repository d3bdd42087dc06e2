target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/notes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payment_browse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement_entry.cpp
)
