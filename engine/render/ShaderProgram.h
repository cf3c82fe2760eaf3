#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace rl {

// A linked GL program with cached uniform locations. Needs a current GL context; compile and link
// errors are logged with the program's name and leave the program invalid (drawing with it is skipped).
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;

    bool Valid() const { return program_ != 0; }
    const std::string& Name() const { return name_; }
    uint32_t Id() const { return program_; }
    void Use() const;

    // -1 when the program has no such active uniform (setters then do nothing).
    int Location(const std::string& uniform) const;
    void SetInt(const std::string& u, int v) const;
    void SetFloat(const std::string& u, float v) const;
    void SetVector2(const std::string& u, const Vector2& v) const;
    void SetVector3(const std::string& u, const Vector3& v) const;
    void SetVector4(const std::string& u, float x, float y, float z, float w) const;
    void SetColor(const std::string& u, const Color& c) const;
    void SetMatrix(const std::string& u, const Matrix4x4& m) const;
    // Binds the texture id (GL_TEXTURE_2D) to unit and points the sampler uniform at it.
    void SetTexture(const std::string& u, uint32_t textureId, int unit) const;

private:
    std::string name_;
    uint32_t program_ = 0;
    mutable std::unordered_map<std::string, int> locations_;
};

}  // namespace rl
