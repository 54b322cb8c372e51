/*
 * Builds a GL program from two lists of source parts. Both stages are compiled before either
 * result is checked, so errors in both get logged in one go, and linking is tried only when both
 * succeeded. A failed compile or link deletes its object and yields 0.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include <fmt/format.h>
#include "engine/platform/Gl.h"

#include "engine/runtime/Log.h"

namespace engine {
namespace {

unsigned Compile(GLenum type, const std::vector<const char*>& parts, std::string_view owner) {
    const unsigned s = glCreateShader(type);
    // The null length array makes GL read each part up to its terminating zero.
    glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer driver messages are cut to fit; the zero fill leaves an empty string if nothing
        // is written.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(fmt::format("{}: {} shader does not compile: {}", owner,
                               type == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned LinkGlProgram(const std::vector<const char*>& vertexParts,
                       const std::vector<const char*>& fragmentParts, std::string_view owner) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertexParts, owner);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentParts, owner);
    unsigned program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            Log::Error(fmt::format("{}: shader program does not link: {}", owner, log));
            glDeleteProgram(program);
            program = 0;
        }
    }
    // GL keeps an attached shader until its program is deleted, so this is right after a
    // successful link too.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace engine
