/*
 * Holds the GLSL sources and assembles them into programs: a version line, feature defines, shared
 * functions, then a stage body. The constructor builds every program up front; For and Lit
 * afterwards just pick one by material kind, feature bits and light count. Both stages of a lit
 * program get the same defines, since their varyings depend on them and a mismatch would fail to
 * link. The lit and sky shaders square colours to linear before mixing and take the square root on
 * output.
 */
#include "engine/render/ShaderLibrary.h"

#include <string>

namespace rl {

namespace {

// Vertex stage of the lit, unlit and particle programs. With VERTEX_LIT it works out sun, ambient,
// lamps and fog; with POINT_LIGHTS alone it sums the lamps the fragment stage leaves over. Both
// loops start at uLightCount, so a VERTEX_LIT program skips lamps below that index, and
// uLightCount + uVertexLightCount must stay within 8, the length of the light arrays. Sunlight is
// kept apart from vLight because the shadow dims the sun alone. uSunDir points away from the sun,
// hence the minus.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 _MainTex_ST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
#if VERTEX_LIT
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uSunOn;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vLight;     // unshadowed light on the albedo: ambient and point lights
out vec3 vSun;       // the sun's diffuse light, before the shadow
out vec3 vSpec;      // the sun's highlight, before the shadow
out vec3 vPointSpec; // the point lights' highlights
out float vSunNdl;
out float vFog;      // 1: no fog
#elif POINT_LIGHTS
out vec3 vVertexLights;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
#if VERTEX_LIT
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - world.xyz;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    vLight = uAmbient * (0.8 + 0.2 * n.y);
    vSun = vec3(0.0);
    vSpec = vec3(0.0);
    vPointSpec = vec3(0.0);
    vSunNdl = 1.0;
    if (uSunOn != 0) {
        vec3 l = -uSunDir;
        vSunNdl = max(dot(n, l), 0.0);
        vSun = uSunColor * vSunNdl;
        vSpec = uSunColor * Highlight(n, v, l);
    }
#if POINT_LIGHTS
    for (int i = uLightCount; i < uLightCount + uVertexLightCount; ++i) {
        vec3 l;
        vec3 radiance = LightRadiance(i, world.xyz, l);
        vLight += radiance * max(dot(n, l), 0.0);
        vPointSpec += radiance * Highlight(n, v, l);
    }
#endif
    vFog = FogFactor(dist);
#elif POINT_LIGHTS
    // The lights past the per-pixel ones, diffuse only, per vertex.
    vec3 n = normalize(vNormal);
    vVertexLights = vec3(0.0);
    for (int i = uLightCount; i < uLightCount + uVertexLightCount; ++i) {
        vec3 l;
        vec3 radiance = LightRadiance(i, world.xyz, l);
        vVertexLights += radiance * max(dot(n, l), 0.0);
    }
#endif
}
)";

// With linear fog from 50 to 250, a surface at 100 keeps (250 - 100) / 200 = 0.75 of its colour.
// Squared fog of density 0.0025 leaves exp(-1), about 0.37, at distance 400. The 1e-4 floor avoids
// a division by zero when start equals end.
const char* kFogFunction = R"(
uniform int uFogMode;          // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;        // linear
uniform vec3 uFogParams;       // density, start, end
// How much of a surface this far away shows through the fog (1: all of it).
float FogFactor(float dist) {
    if (uFogMode == 0) return 1.0;
    if (uFogMode == 1) return clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return exp(-uFogParams.x * dist);
    return exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
}
vec3 ApplyFog(vec3 c, float dist) {
    if (uFogMode == 0) return c;
    return mix(uFogColor, c, FogFactor(dist));
}
)";

// The lighting both the per-vertex and the per-pixel lit shaders use, so the two agree.
const char* kLightFunctions = R"(
uniform float _Glossiness;
uniform int uLightCount;        // lit per pixel: lights [0, uLightCount)
uniform int uVertexLightCount;  // lit per vertex: the next uVertexLightCount
uniform vec4 uLightPosRange[8];   // xyz position, w range
uniform vec4 uLightColorType[8];  // rgb linear colour, w 1 point / 2 spot
uniform vec4 uLightDirCos[8];     // spot: xyz direction, w cosine of the outer half angle
// The sun's or a lamp's highlight on a surface facing it.
float Highlight(vec3 n, vec3 v, vec3 l) {
    vec3 h = normalize(l + v);
    return pow(max(dot(n, h), 0.0), mix(8.0, 256.0, _Glossiness)) * _Glossiness * 0.6 * step(0.0, dot(n, l));
}
// The light point or spot light i throws on pos; l is the way to the light.
vec3 LightRadiance(int i, vec3 pos, out vec3 l) {
    vec3 d = uLightPosRange[i].xyz - pos;
    float len = length(d);
    l = d / max(len, 1e-4);
    float fall = clamp(1.0 - len / max(uLightPosRange[i].w, 1e-4), 0.0, 1.0);
    float att = fall * fall;
    if (uLightColorType[i].w > 1.5) {
        float c = dot(-l, uLightDirCos[i].xyz);
        float outer = uLightDirCos[i].w;
        att *= smoothstep(outer, mix(outer, 1.0, 0.25), c);
    }
    return uLightColorType[i].rgb * att;
}
)";

// Points outside the shadow map count as lit, since the map holds no depth for them. The bias
// grows as the sun grazes the surface, from 1.5 texels at ndl 1 to 3.5 at ndl 0, to keep a surface
// from shadowing itself. The lamp loop has a fixed length and multiplies by i < uLightCount, so 3
// lamps in a 4-slot program add nothing for slot 3. Fog is mixed in last so that it also covers
// reflection and emission.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
#if VERTEX_LIT
in vec3 vLight;
in vec3 vSun;
in vec3 vSpec;
in vec3 vPointSpec;
in float vSunNdl;
in float vFog;
#elif POINT_LIGHTS
in vec3 vVertexLights;
#endif
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform sampler2D _ReflectionTex;
uniform float _Reflectivity;
uniform vec4 uViewport;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uSunOn;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return c * c; }  // gamma 2: close to sRGB, cheap on software GL

#if SHADOWS
// ndl: the cosine between the surface normal and the sun, for the slope bias.
float Shadow(float ndl) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowTexel * (1.5 + 2.0 * (1.0 - clamp(ndl, 0.0, 1.0)));
    float z = p.z - bias;
#if SHADOW_TAPS == 1
    // One filtered tap: a 2x2 footprint, a quarter of the work where every pixel costs.
    float sum = texture(uShadowMap, vec3(p.xy, z));
#else
    // Four filtered taps half a texel apart: a soft 3x3 footprint.
    float sum = (texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z))
               + texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z))
               + texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z))
               + texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z))) * 0.25;
#endif
    return mix(1.0, sum, uShadowStrength);
}
#endif

vec3 Shade(vec3 base, vec3 n, vec3 v, vec3 l, vec3 radiance) {
    return (base * max(dot(n, l), 0.0) + vec3(Highlight(n, v, l))) * radiance;
}

void main() {
    vec4 tex = texture(_MainTex, vUv);
    vec4 albedo = _Color * tex * vColor;
    vec3 base = ToLinear(albedo.rgb);
#if VERTEX_LIT
    vec3 color = base * vLight + vPointSpec;
#if SHADOWS
    color += (base * vSun + vSpec) * Shadow(vSunNdl);
#else
    color += base * vSun + vSpec;
#endif
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    // Sky from above, ground bounce from below.
    vec3 color = base * uAmbient * (0.8 + 0.2 * n.y);
    if (uSunOn != 0) {
        vec3 l = -uSunDir;
#if SHADOWS
        color += Shade(base, n, v, l, uSunColor) * Shadow(dot(n, l));
#else
        color += Shade(base, n, v, l, uSunColor);
#endif
    }
#if POINT_LIGHTS
#if PIXEL_LIGHTS > 0
    // A fixed count unrolls; slots past uLightCount hold per-vertex lights or nothing and add nothing.
    for (int i = 0; i < PIXEL_LIGHTS; ++i) {
        vec3 l;
        vec3 radiance = LightRadiance(i, vWorld, l) * float(i < uLightCount);
        color += Shade(base, n, v, l, radiance);
    }
#endif
    color += base * vVertexLights;
#endif
#endif
#if REFLECTIVE
    {
        vec2 suv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
        vec3 refl = ToLinear(texture(_ReflectionTex, suv).rgb);
        color = mix(color, refl, _Reflectivity);
    }
#endif
    color += ToLinear(_EmissionColor.rgb);
#if VERTEX_LIT
    if (uFogMode != 0) color = mix(uFogColor, color, vFog);
#else
    color = ApplyFog(color, length(uEye - vWorld));
#endif
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), albedo.a);
}
)";

// _Progress cuts the shape off by texture coordinate: 0.3 keeps the part with vUv.x up to 0.3, and
// vUv already includes the _MainTex_ST tiling. Particles skip that cut and fade instead, from full
// alpha at 0.3 of the sprite's half width to none at its edge. Colours are written without linear
// conversion or fog. Nearly invisible pixels are discarded, so they write no depth either.
const char* kUnlitFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Progress;
uniform int uParticle;
out vec4 fragColor;
void main() {
    if (uParticle == 0 && vUv.x > _Progress) discard;
    vec4 tex = texture(_MainTex, vUv);
    vec4 c = _Color * tex * vColor;
    if (uParticle != 0) {
        // Round soft sprites.
        float r = length(vUv - vec2(0.5)) * 2.0;
        c.a *= 1.0 - smoothstep(0.3, 1.0, r);
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen. It is built from
// gl_VertexID alone, so the draw must supply three vertices starting at 0. z equal to w puts the
// sky at depth 1, so against a depth buffer cleared to 1 the test must accept equal values.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // The view ray through this corner; it varies linearly over the screen, so the pixels only
    // interpolate and normalise it.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Blends by the height h of the view ray, then adds sun, clouds, stars and fog in that order. The
// 0.08 added to h keeps cloud coordinates finite at the horizon, where the layer also fades out
// (full from h 0.25). Stars hash the ray's cell on a grid of 300 steps per unit and keep about one
// cell in 400. Fog is strongest at the horizon, 0.85, and gone from 0.22 above or below it.
const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec4 _SkyTint;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _SunSize;
uniform float _Exposure;
uniform float _Stars;
uniform sampler2D _CloudTex;
uniform float _Clouds;          // 0: a clear sky
uniform int uSunOn;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
vec3 ToLinear(vec3 c) { return c * c; }  // gamma 2: close to sRGB, cheap on software GL
float Hash(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }
void main() {
    vec3 dir = normalize(vRay);
    float h = dir.y;
    vec3 top = ToLinear(_SkyTint.rgb), hor = ToLinear(_HorizonColor.rgb), gnd = ToLinear(_GroundColor.rgb);
    vec3 c = h >= 0.0 ? mix(hor, top, pow(clamp(h, 0.0, 1.0), 0.45)) : mix(hor, gnd, pow(clamp(-h, 0.0, 1.0), 0.3));
    if (uSunOn != 0) {
        float s = dot(dir, -uSunDir);
        float disc = smoothstep(cos(_SunSize * 1.6), cos(_SunSize), s);
        // s^48 by squaring s^3 four times: pow costs a log and an exp on every pixel.
        float glow = max(s, 0.0);
        glow = glow * glow * glow;
        glow *= glow;
        glow *= glow;
        glow *= glow;
        glow *= glow;
        // A wide soft halo round the sun besides the tight glow.
        float halo = max(s, 0.0);
        halo *= halo;
        halo *= halo;
        c += uSunColor * (disc * 4.0 + glow * 0.35 + halo * 0.08) * step(0.0, h + 0.02);
    }
    if (_Clouds > 0.0 && h > 0.0) {
        // One layer of cloud on a plane overhead: one texture read per sky pixel.
        vec2 uv = dir.xz / (h + 0.08) * 0.18;
        vec4 cloud = texture(_CloudTex, uv);
        float lit = uSunOn != 0 ? 0.75 + 0.35 * max(dot(dir, -uSunDir), 0.0) : 0.35;
        vec3 tint = mix(hor, vec3(1.0), 0.6) * cloud.rgb * lit;
        c = mix(c, tint, cloud.a * _Clouds * smoothstep(0.0, 0.25, h));
    }
    if (_Stars > 0.0 && h > 0.0) {
        vec3 cell = floor(dir * 300.0);
        float star = step(0.9975, Hash(cell)) * smoothstep(0.0, 0.3, h);
        c += vec3(star * _Stars);
    }
    if (uFogMode != 0) c = mix(c, uFogColor, (1.0 - smoothstep(0.0, 0.22, abs(h))) * 0.85);
    c *= _Exposure;
    fragColor = vec4(sqrt(clamp(c, 0.0, 1.0)), 1.0);
}
)";

// This pass and the mesh shaders' vShadow need the same uLightViewProj, or lookups compare against
// the wrong depths.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// GLSL wants #version ahead of everything but comments and blanks, and defines ahead of the code
// that tests them, so this order is fixed.
std::string Fragment(const char* body, const std::string& defines = "") {
    return std::string("#version 330 core\n") + defines + kFogFunction + body;
}

std::string LitFragment(const std::string& defines) {
    return std::string("#version 330 core\n") + defines + kFogFunction + kLightFunctions + kLitFragment;
}

// The default defines serve the unlit programs. Both macros that kMeshVertex tests still get a
// value, as GLSL does not read an undefined name in #if as 0.
std::string Vertex(const std::string& defines = "#define VERTEX_LIT 0\n#define POINT_LIGHTS 0\n") {
    return std::string("#version 330 core\n") + defines + kFogFunction + kLightFunctions + kMeshVertex;
}

// Writes each switch as 1 or 0 instead of leaving it out, for the same GLSL rule. Features 3 with
// 4 taps and 2 lights give POINT_LIGHTS 1, SHADOWS 1, REFLECTIVE 0, VERTEX_LIT 0, SHADOW_TAPS 4,
// PIXEL_LIGHTS 2.
std::string LitDefines(int features, int shadowTaps, int pixelLights = 0) {
    auto on = [&](int bit) { return (features & bit) ? "1" : "0"; };
    return std::string("#define POINT_LIGHTS ") + on(ShaderLibrary::kPointLights) + "\n#define SHADOWS " +
           on(ShaderLibrary::kShadows) + "\n#define REFLECTIVE " + on(ShaderLibrary::kReflective) +
           "\n#define VERTEX_LIT " + on(ShaderLibrary::kVertexLit) + "\n#define SHADOW_TAPS " + std::to_string(shadowTaps) +
           "\n#define PIXEL_LIGHTS " + std::to_string(pixelLights) + "\n";
}

// The shadows and reflective bits, which with the light count pick a per-pixel point-lit program.
int SurfaceBits(int features) {
    // Packs the two bits into 0 to 3: kShadows | kReflective (6) gives 3, kReflective alone (4)
    // gives 2.
    return ((features & ShaderLibrary::kShadows) ? 1 : 0) | ((features & ShaderLibrary::kReflective) ? 2 : 0);
}

// The first step that holds n lights (the last one for more).
int StepFor(int n) {
    // For n = 3 the steps 1 and 2 are too small, so s ends at 2 (4 lights); n = 9 stops at the
    // last index, 3 (8 lights).
    int s = 0;
    while (s < ShaderLibrary::kStepCount - 1 && ShaderLibrary::kPixelLightSteps[s] < n) ++s;
    return s;
}

}  // namespace

int ShaderLibrary::PixelLightSlots(int n) { return n <= 0 ? 0 : kPixelLightSteps[StepFor(n)]; }

// Needs a current GL context. The unlit and particle programs share their sources but stay
// separate, so each keeps its own uniform values, such as uParticle. The lit_ set is built with
// PIXEL_LIGHTS 0, so its point-light variants show just the per-vertex lamps.
ShaderLibrary::ShaderLibrary(int shadowTaps)
    : unlit_("Unlit", Vertex(), Fragment(kUnlitFragment)),
      sky_("Sky", kSkyVertex, Fragment(kSkyFragment)),
      particles_("Particles", Vertex(), Fragment(kUnlitFragment)),
      shadow_("ShadowDepth", kShadowVertex, kShadowFragment) {
    // Every combination is built up front, so a missing feature shows at start, not mid-race.
    for (int f = 0; f < kLitVariants; ++f)
        lit_[size_t(f)] = std::make_unique<ShaderProgram>("Lit", Vertex(LitDefines(f, shadowTaps)), LitFragment(LitDefines(f, shadowTaps)));
    for (int bits = 0; bits < 4; ++bits) {
        // Undoes SurfaceBits, so the two mappings must change together: bits 3 gives kPointLights
        // | kShadows | kReflective, 7. kVertexLit is left out because those programs have no
        // per-pixel lamp loop.
        const int f = kPointLights | ((bits & 1) ? kShadows : 0) | ((bits & 2) ? kReflective : 0);
        for (int s = 0; s < kStepCount; ++s) {
            const std::string defines = LitDefines(f, shadowTaps, kPixelLightSteps[s]);
            pixelLit_[size_t(bits)][size_t(s)] = std::make_unique<ShaderProgram>("Lit", Vertex(defines), LitFragment(defines));
        }
    }
}

ShaderProgram& ShaderLibrary::Lit(int features, int pixelLights) {
    // Keeps the index inside lit_; the mask works because kLitVariants is a power of two covering
    // all four feature bits.
    features &= kLitVariants - 1;
    if (pixelLights <= 0 || !(features & kPointLights) || (features & kVertexLit)) return *lit_[size_t(features)];
    // Features 3 with 3 lights pick bits 1 and step 2, the shadowed program that loops over 4.
    return *pixelLit_[size_t(SurfaceBits(features))][size_t(StepFor(pixelLights))];
}

ShaderProgram& ShaderLibrary::For(ShaderKind kind, int litFeatures, int pixelLights) {
    switch (kind) {
        case ShaderKind::Lit:
        case ShaderKind::LitTransparent:
        case ShaderKind::Reflective: return Lit(litFeatures | (kind == ShaderKind::Reflective ? kReflective : 0), pixelLights);
        case ShaderKind::Unlit:
        case ShaderKind::UnlitTransparent: return unlit_;
        case ShaderKind::Sky: return sky_;
        // Kinds without a case of their own get the particle program.
        default: return particles_;
    }
}

bool ShaderLibrary::AllValid() const {
    // The constructor fills every slot even when a compile fails, so the pointers are not null
    // here.
    for (auto& p : lit_)
        if (!p->Valid()) return false;
    for (auto& steps : pixelLit_)
        for (auto& p : steps)
            if (!p->Valid()) return false;
    return unlit_.Valid() && sky_.Valid() && particles_.Valid() && shadow_.Valid();
}

}  // namespace rl
