// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/frame_renderer.h"

#include "engine/gl/draw_state.h"
#include "engine/gl/shader_program.h"
#include "engine/light.h"
#include "engine/material.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <functional>
#include <span>

namespace tessarine::engine::gl {
namespace {

// How often the caches are swept for copies whose source is gone.
constexpr std::uint64_t sweepEvery = 64;
// Up to this many vertices a moving object is lit while drawn. On llvmpipe
// lighting a vertex while drawing takes longer than lighting it into kept
// colours (the vertex stage of a draw does more around each vertex), which
// pays only where a draw of its own costs more: small meshes, whose copies,
// moving or still, can then be drawn together too.
constexpr GLsizei mostVerticesLitWhileDrawn = 128;
// Below this many triangles a frame is drawn in one piece (countTowardsFlush).
constexpr std::size_t leastTrianglesToSplit = 20000;

static_assert(sizeof(LitColors) == litVertexBytes);

bool hasHighlights(const GpuBatch& batch)
{
    return batch.material && !isZero(batch.material->specular());
}

} // namespace

FrameRenderer::~FrameRenderer()
{
    m_workers.reset(); // nothing may still write into the buffers
    glDeleteSync(m_cpuLitRead);
    glDeleteSamplers(2, m_samplers);
}

base::Status FrameRenderer::prepare()
{
    if (const base::Status built = m_programs.buildUnlit(); !built)
        return built;
    glGenSamplers(2, m_samplers);
    for (int i = 0; i < 2; ++i) {
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return {};
}

void FrameRenderer::collect(const Frame& node, const Matrix4& parentWorld)
{
    const Matrix4 world = parentWorld * node.transform();
    for (const std::shared_ptr<Light>& light : node.lights())
        addLight(*light, world);
    for (const std::shared_ptr<Visual>& visual : node.visuals()) {
        if (auto* mesh = dynamic_cast<MeshBuilder*>(visual.get()); mesh && mesh->faceCount() > 0)
            m_instances.push_back({mesh, &visual, &node, world});
    }
    for (const FramePtr& child : node.children())
        collect(*child, world);
}

void FrameRenderer::addLight(const Light& light, const Matrix4& world)
{
    if (light.type() == LightType::ambient) {
        m_lights.ambient += light.colorRGB();
        m_worldLights.ambient += light.colorRGB();
        return;
    }
    if (m_lights.count == maxLights) {
        ++m_stats.lightsLeftOut;
        return;
    }
    const auto i = static_cast<std::size_t>(m_lights.count++);
    ++m_worldLights.count;
    putLight(m_lights, i, light, m_view * world);
    putLight(m_worldLights, i, light, world);
}

// The lit colours of instance i, made to fit its mesh; queued to be lit
// again when anything they depend on changed, unless that happened in the
// frame before too and the mesh is small: then the instance is lit while
// drawn (null).
LitVertices* FrameRenderer::litVerticesFor(std::size_t i, GpuMesh& gpu, bool flat, LitVertices*& known,
                                           Lighting& lighting)
{
    const Instance& instance = m_instances[i];
    if (!known)
        known = &m_meshes.litVertices(instance.frame, instance.mesh);
    LitVertices& entry = *known;
    entry.lastUsed = m_frame.frame;
    gpu.vertexArray(flat); // the form is made before the buffer is fitted to it
    entry.fit(gpu, flat, m_lightOnCpu);

    m_litKey.meshSerial = gpu.serial;
    m_litKey.flat = flat;
    m_litKey.world = instance.world;
    m_litKey.lights = m_lightChanges;
    const std::span<const GpuBatch> batches = gpu.batches();
    m_litKey.materials.resize(batches.size());
    bool highlights = false;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const Material* material = batches[b].material.get();
        LitMaterial& into = m_litKey.materials[b];
        into = material ? LitMaterial{material->emissive(), material->specular(), std::max(material->power(), 0.0f)}
                        : LitMaterial{};
        highlights = highlights || !isZero(into.specular);
    }
    // Only highlights look at the camera: diffuse light is the same from anywhere.
    m_litKey.eye = highlights ? m_frame.eye : Vector3(0.0f);
    lighting = Lighting::prelit;
    if (entry.key == m_litKey) {
        if (!entry.holdsKey) { // it stands still after moving: its colours are kept from now on
            entry.holdsKey = true;
            m_toLight.push_back(i);
        }
        return &entry;
    }
    const bool movesOn = entry.keyChanged != 0 && entry.keyChanged + 1 == m_frame.frame &&
                         gpu.vertexCount(flat) <= mostVerticesLitWhileDrawn;
    // Lighting for the first time is no change.
    entry.keyChanged = entry.key.meshSerial == 0 ? 0 : m_frame.frame;
    entry.key = m_litKey;
    entry.holdsKey = !movesOn;
    if (movesOn) {
        lighting = Lighting::worldWhileDrawn;
        ++m_stats.meshesLitWhileDrawn;
        return nullptr;
    }
    m_toLight.push_back(i);
    return &entry;
}

// The spot lights whose cone misses all of instance i, by the sphere
// around its box in world space, a little larger than rounding could make it.
std::uint32_t FrameRenderer::lightsMissingFrom(std::size_t i) const
{
    const Instance& instance = m_instances[i];
    const Box& box = m_instanceMeshes[i]->box();
    const Vector3 centre(instance.world * Vector4(0.5f * (box.min + box.max), 1.0f));
    float radius = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 at((corner & 1) != 0 ? box.max.x : box.min.x, (corner & 2) != 0 ? box.max.y : box.min.y,
                         (corner & 4) != 0 ? box.max.z : box.min.z);
        radius = std::max(radius, length(Vector3(instance.world * Vector4(at, 1.0f)) - centre));
    }
    return lightsMissing(m_worldLights, centre, radius * 1.001f + 1e-4f);
}

// Writes the lit colours of instance i, batch by batch, each vertex once:
// the batches with highlights or those without, each lit by its own program
// made for the lights that reach it.
void FrameRenderer::light(std::size_t i, bool highlights, std::uint32_t missing)
{
    const Instance& instance = m_instances[i];
    GpuMesh& gpu = *m_instanceMeshes[i];
    LitVertices& entry = *m_instanceLit[i];
    const std::span<const GpuBatch> batches = gpu.batches();
    if (std::none_of(batches.begin(), batches.end(),
                     [&](const GpuBatch& batch) { return hasHighlights(batch) == highlights; }))
        return;
    if (missing != 0)
        leaveOut(m_worldLights, missing, m_someLights);
    const ShaderProgram* chosen = m_programs.useLight(m_frame, missing != 0 ? m_someLights : m_worldLights, highlights,
                                                      missing);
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

void FrameRenderer::draw(std::size_t i, std::size_t b, const GpuTexture* texture, bool sort)
{
    const Instance& instance = m_instances[i];
    GpuMesh& gpu = *m_instanceMeshes[i];
    const GpuBatch& batch = gpu.batches()[b];
    const LitVertices* prelit = m_instanceLit[i];
    const std::uint32_t q = instance.quality;
    const std::uint32_t shade = shadeBits(q);
    const bool textured = texture != nullptr;
    const ShaderProgram* chosen = nullptr;
    switch (instance.lighting) {
    case Lighting::prelit: chosen = m_programs.usePrelit(m_frame, m_lights, shade, textured); break;
    case Lighting::whileDrawn: chosen = m_programs.use(m_frame, m_lights, shade, textured); break;
    case Lighting::worldWhileDrawn:
        chosen = m_programs.useLitWhileDrawn(m_frame, m_worldLights, shade, textured, hasHighlights(batch), false);
        break;
    }
    if (!chosen)
        return;
    const ShaderProgram& program = *chosen;
    const Matrix4& modelView = instance.modelView;
    glUniformMatrix4fv(program.modelView, 1, GL_FALSE, glm::value_ptr(modelView));
    if (instance.lighting == Lighting::whileDrawn) {
        const glm::mat3 normals = normalMatrix(modelView);
        glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        glUniform1i(program.lit, (q & qualityLightMask) == qualityLightOn ? 1 : 0);
        setMaterial(program, batch.material.get());
    } else if (instance.lighting == Lighting::worldWhileDrawn) {
        // As light() sets the light program's.
        glUniformMatrix4fv(program.world, 1, GL_FALSE, glm::value_ptr(instance.world));
        const glm::mat3 normals = normalMatrix(instance.world);
        glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        setMaterial(program, batch.material.get());
    }
    bindTexture(program, texture);
    if (prelit && !m_cpuJobs.empty())
        awaitCpuLit(i);

    const bool flat = shade == static_cast<std::uint32_t>(ShadeMode::flat);
    glBindVertexArray(prelit ? prelit->vertexArray() : gpu.vertexArray(flat));
    const std::uint32_t fill = fillBits(q);
    if (fill == static_cast<std::uint32_t>(FillMode::solid)) {
        if (sort)
            gpu.sortBackToFront(b, flat, modelView, m_sortScratch);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t{batch.firstIndex} * sizeof(std::uint32_t)));
        m_stats.triangles += batch.indexCount / 3;
        countTowardsFlush(batch.indexCount / 3);
    } else if (fill == static_cast<std::uint32_t>(FillMode::wireframe)) {
        glDrawElements(GL_LINES, static_cast<GLsizei>(batch.lineCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t{batch.firstLine} * sizeof(std::uint32_t)));
    } else {
        glDrawElements(GL_POINTS, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t{batch.firstIndex} * sizeof(std::uint32_t)));
    }
    ++m_stats.drawCalls;
}

void FrameRenderer::bindTexture(const ShaderProgram& program, const GpuTexture* texture)
{
    if (!texture)
        return;
    glUniform1i(program.textureAlpha, texture->hasAlpha() ? 1 : 0);
    if (m_boundTexture != texture->name()) {
        glBindTexture(GL_TEXTURE_2D, texture->name());
        m_boundTexture = texture->name();
    }
}

// Marks each run of sorted opaque batches that one instanced draw can take
// (the same batch of the same mesh in the same state) and writes their
// matrices into the instance buffer.
void FrameRenderer::findInstancedRuns()
{
    m_instanceData.clear();
    for (std::size_t k = 0; k < m_opaque.size();) {
        OpaqueDraw& first = m_opaque[k];
        std::size_t end = k + 1;
        if (first.mesh) {
            while (end < m_opaque.size() && m_opaque[end].mesh == first.mesh && m_opaque[end].batch == first.batch &&
                   m_opaque[end].state == first.state)
                ++end;
        }
        if (end - k > 1) {
            first.runLength = static_cast<std::uint32_t>(end - k);
            first.firstData = static_cast<std::uint32_t>(m_instanceData.size());
            for (std::size_t r = k; r < end; ++r) {
                const Instance& instance = m_instances[m_opaque[r].instance];
                m_instanceData.push_back(instanceData(instance.world, instance.modelView));
            }
        }
        k = end;
    }
    if (!m_instanceData.empty())
        m_instanceBuffer.upload(m_instanceData);
}

// Every batch of the run with one draw, each instance with its own matrices:
// what draw() would do batch by batch for objects lit in world space.
void FrameRenderer::drawInstanced(const OpaqueDraw& run)
{
    const Instance& instance = m_instances[run.instance];
    GpuMesh& gpu = *m_instanceMeshes[run.instance];
    const GpuBatch& batch = gpu.batches()[run.batch];
    const std::uint32_t shade = shadeBits(instance.quality);
    const ShaderProgram* chosen = m_programs.useLitWhileDrawn(m_frame, m_worldLights, shade, run.texture != nullptr,
                                                              hasHighlights(batch), true);
    if (!chosen)
        return;
    setMaterial(*chosen, batch.material.get());
    bindTexture(*chosen, run.texture);
    glBindVertexArray(gpu.instancedVertexArray(shade == static_cast<std::uint32_t>(ShadeMode::flat)));
    m_instanceBuffer.point(run.firstData);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(std::size_t{batch.firstIndex} * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(run.runLength));
    const std::size_t triangles = std::size_t{batch.indexCount / 3} * run.runLength;
    m_stats.triangles += triangles;
    countTowardsFlush(triangles);
    ++m_stats.drawCalls;
}

void FrameRenderer::startCpuLighting()
{
    // The colours are written where the last frame's draws read them: those
    // must be done with them first.
    if (m_cpuLitRead) {
        glClientWaitSync(m_cpuLitRead, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(m_cpuLitRead);
        m_cpuLitRead = nullptr;
    }
    m_instanceJob.assign(m_instances.size(), 0);
    constexpr std::uint32_t queued = ~0u;
    for (const std::size_t i : m_toLight)
        m_instanceJob[i] = queued;
    m_cpuJobs.clear();
    auto add = [&](std::uint32_t i) {
        if (m_instanceJob[i] != queued)
            return;
        m_cpuJobs.push_back(i);
        m_instanceJob[i] = static_cast<std::uint32_t>(m_cpuJobs.size());
    };
    for (const OpaqueDraw& item : m_opaque)
        add(item.instance);
    for (const TranslucentDraw& item : m_translucent)
        add(item.instance);
    for (const std::size_t i : m_toLight)
        add(static_cast<std::uint32_t>(i));
    if (!m_workers)
        m_workers = std::make_unique<base::WorkerPool>(base::sparedCores(8));
    m_workers->start(m_cpuJobs.size(), {&FrameRenderer::lightOnCpu, this});
}

// On a worker: what light() writes for the job's instance, every batch
// with its own material, straight into the buffer the draw reads.
void FrameRenderer::lightOnCpu(void* renderer, std::size_t job)
{
    const FrameRenderer& self = *static_cast<const FrameRenderer*>(renderer);
    const std::size_t i = self.m_cpuJobs[job];
    const LitVertices& entry = *self.m_instanceLit[i];
    auto* const out = static_cast<LitColors*>(entry.mapped());
    if (!out)
        return;
    const Instance& instance = self.m_instances[i];
    const GpuMesh& gpu = *self.m_instanceMeshes[i];
    const bool flat = entry.key.flat;
    const LightingPose pose{&self.m_worldLights, self.lightsMissingFrom(i), instance.world,
                            normalMatrix(instance.world), self.m_frame.eye};
    const std::span<const GpuVertex> vertices = gpu.vertices(flat);
    const std::span<const GpuBatch> batches = gpu.batches();
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const VertexRange range = gpu.vertexRange(b, flat);
        const auto first = static_cast<std::size_t>(range.first);
        const auto count = static_cast<std::size_t>(range.count);
        lightVertices(pose, batches[b].material.get(), vertices.subspan(first, count), {out + first, count});
    }
}

void FrameRenderer::awaitCpuLit(std::size_t i)
{
    if (const std::uint32_t job = m_instanceJob[i]; job != 0) {
        m_workers->waitFor(job - 1);
        m_instanceJob[i] = 0;
    }
}

void FrameRenderer::finishCpuLighting()
{
    m_workers->finish();
    m_cpuJobs.clear();
    m_cpuLitRead = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// llvmpipe bins a whole frame on the thread that draws before its
// rasterizer threads start on it: one flush once a third of the frame's
// triangles are binned lets them draw those while the rest is binned.
// Only one: each scene the threads take loads and stores every tile.
void FrameRenderer::countTowardsFlush(std::size_t drawn)
{
    if (m_trianglesBeforeFlush == 0)
        return;
    if (drawn < m_trianglesBeforeFlush) {
        m_trianglesBeforeFlush -= drawn;
        return;
    }
    glFlush();
    m_trianglesBeforeFlush = 0;
    ++m_stats.earlyFlushes;
}

EngineResult FrameRenderer::render(const Frame& root, const Viewport& viewport, const DrawSettings& settings)
{
    ++m_frame.frame;
    m_stats = FrameStats{};
    m_lightOnCpu = settings.lightOnCpu;
    m_programs.beginFrame();
    m_boundTexture = 0;
    m_view = viewport.view();
    m_frame.projection = viewport.projection();
    m_frame.eye = Vector3(glm::inverse(m_view)[3]);

    const SceneSettings& scene = root.sceneSettings();
    const int fog = static_cast<int>(scene.fogMode) + 1;
    m_frame.fogMode = scene.fogEnabled && fog > 0 && fog < fogModes ? fog : 0; // a mode we do not know draws without fog
    m_frame.fogColor = {colorRed(scene.fogColor), colorGreen(scene.fogColor), colorBlue(scene.fogColor)};
    m_frame.fogParams = {scene.fogStart, scene.fogEnd, scene.fogDensity};

    m_instances.clear();
    m_lights = LightUniforms{};
    m_worldLights = LightUniforms{};
    const Frame* parent = root.parent();
    collect(root, parent ? parent->worldTransform() : Matrix4(1.0f));
    if (!(m_worldLights == m_lastWorldLights)) {
        m_lastWorldLights = m_worldLights;
        ++m_lightChanges;
    }

    // Every mesh's GPU copy up to date before anything is drawn, the objects
    // out of view left out, and the lit colours of what is lit per vertex or
    // face.
    m_instanceMeshes.clear();
    m_instanceLit.clear();
    m_toLight.clear();
    const Matrix4 viewProjection = m_frame.projection * m_view;
    std::size_t shown = 0;
    for (std::size_t k = 0; k < m_instances.size(); ++k) {
        Instance instance = m_instances[k];
        Remembered& slot = m_meshes.remembered(k, instance.mesh, instance.frame);
        if (!slot.gpu)
            slot.gpu = &m_meshes.gpuMesh(instance.mesh);
        GpuMesh& gpu = *slot.gpu;
        if (gpu.lastUsed != m_frame.frame) {
            gpu.lastUsed = m_frame.frame;
            if (gpu.update(std::static_pointer_cast<MeshBuilder>(*instance.visual))) {
                gpu.serial = m_meshes.nextUpload();
                ++m_stats.meshUploads;
            }
        }
        // An object out of view is not lit either: its colours are worked
        // out when it comes back, if anything changed meanwhile.
        if (settings.frustumCulling && outsideView(gpu.box(), viewProjection * instance.world)) {
            ++m_stats.objectsCulled;
            continue;
        }
        const std::size_t i = shown++;
        instance.modelView = m_view * instance.world;
        instance.quality = effectiveQuality(settings.quality, *instance.mesh);
        m_instances[i] = instance;
        m_instanceMeshes.push_back(&gpu);
        const std::uint32_t q = instance.quality;
        const bool flat = shadeBits(q) == static_cast<std::uint32_t>(ShadeMode::flat);
        Lighting lighting = Lighting::whileDrawn;
        m_instanceLit.push_back(drawsPrelit(q) ? litVerticesFor(i, gpu, flat, slot.lit, lighting) : nullptr);
        m_instances[i].lighting = lighting;
    }
    m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(shown), m_instances.end());
    m_stats.meshesLit += m_toLight.size();
    if (!m_toLight.empty() && !m_lightOnCpu) {
        m_lightOrder.clear();
        for (const std::size_t i : m_toLight)
            m_lightOrder.push_back({lightsMissingFrom(i), static_cast<std::uint32_t>(i)});
        std::sort(m_lightOrder.begin(), m_lightOrder.end(), [](const ToLight& a, const ToLight& b) {
            return a.missing != b.missing ? a.missing < b.missing : a.instance < b.instance;
        });
        glEnable(GL_RASTERIZER_DISCARD);
        // All without highlights first, then all with: a program each.
        for (const bool highlights : {false, true}) {
            for (const ToLight& item : m_lightOrder)
                light(item.instance, highlights, item.missing);
        }
        glDisable(GL_RASTERIZER_DISCARD);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, settings.framebuffer);
    bindViewport(viewport, settings.width, settings.height);
    setDrawingState(settings.dither, m_samplers[settings.textureQuality == TextureQuality::linear ? 1 : 0]);

    const bool blended = (settings.renderMode & renderBlendedTransparency) != 0;
    const bool sorted = blended && (settings.renderMode & renderSortedTransparency) != 0;
    m_opaque.clear();
    m_translucent.clear();
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        GpuMesh& gpu = *m_instanceMeshes[i];
        const std::span<const GpuBatch> batches = gpu.batches();
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const GpuBatch& batch = batches[b];
            if (batch.indexCount == 0)
                continue;
            triangles += batch.indexCount / 3;
            GpuTexture* texture = m_textures.textureFor(batch.texture, m_frame.frame, m_stats.textureUploads);
            const auto instance = static_cast<std::uint32_t>(i);
            const auto index = static_cast<std::uint32_t>(b);
            if (blended && isTranslucent(batch, texture)) {
                const Vector3 centre(m_instances[i].modelView * Vector4(batch.centre, 1.0f));
                m_translucent.push_back({centre.z, instance, index, texture});
                continue;
            }
            const std::uint32_t q = m_instances[i].quality;
            Lighting lighting = m_instances[i].lighting;
            // A small mesh standing still goes with its moving copies: lit
            // in the instanced draw it costs less than a draw of its own
            // with its kept colours, which it keeps for a draw alone.
            const bool flat = shadeBits(q) == static_cast<std::uint32_t>(ShadeMode::flat);
            if (lighting == Lighting::prelit && gpu.vertexCount(flat) <= mostVerticesLitWhileDrawn)
                lighting = Lighting::worldWhileDrawn;
            const bool groups =
                lighting == Lighting::worldWhileDrawn && fillBits(q) == static_cast<std::uint32_t>(FillMode::solid);
            m_opaque.push_back({drawStateKey(q, static_cast<std::uint32_t>(lighting), hasHighlights(batch), texture),
                                instance, index, texture, groups ? &gpu : nullptr});
        }
    }
    // Opaque batches grouped by program and texture, then those lit while
    // drawn by mesh, in the tree's order within a group: on llvmpipe a
    // change of program costs about as much as drawing a small mesh. Only
    // faces at exactly the same depth could tell.
    std::sort(m_opaque.begin(), m_opaque.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) {
        if (a.state != b.state)
            return a.state < b.state;
        if (a.mesh != b.mesh)
            return std::less<const GpuMesh*>()(a.mesh, b.mesh);
        return a.instance != b.instance ? a.instance < b.instance : a.batch < b.batch;
    });
    findInstancedRuns();
    if (m_lightOnCpu && !m_toLight.empty())
        startCpuLighting();
    m_trianglesBeforeFlush = triangles >= leastTrianglesToSplit ? triangles / 3 : 0;
    for (std::size_t k = 0; k < m_opaque.size(); k += m_opaque[k].runLength) {
        const OpaqueDraw& item = m_opaque[k];
        if (item.runLength > 1)
            drawInstanced(item);
        else
            draw(item.instance, item.batch, item.texture, false);
    }

    if (!m_translucent.empty()) {
        if (sorted)
            // Not stable_sort: it takes a buffer from the heap every frame.
            // Ties keep the tree's order through the indices instead.
            std::sort(m_translucent.begin(), m_translucent.end(), [](const TranslucentDraw& a, const TranslucentDraw& b) {
                if (a.depth != b.depth)
                    return a.depth > b.depth;
                return a.instance != b.instance ? a.instance < b.instance : a.batch < b.batch;
            });
        glEnable(GL_BLEND);
        // Colour blends by the face's alpha; the buffer's own alpha stays.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(sorted && (settings.renderMode & renderNoSortedAlphaDepthWrite) != 0 ? GL_FALSE : GL_TRUE);
        for (const TranslucentDraw& item : m_translucent)
            draw(item.instance, item.batch, item.texture, sorted);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (!m_cpuJobs.empty())
        finishCpuLighting();
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (m_frame.frame % sweepEvery == 0) {
        m_meshes.sweep(m_frame.frame);
        m_textures.sweep(m_frame.frame);
    }
    return glGetError() == GL_NO_ERROR && !m_programs.failed() ? ok : errorBadDevice;
}

} // namespace tessarine::engine::gl
