#include "platform/render/GlRenderer.h"

#include <array>
#include <map>
#include <string>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/engine/Log.h"
#include "platform/render/Theme.h"

namespace {

// The shaders are written in the common subset of GLSL 3.30 and GLSL ES 3.00:
// only the version line differs between desktop and phones.
constexpr const char* kVersion = "#version 330 core\n";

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

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
void main() {
    v_normal = u_normalMatrix * a_normal;
    v_world = (u_model * vec4(a_position, 1.0)).xyz;
    v_uv = a_uv;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec3 u_cameraPosition;
uniform vec4 u_baseColor;
uniform vec3 u_emission;
uniform vec3 u_ambient;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform float u_alphaCutoff;
uniform float u_lit;
out vec4 o_color;
void main() {
    vec4 base = u_baseColor * texture(u_texture, v_uv);
    if (base.a < u_alphaCutoff) discard;
    // Models are drawn without face culling (their winding depends on the exporter),
    // so the side of a face that the camera sees is lit as its front.
    vec3 n = normalize(v_normal);
    if (dot(n, u_cameraPosition - v_world) < 0.0) n = -n;
    float diffuse = max(dot(n, u_lightDirection), 0.0);
    vec3 light = mix(vec3(1.0), u_ambient + u_lightColor * diffuse, u_lit);
    o_color = vec4(base.rgb * light + u_emission, base.a);
}
)";

GLuint Compile(GLenum type, const char* body, std::string& error) {
    GLuint shader = glCreateShader(type);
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

GLuint Link(const char* vertex, const char* fragment) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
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

std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    Matrix4x4 inverseTranspose = model.Inverse().Transpose();
    return {inverseTranspose(0, 0), inverseTranspose(1, 0), inverseTranspose(2, 0),
            inverseTranspose(0, 1), inverseTranspose(1, 1), inverseTranspose(2, 1),
            inverseTranspose(0, 2), inverseTranspose(1, 2), inverseTranspose(2, 2)};
}

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

} // namespace

struct GlRenderer::Gl {
    GLuint flatProgram = 0;
    GLint flatTransform = -1;
    GLint flatClip = -1;
    GLuint meshProgram = 0;
    GLint meshModel = -1, meshCameraPosition = -1;
    GLint meshMvp = -1, meshNormalMatrix = -1, meshBaseColor = -1, meshEmission = -1, meshAmbient = -1,
          meshLightDirection = -1, meshLightColor = -1, meshAlphaCutoff = -1, meshLit = -1;
    GLuint flatVao = 0;
    GLuint flatVbo = 0;
    size_t flatCapacity = 0;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    std::map<MeshId, GpuMesh> meshes;
    MeshId nextMesh = 1;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    Vector3 lightDirection{0.3f, 0.8f, -0.5f};
    Color lightColor{0.8f, 0.8f, 0.8f, 1};
};

GlRenderer::GlRenderer() : gl_(std::make_unique<Gl>()) {
    Gl& g = *gl_;
    g.flatProgram = Link(kFlatVertex, kFlatFragment);
    g.meshProgram = Link(kMeshVertex, kMeshFragment);
    if (!g.flatProgram || !g.meshProgram)
        return;
    g.flatTransform = glGetUniformLocation(g.flatProgram, "u_transform");
    g.flatClip = glGetUniformLocation(g.flatProgram, "u_clip");
    g.meshMvp = glGetUniformLocation(g.meshProgram, "u_mvp");
    g.meshModel = glGetUniformLocation(g.meshProgram, "u_model");
    g.meshCameraPosition = glGetUniformLocation(g.meshProgram, "u_cameraPosition");
    g.meshNormalMatrix = glGetUniformLocation(g.meshProgram, "u_normalMatrix");
    g.meshBaseColor = glGetUniformLocation(g.meshProgram, "u_baseColor");
    g.meshEmission = glGetUniformLocation(g.meshProgram, "u_emission");
    g.meshAmbient = glGetUniformLocation(g.meshProgram, "u_ambient");
    g.meshLightDirection = glGetUniformLocation(g.meshProgram, "u_lightDirection");
    g.meshLightColor = glGetUniformLocation(g.meshProgram, "u_lightColor");
    g.meshAlphaCutoff = glGetUniformLocation(g.meshProgram, "u_alphaCutoff");
    g.meshLit = glGetUniformLocation(g.meshProgram, "u_lit");

    glGenVertexArrays(1, &g.flatVao);
    glGenBuffers(1, &g.flatVbo);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    const GLsizei stride = sizeof(FlatVertex);
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(FlatVertex, position));
    attribute(1, 2, offsetof(FlatVertex, uv));
    attribute(2, 4, offsetof(FlatVertex, color));
    attribute(3, 2, offsetof(FlatVertex, local));
    attribute(4, 2, offsetof(FlatVertex, halfSize));
    attribute(5, 3, offsetof(FlatVertex, radius));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = CreateTexture(1, 1, white);
    std::vector<uint8_t> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            Color32 c = (((x / 2) + (y / 2)) % 2 ? Theme::kMissingA : Theme::kMissingB).ToColor32();
            uint8_t* p = &checker[static_cast<size_t>((y * 8 + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    missing_ = CreateTexture(8, 8, checker.data());
    ok_ = true;
}

GlRenderer::~GlRenderer() {
    Gl& g = *gl_;
    for (auto& [id, mesh] : g.meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    for (TextureId t : {white_, missing_, atlas_})
        DeleteTexture(t);
    glDeleteBuffers(1, &g.flatVbo);
    glDeleteVertexArrays(1, &g.flatVao);
    glDeleteRenderbuffers(1, &g.colorBuffer);
    glDeleteRenderbuffers(1, &g.depthBuffer);
    glDeleteFramebuffers(1, &g.framebuffer);
    glDeleteProgram(g.flatProgram);
    glDeleteProgram(g.meshProgram);
}

void GlRenderer::EnsureTarget(int width, int height) {
    Gl& g = *gl_;
    if (g.framebuffer && width == width_ && height == height_)
        return;
    if (!g.framebuffer) {
        glGenFramebuffers(1, &g.framebuffer);
        glGenRenderbuffers(1, &g.colorBuffer);
        glGenRenderbuffers(1, &g.depthBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, g.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: the frame target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " could not be made");
    }
    width_ = width;
    height_ = height;
}

void GlRenderer::BeginFrame(int width, int height, Color clear) {
    EnsureTarget(width < 1 ? 1 : width, height < 1 ? 1 : height);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCalls_ = 0;
    triangles_ = 0;
}

void GlRenderer::DrawBackground(Color top, Color bottom) {
    auto v = [](float x, float y, Color c) {
        FlatVertex f;
        f.position = {x, y, 0};
        f.color = c;
        return f;
    };
    std::vector<FlatVertex> quad = {v(-1, -1, bottom), v(1, -1, bottom), v(1, 1, top),
                                    v(-1, -1, bottom), v(1, 1, top),     v(-1, 1, top)};
    DrawFlat(quad, white_, Matrix4x4::Identity(), std::nullopt, false);
}

void GlRenderer::PresentToWindow(int windowWidth, int windowHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
}

TextureId GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void GlRenderer::DeleteTexture(TextureId texture) {
    if (texture)
        glDeleteTextures(1, &texture);
}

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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    atlasVersion_ = version;
}

MeshId GlRenderer::UploadMesh(const MeshArrays& mesh) {
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 8);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        Vector3 p = mesh.positions[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3{0, 1, 0};
        Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{0, 0};
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Indices that point past the vertices would read outside the buffer.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (uint32_t index : mesh.indices) {
        if (index < mesh.positions.size())
            indices.push_back(index);
    }
    indices.resize(indices.size() - indices.size() % 3);
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    MeshId id = gl_->nextMesh++;
    gl_->meshes[id] = gpu;
    return id;
}

void GlRenderer::DeleteMesh(MeshId mesh) {
    auto it = gl_->meshes.find(mesh);
    if (it == gl_->meshes.end())
        return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    gl_->meshes.erase(it);
}

void GlRenderer::SetCamera(const Matrix4x4& view, const Matrix4x4& projection) {
    view_ = view;
    viewProjection_ = projection * view;
}

void GlRenderer::SetLighting(Color ambient, Vector3 directionToLight, Color lightColor) {
    gl_->ambient = ambient;
    gl_->lightDirection = directionToLight.Normalized();
    gl_->lightColor = lightColor;
}

void GlRenderer::DrawMesh(MeshId mesh, const Matrix4x4& model, const SurfaceState& surface) {
    Gl& g = *gl_;
    auto it = g.meshes.find(mesh);
    if (it == g.meshes.end() || it->second.indexCount == 0)
        return;
    glUseProgram(g.meshProgram);
    Matrix4x4 mvp = viewProjection_ * model;
    glUniformMatrix4fv(g.meshMvp, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(g.meshModel, 1, GL_FALSE, model.m);
    Vector3 eye = view_.Inverse().GetPosition();
    glUniform3f(g.meshCameraPosition, eye.x, eye.y, eye.z);
    auto normal = NormalMatrix(model);
    glUniformMatrix3fv(g.meshNormalMatrix, 1, GL_FALSE, normal.data());
    const Color& c = surface.baseColor;
    glUniform4f(g.meshBaseColor, c.r, c.g, c.b, c.a);
    glUniform3f(g.meshEmission, surface.emission.r, surface.emission.g, surface.emission.b);
    glUniform3f(g.meshAmbient, g.ambient.r, g.ambient.g, g.ambient.b);
    glUniform3f(g.meshLightDirection, g.lightDirection.x, g.lightDirection.y, g.lightDirection.z);
    glUniform3f(g.meshLightColor, g.lightColor.r, g.lightColor.g, g.lightColor.b);
    glUniform1f(g.meshAlphaCutoff, surface.alphaCutoff);
    glUniform1f(g.meshLit, surface.lit ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, surface.baseTexture ? surface.baseTexture : white_);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(surface.depthWrite ? GL_TRUE : GL_FALSE);
    if (surface.blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glBindVertexArray(it->second.vao);
    glDrawElements(GL_TRIANGLES, it->second.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
    triangles_ += it->second.indexCount / 3;
}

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
        glUniform4f(g.flatClip, -1e30f, -1e30f, 1e30f, 1e30f);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glDisable(GL_CULL_FACE);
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

void GlRenderer::Finish() const {
    glFinish();
}

std::vector<uint8_t> GlRenderer::ReadPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL rows run from the bottom; images from the top.
    size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<long>(y * row),
                         pixels.begin() + static_cast<long>((y + 1) * row),
                         pixels.begin() + static_cast<long>((height_ - 1 - y) * row));
    }
    return pixels;
}
