#pragma once
// The device's shader programs, each made when a frame first needs it and
// kept: drawing programs by fog, shade mode, texture and number of lights;
// prelit ones by fog, flat or Gouraud and texture; light programs by the
// forms of their lights (shader_program.h). A program takes the uniforms
// that a whole frame shares the first time the frame makes it current.

#include "base/result.h"
#include "engine/gl/frame_lights.h"
#include "engine/gl/shader_program.h"
#include "engine/material.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace tessarine::engine::gl {

// What every program of a frame takes once.
struct FrameUniforms {
    std::uint64_t frame = 0; // counts the device's frames, from 1
    Matrix4 projection{1.0f};
    Vector3 eye{0.0f}; // the camera in world space
    int fogMode = 0;   // as ProgramKind counts them
    Vector3 fogColor{0.0f};
    Vector3 fogParams{0.0f};
};

class ProgramCache {
public:
    ProgramCache() = default;
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The unlit drawing programs now, so that a driver which cannot take them fails at once.
    base::Status buildUnlit();

    // Forgets which program is current: the frame starts from none.
    void beginFrame() { m_current = nullptr; }
    // Each makes its program current and answers it, or null if it cannot be made.
    // The drawing program of a shade mode for `lights`, in camera space.
    const ShaderProgram* use(const FrameUniforms& frame, const LightUniforms& lights, std::uint32_t shade, bool textured);
    // The prelit program of a shade mode (flat or Gouraud).
    const ShaderProgram* usePrelit(const FrameUniforms& frame, const LightUniforms& lights, std::uint32_t shade,
                                   bool textured);
    // The light program for `worldLights`, with specular highlights or
    // without; `leftOut` tells apart the sets of the frame's lights that have
    // the same forms (FrameRenderer: lightsMissing).
    const ShaderProgram* useLight(const FrameUniforms& frame, const LightUniforms& worldLights, bool highlights,
                                  std::uint32_t leftOut);
    // The program that lights as the light program for `worldLights` does
    // while it draws, flat or Gouraud, with its matrices as uniforms or an
    // instance at a time.
    const ShaderProgram* useLitWhileDrawn(const FrameUniforms& frame, const LightUniforms& worldLights,
                                          std::uint32_t shade, bool textured, bool highlights, bool instanced);
    // Some program could not be made since the device was made.
    bool failed() const { return m_failed; }

private:
    static constexpr std::size_t programCount = fogModes * 3 * 2 * (maxLights + 1);
    static constexpr std::size_t programIndex(int fog, std::uint32_t shade, bool textured, int lightCount)
    {
        return ((static_cast<std::size_t>(fog) * 3 + shade) * 2 + (textured ? 1u : 0u)) * (maxLights + 1) +
               static_cast<std::size_t>(lightCount);
    }
    const ShaderProgram* bind(const ShaderProgram& program, std::uint64_t& stamp, const FrameUniforms& frame,
                              const LightUniforms& with);

    std::array<ShaderProgram, programCount> m_programs{};
    std::array<std::uint64_t, programCount> m_programFrame{}; // the frame whose uniforms each holds
    std::array<ShaderProgram, fogModes * 4> m_prelitPrograms{};
    std::array<std::uint64_t, fogModes * 4> m_prelitFrame{};
    struct LightProgram {
        ShaderProgram program;
        std::uint64_t frame = 0;
        std::uint32_t leftOut = 0; // of the lights its uniforms hold
    };
    // By number of lights and their forms: a scene's lights seldom change form.
    std::unordered_map<std::uint64_t, LightProgram> m_lightPrograms;
    // By fog, instanced or not, flat or Gouraud, texture and highlights, each for the lights
    // of `lights` (lightsKey), made again when they change form.
    struct LitWhileDrawnProgram {
        ShaderProgram program;
        std::uint64_t frame = 0;
        std::uint64_t lights = 0;
    };
    std::array<LitWhileDrawnProgram, fogModes * 16> m_litWhileDrawn{};
    const ShaderProgram* m_current = nullptr;
    bool m_failed = false;
};

// The number and forms of `lights`, as one number.
constexpr std::uint64_t lightsKey(const LightUniforms& lights)
{
    return lights.forms << 6 | static_cast<std::uint64_t>(lights.count);
}

// A batch's material into the program's uniforms; null: no material.
void setMaterial(const ShaderProgram& program, const Material* material);

} // namespace tessarine::engine::gl
