target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/batch_labels_test.cpp
)
target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/big_labels_test.cpp
)
target_sources(varnmem_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/letters_test.cpp
)
