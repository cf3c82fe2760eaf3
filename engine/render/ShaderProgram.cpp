/*
 * Compiles and links a vertex and a fragment source into one GL program and sets its uniforms by
 * name. program_ stays 0 until linking succeeds, and that 0 marks an invalid, default-made or
 * moved-from object throughout. The setters find the name through Location and write to whichever
 * program is current in GL, so Use must come first.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"

namespace rl {

namespace {

// Returns 0 after logging a failure; otherwise the caller owns the shader and must delete it.
GLuint Compile(const std::string& name, GLenum stage, const std::string& source) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // GL counts the terminating zero in len; at least one byte keeps info.data() a valid empty
        // string when there is no log.
        std::vector<char> info(size_t(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, info.data());
        Log::Error(Str("Shader \"", name, "\": ", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                       " stage failed to compile: ", info.data()));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource)
    : name_(name) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> info(size_t(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, info.data());
        Log::Error(Str("Shader \"", name, "\" failed to link: ", info.data()));
        glDeleteProgram(p);
        return;
    }
    program_ = p;
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept
    : name_(std::move(o.name_)), program_(o.program_), locations_(std::move(o.locations_)) {
    // Otherwise both destructors would delete the same program.
    o.program_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        // The old program is released before its id is overwritten; the self check above keeps a
        // self-move from deleting the program it should keep.
        if (program_) glDeleteProgram(program_);
        name_ = std::move(o.name_);
        program_ = o.program_;
        locations_ = std::move(o.locations_);
        o.program_ = 0;
    }
    return *this;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Location(const std::string& uniform) const {
    if (!program_) return -1;
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(program_, uniform.c_str());
    // A miss (-1) is cached too, so an absent uniform costs one GL query. Locations stay valid
    // because the program is linked just once.
    locations_.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::SetInt(const std::string& u, int v) const {
    if (int l = Location(u); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::SetFloat(const std::string& u, float v) const {
    if (int l = Location(u); l >= 0) glUniform1f(l, v);
}
void ShaderProgram::SetVector2(const std::string& u, const Vector2& v) const {
    if (int l = Location(u); l >= 0) glUniform2f(l, v.x, v.y);
}
void ShaderProgram::SetVector3(const std::string& u, const Vector3& v) const {
    if (int l = Location(u); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void ShaderProgram::SetVector4(const std::string& u, float x, float y, float z, float w) const {
    if (int l = Location(u); l >= 0) glUniform4f(l, x, y, z, w);
}
void ShaderProgram::SetColor(const std::string& u, const Color& c) const { SetVector4(u, c.r, c.g, c.b, c.a); }
void ShaderProgram::SetMatrix(const std::string& u, const Matrix4x4& m) const {
    // GL_FALSE makes GL read the 16 floats as column-major.
    if (int l = Location(u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, m.Data());
}
void ShaderProgram::SetTexture(const std::string& u, uint32_t textureId, int unit) const {
    int l = Location(u);
    // Leaves the unit's current binding alone when the program has no such sampler.
    if (l < 0) return;
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, textureId);
    glUniform1i(l, unit);
}

}  // namespace rl
