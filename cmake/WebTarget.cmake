# The browser build's program: build/web/ gets index.html (web/index.html),
# paintduel.js, paintduel.wasm and paintduel.data (the assets at /assets and
# the font at its desktop path).
set(PAINTDUEL_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page and its files go")
set(_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
add_executable(paintduel app/web/WebMain.cpp web/StbTrueType.cpp)
target_link_libraries(paintduel PRIVATE paintduel_app)
set_target_properties(paintduel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PAINTDUEL_WEB_OUT})
target_link_options(paintduel PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_paintduel_state,_paintduel_screen,_paintduel_pictures -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${_font}@${_font}")
file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET paintduel APPEND PROPERTY LINK_DEPENDS ${_assets})
add_custom_command(TARGET paintduel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
          ${PAINTDUEL_WEB_OUT}/index.html
  # The page's own messages (before the game has loaded) in its language.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/strings
          ${PAINTDUEL_WEB_OUT}/strings)

# Parsing the standard library, fmt and nlohmann/json took about half of the
# build's time: every library starts from one precompiled header of them.
get_property(_pd_libraries GLOBAL PROPERTY PD_STATIC_LIBRARIES)
list(APPEND _pd_libraries paintduel_app paintduel)
list(POP_FRONT _pd_libraries _pch_owner)
target_precompile_headers(${_pch_owner} PRIVATE
  <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/matrix_transform.hpp>)
foreach(lib IN LISTS _pd_libraries)
  target_precompile_headers(${lib} REUSE_FROM ${_pch_owner})
endforeach()
