# The browser build's program: build/web/ gets paintduel.js, paintduel.wasm
# and paintduel.data (the assets at /assets and the font at its desktop
# path), then web/finish.js adds the page and what makes it an app.
set(PAINTDUEL_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page and its files go")
set(_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# The font cut down to the glyphs the game's texts can use in English,
# Spanish, German, Brazilian Portuguese and Russian (Basic Latin, Latin-1 and Latin Extended-A as the glyph atlas asks,
# Cyrillic, general punctuation, the euro and minus signs), kerning kept,
# hinting dropped (stb_truetype does not use it): a few tens of KB of 705. It is
# preloaded at the desktop font's path, where the game looks.
set(_font_subset ${CMAKE_BINARY_DIR}/DejaVuSans-Bold-subset.ttf)
find_program(PAINTDUEL_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${PAINTDUEL_PYTHON} -c "import fontTools.subset"
                RESULT_VARIABLE _fonttools OUTPUT_QUIET ERROR_QUIET)
if(NOT _fonttools EQUAL 0)
  message(FATAL_ERROR "fontTools is missing for ${PAINTDUEL_PYTHON} (scripts/setup web installs python3-fonttools)")
endif()
add_custom_command(OUTPUT ${_font_subset}
  COMMAND ${PAINTDUEL_PYTHON} -m fontTools.subset ${_font}
          "--unicodes=U+0020-007E,U+00A0-017F,U+0400-045F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2212"
          --layout-features=kern --no-hinting --drop-tables+=FFTM --output-file=${_font_subset}
  DEPENDS ${_font}
  COMMENT "Subsetting the font for the browser build")
add_custom_target(paintduel_web_font DEPENDS ${_font_subset})
add_executable(paintduel app/main/WebMain.cpp app/main/WebPage.cpp web/StbTrueType.cpp)
target_link_libraries(paintduel PRIVATE paintduel_app)
set_target_properties(paintduel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PAINTDUEL_WEB_OUT})
target_link_options(paintduel PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_paintduel_state,_paintduel_screen,_paintduel_pictures,_paintduel_page_shown,_paintduel_storage_changed,_paintduel_link_unwrap,_paintduel_link_wrap,_paintduel_replay_speed,_paintduel_share
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,callMain
  -sFORCE_FILESYSTEM=1 -lopenal
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${_font_subset}@${_font}")
file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_dependencies(paintduel paintduel_web_font)
set_property(TARGET paintduel APPEND PROPERTY LINK_DEPENDS ${_assets} ${_font_subset}
                                                            ${CMAKE_SOURCE_DIR}/web/storage.js)
# The page, manifest, icons and service worker beside the program, and the
# compressed copies of each (web/finish.js).
find_program(PAINTDUEL_NODE node REQUIRED)
file(GLOB _web_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.webmanifest ${CMAKE_SOURCE_DIR}/web/icons/*.png)
set_property(TARGET paintduel APPEND PROPERTY LINK_DEPENDS ${_web_files})
add_custom_command(TARGET paintduel POST_BUILD
  COMMAND ${PAINTDUEL_NODE} ${CMAKE_SOURCE_DIR}/web/finish.js ${PAINTDUEL_WEB_OUT})

# Parsing the standard library, fmt and nlohmann/json took about half of the
# build's time: every library starts from one precompiled header of them.
get_property(_pd_libraries GLOBAL PROPERTY PD_STATIC_LIBRARIES)
list(APPEND _pd_libraries paintduel)
list(POP_FRONT _pd_libraries _pch_owner)
target_precompile_headers(${_pch_owner} PRIVATE
  <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/matrix_transform.hpp>)
foreach(lib IN LISTS _pd_libraries)
  target_precompile_headers(${lib} REUSE_FROM ${_pch_owner})
endforeach()
