# The libraries of a WebAssembly build (emcmake, scripts/web): the same imported targets the
# desktop build gets from pkg-config, made from the static libraries scripts/web builds from
# Debian's source packages into TWISTREL_WEB_PREFIX. Emscripten's own SDL ports are never used:
# they would download their sources.
if(NOT TWISTREL_WEB_PREFIX AND DEFINED ENV{TWISTREL_WEB_PREFIX})
  set(TWISTREL_WEB_PREFIX "$ENV{TWISTREL_WEB_PREFIX}")
endif()
if(NOT TWISTREL_WEB_PREFIX OR NOT EXISTS "${TWISTREL_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "TWISTREL_WEB_PREFIX must name the folder of the web build's libraries (scripts/web makes it)")
endif()

# name: libraries in link order (a library before those it needs), then include folders.
function(twistrel_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;INCLUDES;OPTIONS")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${arg_LIBS})
    set(file "${TWISTREL_WEB_PREFIX}/lib/lib${lib}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/web to build the web libraries")
    endif()
    list(APPEND files "${file}")
  endforeach()
  set(includes "${TWISTREL_WEB_PREFIX}/include")
  foreach(dir ${arg_INCLUDES})
    list(APPEND includes "${TWISTREL_WEB_PREFIX}/include/${dir}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files}" INTERFACE_INCLUDE_DIRECTORIES
                                                                                "${includes}")
  if(arg_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
  endif()
endfunction()

twistrel_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES SDL2)
twistrel_web_library(PkgConfig::HARFBUZZ LIBS harfbuzz freetype z INCLUDES harfbuzz)
twistrel_web_library(PkgConfig::SDL2_TTF LIBS SDL2_ttf harfbuzz freetype z INCLUDES SDL2 freetype2)
twistrel_web_library(PkgConfig::SDL2_IMAGE LIBS SDL2_image png16 jpeg z INCLUDES SDL2)
twistrel_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES SDL2)
twistrel_web_library(PkgConfig::SQLITE3 LIBS sqlite3)
twistrel_web_library(PkgConfig::PUGIXML LIBS pugixml)
# HTTP goes through the browser's fetch (platform/net/HttpBrowser.cpp), not curl.
twistrel_web_library(PkgConfig::CURL OPTIONS "-sFETCH=1")

# Headers the web's older libc++ lacks under their C++20 names.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-include)
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web-include/libcxx13-compat.h")
# clang 14 finds those names where libc++ 13 keeps them and says it will stop doing so in 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Coroutines hand over to each other with tail calls (a feature of every current browser).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# clang 14's coroutine splitting crashes on the script player at -O2 and above; -O1 builds it
# (it runs a few commands a frame).
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/app/ScriptPlayer.cpp PROPERTIES COMPILE_OPTIONS -O1)
