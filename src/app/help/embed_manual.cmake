# Turns the manual's source text into a C++ byte array, so the program
# carries its manual and can write it wherever it runs.
# Usage: cmake -DIN=<manual> -DOUT=<generated .cpp> -P embed_manual.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Generated from the manual's source text; do not edit.\n"
  "#include <cstddef>\n"
  "namespace varn::app {\n"
  "extern const unsigned char kManualSource[];\n"
  "extern const size_t kManualSourceSize;\n"
  "const unsigned char kManualSource[] = {\n${bytes}0x00};\n"
  "const size_t kManualSourceSize = ${size};\n"
  "}  // namespace varn::app\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
