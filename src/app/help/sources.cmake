target_sources(varn_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/context_help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_contents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_install.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_viewer.cpp
)

# The manual is kept as readable UTF-8 text in docs/ and built into the
# program; InstallManual writes it out as code page 437 with CR LF.
set(VARN_MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/docs/VARNMEM.DOC)
set(VARN_MANUAL_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/manual_text.cpp)
add_custom_command(
  OUTPUT ${VARN_MANUAL_CPP}
  COMMAND ${CMAKE_COMMAND} -DIN=${VARN_MANUAL_SOURCE} -DOUT=${VARN_MANUAL_CPP}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_manual.cmake
  DEPENDS ${VARN_MANUAL_SOURCE} ${CMAKE_CURRENT_LIST_DIR}/embed_manual.cmake
  COMMENT "Building the manual into the program"
  VERBATIM)
target_sources(varn_app PRIVATE ${VARN_MANUAL_CPP})
