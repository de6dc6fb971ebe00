// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/device.h"

#include "engine/gl/background_fill.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/gl/gpu_texture.h"
#include "engine/gl/lit_vertices.h"
#include "engine/gl/shader_program.h"
#include "engine/light.h"
#include "engine/material.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessarine::engine::gl {
namespace {

// Frames a GPU copy may go undrawn before it is let go although its source lives.
constexpr std::uint64_t keepUnused = 600;
// How often the caches are swept for copies whose source is gone.
constexpr std::uint64_t sweepEvery = 64;
// Below this many triangles a frame is drawn in one piece (countTowardsFlush).
constexpr std::size_t leastTrianglesToSplit = 20000;

struct Instance {
    MeshBuilder* mesh;
    const std::shared_ptr<Visual>* visual; // the frame's own pointer, for the cache's weak one
    const Frame* frame;
    Matrix4 world;
    // Worked out once a frame for an instance in view, for all its batches.
    Matrix4 modelView{1.0f};
    std::uint32_t quality = 0;
};

// Where the lit colours of a mesh shown by a frame are kept. The pointers
// only find the entry: whether its colours still hold is LitKey's to say,
// so a new frame or mesh at an old address does no harm.
struct LitSlot {
    const Frame* frame;
    const MeshBuilder* mesh;
    bool operator==(const LitSlot&) const = default;
};

struct LitSlotHash {
    std::size_t operator()(const LitSlot& slot) const
    {
        const auto a = reinterpret_cast<std::uintptr_t>(slot.frame);
        const auto b = reinterpret_cast<std::uintptr_t>(slot.mesh);
        return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + (a >> 7)));
    }
};

// Where an instance met at one place in the tree's order found its GPU copy
// and lit colours last frame.
struct Remembered {
    const MeshBuilder* mesh = nullptr;
    const Frame* frame = nullptr;
    GpuMesh* gpu = nullptr;
    LitVertices* lit = nullptr;
};

// An opaque batch and the program and texture it is drawn with.
struct OpaqueDraw {
    std::uint64_t state;
    std::uint32_t instance;
    std::uint32_t batch;
    GpuTexture* texture;
};

// A batch drawn after the opaque ones, and how far away its centre lies.
struct TranslucentDraw {
    float depth;
    std::uint32_t instance;
    std::uint32_t batch;
    GpuTexture* texture;
};

// The shader's one form of every light (shader_program.cpp).
struct LightUniforms {
    int count = 0;
    Vector3 ambient{0.0f};
    std::array<Vector4, maxLights> color{};
    std::array<Vector4, maxLights> position{};
    std::array<Vector4, maxLights> direction{};
    std::array<Vector3, maxLights> falloff{};
    std::uint64_t forms = 0; // what each light takes part in (shader_program.h)
    bool operator==(const LightUniforms&) const = default;
};

// A cone that every direction passes in full: not a spot light.
constexpr float noConeInner = -2.0f;
constexpr float noConeOuter = -3.0f;

constexpr std::uint32_t shadeBits(std::uint32_t quality) { return quality & qualityShadeMask; }
constexpr std::uint32_t fillBits(std::uint32_t quality) { return quality & qualityFillMask; }

void setClearColor(Color color)
{
    glClearColor(colorRed(color), colorGreen(color), colorBlue(color), 1.0f);
}

} // namespace

struct Device::State {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GLuint framebuffer = 0;
    int colorDepth = 32;

    std::uint32_t quality = defaultDeviceQuality;
    bool dither = true;
    TextureQuality textureQuality = TextureQuality::nearest;
    std::uint32_t renderMode = 0;
    std::uint32_t shades = 32;
    std::uint32_t textureColors = 64;
    std::uint32_t textureShades = 16;
    bool frustumCulling = true;

    // By fog, shade mode, textured or not, and number of lights, each made when first needed.
    static constexpr std::size_t programCount = fogModes * 3 * 2 * (maxLights + 1);
    static constexpr std::size_t programIndex(int fog, std::uint32_t shade, bool textured, int lightCount)
    {
        return ((static_cast<std::size_t>(fog) * 3 + shade) * 2 + (textured ? 1u : 0u)) * (maxLights + 1) +
               static_cast<std::size_t>(lightCount);
    }
    std::array<ShaderProgram, programCount> programs{};
    std::array<std::uint64_t, programCount> programFrame{}; // the frame whose uniforms each holds
    // Prelit drawing by fog, flat or Gouraud and textured or not.
    std::array<ShaderProgram, fogModes * 4> prelitPrograms{};
    std::array<std::uint64_t, fogModes * 4> prelitFrame{};
    struct LightProgram {
        ShaderProgram program;
        std::uint64_t frame = 0;
    };
    // By number of lights and their forms: a scene's lights seldom change form.
    std::unordered_map<std::uint64_t, LightProgram> lightPrograms;
    bool programFailed = false;
    GLuint samplers[2] = {0, 0};             // nearest, linear

    std::unordered_map<const MeshBuilder*, std::unique_ptr<GpuMesh>> meshes;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures;
    std::unordered_map<LitSlot, std::unique_ptr<LitVertices>, LitSlotHash> litVertices;
    std::uint64_t uploads = 0; // serials of mesh uploads
    // By place in the tree's order: a scene whose tree keeps its shape finds
    // its copies again without looking them up. Emptied by every sweep, the
    // only time copies are let go.
    std::vector<Remembered> remembered;

    // Scratch of every frame, grown once and reused.
    std::vector<Instance> instances;
    std::vector<GpuMesh*> instanceMeshes;
    std::vector<LitVertices*> instanceLit; // null: lit while drawn, if at all
    std::vector<std::size_t> toLight;       // instances whose lit colours are out of date
    LitKey litKey;
    std::vector<OpaqueDraw> opaque;
    std::vector<TranslucentDraw> translucent;
    GpuMesh::SortScratch sortScratch;
    LightUniforms lights;      // in camera space, for drawing that lights
    LightUniforms worldLights; // in world space, for light programs
    LightUniforms lastWorldLights;
    std::uint64_t lightChanges = 0;

    std::uint64_t frame = 0;
    FrameStats stats;

    // Per frame.
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 eye{0.0f}; // the camera in world space
    int fogMode = 0; // as ProgramKind counts them
    Vector3 fogColor{0.0f};
    Vector3 fogParams{0.0f};
    const ShaderProgram* current = nullptr;
    std::size_t trianglesBeforeFlush = 0; // 0: no flush left in this frame
    GLuint boundTexture = 0;

    ~State()
    {
        litVertices.clear();
        meshes.clear();
        textures.clear();
        for (ShaderProgram& program : programs)
            destroyShaderProgram(program);
        for (ShaderProgram& program : prelitPrograms)
            destroyShaderProgram(program);
        for (auto& entry : lightPrograms)
            destroyShaderProgram(entry.second.program);
        glDeleteSamplers(2, samplers);
    }

    void collect(const Frame& node, const Matrix4& parentWorld)
    {
        const Matrix4 world = parentWorld * node.transform();
        for (const std::shared_ptr<Light>& light : node.lights())
            addLight(*light, world);
        for (const std::shared_ptr<Visual>& visual : node.visuals()) {
            if (auto* mesh = dynamic_cast<MeshBuilder*>(visual.get()); mesh && mesh->faceCount() > 0)
                instances.push_back({mesh, &visual, &node, world});
        }
        for (const FramePtr& child : node.children())
            collect(*child, world);
    }

    void addLight(const Light& light, const Matrix4& world)
    {
        if (light.type() == LightType::ambient) {
            lights.ambient += light.colorRGB();
            worldLights.ambient += light.colorRGB();
            return;
        }
        if (lights.count == maxLights) {
            ++stats.lightsLeftOut;
            return;
        }
        const auto i = static_cast<std::size_t>(lights.count++);
        ++worldLights.count;
        putLight(lights, i, light, view * world);
        putLight(worldLights, i, light, world);
    }

    // Light i of `into`, shining from the frame carried by `toSpace`.
    static void putLight(LightUniforms& into, std::size_t i, const Light& light, const Matrix4& toSpace)
    {
        const LightType type = light.type();
        const bool fromPosition = type == LightType::point || type == LightType::spot;
        float inner = noConeInner;
        float outer = noConeOuter;
        if (type == LightType::spot) {
            inner = std::cos(light.umbra() * 0.5f);
            outer = std::cos(light.penumbra() * 0.5f);
            // An umbra as wide as the penumbra is a hard edge, not a division by zero.
            outer = std::min(outer, inner - 1e-6f);
        }
        into.color[i] = Vector4(light.colorRGB(), fromPosition ? 1.0f : 0.0f);
        into.position[i] = Vector4(Vector3(toSpace[3]), inner);
        into.direction[i] = Vector4(normalize(Vector3(toSpace * Vector4(0.0f, 0.0f, 1.0f, 0.0f))), outer);
        // Directional light comes from infinitely far: nothing to attenuate.
        into.falloff[i] = type == LightType::directional
            ? Vector3(1.0f, 0.0f, 0.0f)
            : Vector3(light.constantAttenuation(), light.linearAttenuation(), light.quadraticAttenuation());
        std::uint64_t form = 0;
        if (fromPosition)
            form |= lightFormPositional;
        if (into.falloff[i] != Vector3(1.0f, 0.0f, 0.0f))
            form |= lightFormAttenuated;
        if (type == LightType::spot)
            form |= lightFormCone;
        into.forms |= form << (i * lightFormBits);
    }

    // The program of a shade mode for this frame's lights, with the frame's
    // shared uniforms set the first time it is used; null if it cannot be made.
    const ShaderProgram* use(std::uint32_t shade, bool textured)
    {
        const std::size_t index = programIndex(fogMode, shade, textured, lights.count);
        ShaderProgram& program = programs[index];
        if (program.name == 0) {
            auto built = buildShaderProgram({static_cast<ShadeMode>(shade), lights.count, textured, ProgramRole::draw, 0,
                                             true, fogMode});
            if (!built) {
                programFailed = true;
                return nullptr;
            }
            program = *built;
        }
        return bind(program, programFrame[index], lights);
    }

    // The prelit program of a shade mode (flat or Gouraud).
    const ShaderProgram* usePrelit(std::uint32_t shade, bool textured)
    {
        const std::size_t index = static_cast<std::size_t>(fogMode) * 4 +
                                  (shade == static_cast<std::uint32_t>(ShadeMode::flat) ? 0u : 2u) + (textured ? 1u : 0u);
        ShaderProgram& program = prelitPrograms[index];
        if (program.name == 0) {
            auto built = buildShaderProgram(
                {static_cast<ShadeMode>(shade), 0, textured, ProgramRole::drawPrelit, 0, true, fogMode});
            if (!built) {
                programFailed = true;
                return nullptr;
            }
            program = *built;
        }
        return bind(program, prelitFrame[index], lights);
    }

    // The light program for this frame's lights, with specular highlights or without.
    const ShaderProgram* useLight(bool highlights)
    {
        const std::uint64_t key =
            worldLights.forms << 6 | (highlights ? 32u : 0u) | static_cast<std::uint64_t>(worldLights.count);
        auto found = lightPrograms.find(key);
        if (found == lightPrograms.end()) {
            auto built = buildShaderProgram(
                {ShadeMode::gouraud, worldLights.count, false, ProgramRole::light, worldLights.forms, highlights});
            if (!built) {
                programFailed = true;
                return nullptr;
            }
            found = lightPrograms.emplace(key, LightProgram{*built, 0}).first;
        }
        return bind(found->second.program, found->second.frame, worldLights);
    }

    // Makes `program` current, with the frame's shared uniforms set the first
    // time it is used in the frame (`stamp` remembers when that was).
    const ShaderProgram* bind(const ShaderProgram& program, std::uint64_t& stamp, const LightUniforms& with)
    {
        if (current != &program) {
            glUseProgram(program.name);
            current = &program;
        }
        if (stamp != frame) {
            stamp = frame;
            glUniformMatrix4fv(program.projection, 1, GL_FALSE, glm::value_ptr(projection));
            glUniform3fv(program.ambient, 1, glm::value_ptr(with.ambient));
            if (with.count > 0) {
                glUniform4fv(program.lightColor, with.count, glm::value_ptr(with.color[0]));
                glUniform4fv(program.lightPosition, with.count, glm::value_ptr(with.position[0]));
                glUniform4fv(program.lightDirection, with.count, glm::value_ptr(with.direction[0]));
                glUniform3fv(program.lightFalloff, with.count, glm::value_ptr(with.falloff[0]));
            }
            glUniform3fv(program.eye, 1, glm::value_ptr(eye));
            glUniform3fv(program.fogColor, 1, glm::value_ptr(fogColor));
            glUniform3fv(program.fogParams, 1, glm::value_ptr(fogParams));
        }
        return &program;
    }

    // Lit per vertex or per face: drawn with colours lit beforehand.
    static bool drawsPrelit(std::uint32_t q)
    {
        return (q & qualityLightMask) == qualityLightOn && shadeBits(q) != static_cast<std::uint32_t>(ShadeMode::phong);
    }

    void setMaterial(const ShaderProgram& program, const Material* material)
    {
        const Vector3 none(0.0f);
        glUniform3fv(program.emissive, 1, glm::value_ptr(material ? material->emissive() : none));
        const bool specular = material && !isZero(material->specular());
        glUniform1i(program.specularOn, specular ? 1 : 0);
        if (specular) {
            glUniform3fv(program.specular, 1, glm::value_ptr(material->specular()));
            glUniform1f(program.power, std::max(material->power(), 0.0f));
        }
    }

    // The lit colours of instance i, made to fit its mesh; queued to be lit
    // again when anything they depend on changed.
    LitVertices* litVerticesFor(std::size_t i, GpuMesh& gpu, bool flat, LitVertices*& known)
    {
        const Instance& instance = instances[i];
        if (!known) {
            auto found = litVertices.find({instance.frame, instance.mesh});
            if (found == litVertices.end())
                found =
                    litVertices.emplace(LitSlot{instance.frame, instance.mesh}, std::make_unique<LitVertices>()).first;
            known = found->second.get();
        }
        LitVertices& entry = *known;
        entry.lastUsed = frame;
        gpu.vertexArray(flat); // the form is made before the buffer is fitted to it
        entry.fit(gpu, flat);

        litKey.meshSerial = gpu.serial;
        litKey.flat = flat;
        litKey.world = instance.world;
        litKey.lights = lightChanges;
        const std::span<const GpuBatch> batches = gpu.batches();
        litKey.materials.resize(batches.size());
        bool highlights = false;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const Material* material = batches[b].material.get();
            LitMaterial& into = litKey.materials[b];
            into = material ? LitMaterial{material->emissive(), material->specular(), std::max(material->power(), 0.0f)}
                            : LitMaterial{};
            highlights = highlights || !isZero(into.specular);
        }
        // Only highlights look at the camera: diffuse light is the same from anywhere.
        litKey.eye = highlights ? eye : Vector3(0.0f);
        if (!(entry.key == litKey)) {
            entry.key = litKey;
            toLight.push_back(i);
        }
        return &entry;
    }

    static bool hasHighlights(const GpuBatch& batch)
    {
        return batch.material && !isZero(batch.material->specular());
    }

    // Writes the lit colours of instance i, batch by batch, each vertex once:
    // the batches with highlights or those without, each lit by its own program.
    void light(std::size_t i, bool highlights)
    {
        const Instance& instance = instances[i];
        GpuMesh& gpu = *instanceMeshes[i];
        LitVertices& entry = *instanceLit[i];
        const std::span<const GpuBatch> batches = gpu.batches();
        if (std::none_of(batches.begin(), batches.end(),
                         [&](const GpuBatch& batch) { return hasHighlights(batch) == highlights; }))
            return;
        const ShaderProgram* chosen = useLight(highlights);
        if (!chosen)
            return;
        const ShaderProgram& program = *chosen;
        const bool flat = entry.key.flat;
        glUniformMatrix4fv(program.modelView, 1, GL_FALSE, glm::value_ptr(instance.world));
        const glm::mat3 normals = normalMatrix(instance.world);
        glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        glBindVertexArray(gpu.vertexArray(flat));
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const VertexRange range = gpu.vertexRange(b, flat);
            if (range.count == 0 || hasHighlights(batches[b]) != highlights)
                continue;
            setMaterial(program, batches[b].material.get());
            glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, entry.buffer(), range.first * litVertexBytes,
                              range.count * litVertexBytes);
            glBeginTransformFeedback(GL_POINTS);
            glDrawArrays(GL_POINTS, range.first, range.count);
            glEndTransformFeedback();
        }
    }

    GpuTexture* textureFor(const TexturePtr& texture)
    {
        if (!texture)
            return nullptr;
        auto found = textures.find(texture.get());
        if (found == textures.end())
            found = textures.emplace(texture.get(), std::make_unique<GpuTexture>()).first;
        GpuTexture& gpu = *found->second;
        if (gpu.lastUsed != frame) {
            gpu.lastUsed = frame;
            if (gpu.update(texture))
                ++stats.textureUploads;
        }
        return &gpu;
    }

    static bool isTranslucent(const GpuBatch& batch, const GpuTexture* texture)
    {
        if (!texture)
            return !batch.faceOpaque;
        return texture->hasAlpha() && texture->translucent();
    }

    // Quality of one mesh drawn on this device: each part the lower of the two.
    std::uint32_t effectiveQuality(const MeshBuilder& mesh) const
    {
        const std::uint32_t shade = std::min({shadeBits(quality), shadeBits(mesh.quality()), 2u});
        const std::uint32_t fill = std::min(fillBits(quality), fillBits(mesh.quality()));
        const bool lit = (quality & qualityLightMask) == qualityLightOn && mesh.lightingOn();
        return shade | fill | (lit ? qualityLightOn : 0u);
    }

    // What a batch's draw binds, as one number: equal numbers, equal program and texture.
    std::uint64_t drawState(std::size_t i, const GpuTexture* texture) const
    {
        const std::uint32_t shade = shadeBits(instances[i].quality);
        const std::uint64_t program = (instanceLit[i] ? 0u : 8u) + shade * 2u + (texture ? 1u : 0u);
        return program << 32 | (texture ? texture->name() : 0u);
    }

    void draw(std::size_t i, std::size_t b, const GpuTexture* texture, bool sort)
    {
        const Instance& instance = instances[i];
        GpuMesh& gpu = *instanceMeshes[i];
        const GpuBatch& batch = gpu.batches()[b];
        const LitVertices* prelit = instanceLit[i];
        const std::uint32_t q = instance.quality;
        const std::uint32_t shade = shadeBits(q);
        const ShaderProgram* chosen = prelit ? usePrelit(shade, texture != nullptr) : use(shade, texture != nullptr);
        if (!chosen)
            return;
        const ShaderProgram& program = *chosen;
        const Matrix4& modelView = instance.modelView;
        glUniformMatrix4fv(program.modelView, 1, GL_FALSE, glm::value_ptr(modelView));
        if (!prelit) {
            const glm::mat3 normals = normalMatrix(modelView);
            glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
            glUniform1i(program.lit, (q & qualityLightMask) == qualityLightOn ? 1 : 0);
            setMaterial(program, batch.material.get());
        }
        if (texture) {
            glUniform1i(program.textureAlpha, texture->hasAlpha() ? 1 : 0);
            if (boundTexture != texture->name()) {
                glBindTexture(GL_TEXTURE_2D, texture->name());
                boundTexture = texture->name();
            }
        }

        const bool flat = shade == static_cast<std::uint32_t>(ShadeMode::flat);
        glBindVertexArray(prelit ? prelit->vertexArray() : gpu.vertexArray(flat));
        const std::uint32_t fill = fillBits(q);
        if (fill == static_cast<std::uint32_t>(FillMode::solid)) {
            if (sort)
                gpu.sortBackToFront(b, flat, modelView, sortScratch);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t{batch.firstIndex} * sizeof(std::uint32_t)));
            stats.triangles += batch.indexCount / 3;
            countTowardsFlush(batch.indexCount / 3);
        } else if (fill == static_cast<std::uint32_t>(FillMode::wireframe)) {
            glDrawElements(GL_LINES, static_cast<GLsizei>(batch.lineCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t{batch.firstLine} * sizeof(std::uint32_t)));
        } else {
            glDrawElements(GL_POINTS, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t{batch.firstIndex} * sizeof(std::uint32_t)));
        }
        ++stats.drawCalls;
    }

    // llvmpipe bins a whole frame on the thread that draws before its
    // rasterizer threads start on it: one flush once a third of the frame's
    // triangles are binned lets them draw those while the rest is binned.
    // Only one: each scene the threads take loads and stores every tile.
    void countTowardsFlush(std::size_t drawn)
    {
        if (trianglesBeforeFlush == 0)
            return;
        if (drawn < trianglesBeforeFlush) {
            trianglesBeforeFlush -= drawn;
            return;
        }
        glFlush();
        trianglesBeforeFlush = 0;
        ++stats.earlyFlushes;
    }

    void sweep()
    {
        remembered.clear();
        std::erase_if(meshes, [&](const auto& entry) {
            return entry.second->expired() || frame - entry.second->lastUsed > keepUnused;
        });
        std::erase_if(textures, [&](const auto& entry) {
            return entry.second->expired() || frame - entry.second->lastUsed > keepUnused;
        });
        std::erase_if(litVertices, [&](const auto& entry) { return frame - entry.second->lastUsed > keepUnused; });
    }

    // The viewport's rectangle from the top-left corner, as GL counts from the bottom.
    void bindViewport(const Viewport& viewport) const
    {
        const auto w = static_cast<GLsizei>(std::min(viewport.width(), width));
        const auto h = static_cast<GLsizei>(std::min(viewport.height(), height));
        glViewport(0, static_cast<GLint>(height) - h, w, h);
        glScissor(0, static_cast<GLint>(height) - h, w, h);
    }
};

base::Result<std::unique_ptr<Device>> Device::create(std::uint32_t width, std::uint32_t height,
                                                     unsigned int framebuffer, int colorDepth)
{
    if (width == 0 || height == 0)
        return base::fail("device size out of range: " + std::to_string(width) + "x" + std::to_string(height));
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0)
        return base::fail("the renderer needs OpenGL 3.3 core");
    auto state = std::make_unique<State>();
    state->width = width;
    state->height = height;
    state->framebuffer = framebuffer;
    state->colorDepth = colorDepth;
    // The unlit programs now, so a driver that cannot take them fails here.
    for (std::uint32_t shade = 0; shade < 3; ++shade) {
        for (const bool textured : {false, true}) {
            auto program = buildShaderProgram({static_cast<ShadeMode>(shade), 0, textured});
            if (!program)
                return program.error();
            state->programs[State::programIndex(0, shade, textured, 0)] = *program;
        }
    }
    glGenSamplers(2, state->samplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(state->samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(state->samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(state->samplers[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(state->samplers[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    if (glGetError() != GL_NO_ERROR)
        return base::fail("the renderer's OpenGL objects cannot be made");
    return std::unique_ptr<Device>(new Device(std::move(state)));
}

Device::Device(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Device::~Device() = default;

std::uint32_t Device::width() const { return m_state->width; }
std::uint32_t Device::height() const { return m_state->height; }
int Device::colorDepth() const { return m_state->colorDepth; }

EngineResult Device::setQuality(std::uint32_t quality)
{
    if (shadeBits(quality) > 2 || fillBits(quality) > static_cast<std::uint32_t>(FillMode::solid) ||
        (quality & ~(qualityShadeMask | qualityLightMask | qualityFillMask)) != 0)
        return errorBadValue;
    m_state->quality = quality;
    return ok;
}

std::uint32_t Device::quality() const { return m_state->quality; }

EngineResult Device::setShadeMode(ShadeMode mode)
{
    return setQuality((m_state->quality & ~qualityShadeMask) | static_cast<std::uint32_t>(mode));
}

EngineResult Device::setDither(bool on)
{
    m_state->dither = on;
    return ok;
}

bool Device::dither() const { return m_state->dither; }

EngineResult Device::setTextureQuality(TextureQuality quality)
{
    m_state->textureQuality = quality;
    return ok;
}

TextureQuality Device::textureQuality() const { return m_state->textureQuality; }

EngineResult Device::setRenderMode(std::uint32_t mode)
{
    if ((mode & ~renderModeMask) != 0)
        return errorBadValue;
    m_state->renderMode = mode;
    return ok;
}

std::uint32_t Device::renderMode() const { return m_state->renderMode; }

EngineResult Device::setShades(std::uint32_t shades)
{
    if (shades == 0)
        return errorBadValue;
    m_state->shades = shades;
    return ok;
}

std::uint32_t Device::shades() const { return m_state->shades; }
void Device::setTextureColors(std::uint32_t colors) { m_state->textureColors = colors; }
std::uint32_t Device::textureColors() const { return m_state->textureColors; }
void Device::setTextureShades(std::uint32_t shades) { m_state->textureShades = shades; }
std::uint32_t Device::textureShades() const { return m_state->textureShades; }
void Device::setFrustumCulling(bool on) { m_state->frustumCulling = on; }
bool Device::frustumCulling() const { return m_state->frustumCulling; }
const FrameStats& Device::lastFrame() const { return m_state->stats; }

EngineResult Device::fillBackground(const Frame& scene)
{
    State& s = *m_state;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    setClearColor(fillColor(scene.sceneBackground(), s.colorDepth));
    glClear(GL_COLOR_BUFFER_BIT);
    return glGetError() == GL_NO_ERROR ? ok : errorBadDevice;
}

EngineResult Device::clear(const Frame& scene, const Viewport& viewport)
{
    State& s = *m_state;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.framebuffer);
    s.bindViewport(viewport);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    setClearColor(scene.sceneBackground());
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR ? ok : errorBadDevice;
}

EngineResult Device::render(const Frame& root, const Viewport& viewport)
{
    State& s = *m_state;
    if (!viewport.camera())
        return errorBadObject;
    ++s.frame;
    s.stats = FrameStats{};
    s.current = nullptr;
    s.boundTexture = 0;
    s.view = viewport.view();
    s.projection = viewport.projection();
    s.eye = Vector3(glm::inverse(s.view)[3]);

    const SceneSettings& scene = root.sceneSettings();
    const int fog = static_cast<int>(scene.fogMode) + 1;
    s.fogMode = scene.fogEnabled && fog > 0 && fog < fogModes ? fog : 0; // a mode we do not know draws without fog
    s.fogColor = {colorRed(scene.fogColor), colorGreen(scene.fogColor), colorBlue(scene.fogColor)};
    s.fogParams = {scene.fogStart, scene.fogEnd, scene.fogDensity};

    s.instances.clear();
    s.lights = LightUniforms{};
    s.worldLights = LightUniforms{};
    const Frame* parent = root.parent();
    s.collect(root, parent ? parent->worldTransform() : Matrix4(1.0f));
    if (!(s.worldLights == s.lastWorldLights)) {
        s.lastWorldLights = s.worldLights;
        ++s.lightChanges;
    }

    // Every mesh's GPU copy up to date before anything is drawn, the objects
    // out of view left out, and the lit colours of what is lit per vertex or
    // face.
    s.instanceMeshes.clear();
    s.instanceLit.clear();
    s.toLight.clear();
    const Matrix4 viewProjection = s.projection * s.view;
    std::size_t shown = 0;
    for (std::size_t k = 0; k < s.instances.size(); ++k) {
        Instance instance = s.instances[k];
        if (k == s.remembered.size())
            s.remembered.emplace_back();
        Remembered& slot = s.remembered[k];
        if (slot.mesh != instance.mesh || slot.frame != instance.frame)
            slot = {instance.mesh, instance.frame, nullptr, nullptr};
        if (!slot.gpu) {
            auto found = s.meshes.find(instance.mesh);
            if (found == s.meshes.end())
                found = s.meshes.emplace(instance.mesh, std::make_unique<GpuMesh>()).first;
            slot.gpu = found->second.get();
        }
        GpuMesh& gpu = *slot.gpu;
        if (gpu.lastUsed != s.frame) {
            gpu.lastUsed = s.frame;
            if (gpu.update(std::static_pointer_cast<MeshBuilder>(*instance.visual))) {
                gpu.serial = ++s.uploads;
                ++s.stats.meshUploads;
            }
        }
        // An object out of view is not lit either: its colours are worked
        // out when it comes back, if anything changed meanwhile.
        if (s.frustumCulling && outsideView(gpu.box(), viewProjection * instance.world)) {
            ++s.stats.objectsCulled;
            continue;
        }
        const std::size_t i = shown++;
        instance.modelView = s.view * instance.world;
        instance.quality = s.effectiveQuality(*instance.mesh);
        s.instances[i] = instance;
        s.instanceMeshes.push_back(&gpu);
        const std::uint32_t q = instance.quality;
        const bool flat = shadeBits(q) == static_cast<std::uint32_t>(ShadeMode::flat);
        s.instanceLit.push_back(State::drawsPrelit(q) ? s.litVerticesFor(i, gpu, flat, slot.lit) : nullptr);
    }
    s.instances.erase(s.instances.begin() + static_cast<std::ptrdiff_t>(shown), s.instances.end());
    if (!s.toLight.empty()) {
        glEnable(GL_RASTERIZER_DISCARD);
        // All without highlights first, then all with: a program each.
        for (const bool highlights : {false, true}) {
            for (const std::size_t i : s.toLight)
                s.light(i, highlights);
        }
        s.stats.meshesLit += s.toLight.size();
        glDisable(GL_RASTERIZER_DISCARD);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.framebuffer);
    s.bindViewport(viewport);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW); // front faces wind clockwise in our left-handed space
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); // the back buffer stays opaque
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);     // a flat face takes its first corner's light
    if (s.dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, s.samplers[s.textureQuality == TextureQuality::linear ? 1 : 0]);

    const bool blended = (s.renderMode & renderBlendedTransparency) != 0;
    const bool sorted = blended && (s.renderMode & renderSortedTransparency) != 0;
    s.opaque.clear();
    s.translucent.clear();
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < s.instances.size(); ++i) {
        GpuMesh& gpu = *s.instanceMeshes[i];
        const std::span<const GpuBatch> batches = gpu.batches();
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const GpuBatch& batch = batches[b];
            if (batch.indexCount == 0)
                continue;
            triangles += batch.indexCount / 3;
            GpuTexture* texture = s.textureFor(batch.texture);
            const auto instance = static_cast<std::uint32_t>(i);
            const auto index = static_cast<std::uint32_t>(b);
            if (blended && State::isTranslucent(batch, texture)) {
                const Vector3 centre(s.instances[i].modelView * Vector4(batch.centre, 1.0f));
                s.translucent.push_back({centre.z, instance, index, texture});
                continue;
            }
            s.opaque.push_back({s.drawState(i, texture), instance, index, texture});
        }
    }
    // Opaque batches grouped by program and texture, in the tree's order
    // within a group: on llvmpipe a change of program costs about as much as
    // drawing a small mesh. Only faces at exactly the same depth could tell.
    std::sort(s.opaque.begin(), s.opaque.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) {
        if (a.state != b.state)
            return a.state < b.state;
        return a.instance != b.instance ? a.instance < b.instance : a.batch < b.batch;
    });
    s.trianglesBeforeFlush = triangles >= leastTrianglesToSplit ? triangles / 3 : 0;
    for (const OpaqueDraw& item : s.opaque)
        s.draw(item.instance, item.batch, item.texture, false);

    if (!s.translucent.empty()) {
        if (sorted)
            // Not stable_sort: it takes a buffer from the heap every frame.
            // Ties keep the tree's order through the indices instead.
            std::sort(s.translucent.begin(), s.translucent.end(), [](const TranslucentDraw& a, const TranslucentDraw& b) {
                if (a.depth != b.depth)
                    return a.depth > b.depth;
                return a.instance != b.instance ? a.instance < b.instance : a.batch < b.batch;
            });
        glEnable(GL_BLEND);
        // Colour blends by the face's alpha; the buffer's own alpha stays.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(sorted && (s.renderMode & renderNoSortedAlphaDepthWrite) != 0 ? GL_FALSE : GL_TRUE);
        for (const TranslucentDraw& item : s.translucent) {
            s.draw(item.instance, item.batch, item.texture, sorted);
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (s.frame % sweepEvery == 0)
        s.sweep();
    return glGetError() == GL_NO_ERROR && !s.programFailed ? ok : errorBadDevice;
}

EngineResult Device::update()
{
    glFlush();
    return glGetError() == GL_NO_ERROR ? ok : errorBadDevice;
}

EngineResult Device::renderFrame(const Frame& root, const Viewport& viewport)
{
    if (!viewport.camera())
        return errorBadObject;
    const EngineResult cleared = clear(root, viewport);
    if (failed(cleared))
        return cleared;
    return render(root, viewport);
}

} // namespace tessarine::engine::gl
