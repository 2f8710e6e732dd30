# The browser build's program (scripts/web): twistrel.js with twistrel.wasm and twistrel.data,
# the packed files the game reads (assets/ and the fonts at the paths the font library opens).
# The page around it (web/index.html, page.js, the service worker, the manifest and the icons)
# is put beside them by scripts/web.
set_target_properties(twistrel PROPERTIES SUFFIX ".js")
set(TWISTREL_WEB_FONTS
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
    /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf
    /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf)
set(web_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${TWISTREL_WEB_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing (scripts/setup installs the font packages)")
  endif()
  list(APPEND web_preload "SHELL:--preload-file ${font}@${font}")
endforeach()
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
