# The browser build (emscripten). Included by CMakeLists.txt in place of the
# package lookups: the header-only libraries come from a staging folder of
# links to the system's headers (all of /usr/include would shadow
# emscripten's own libc headers), OpenAL and WebGL2 are emscripten's own.

set(PAINTDUEL_PLATFORM "web" CACHE STRING "Platform backend: a folder under engine/platform" FORCE)
set(PAINTDUEL_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PAINTDUEL_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Small over fast: the whole download is what a phone waits for first. -Oz
# with link-time optimisation drops what the browser build never calls
# across library boundaries (emscripten's wasm-opt runs at -Oz on the
# linked module); emmalloc is the smaller allocator.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options(-flto)
add_link_options(-flto -Oz -sMALLOC=emmalloc)

set(_stage ${CMAKE_BINARY_DIR}/include-stage)
file(MAKE_DIRECTORY ${_stage})
foreach(dir nlohmann glm cereal fmt CLI stb)
  if(NOT EXISTS ${_stage}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${_stage}/${dir} SYMBOLIC)
  endif()
endforeach()

# Debian's libc++ for emscripten has coroutines under std::experimental only.
file(WRITE ${_stage}/coroutine
     "#pragma once\n#include <experimental/coroutine>\nnamespace std {\nusing namespace std::experimental;\n}\n")

add_library(pd_web_headers INTERFACE)
# cmake/web-include: OpenAL's extension names (emscripten ships al.h and
# alc.h only).
target_include_directories(pd_web_headers SYSTEM INTERFACE ${_stage} ${_stage}/stb
                                                            ${CMAKE_SOURCE_DIR}/cmake/web-include)
target_compile_options(pd_web_headers INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(pd_web_headers INTERFACE -fexceptions)
target_compile_definitions(pd_web_headers INTERFACE FMT_HEADER_ONLY)

foreach(target glm::glm nlohmann_json::nlohmann_json fmt::fmt cereal::cereal CLI11::CLI11
               PkgConfig::STB PkgConfig::EPOXY PkgConfig::IMGUI)
  add_library(${target} INTERFACE IMPORTED)
  target_link_libraries(${target} INTERFACE pd_web_headers)
endforeach()
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE pd_web_headers)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(PkgConfig::PLPLOT INTERFACE IMPORTED)

# The value watcher needs Dear ImGui; engine/ui/web/DebugGuiOff.cpp stands in.
set_source_files_properties(engine/ui/DebugGui.cpp engine/ui/ImGuiGlAdapter.cpp
                            PROPERTIES HEADER_FILE_ONLY ON)
