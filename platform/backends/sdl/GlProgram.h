#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/RenderStats.h"

namespace tq {

// A linked shader program with its uniform locations looked up once.
struct Program {
    GLuint id = 0;
    mutable std::unordered_map<std::string, GLint> locations;

    GLint at(const char* name) const {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name);
    }
    void set(const char* n, int v) const { glUniform1i(at(n), v); }
    void set(const char* n, float v) const { glUniform1f(at(n), v); }
    void set(const char* n, const glm::vec2& v) const { glUniform2fv(at(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::vec3& v) const { glUniform3fv(at(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::vec4& v) const { glUniform4fv(at(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::mat4& m) const { glUniformMatrix4fv(at(n), 1, GL_FALSE, glm::value_ptr(m)); }
};

// Compiles and links a vertex and a fragment shader; 0 with the driver's log in `error`.
GLuint linkProgram(const char* vertex, const char* fragment, std::string& error);
// The source with `defines` inserted after its first line (the #version line).
std::string withDefines(const char* source, const char* defines);

}  // namespace tq
