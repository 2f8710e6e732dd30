# The browser build's program (scripts/web): twistrel.js with twistrel.wasm and twistrel.data,
# the packed files the game reads (assets/ and the fonts at the paths the font library opens).
# The page around it (web/index.html, page.js, the service worker, the manifest and the icons)
# is put beside them by scripts/web.
set_target_properties(twistrel PROPERTIES SUFFIX ".js")
# The main font and the fallbacks in the font library's order (FontLibrary::defaultFallbacks):
# the fallbacks are packed cut to the characters the faces before them lack, which are the only
# ones the library draws with them (web/fallback-fonts.py), at the paths the library opens.
set(TWISTREL_WEB_MAIN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(TWISTREL_WEB_FALLBACK_FONTS
    /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
    /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf
    /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf)
foreach(font ${TWISTREL_WEB_MAIN_FONT} ${TWISTREL_WEB_FALLBACK_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing (scripts/setup installs the font packages)")
  endif()
endforeach()
# Debian's Python, where its fontTools is (not another python3 earlier on PATH).
find_program(TWISTREL_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${TWISTREL_SYSTEM_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_font_tools
                OUTPUT_QUIET ERROR_QUIET)
if(no_font_tools)
  message(FATAL_ERROR "${TWISTREL_SYSTEM_PYTHON} has no fontTools (scripts/setup web installs python3-fonttools)")
endif()
set(web_fonts_dir ${CMAKE_CURRENT_BINARY_DIR}/web-fonts)
set(web_cut_fonts "")
foreach(font ${TWISTREL_WEB_FALLBACK_FONTS})
  get_filename_component(name ${font} NAME)
  list(APPEND web_cut_fonts ${web_fonts_dir}/${name})
endforeach()
add_custom_command(
  OUTPUT ${web_cut_fonts}
  COMMAND ${TWISTREL_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/web/fallback-fonts.py ${web_fonts_dir} ${TWISTREL_WEB_MAIN_FONT}
          ${TWISTREL_WEB_FALLBACK_FONTS}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/fallback-fonts.py ${TWISTREL_WEB_MAIN_FONT} ${TWISTREL_WEB_FALLBACK_FONTS}
  COMMENT "Cutting the fallback fonts to what they draw")
add_custom_target(twistrel_web_fonts DEPENDS ${web_cut_fonts})
add_dependencies(twistrel twistrel_web_fonts)
set(web_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
                "SHELL:--preload-file ${TWISTREL_WEB_MAIN_FONT}@${TWISTREL_WEB_MAIN_FONT}")
foreach(font ${TWISTREL_WEB_FALLBACK_FONTS})
  get_filename_component(name ${font} NAME)
  list(APPEND web_preload "SHELL:--preload-file ${web_fonts_dir}/${name}@${font}")
endforeach()
set_property(TARGET twistrel APPEND PROPERTY LINK_DEPENDS ${web_cut_fonts})
target_link_options(
  twistrel PRIVATE
  ${web_preload}
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  -lidbfs.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  # A run that ends (a refused command line, a finished script) ends the program: the page hears of it.
  -sEXIT_RUNTIME=1
  -sINITIAL_MEMORY=67108864
  -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','FS','addRunDependency','removeRunDependency']")
set_property(TARGET twistrel APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/library.js)
