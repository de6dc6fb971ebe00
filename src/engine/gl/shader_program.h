#pragma once
// The device's shader programs, one per role, shade mode, number of lights
// and whether faces are textured, and the uniform locations each draw sets.
// All share one vertex layout (gpu_mesh.h) and one lighting routine; the
// shade modes differ in where lighting runs: per face (flat), per vertex
// (Gouraud) or per pixel (Phong). Lighting per face or vertex can also run
// apart from drawing: a light program writes each vertex's lit colours into
// a buffer by transform feedback, in world space, and a prelit program draws
// with them for as long as nothing they depend on changes (lit_vertices.h);
// light programs are also made for the forms of their lights (lightForm).
// A drawLit program lights and draws in one pass, for an object that moves
// every frame (kept colours would be of no use): its lighting is the light
// program's, in world space with the same uniforms, so its colours are the
// ones a light program would have written.

#include "base/result.h"
#include "engine/gl/device.h"
#include "engine/mesh_builder.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace tessarine::engine::gl {

struct ShaderProgram {
    GLuint name = 0;
    GLint modelView = -1;
    GLint projection = -1;
    GLint normalMatrix = -1;
    GLint lit = -1;
    GLint ambient = -1;
    GLint emissive = -1;
    GLint specularOn = -1;
    GLint specular = -1;
    GLint power = -1;
    GLint lightColor = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightFalloff = -1;
    GLint textureAlpha = -1;
    GLint sampler = -1;
    GLint fogColor = -1;
    GLint fogParams = -1;
    GLint eye = -1;   // light programs: the camera's position in world space
    GLint world = -1; // drawing lit in world space: the mesh to world space
};

enum class ProgramRole {
    draw,       // lights (or not) and draws, in camera space
    drawPrelit, // draws with the lit colours of vertex attributes 4 and 5
    light,      // writes lit colours for transform feedback, draws nothing
    drawLit,    // lights per face or vertex as a light program does, and draws
};

// What each light of a light program takes part in, three bits a light:
// a light that shines from its position, one whose strength falls off with
// distance, a spot light's cone. Light programs leave out what their lights
// do not use; drawing programs take every light in full.
inline constexpr std::uint64_t lightFormPositional = 1;
inline constexpr std::uint64_t lightFormAttenuated = 2;
inline constexpr std::uint64_t lightFormCone = 4;
inline constexpr std::uint64_t lightFormFull = 7;
inline constexpr int lightFormBits = 3;
static_assert(maxLights * lightFormBits <= 64);
constexpr std::uint64_t lightForm(std::uint64_t forms, int light)
{
    return (forms >> (light * lightFormBits)) & lightFormFull;
}

inline constexpr int fogModes = 4;

struct ProgramKind {
    ShadeMode shade = ShadeMode::gouraud;
    int lightCount = 0; // 0 to maxLights
    bool textured = false;
    ProgramRole role = ProgramRole::draw;
    std::uint64_t lightForms = 0; // light and drawLit programs: each light's form (lightForm)
    bool highlights = true;       // light and drawLit programs: whether they add specular highlights
    int fogMode = 0;              // drawing programs: 0 off, 1 linear, 2 exponential, 3 exponential squared
    bool instanced = false;       // drawLit programs: the matrices come an instance at a time (instance_data.h)
};

// Compiles and links one program; the message of a failure carries the driver's log.
base::Result<ShaderProgram> buildShaderProgram(const ProgramKind& kind);
void destroyShaderProgram(ShaderProgram& program);

} // namespace tessarine::engine::gl
