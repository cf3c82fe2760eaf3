/*
 * Keeps a material's properties in four maps by type, keyed by name. The constructor stores
 * defaults for the shader kind, setters add or overwrite entries without checking the name, and
 * getters return a fixed fallback when nothing is stored. DeclaredProperties lists names per kind
 * independently of the maps, and HasProperty accepts a name found in either.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace rl {

Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s) {
    switch (shader) {
        case ShaderKind::Sky:
            colors_["_SkyTint"] = {0.32f, 0.52f, 0.86f, 1};
            colors_["_HorizonColor"] = {0.78f, 0.85f, 0.93f, 1};
            colors_["_GroundColor"] = {0.42f, 0.40f, 0.38f, 1};
            floats_["_SunSize"] = 0.04f;
            floats_["_Exposure"] = 1.0f;
            floats_["_Stars"] = 0.0f;
            floats_["_Clouds"] = 0.0f;
            break;
        case ShaderKind::Reflective:
            floats_["_Reflectivity"] = 0.5f;
            // Reflective also takes the lit defaults, ending up with _Reflectivity, _Glossiness
            // and _EmissionColor.
            [[fallthrough]];
        case ShaderKind::Lit:
        case ShaderKind::LitTransparent:
            floats_["_Glossiness"] = 0.3f;
            colors_["_EmissionColor"] = {0, 0, 0, 1};
            break;
        case ShaderKind::Unlit:
        case ShaderKind::UnlitTransparent:
            floats_["_Progress"] = 1.0f;
            break;
        default: break;
    }
    // Set for every kind, including the particle ones that reach the default branch.
    colors_["_Color"] = Color::White();
}

std::shared_ptr<Material> Material::Clone(const std::string& newName) const {
    auto m = std::make_shared<Material>(newName, shader);
    // Whole maps replace the constructor's defaults. Textures are copied as shared pointers, so
    // both materials refer to the same texture objects.
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->vectors_ = vectors_;
    m->textures_ = textures_;
    return m;
}

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::White() : it->second;
}
void Material::SetColor(const std::string& p, const Color& c) { colors_[p] = c; }

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(const std::string& p, float v) { floats_[p] = v; }

// Vectors are searched first, then colours, so a colour can be read as x = r, y = g, z = b, w = a
// unless a vector of the same name hides it.
Vector4 Material::GetVector(const std::string& p) const {
    auto it = vectors_.find(p);
    if (it != vectors_.end()) return it->second;
    auto c = colors_.find(p);
    return c == colors_.end() ? Vector4{} : Vector4{c->second.r, c->second.g, c->second.b, c->second.a};
}
void Material::SetVector(const std::string& p, const Vector4& v) { vectors_[p] = v; }

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) { textures_[p] = std::move(t); }

// The lists are static, so the returned reference stays valid after the call. A declared name need
// not have a value: _MainTex gets no default and reads as null until set.
const std::vector<std::string>& Material::DeclaredProperties(ShaderKind s) {
    static const std::vector<std::string> lit = {"_Color", "_MainTex", "_Glossiness", "_EmissionColor"};
    static const std::vector<std::string> reflective = {"_Color", "_MainTex", "_Glossiness", "_EmissionColor",
                                                        "_ReflectionTex", "_Reflectivity"};
    static const std::vector<std::string> unlit = {"_Color", "_MainTex", "_Progress"};
    static const std::vector<std::string> sky = {"_Color", "_SkyTint", "_HorizonColor", "_GroundColor", "_SunSize", "_Exposure", "_Stars",
                                                 "_CloudTex", "_Clouds"};
    static const std::vector<std::string> particles = {"_Color", "_MainTex"};
    switch (s) {
        case ShaderKind::Lit:
        case ShaderKind::LitTransparent: return lit;
        case ShaderKind::Reflective: return reflective;
        case ShaderKind::Unlit:
        case ShaderKind::UnlitTransparent: return unlit;
        case ShaderKind::Sky: return sky;
        default: return particles;
    }
}

bool Material::HasProperty(const std::string& p) const {
    const auto& declared = DeclaredProperties(shader);
    return std::find(declared.begin(), declared.end(), p) != declared.end() || colors_.count(p) || floats_.count(p) ||
           vectors_.count(p) || textures_.count(p);
}

// Decided by the shader kind alone: a Lit material whose _Color has alpha 0.5 still counts as
// opaque and stays in queue 2000.
bool Material::Transparent() const {
    return shader == ShaderKind::LitTransparent || shader == ShaderKind::UnlitTransparent || shader == ShaderKind::Particles ||
           shader == ShaderKind::ParticlesAdditive;
}

int Material::RenderQueue() const { return Transparent() ? 3000 : 2000; }

}  // namespace rl
