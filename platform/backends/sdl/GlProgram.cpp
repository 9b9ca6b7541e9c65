/*
 * Builds shader programs from source text, adding driver logs to the caller's error string and
 * returning 0 on failure.
 */
#include "platform/backends/sdl/GlProgram.h"

namespace tq {

namespace {

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint linkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    // Checked only after both compiles, so the error text can hold the logs of both shaders.
    if (vs == 0 || fs == 0) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program is deleted, so the program now holds
    // them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error += log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

std::string withDefines(const char* source, const char* defines) {
    std::string s = source;
    // GLSL wants #version before the defines. With no newline, npos + 1 wraps to 0 and they go in
    // front.
    s.insert(s.find('\n') + 1, defines);
    return s;
}

}  // namespace tq
