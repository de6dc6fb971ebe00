// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/program_cache.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace tessarine::engine::gl {

// Deletes GL objects, so their context must still be current; slots never built have name 0 and
// cost no GL call.
ProgramCache::~ProgramCache()
{
    for (ShaderProgram& program : m_programs)
        destroyShaderProgram(program);
    for (ShaderProgram& program : m_prelitPrograms)
        destroyShaderProgram(program);
    for (auto& entry : m_lightPrograms)
        destroyShaderProgram(entry.second.program);
    for (LitWhileDrawnProgram& entry : m_litWhileDrawn)
        destroyShaderProgram(entry.program);
}

base::Status ProgramCache::buildUnlit()
{
    // These slots are the ones for fog 0 and no lights, so `use` later finds them filled. A
    // failure hands back the driver's message and leaves m_failed alone.
    for (std::uint32_t shade = 0; shade < 3; ++shade) {
        for (const bool textured : {false, true}) {
            auto program = buildShaderProgram({static_cast<ShadeMode>(shade), 0, textured});
            if (!program)
                return program.error();
            m_programs[programIndex(0, shade, textured, 0)] = *program;
        }
    }
    return {};
}

const ShaderProgram* ProgramCache::use(const FrameUniforms& frame, const LightUniforms& lights, std::uint32_t shade,
                                       bool textured)
{
    const std::size_t index = programIndex(frame.fogMode, shade, textured, lights.count);
    ShaderProgram& program = m_programs[index];
    // A failed build leaves the name at 0, so the next call tries again, while m_failed stays set.
    if (program.name == 0) {
        auto built = buildShaderProgram(
            {static_cast<ShadeMode>(shade), lights.count, textured, ProgramRole::draw, 0, true, frame.fogMode});
        if (!built) {
            m_failed = true;
            return nullptr;
        }
        program = *built;
    }
    return bind(program, m_programFrame[index], frame, lights);
}

const ShaderProgram* ProgramCache::usePrelit(const FrameUniforms& frame, const LightUniforms& lights,
                                             std::uint32_t shade, bool textured)
{
    // Four slots a fog mode: fog 2, Gouraud and textured gives 2 * 4 + 2 + 1 = 11. Phong shares
    // Gouraud's slot, since only the draw role lights per pixel and both yield the same source
    // here.
    const std::size_t index = static_cast<std::size_t>(frame.fogMode) * 4 +
                              (shade == static_cast<std::uint32_t>(ShadeMode::flat) ? 0u : 2u) + (textured ? 1u : 0u);
    ShaderProgram& program = m_prelitPrograms[index];
    if (program.name == 0) {
        auto built = buildShaderProgram(
            {static_cast<ShadeMode>(shade), 0, textured, ProgramRole::drawPrelit, 0, true, frame.fogMode});
        if (!built) {
            m_failed = true;
            return nullptr;
        }
        program = *built;
    }
    return bind(program, m_prelitFrame[index], frame, lights);
}

const ShaderProgram* ProgramCache::useLight(const FrameUniforms& frame, const LightUniforms& worldLights,
                                            bool highlights, std::uint32_t leftOut)
{
    // Bit 5 is free for the highlights: the assert on maxLights holds the count to 21, which fits
    // the five bits below it, and the forms start at bit 6. Two lights with forms 57 give 57 * 64
    // + 2 = 3650, or 3682 with highlights.
    const std::uint64_t key = lightsKey(worldLights) | (highlights ? 32u : 0u);
    auto found = m_lightPrograms.find(key);
    if (found == m_lightPrograms.end()) {
        auto built = buildShaderProgram(
            {ShadeMode::gouraud, worldLights.count, false, ProgramRole::light, worldLights.forms, highlights});
        if (!built) {
            m_failed = true;
            return nullptr;
        }
        // Stamp 0 matches no frame, so bind loads the uniforms. Map entries keep their address as
        // the map grows, which m_current relies on.
        found = m_lightPrograms.emplace(key, LightProgram{*built, 0, leftOut}).first;
    }
    if (found->second.leftOut != leftOut) { // other lights of the same forms: their uniforms again
        found->second.leftOut = leftOut;
        // Otherwise a second set of lights in the same frame would find the stamp up to date and
        // shine with the first set's values.
        found->second.frame = 0;
    }
    return bind(found->second.program, found->second.frame, frame, worldLights);
}

const ShaderProgram* ProgramCache::useLitWhileDrawn(const FrameUniforms& frame, const LightUniforms& worldLights,
                                                    std::uint32_t shade, bool textured, bool highlights,
                                                    bool instanced)
{
    const bool flat = shade == static_cast<std::uint32_t>(ShadeMode::flat);
    const std::size_t index = static_cast<std::size_t>(frame.fogMode) * 16 + (instanced ? 8u : 0u) +
                              (flat ? 0u : 4u) + (textured ? 2u : 0u) + (highlights ? 1u : 0u);
    LitWhileDrawnProgram& entry = m_litWhileDrawn[index];
    const std::uint64_t lights = lightsKey(worldLights);
    // A slot holds one set of light forms, so calls that alternate between two sets build a
    // program each time.
    if (entry.program.name == 0 || entry.lights != lights) {
        destroyShaderProgram(entry.program);
        auto built = buildShaderProgram({flat ? ShadeMode::flat : ShadeMode::gouraud, worldLights.count, textured,
                                         ProgramRole::drawLit, worldLights.forms, highlights, frame.fogMode, instanced});
        if (!built) {
            m_failed = true;
            return nullptr;
        }
        entry = {*built, 0, lights};
        // bind compares addresses, not GL names: it would skip glUseProgram, and the uniforms
        // would miss the new program, which link leaves unbound.
        if (m_current == &entry.program)
            m_current = nullptr; // a new program where the old one stood
    }
    return bind(entry.program, entry.frame, frame, worldLights);
}

// Makes `program` current, with the frame's shared uniforms set the first
// time it is used in the frame (`stamp` remembers when that was).
const ShaderProgram* ProgramCache::bind(const ShaderProgram& program, std::uint64_t& stamp, const FrameUniforms& frame,
                                        const LightUniforms& with)
{
    // glUniform calls write to the current program, so the switch comes before them.
    if (m_current != &program) {
        glUseProgram(program.name);
        m_current = &program;
    }
    // The stamp knows frames, not lights: other lights given to the same program later in the
    // frame are not loaded unless the stamp is reset. Uniforms a program lacks have location -1,
    // which GL ignores.
    if (stamp != frame.frame) {
        stamp = frame.frame;
        glUniformMatrix4fv(program.projection, 1, GL_FALSE, glm::value_ptr(frame.projection));
        glUniform3fv(program.ambient, 1, glm::value_ptr(with.ambient));
        if (with.count > 0) {
            glUniform4fv(program.lightColor, with.count, glm::value_ptr(with.color[0]));
            glUniform4fv(program.lightPosition, with.count, glm::value_ptr(with.position[0]));
            glUniform4fv(program.lightDirection, with.count, glm::value_ptr(with.direction[0]));
            glUniform3fv(program.lightFalloff, with.count, glm::value_ptr(with.falloff[0]));
        }
        glUniform3fv(program.eye, 1, glm::value_ptr(frame.eye));
        glUniform3fv(program.fogColor, 1, glm::value_ptr(frame.fogColor));
        glUniform3fv(program.fogParams, 1, glm::value_ptr(frame.fogParams));
    }
    return &program;
}

// Writes to whichever program is current, so `program` must be bound first. Null gives black
// emissive and no highlights.
void setMaterial(const ShaderProgram& program, const Material* material)
{
    const Vector3 none(0.0f);
    glUniform3fv(program.emissive, 1, glm::value_ptr(material ? material->emissive() : none));
    const bool specular = material && !isZero(material->specular());
    glUniform1i(program.specularOn, specular ? 1 : 0);
    // With u_specularOn false the shader's highlight stays zero, so stale specular and power
    // values do not show.
    if (specular) {
        glUniform3fv(program.specular, 1, glm::value_ptr(material->specular()));
        // The shader raises values as small as 1e-30 to this power: -1 would give 1e30, while 0
        // gives 1.
        glUniform1f(program.power, std::max(material->power(), 0.0f));
    }
}

} // namespace tessarine::engine::gl
