/*
 * Draws lit meshes and flat triangles with OpenGL into an offscreen target, then copies the result
 * to a window or returns it as pixels. The constructor builds the programs, fallback textures and
 * surroundings; BeginFrame sizes and clears the target and has to come before a frame's draws.
 * Camera, lighting and quality setters only store values and mark them changed, and the next mesh
 * draw uploads them. Flat draws and the opaque gradient share one vertex array and one growing
 * buffer. Window output and pixel reading both resolve the target first. The GL context that made
 * the objects must be current for the GL work.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

// Has to stand before the include, since the header declares the GL functions themselves only when
// this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/engine/Log.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/StudioEnvironment.h"
#include "platform/render/Theme.h"

namespace {

// The shaders are written in the common subset of GLSL 3.30 and GLSL ES 3.00:
// only the version line differs between desktop and phones.
constexpr const char* kVersion = "#version 330 core\n";

// Passes the shape values through for the fragment stage. The position is also handed on before
// the transform, so clipping happens in the plane the vertices were laid out in, even when the
// transform tilts that plane. The attribute locations must agree with the ones the constructor
// sets up.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_halfSize;
layout(location = 5) in vec3 a_shape; // radius, softness, coverage only
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec2 v_halfSize;
out vec3 v_shape;
out vec2 v_plane;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_halfSize = a_halfSize;
    v_shape = a_shape;
    v_plane = a_position.xy;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// Cuts a rounded rectangle out of the triangles by its signed distance, negative inside. With half
// size (10, 5), radius 2 and local point (10, 0), q is (2, -3), the distance is 2 + 0 - 2 = 0 and
// the coverage 0.5, so the edge runs through the middle of the fade. The fade is at least about a
// pixel wide, through fwidth, or wider by the softness. The clip keeps its lower bounds and leaves
// out its upper ones, so adjoining clips do not both draw a point on their shared border.
constexpr const char* kFlatFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
in vec2 v_halfSize;
in vec3 v_shape;
in vec2 v_plane;
uniform sampler2D u_texture;
uniform vec4 u_clip; // xMin, yMin, xMax, yMax
out vec4 o_color;
void main() {
    if (v_plane.x < u_clip.x || v_plane.y < u_clip.y || v_plane.x >= u_clip.z || v_plane.y >= u_clip.w) discard;
    vec4 texel = texture(u_texture, v_uv);
    if (v_shape.z > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    float radius = v_shape.x;
    vec2 q = abs(v_local) - (v_halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float width = max(v_shape.y, fwidth(distance));
    float coverage = clamp(0.5 - distance / max(width, 1e-4), 0.0, 1.0);
    o_color = v_color * texel;
    o_color.a *= coverage;
    if (o_color.a <= 0.0) discard;
}
)";

// The stage's backdrop: colours only, no texture, shape or blending, since it covers every pixel.
constexpr const char* kGradientVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = vec4(a_position, 1.0);
}
)";

constexpr const char* kGradientFragment = R"(
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// Places a vertex by the model matrix, or by the weighted sum of four joint matrices when skinned.
// The sum replaces the model matrix, so joint matrices must lead all the way to world space.
// Locations 0 and 1 come from a mesh's first buffer and 2 to 7 from its second, in the order
// UploadMesh packs them. The joint array's 64 entries are the upper bound for kMaxJoints.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv0;
layout(location = 3) in vec2 a_uv1;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_tangent;
layout(location = 6) in vec4 a_joints;
layout(location = 7) in vec4 a_weights;
uniform mat4 u_viewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform int u_skinned;
uniform mat4 u_joints[64];
out vec3 v_normal;
out vec4 v_tangent;
out vec3 v_world;
out vec2 v_uv0;
out vec2 v_uv1;
out vec4 v_color;
void main() {
    mat4 model = u_model;
    mat3 normalMatrix = u_normalMatrix;
    if (u_skinned == 1) {
        model = a_weights.x * u_joints[int(a_joints.x)] + a_weights.y * u_joints[int(a_joints.y)] +
                a_weights.z * u_joints[int(a_joints.z)] + a_weights.w * u_joints[int(a_joints.w)];
        normalMatrix = mat3(model);
    }
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = normalMatrix * a_normal;
    v_tangent = vec4(mat3(model) * a_tangent.xyz, a_tangent.w);
    v_uv0 = a_uv0;
    v_uv1 = a_uv1;
    v_color = a_color;
    gl_Position = u_viewProjection * world;
}
)";

// Works in linear light and converts to sRGB at the end. Cut-off and unlit surfaces leave early;
// then comes plain diffuse lighting, or the full material model when u_pbr is 1. Direct light is
// multiplied by PI to cancel the division in the diffuse term, so a light of colour 1 is about
// equally bright on both paths. At distance 5 with range 10 the window is 1 - 0.25 * 0.25 =
// 0.9375, and the light arrives as 0.9375 squared / 25 = 0.035. Tone mapping takes a grey of 2 to
// 1.96, then to 1 - 0.0576 / 1.44 = 0.96.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 v_normal;
in vec4 v_tangent;
in vec3 v_world;
in vec2 v_uv0;
in vec2 v_uv1;
in vec4 v_color;
uniform sampler2D u_baseMap;
uniform sampler2D u_emissionMap;
uniform sampler2D u_metalRoughMap;
uniform sampler2D u_normalMap;
uniform sampler2D u_occlusionMap;
uniform sampler2D u_environment;
uniform sampler2D u_brdf;
uniform vec3 u_irradiance[9];
uniform float u_environmentLevels;
uniform mat3 u_uvTransform[5];
uniform int u_uvSet[5];
uniform vec3 u_cameraPosition;
uniform vec4 u_baseColor;
uniform vec3 u_emission;
uniform float u_metallic;
uniform float u_roughness;
uniform float u_normalScale;
uniform float u_occlusionStrength;
uniform int u_hasNormalMap;
uniform int u_hasOcclusionMap;
uniform vec3 u_ambient;
// Up to eight lights: position (w 0: directional, 1: point or spot), the way it shines
// (w: 1 / range squared, 0 unlimited), linear colour, and the cone as scale and offset of
// the angle's cosine (0, 1 for lights without one).
uniform int u_lightCount;
uniform vec4 u_lightPosition[8];
uniform vec4 u_lightDirection[8];
uniform vec3 u_lightColor[8];
uniform vec2 u_lightCone[8];
uniform float u_alphaCutoff;
uniform float u_lit;
uniform int u_blend;
uniform int u_pbr;
uniform int u_twoSided;
out vec4 o_color;

const float PI = 3.14159265;

vec2 uvFor(int slot) {
    vec2 uv = u_uvSet[slot] == 1 ? v_uv1 : v_uv0;
    return (u_uvTransform[slot] * vec3(uv, 1.0)).xy;
}

vec3 irradiance(vec3 n) {
    return u_irradiance[0] * 0.282095 + u_irradiance[1] * 0.488603 * n.y + u_irradiance[2] * 0.488603 * n.z +
           u_irradiance[3] * 0.488603 * n.x + u_irradiance[4] * 1.092548 * n.x * n.y +
           u_irradiance[5] * 1.092548 * n.y * n.z + u_irradiance[6] * 0.315392 * (3.0 * n.z * n.z - 1.0) +
           u_irradiance[7] * 1.092548 * n.x * n.z + u_irradiance[8] * 0.546274 * (n.x * n.x - n.y * n.y);
}

vec3 environment(vec3 d, float roughness) {
    float u = atan(d.x, -d.z) / (2.0 * PI) + 0.5;
    float v = acos(clamp(d.y, -1.0, 1.0)) / PI;
    return textureLod(u_environment, vec2(u, v), roughness * (u_environmentLevels - 1.0)).rgb;
}

// Keeps base colours as they are up to a bright highlight, then rolls off to white.
vec3 toneMap(vec3 color) {
    const float start = 0.76;
    const float desaturation = 0.15;
    float x = min(color.r, min(color.g, color.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    color -= offset;
    float peak = max(color.r, max(color.g, color.b));
    if (peak < start) return color;
    const float d = 1.0 - start;
    float newPeak = 1.0 - d * d / (peak + d - start);
    color *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(color, vec3(newPeak), g);
}

// The direction to light i and what reaches the surface from it.
vec3 lightAt(int i, out vec3 radiance) {
    vec4 position = u_lightPosition[i];
    vec4 direction = u_lightDirection[i];
    radiance = u_lightColor[i];
    if (position.w == 0.0) return -direction.xyz;
    vec3 d = position.xyz - v_world;
    float distance2 = max(dot(d, d), 1e-8);
    vec3 l = d * inversesqrt(distance2);
    // Inverse square, brought smoothly to zero at the range.
    float ratio = distance2 * direction.w;
    float window = clamp(1.0 - ratio * ratio, 0.0, 1.0);
    float cone = clamp(dot(direction.xyz, -l) * u_lightCone[i].x + u_lightCone[i].y, 0.0, 1.0);
    radiance *= window * window * cone * cone / distance2;
    return l;
}

vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
    vec4 base = u_baseColor * texture(u_baseMap, uvFor(0)) * v_color;
    if (base.a < u_alphaCutoff) discard;
    float alpha = u_blend == 1 ? base.a : 1.0;
    if (u_lit < 0.5) {
        o_color = vec4(toSrgb(base.rgb), alpha);
        return;
    }
    vec3 n = normalize(v_normal);
    if (u_twoSided == 1 && !gl_FrontFacing) n = -n;
    if (u_hasNormalMap == 1 && dot(v_tangent.xyz, v_tangent.xyz) > 0.0) {
        vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
        vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
        vec3 m = texture(u_normalMap, uvFor(3)).xyz * 2.0 - 1.0;
        m.xy *= u_normalScale;
        n = normalize(mat3(t, b, n) * m);
    }
    vec3 emission = u_emission * texture(u_emissionMap, uvFor(1)).rgb;
    if (u_pbr == 0) {
        vec3 diffuse = u_ambient;
        for (int i = 0; i < u_lightCount; ++i) {
            vec3 radiance;
            vec3 l = lightAt(i, radiance);
            diffuse += radiance * max(dot(n, l), 0.0);
        }
        vec3 color = base.rgb * diffuse + emission;
        o_color = vec4(toSrgb(toneMap(color)), alpha);
        return;
    }
    vec4 mr = texture(u_metalRoughMap, uvFor(2));
    float metallic = clamp(u_metallic * mr.b, 0.0, 1.0);
    float roughness = clamp(u_roughness * mr.g, 0.04, 1.0);
    float occlusion = 1.0;
    if (u_hasOcclusionMap == 1) occlusion = 1.0 + u_occlusionStrength * (texture(u_occlusionMap, uvFor(4)).r - 1.0);
    vec3 v = normalize(u_cameraPosition - v_world);
    float nv = clamp(dot(n, v), 1e-3, 1.0);
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
    vec3 diffuseColor = base.rgb * (1.0 - metallic);

    // Each light: GGX distribution, Smith visibility, Schlick Fresnel.
    float a = roughness * roughness, a2 = a * a;
    float k = a / 2.0;
    vec3 direct = vec3(0.0);
    for (int i = 0; i < u_lightCount; ++i) {
        vec3 radiance;
        vec3 l = lightAt(i, radiance);
        float nl = max(dot(n, l), 0.0);
        if (nl <= 0.0) continue;
        vec3 h = normalize(l + v);
        float nh = max(dot(n, h), 0.0), vh = max(dot(v, h), 0.0);
        float dd = nh * nh * (a2 - 1.0) + 1.0;
        float distribution = a2 / (PI * dd * dd);
        float visibility = 1.0 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k) * 4.0);
        vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vh, 5.0);
        direct += ((1.0 - fresnel) * diffuseColor / PI + fresnel * distribution * visibility) * radiance * PI * nl;
    }

    // The studio around it: diffuse from the harmonics, specular from the blurred panorama.
    vec2 brdf = texture(u_brdf, vec2(nv, roughness)).rg;
    vec3 specular = environment(reflect(-v, n), roughness) * (f0 * brdf.x + brdf.y);
    vec3 ambient = (diffuseColor * irradiance(n) + specular) * occlusion;
    vec3 color = direct + ambient + emission;
    o_color = vec4(toSrgb(toneMap(color)), alpha);
}
)";

// Returns the shader object even when compiling failed; the caller learns of it through the error
// text, which is left untouched on success.
GLuint Compile(GLenum type, const char* body, std::string& error) {
    GLuint shader = glCreateShader(type);
    // GLSL wants the version line ahead of everything else, so it goes in as the first of two
    // strings, which GL joins. The null length argument means both end at their terminating zero.
    const char* sources[] = {kVersion, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
    }
    return shader;
}

// Builds a program from two stages, or logs the reason and returns 0. When both stages fail to
// compile, the fragment stage's text is the one kept.
GLuint Link(const char* vertex, const char* fragment) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders attached to a program are only marked here and go away with the program, so no
    // shader has to be remembered for clean-up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A stage that did not compile makes the link fail too. Its own log tells more than the
        // linker's, which is fetched only when both stages compiled.
        if (error.empty()) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = log;
        }
        Log::Error("Renderer: shader program failed: " + error);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Gives the inverse transpose, which keeps normals at right angles to a surface that is scaled
// unevenly. With x doubled, the direction (1, -1, 0) in a surface becomes (2, -1, 0) and its
// normal (1, 1, 0) becomes (0.5, 1, 0), whose product is still 0; the model matrix itself would
// give (2, 1, 0) and a product of 3. The nine values are listed column by column, as the upload
// without transposing expects.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    Matrix4x4 inverseTranspose = model.Inverse().Transpose();
    return {inverseTranspose(0, 0), inverseTranspose(1, 0), inverseTranspose(2, 0),
            inverseTranspose(0, 1), inverseTranspose(1, 1), inverseTranspose(2, 1),
            inverseTranspose(0, 2), inverseTranspose(1, 2), inverseTranspose(2, 2)};
}

// The GL objects of one mesh. Positions and normals have a buffer of their own so that morphing
// can replace them without sending the other attributes again. The vertex count is what a
// replacement must match, and the box serves the choice of lights.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;    // positions and normals, replaced for morphed meshes
    GLuint extras = 0; // everything else
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
    Vector3 low{0, 0, 0}, high{0, 0, 0}; // the positions' box, as uploaded
};

// Positions and normals interleaved, six floats a vertex.
std::vector<float> PositionsAndNormals(const std::vector<Vector3>& positions,
                                       const std::vector<Vector3>& normals) {
    std::vector<float> out;
    out.reserve(positions.size() * 6);
    for (size_t i = 0; i < positions.size(); ++i) {
        Vector3 p = positions[i];
        // A missing normal becomes straight up, so each vertex still fills its six floats and the
        // stride holds for short or empty normal lists.
        Vector3 n = i < normals.size() ? normals[i] : Vector3{0, 1, 0};
        out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    return out;
}

// A mode other than repeat or mirror clamps to the edge.
GLint GlWrap(TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Repeat:
        return GL_REPEAT;
    case TextureWrapMode::Mirror:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

// Sets the uniform on the program in use, so the given program must be the current one.
void SetUniformTexture(GLuint program, const char* name, int unit) {
    glUniform1i(glGetUniformLocation(program, name), unit);
}

} // namespace

// Translates a sampler description into GL values without calling GL. A filter other than Point
// counts as linear.
GlSamplerState GlSamplerFor(const TextureSampler& sampler, bool srgb) {
    GlSamplerState s;
    s.wrapS = GlWrap(sampler.wrapU);
    s.wrapT = GlWrap(sampler.wrapV);
    s.magFilter = sampler.magFilter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const bool pointMin = sampler.minFilter == FilterMode::Point;
    // Without mipmaps the filter must be one that reads no further levels: GL treats a texture
    // with a mipmap filter and missing levels as incomplete and does not sample its image.
    if (!sampler.mipmaps) {
        s.minFilter = pointMin ? GL_NEAREST : GL_LINEAR;
    } else if (sampler.mipFilter == FilterMode::Point) {
        // The first half of the GL name is the filter within a level, the second how levels are
        // picked. Linear minification with Point between levels gives GL_LINEAR_MIPMAP_NEAREST.
        s.minFilter = pointMin ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    } else {
        s.minFilter = pointMin ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    }
    s.mipmaps = sampler.mipmaps;
    // With the sRGB format the hardware turns colour into linear values before filtering, which
    // the mesh shader counts on for colour maps. Data such as normals or roughness must be created
    // without it, or its numbers would be bent by the curve.
    s.internalFormat = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    return s;
}

// The renderer's GL names and the values waiting for upload. Names start at 0, which GL's delete
// calls ignore, so a renderer whose set-up stopped half-way can still be destroyed.
struct GlRenderer::Gl {
    GLuint flatProgram = 0;
    GLuint gradientProgram = 0;
    GLint flatTransform = -1;
    GLint flatClip = -1;
    GLuint meshProgram = 0;
    // Locations in the mesh program only; the flat program's two are kept apart.
    std::map<std::string, GLint> uniforms;
    GLuint flatVao = 0;
    GLuint flatVbo = 0;
    // Size of the shared flat buffer in bytes, not vertices.
    size_t flatCapacity = 0;
    // Drawn multisampled, then resolved into a plain target that screenshots and the window read.
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    GLuint resolveFramebuffer = 0, resolveColor = 0;
    int samples = 0;        // what the driver offers, at most 4
    int targetSamples = -1; // what the current target was made with
    GLuint environment = 0, brdf = 0;
    float environmentLevels = 1;
    std::map<MeshId, GpuMesh> meshes;
    // Counts up and is not wound back on deletion, so the id of a deleted mesh finds nothing
    // instead of a newer mesh.
    MeshId nextMesh = 1;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    std::vector<PunctualLight> lights;
    std::vector<size_t> shownLights; // which of them the program holds, when not all fit
    bool frameDirty = true;          // camera, quality or lights changed since the last upload
    Vector3 eye{0, 0, 0};

    // Looks a location up once and remembers it. A name the program does not use is remembered as
    // -1, which the glUniform calls silently ignore.
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it == uniforms.end())
            it = uniforms.emplace(name, glGetUniformLocation(meshProgram, name)).first;
        return it->second;
    }

    // The light uniforms for `chosen` of the lights.
    void UploadLights(const std::vector<size_t>& chosen) {
        // Zero-filled, because the arrays are sent at full length and the slots past the count
        // would otherwise hold leftovers.
        std::array<float, GlRenderer::kMaxLights * 4> position{}, direction{};
        std::array<float, GlRenderer::kMaxLights * 3> color{};
        std::array<float, GlRenderer::kMaxLights * 2> cone{};
        const size_t count = std::min(chosen.size(), GlRenderer::kMaxLights);
        for (size_t n = 0; n < count; ++n) {
            const PunctualLight& l = lights[chosen[n]];
            const bool directional = l.kind == PunctualLight::Kind::Directional;
            const Vector3 d = l.direction.Normalized();
            position[n * 4] = l.position.x, position[n * 4 + 1] = l.position.y,
                         position[n * 4 + 2] = l.position.z;
            // The fourth component tells the shader whether to use the direction as it is (0) or
            // to work from the position with fall-off (1).
            position[n * 4 + 3] = directional ? 0.0f : 1.0f;
            direction[n * 4] = d.x, direction[n * 4 + 1] = d.y, direction[n * 4 + 2] = d.z;
            // Range 10 gives 0.01, so at distance 10 the shader's ratio is 100 * 0.01 = 1 and the
            // light has faded out. A range of 0 or less gives 0, and the light only falls off with
            // the square of the distance.
            direction[n * 4 + 3] = l.range > 0 ? 1 / (l.range * l.range) : 0;
            color[n * 3] = l.color.r, color[n * 3 + 1] = l.color.g, color[n * 3 + 2] = l.color.b;
            // Scale 0 and offset 1 make the cone factor 1 at every angle, so lights without a cone
            // pass through the same formula.
            cone[n * 2] = 0, cone[n * 2 + 1] = 1;
            if (l.kind == PunctualLight::Kind::Spot) {
                // As the lights extension defines the fall-off between the cones.
                const float inner = std::cos(l.innerCone), outer = std::cos(l.outerCone);
                // For cones of 30 and 60 degrees the cosines are 0.866 and 0.5, the scale 2.732
                // and the offset -1.366. A cosine of 0.683, midway, gives 0.5, which the shader
                // squares to 0.25. The lower limit avoids dividing by zero when both cones are
                // equal. The angles are in radians.
                const float scale = 1 / std::max(0.001f, inner - outer);
                cone[n * 2] = scale, cone[n * 2 + 1] = -outer * scale;
            }
        }
        // The count passed is the length of the shader's arrays, so kMaxLights and the array sizes
        // in the mesh shader have to be changed together.
        const auto n = static_cast<GLsizei>(GlRenderer::kMaxLights);
        glUniform1i(U("u_lightCount"), static_cast<GLint>(count));
        glUniform4fv(U("u_lightPosition"), n, position.data());
        glUniform4fv(U("u_lightDirection"), n, direction.data());
        glUniform3fv(U("u_lightColor"), n, color.data());
        glUniform2fv(U("u_lightCone"), n, cone.data());
    }
};

// Needs a current GL context. It makes everything that does not depend on the frame size; the
// target itself waits for the first BeginFrame.
GlRenderer::GlRenderer() : gl_(std::make_unique<Gl>()) {
    Gl& g = *gl_;
    g.flatProgram = Link(kFlatVertex, kFlatFragment);
    g.gradientProgram = Link(kGradientVertex, kGradientFragment);
    g.meshProgram = Link(kMeshVertex, kMeshFragment);
    // Leaves before ok_ is set, with the failing program's error already logged by Link.
    if (!g.flatProgram || !g.gradientProgram || !g.meshProgram)
        return;
    g.flatTransform = glGetUniformLocation(g.flatProgram, "u_transform");
    g.flatClip = glGetUniformLocation(g.flatProgram, "u_clip");
    // Sampler uniforms keep their values in the program, so the texture units are assigned once
    // here. The order of the names is the order in which DrawSkinnedMesh binds its textures;
    // changing one list means changing the other.
    glUseProgram(g.meshProgram);
    const char* maps[] = {"u_baseMap",      "u_emissionMap", "u_metalRoughMap", "u_normalMap",
                          "u_occlusionMap", "u_environment", "u_brdf"};
    for (int i = 0; i < 7; ++i)
        SetUniformTexture(g.meshProgram, maps[i], i);
    glUseProgram(0);

    glGenVertexArrays(1, &g.flatVao);
    glGenBuffers(1, &g.flatVbo);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    const GLsizei stride = sizeof(FlatVertex);
    // Describes one attribute of the interleaved vertex. The array buffer bound at this moment is
    // recorded in the vertex array, so later draws can refill the buffer without describing it
    // again.
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(FlatVertex, position));
    attribute(1, 2, offsetof(FlatVertex, uv));
    attribute(2, 4, offsetof(FlatVertex, color));
    attribute(3, 2, offsetof(FlatVertex, local));
    attribute(4, 2, offsetof(FlatVertex, halfSize));
    // Reads three floats starting at the radius for the shader's radius, softness and coverage
    // flag, so those fields must stay next to each other in FlatVertex.
    attribute(5, 3, offsetof(FlatVertex, radius));
    glBindVertexArray(0);

    // White leaves the colour it is multiplied with unchanged. Draws bind it wherever no texture
    // is given, which spares the shaders a case without one.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = CreateTexture(1, 1, white);
    std::vector<uint8_t> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Squares of two by two pixels: at (2, 0) the sum is 1 and the first colour is taken,
            // at (2, 2) it is 2 and the second is.
            Color32 c = (((x / 2) + (y / 2)) % 2 ? Theme::kMissingA : Theme::kMissingB).ToColor32();
            uint8_t* p = &checker[static_cast<size_t>((y * 8 + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    missing_ = CreateTexture(8, 8, checker.data());
    MakeEnvironment();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    g.samples = std::min(4, static_cast<int>(maxSamples));
    // A software renderer does every sample's depth, blending and resolve on the processor:
    // four samples about double its frame, which then misses its budget on any model.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = name ? name : "";
    if (rendererName.find("llvmpipe") != std::string::npos ||
        rendererName.find("softpipe") != std::string::npos) {
        g.samples = 0;
        Log::Info("Renderer: " + rendererName + " draws on the processor; edges are single-sampled");
    }
    ok_ = true;
}

// Uploads the surroundings that full-quality meshes reflect and are lit by. They stay the same for
// the renderer's lifetime, so their uniforms are set here and not with each frame.
void GlRenderer::MakeEnvironment() {
    Gl& g = *gl_;
    const StudioEnvironment& env = StudioEnvironment::Get();
    glGenTextures(1, &g.environment);
    glBindTexture(GL_TEXTURE_2D, g.environment);
    // Each mip level holds its own prepared blur, sharpest first, so the levels are uploaded one
    // by one; generating them from level 0 would overwrite the blurs with plain averages.
    for (size_t level = 0; level < env.specular.size(); ++level) {
        const auto& l = env.specular[level];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA16F, l.width, l.height, 0, GL_RGBA,
                     GL_FLOAT, l.rgba.data());
    }
    // GL otherwise expects levels all the way down to one pixel and would treat a shorter chain as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(env.specular.size() - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The horizontal coordinate runs once around the horizon, so filtering has to wrap across the
    // seam. The vertical one ends at the poles, where wrapping would mix up and down.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads level roughness * (levels - 1): with 6 levels, a roughness of 0.5 reads
    // halfway between levels 2 and 3.
    g.environmentLevels = static_cast<float>(env.specular.size());
    g.brdf = CreateTexture(env.brdfSize, env.brdfSize, env.brdf.data());
    glUseProgram(g.meshProgram);
    // Nine coefficients of three colour channels each. Their order is fixed by the terms of the
    // shader's irradiance function.
    std::array<float, 27> sh{};
    for (size_t i = 0; i < 9; ++i) {
        sh[i * 3] = env.irradiance[i].x;
        sh[i * 3 + 1] = env.irradiance[i].y;
        sh[i * 3 + 2] = env.irradiance[i].z;
    }
    glUniform3fv(g.U("u_irradiance"), 9, sh.data());
    glUniform1f(g.U("u_environmentLevels"), g.environmentLevels);
    glUseProgram(0);
}

// Must run while the context is still current. Meshes left over are freed here, but textures
// handed out by CreateTexture are not recorded and remain the caller's to delete.
GlRenderer::~GlRenderer() {
    Gl& g = *gl_;
    for (auto& [id, mesh] : g.meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.extras);
        glDeleteBuffers(1, &mesh.ibo);
    }
    for (TextureId t : {white_, missing_, atlas_, g.environment, g.brdf})
        DeleteTexture(t);
    glDeleteBuffers(1, &g.flatVbo);
    glDeleteVertexArrays(1, &g.flatVao);
    glDeleteRenderbuffers(1, &g.colorBuffer);
    glDeleteRenderbuffers(1, &g.depthBuffer);
    glDeleteRenderbuffers(1, &g.resolveColor);
    glDeleteFramebuffers(1, &g.framebuffer);
    glDeleteFramebuffers(1, &g.resolveFramebuffer);
    glDeleteProgram(g.flatProgram);
    glDeleteProgram(g.gradientProgram);
    glDeleteProgram(g.meshProgram);
}

// Makes the target fit the size and sample count asked for, and returns at once when nothing
// changed. Reallocating drops the picture in it, which is harmless before the clear in BeginFrame.
void GlRenderer::EnsureTarget(int width, int height) {
    Gl& g = *gl_;
    // Basic quality draws single-sampled: multisampling costs a software renderer most of a frame.
    const int samples = quality_ == RenderQuality::Full ? g.samples : 0;
    if (g.framebuffer && width == width_ && height == height_ && samples == g.targetSamples)
        return;
    g.targetSamples = samples;
    // The names are made once. Later size changes give the same renderbuffers new storage, so
    // there is nothing to delete.
    if (!g.framebuffer) {
        glGenFramebuffers(1, &g.framebuffer);
        glGenRenderbuffers(1, &g.colorBuffer);
        glGenRenderbuffers(1, &g.depthBuffer);
        glGenFramebuffers(1, &g.resolveFramebuffer);
        glGenRenderbuffers(1, &g.resolveColor);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, g.colorBuffer);
    // A sample count of 0 gives ordinary single-sampled storage, so both qualities take the same
    // path.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depthBuffer);
    // Colour and depth need the same sample count, or GL reports the framebuffer as incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depthBuffer);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, g.resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.resolveFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.resolveColor);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The size is recorded after a failure too, so the message comes once for a size and not with
    // each frame.
    if (!complete) {
        Log::Error("Renderer: the frame target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " could not be made");
    }
    width_ = width;
    height_ = height;
}

// Averages the samples into the plain target. The two rectangles are equal because GL refuses to
// scale while resolving. The drawing target is bound again afterwards, so a frame can go on after
// its pixels were read.
void GlRenderer::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->resolveFramebuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
}

void GlRenderer::BeginFrame(int width, int height, Color clear) {
    // A minimised window may report 0; the target is kept at one pixel or more so that its storage
    // stays valid.
    EnsureTarget(width < 1 ? 1 : width, height < 1 ? 1 : height);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
    glViewport(0, 0, width_, height_);
    // Clearing obeys the write masks: with depth writes off, the previous frame's depth would stay
    // and hide new meshes.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCalls_ = 0;
    triangles_ = 0;
}

// Fills the view with a vertical blend, given directly in clip space. Neither path tests or writes
// depth, so later content appears in front of it wherever it lies, provided this is drawn first.
void GlRenderer::DrawBackground(Color top, Color bottom) {
    auto v = [](float x, float y, Color c) {
        FlatVertex f;
        f.position = {x, y, 0};
        f.color = c;
        return f;
    };
    const FlatVertex quad[] = {v(-1, -1, bottom), v(1, -1, bottom), v(1, 1, top),
                               v(-1, -1, bottom), v(1, 1, top),     v(-1, 1, top)};
    if (top.a < 1 || bottom.a < 1) { // see-through: blended over the clear colour
        DrawFlat(std::vector<FlatVertex>(std::begin(quad), std::end(quad)), white_, Matrix4x4::Identity(),
                 std::nullopt, false);
        return;
    }
    Gl& g = *gl_;
    glUseProgram(g.gradientProgram);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    // Same growth rule as in DrawFlat, because both write the same buffer and must agree on its
    // capacity.
    if (sizeof quad > g.flatCapacity) {
        g.flatCapacity = sizeof quad * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.flatCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    // Depth writes are turned back on, as the other draws do, so that no draw leaves them off for
    // the next clear.
    glDepthMask(GL_TRUE);
    ++drawCalls_;
    triangles_ += 2;
}

// Goes through the plain target because a multisampled one cannot be copied at a different size.
// If the window differs from the frame, the picture is stretched to it with nearest sampling.
void GlRenderer::PresentToWindow(int windowWidth, int windowHeight) {
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->resolveFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
}

TextureId GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    return CreateTexture(width, height, rgba, TextureSampler{}, false);
}

// Returns the GL name itself as the id, so 0 can stand for no texture. The pixels are four bytes
// each, and the first row given lies at v = 0.
TextureId GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba, const TextureSampler& sampler,
                                    bool srgb) {
    const GlSamplerState s = GlSamplerFor(sampler, srgb);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, s.internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Has to follow the upload, since the smaller levels are computed from level 0 as it is at
    // this moment.
    if (s.mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, s.wrapT);
    return texture;
}

void GlRenderer::DeleteTexture(TextureId texture) {
    if (texture)
        glDeleteTextures(1, &texture);
}

// Sends the whole atlas again when its version differs from the last one sent. The texture name
// stays the same throughout, so ids already held by callers remain valid.
void GlRenderer::SetGlyphAtlas(int size, const uint8_t* coverage, uint64_t version) {
    if (atlas_ && version == atlasVersion_)
        return;
    if (!atlas_) {
        glGenTextures(1, &atlas_);
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are one byte a pixel without padding. GL's default alignment of four would skew an
    // atlas whose width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage lands in the red channel alone. Vertices that draw from it must set the coverage
    // flag, which makes the flat shader use red as alpha on white.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    atlasVersion_ = version;
}

// Packs a mesh into two vertex buffers and an index buffer, and returns an id that is never 0 in
// practice, as counting starts at 1. Attribute lists may be shorter than the positions; each gap
// gets a neutral value.
MeshId GlRenderer::UploadMesh(const MeshArrays& mesh) {
    const size_t n = mesh.positions.size();
    std::vector<float> main = PositionsAndNormals(mesh.positions, mesh.normals);
    // uv0 2, uv1 2, colour 4, tangent 4, joints 4, weights 4.
    constexpr size_t kExtra = 20;
    std::vector<float> extras;
    extras.reserve(n * kExtra);
    for (size_t i = 0; i < n; ++i) {
        Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{0, 0};
        Vector2 uv2 = i < mesh.uvs2.size() ? mesh.uvs2[i] : Vector2{0, 0};
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        // A zero tangent tells the shader there is no tangent frame, and it then skips the normal
        // map instead of normalising a zero vector.
        Vector4 t = i < mesh.tangents.size() ? mesh.tangents[i] : Vector4{0, 0, 0, 1};
        Vector4 j = i < mesh.joints.size() ? mesh.joints[i] : Vector4{0, 0, 0, 0};
        Vector4 w = i < mesh.weights.size() ? mesh.weights[i] : Vector4{0, 0, 0, 0};
        // Joints past the matrices the shader holds would read outside them.
        for (float* slot : {&j.x, &j.y, &j.z, &j.w})
            *slot = std::clamp(*slot, 0.0f, static_cast<float>(kMaxJoints - 1));
        extras.insert(extras.end(), {uv.x, uv.y, uv2.x, uv2.y, c.r, c.g, c.b, c.a, t.x, t.y,
                                     t.z,  t.w,  j.x,   j.y,   j.z, j.w, w.x, w.y, w.z, w.w});
    }
    // Indices that point past the vertices would read outside the buffer.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (uint32_t index : mesh.indices) {
        if (index < n)
            indices.push_back(index);
    }
    // Only whole triangles are kept: 8 indices become 6.
    indices.resize(indices.size() - indices.size() % 3);
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.extras);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(main.size() * sizeof(float)), main.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, gpu.extras);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(extras.size() * sizeof(float)), extras.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kExtra * sizeof(float);
    // Component count and offset in floats of each extra attribute. The counts add up to the 20 of
    // kExtra, and the entries follow the packing order above; all three have to be changed
    // together with the shader's locations.
    const std::pair<GLint, size_t> layout[] = {{2, 0}, {2, 2}, {4, 4}, {4, 8}, {4, 12}, {4, 16}};
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a + 2);
        glVertexAttribPointer(a + 2, layout[a].first, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(layout[a].second * sizeof(float)));
    }
    // The index buffer binding belongs to the vertex array, so it is made while that array is
    // bound, and the array is released before anything else can replace the binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    gpu.vertexCount = n;
    if (n > 0) {
        // Starts from a real vertex, because a box started at zero would take in the origin even
        // for a mesh far from it.
        gpu.low = gpu.high = mesh.positions[0];
        for (const Vector3& p : mesh.positions) {
            gpu.low = Vector3::Min(gpu.low, p);
            gpu.high = Vector3::Max(gpu.high, p);
        }
    }
    MeshId id = gl_->nextMesh++;
    gl_->meshes[id] = gpu;
    return id;
}

void GlRenderer::UpdateMeshVertices(MeshId mesh, const std::vector<Vector3>& positions,
                                    const std::vector<Vector3>& normals) {
    auto it = gl_->meshes.find(mesh);
    // Ignores unknown ids and a changed vertex count: the other attributes and the indices still
    // describe the old number of vertices, and fewer positions would let them read past the
    // buffer.
    if (it == gl_->meshes.end() || positions.size() != it->second.vertexCount)
        return;
    std::vector<float> main = PositionsAndNormals(positions, normals);
    glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
    // New storage goes under the same buffer name, so the vertex array's attributes stay valid
    // without being set again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(main.size() * sizeof(float)), main.data(),
                 GL_DYNAMIC_DRAW);
}

// Unknown and already deleted ids do nothing, so deleting twice is allowed.
void GlRenderer::DeleteMesh(MeshId mesh) {
    auto it = gl_->meshes.find(mesh);
    if (it == gl_->meshes.end())
        return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.extras);
    glDeleteBuffers(1, &it->second.ibo);
    gl_->meshes.erase(it);
}

// Stores the matrices only. The upload waits for a mesh draw because uniforms go to the program in
// use, which here may be another one. The eye position is the translation of the inverted view.
void GlRenderer::SetCamera(const Matrix4x4& view, const Matrix4x4& projection) {
    view_ = view;
    viewProjection_ = projection * view;
    gl_->eye = view_.Inverse().GetPosition();
    gl_->frameDirty = true;
}

void GlRenderer::SetLighting(Color ambient, std::vector<PunctualLight> lights) {
    gl_->ambient = ambient;
    gl_->lights = std::move(lights);
    // The remembered choice is a list of indices, and the same indices may now mean other lights;
    // without clearing, the next mesh could keep the old ones.
    gl_->shownLights.clear();
    gl_->frameDirty = true;
}

// The shading path changes with the next mesh drawn, the sample count with the next BeginFrame.
void GlRenderer::SetQuality(RenderQuality quality) {
    quality_ = quality;
    gl_->frameDirty = true;
}

// Sends what is common to all meshes, once after each change. The mesh program must be in use.
void GlRenderer::UploadFrameUniforms() {
    Gl& g = *gl_;
    if (!g.frameDirty)
        return;
    glUniformMatrix4fv(g.U("u_viewProjection"), 1, GL_FALSE, viewProjection_.m);
    glUniform3f(g.U("u_cameraPosition"), g.eye.x, g.eye.y, g.eye.z);
    // The ambient colour is converted from sRGB here, while the lights' colours are sent as they
    // are and therefore have to be linear already.
    const Color ambient = SrgbToLinear(g.ambient);
    glUniform3f(g.U("u_ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1i(g.U("u_pbr"), quality_ == RenderQuality::Full ? 1 : 0);
    // When all lights fit they are sent once for every mesh; otherwise the choice is made for each
    // mesh in UploadLights.
    if (g.lights.size() <= kMaxLights) {
        std::vector<size_t> all(g.lights.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        g.UploadLights(all);
    }
    g.frameDirty = false;
}

// Picks the lights for one mesh when there are more than the shader holds. With few enough it does
// nothing, as the frame upload has sent them all.
void GlRenderer::UploadLights(const Matrix4x4& model, Vector3 low, Vector3 high) {
    Gl& g = *gl_;
    if (g.lights.size() <= kMaxLights)
        return;
    // The strongest where the mesh is: directional lights by their colour, the others by
    // what reaches the nearest point of the mesh's box (a big mesh may have a small light at
    // one end).
    Vector3 worldLow = model.MultiplyPoint3x4(low), worldHigh = worldLow;
    // The three bits of the corner number choose low or high on x, y and z: corner 5 is high x,
    // low y, high z. Corner 0 already started the box.
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 p = model.MultiplyPoint3x4(
            {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z});
        worldLow = Vector3::Min(worldLow, p);
        worldHigh = Vector3::Max(worldHigh, p);
    }
    std::vector<std::pair<float, size_t>> strength;
    for (size_t i = 0; i < g.lights.size(); ++i) {
        const PunctualLight& l = g.lights[i];
        float s = l.color.r + l.color.g + l.color.b;
        if (l.kind != PunctualLight::Kind::Directional) {
            // Clamping the light's position to the box gives the box's nearest point. A light
            // inside the box is its own nearest point, and the lower limit on the squared distance
            // keeps the division finite.
            const Vector3 nearest = Vector3::Max(worldLow, Vector3::Min(worldHigh, l.position));
            const float d2 = std::max((l.position - nearest).SqrMagnitude(), 1e-4f);
            const float ratio = l.range > 0 ? d2 / (l.range * l.range) : 0;
            // A white light, sum 3, at distance 2 with range 4 has a ratio of 4 / 16 = 0.25 and
            // scores 3 * 0.9375 / 4 = 0.70. Beyond its range it scores 0.
            s *= std::max(0.0f, 1 - ratio * ratio) / d2;
        }
        // Negated so that ascending order puts the strongest first; equal strengths go by the
        // lower index, which keeps the choice steady.
        strength.emplace_back(-s, i);
    }
    // Sorting up to kMaxLights needs at least that many entries, which the early return
    // guarantees.
    std::partial_sort(strength.begin(), strength.begin() + kMaxLights, strength.end());
    std::vector<size_t> chosen;
    for (size_t i = 0; i < kMaxLights; ++i)
        chosen.push_back(strength[i].second);
    // Put back in index order so that the same set compares equal however its lights ranked, and
    // neighbouring meshes under the same lights cause no new upload.
    std::sort(chosen.begin(), chosen.end());
    if (chosen != g.shownLights) {
        g.UploadLights(chosen);
        g.shownLights = std::move(chosen);
    }
}

// An empty joint list marks the mesh as rigid.
void GlRenderer::DrawMesh(MeshId mesh, const Matrix4x4& model, const SurfaceState& surface) {
    DrawSkinnedMesh(mesh, model, {}, surface);
}

// Sets every uniform and state the draw depends on, because the program keeps the values of the
// previous mesh. Unknown ids and meshes without triangles are skipped and not counted.
void GlRenderer::DrawSkinnedMesh(MeshId mesh, const Matrix4x4& model, const std::vector<Matrix4x4>& joints,
                                 const SurfaceState& surface) {
    Gl& g = *gl_;
    auto it = g.meshes.find(mesh);
    if (it == g.meshes.end() || it->second.indexCount == 0)
        return;
    // Comes before the uploads, since all of them write to the current program.
    glUseProgram(g.meshProgram);
    UploadFrameUniforms();
    UploadLights(model, it->second.low, it->second.high);
    glUniformMatrix4fv(g.U("u_model"), 1, GL_FALSE, model.m);
    // With more joints than the shader holds, the mesh is drawn unskinned at its model matrix.
    const bool skinned = !joints.empty() && joints.size() <= kMaxJoints;
    glUniform1i(g.U("u_skinned"), skinned ? 1 : 0);
    // One pointer covers all joints, which relies on Matrix4x4 being nothing but its sixteen
    // floats, one matrix right after the other.
    if (skinned)
        glUniformMatrix4fv(g.U("u_joints"), static_cast<GLsizei>(joints.size()), GL_FALSE, joints[0].m);
    auto normal = NormalMatrix(model);
    glUniformMatrix3fv(g.U("u_normalMatrix"), 1, GL_FALSE, normal.data());
    const Color c = SrgbToLinear(surface.baseColor);
    glUniform4f(g.U("u_baseColor"), c.r, c.g, c.b, c.a);
    // The strength multiplies the linear colour, so it scales light evenly and may go past 1 for
    // the tone mapping to roll off.
    const Color e = SrgbToLinear(surface.emission) * surface.emissionStrength;
    glUniform3f(g.U("u_emission"), e.r, e.g, e.b);
    glUniform1f(g.U("u_metallic"), surface.metallic);
    glUniform1f(g.U("u_roughness"), surface.roughness);
    glUniform1f(g.U("u_normalScale"), surface.normalScale);
    glUniform1f(g.U("u_occlusionStrength"), surface.occlusionStrength);
    // A flag is needed because white is no neutral normal map: it decodes to (1, 1, 1), a tilted
    // normal, and not to (0, 0, 1).
    glUniform1i(g.U("u_hasNormalMap"), surface.normalTexture ? 1 : 0);
    glUniform1i(g.U("u_hasOcclusionMap"), surface.occlusionTexture ? 1 : 0);
    glUniform1f(g.U("u_alphaCutoff"), surface.alphaCutoff);
    glUniform1f(g.U("u_lit"), surface.lit ? 1.0f : 0.0f);
    glUniform1i(g.U("u_blend"), surface.blend ? 1 : 0);
    glUniform1i(g.U("u_twoSided"), surface.cullBack ? 0 : 1);
    std::array<float, 45> uvTransforms{};
    std::array<GLint, 5> uvSets{};
    // The slots are base, emission, metal and roughness, normal and occlusion, matching the
    // numbers the shader passes to uvFor.
    for (size_t i = 0; i < 5; ++i) {
        const TextureTransform& t = surface.transforms[i];
        const float cs = std::cos(t.rotation), sn = std::sin(t.rotation);
        // Column-major translation * rotation * scale, rotation as the texture-transform convention has it.
        const float m[9] = {cs * t.scale.x, -sn * t.scale.x, 0, sn * t.scale.y, cs * t.scale.y, 0,
                            t.offset.x,     t.offset.y,      1};
        std::copy(m, m + 9, uvTransforms.begin() + static_cast<long>(i * 9));
        uvSets[i] = t.uvSet;
    }
    glUniformMatrix3fv(g.U("u_uvTransform"), 5, GL_FALSE, uvTransforms.data());
    glUniform1iv(g.U("u_uvSet"), 5, uvSets.data());
    // The first five follow the slot order, then the two fixed tables; the position in the list is
    // the texture unit.
    const TextureId textures[] = {surface.baseTexture ? surface.baseTexture : white_,
                                  surface.emissionTexture ? surface.emissionTexture : white_,
                                  surface.metalRoughTexture ? surface.metalRoughTexture : white_,
                                  surface.normalTexture ? surface.normalTexture : white_,
                                  surface.occlusionTexture ? surface.occlusionTexture : white_,
                                  g.environment,
                                  g.brdf};
    for (int i = 0; i < 7; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    if (surface.cullBack) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // A mirroring transform turns the faces' winding around.
        const bool mirrored = Vector3::Dot(Vector3::Cross(Vector3{model.m[0], model.m[1], model.m[2]},
                                                          Vector3{model.m[4], model.m[5], model.m[6]}),
                                           Vector3{model.m[8], model.m[9], model.m[10]}) < 0;
        glFrontFace(mirrored && !skinned ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(surface.depthWrite ? GL_TRUE : GL_FALSE);
    if (surface.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that it gathers coverage: 0.5 over an opaque 1 gives 0.5 +
        // 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75, and the target would
        // turn see-through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glBindVertexArray(it->second.vao);
    glDrawElements(GL_TRIANGLES, it->second.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    ++drawCalls_;
    triangles_ += it->second.indexCount / 3;
}

// Draws a list of triangles, three vertices each, blended in the order given. The clip is measured
// in the vertices' own coordinates, before the transform.
void GlRenderer::DrawFlat(const std::vector<FlatVertex>& triangles, TextureId texture,
                          const Matrix4x4& transform, std::optional<Rect> clip, bool depthTest) {
    if (triangles.empty())
        return;
    Gl& g = *gl_;
    glUseProgram(g.flatProgram);
    glUniformMatrix4fv(g.flatTransform, 1, GL_FALSE, transform.m);
    if (clip) {
        glUniform4f(g.flatClip, clip->xMin(), clip->yMin(), clip->xMax(), clip->yMax());
    } else {
        // Bounds this wide let everything through, so the shader needs no case for a missing clip.
        glUniform4f(g.flatClip, -1e30f, -1e30f, 1e30f, 1e30f);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glDisable(GL_CULL_FACE);
    // With the test, meshes in front hide the triangles. Depth is not written either way, so flat
    // content does not hide what is drawn after it.
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    size_t bytes = triangles.size() * sizeof(FlatVertex);
    // Doubling spares a reallocation at each small growth: needing 1000 bytes with room for 600
    // makes room for 2000, and a later 1500 fits.
    if (bytes > g.flatCapacity) {
        g.flatCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.flatCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), triangles.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
    triangles_ += static_cast<int>(triangles.size() / 3);
}

// Waits until the GL work issued so far is complete, so time measured after it includes the
// drawing itself.
void GlRenderer::Finish() const {
    glFinish();
}

// Returns the frame as four bytes a pixel, top row first. It resolves first because GL cannot read
// pixels from a multisampled framebuffer.
std::vector<uint8_t> GlRenderer::ReadPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->resolveFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run from the bottom; images from the top.
    size_t row = static_cast<size_t>(width_) * 4;
    // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<long>(y * row),
                         pixels.begin() + static_cast<long>((y + 1) * row),
                         pixels.begin() + static_cast<long>((height_ - 1 - y) * row));
    }
    return pixels;
}
