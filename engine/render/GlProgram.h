#pragma once
// Compiling and linking GL shader programs, shared by the 3D renderer and
// the UI renderer. Needs a current GL context.

#include <string_view>
#include <vector>

namespace engine {

// The linked program of a vertex and a fragment shader, each given as the
// source parts that are concatenated (the version line first), or 0 when a
// stage does not compile or the program does not link (logged with `owner`
// and the driver's message).
unsigned LinkGlProgram(const std::vector<const char*>& vertexParts,
                       const std::vector<const char*>& fragmentParts, std::string_view owner);

}  // namespace engine
