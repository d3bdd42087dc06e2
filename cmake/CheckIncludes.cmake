# Refuses an #include whose path contains "..": every include is spelled
# from its library's root (platform/..., app/...), so that the include
# paths, not relative climbs, decide what a file may see.
#   cmake -DROOT=<source dir> -P CheckIncludes.cmake
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
     ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)
set(bad "")
foreach(f ${sources})
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^\">]*\\.\\.")
  if(hits)
    file(RELATIVE_PATH rel ${ROOT} ${f})
    list(APPEND bad "${rel}: ${hits}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "includes must not contain '..':\n  ${text}")
endif()
