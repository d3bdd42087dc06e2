target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/labprint.cpp
)
target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/batch_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/big_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_letters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/letter_merge.cpp
)
