#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace rl {

// The shaders the game draws with. Transparent kinds blend and draw after the opaque ones, back to front.
enum class ShaderKind { Lit, LitTransparent, Unlit, UnlitTransparent, Sky, Particles, ParticlesAdditive, Reflective };
RL_ENUM_NAMES(ShaderKind, "Lit", "LitTransparent", "Unlit", "UnlitTransparent", "Sky", "Particles", "ParticlesAdditive",
              "Reflective")

// A shader with named properties: colours and vectors, floats and textures. Shared by every renderer
// that holds it; MeshRenderer::GetMaterial() makes a per-object copy. Colours are as authored (sRGB);
// the lit shaders light in linear space.
class Material {
public:
    explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit);

    std::string name;
    ShaderKind shader;
    // A copy with every property; the copy's name is newName.
    std::shared_ptr<Material> Clone(const std::string& newName) const;

    // "_Color" (with alpha) and "_MainTex" under their usual names.
    Color GetColor(const std::string& property = "_Color") const;
    void SetColor(const std::string& property, const Color& c);
    void SetColor(const Color& c) { SetColor("_Color", c); }
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float v);
    Vector4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, const Vector4& v);
    std::shared_ptr<Texture> GetTexture(const std::string& property = "_MainTex") const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
    // Declared by the shader or set on this material.
    bool HasProperty(const std::string& property) const;

    bool Transparent() const;
    // Lower draws first: 2000 opaque, 3000 transparent (the sky is drawn by the camera, not queued).
    int RenderQueue() const;

    const std::map<std::string, Color>& Colors() const { return colors_; }
    const std::map<std::string, float>& Floats() const { return floats_; }
    const std::map<std::string, Vector4>& Vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return textures_; }
    // The property names a shader declares, with their defaults applied to a new material.
    static const std::vector<std::string>& DeclaredProperties(ShaderKind shader);

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace rl
