# Writes OUTPUT (a C++ file defining kBuildVersion) from VERSION, PROCESSOR and the git commit of
# SOURCE_DIR; the file is rewritten only when its text changes, so an unchanged build relinks nothing.
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty=.dirty --abbrev=12
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND described)
    set(commit "g${described}")
  endif()
endif()
set(text "// Made by cmake/BuildVersion.cmake at build time.\n#include \"app/BuildVersion.h\"\n\nconst char* const kBuildVersion = \"${VERSION}+${commit} (${PROCESSOR})\";\n")
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
