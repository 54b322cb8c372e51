#pragma once
// The OpenGL entry points: libepoxy on the desktop (GL 3.3 core), the
// browser's WebGL2 (OpenGL ES 3.0) through emscripten. GlslHeader() is the
// first line(s) of every shader: the bodies keep to what both GLSL 3.30 and
// GLSL ES 3.00 accept.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

inline const char* GlslHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace engine
