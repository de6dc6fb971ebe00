// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/shader_program.h"

#include <initializer_list>
#include <string>

namespace tessarine::engine::gl {
namespace {

// Drawing lights in camera space, where the eye sits at the origin; light
// programs light in world space, the eye at u_eye, which gives the same
// colours. A face's colour is its diffuse colour and alpha; the
// result is the platform's: emissive + ambient × colour + the sum of
// colour × light × N·L × attenuation × cone, held at 1, with the specular
// highlights (half-way vector, eye at the origin) kept apart so that a
// texture darkens the diffuse part only.
const char* const lightingSource = R"(
const int maxLights = MAX_LIGHTS;
uniform bool u_lit;
uniform vec3 u_ambient;
uniform vec3 u_emissive;
uniform bool u_specularOn;
uniform vec3 u_specular;
uniform float u_power;
// Every kind of light in one form, so lighting has no branch to take per
// light (llvmpipe would run every branch for every vertex): the device
// fills in what a kind does not use with values that leave it out.
uniform vec4 u_lightColor[maxLights];     // rgb; w 1 when the light shines from its position
uniform vec4 u_lightPosition[maxLights];  // xyz; w the cosine of half the umbra
uniform vec4 u_lightDirection[maxLights]; // xyz the way the light travels; w the cosine of half the penumbra
uniform vec3 u_lightFalloff[maxLights];   // constant, linear, quadratic attenuation

// `positional`, `attenuated` and `cone` are constants at every call: a
// light program is made for the forms of its lights, so that what a light
// does not use (a directional light's distance, the cone of all but spot
// lights) is folded away rather than worked out to a factor of exactly one.
void addLight(int i, bool positional, bool attenuated, bool cone, vec3 position, vec3 n, vec3 eye,
              inout vec3 sum, inout vec3 highlight)
{
    vec3 toLight = -u_lightDirection[i].xyz;
    float strength = 1.0;
    if (positional || attenuated) {
        vec3 offset = u_lightPosition[i].xyz - position;
        float distance = length(offset);
        if (positional)
            toLight = mix(-u_lightDirection[i].xyz, offset / max(distance, 1e-20), u_lightColor[i].w);
        if (attenuated) {
            vec3 k = u_lightFalloff[i];
            float falloff = k.x + distance * (k.y + k.z * distance);
            strength = falloff > 0.0 ? 1.0 / falloff : 1.0;
        }
    }
    if (cone) {
        float inner = u_lightPosition[i].w;
        float outer = u_lightDirection[i].w;
        strength *= clamp((dot(-toLight, u_lightDirection[i].xyz) - outer) / (inner - outer), 0.0, 1.0);
    }
    float facing = dot(n, toLight);
    vec3 light = u_lightColor[i].rgb * strength * (facing > 0.0 ? 1.0 : 0.0);
    sum += light * facing;
    if (HIGHLIGHTS && u_specularOn)
        highlight += light * pow(max(dot(n, normalize(toLight + eye)), 1e-30), u_power);
}

void shade(vec3 position, vec3 normal, vec4 color, out vec4 diffuse, out vec3 highlight)
{
    highlight = vec3(0.0);
    if (!u_lit) {
        diffuse = color;
        return;
    }
    vec3 n = normalize(normal);
    // Only highlights look at the eye; without them the compiler drops it.
    vec3 eye = normalize(EYE - position);
    vec3 sum = u_ambient;
    ADD_LIGHTS
    highlight *= u_specular;
    diffuse = vec4(min(u_emissive + sum * color.rgb, vec3(1.0)), color.a);
}
)";

// Fog by camera depth, per vertex as the platform did it: the share of the
// surface that shows through.
const char* const fogSource = R"(
// A program is made for each mode: llvmpipe would work out every mode's
// branch for every vertex.
const int fogMode = FOG_MODE;
uniform vec3 u_fogParams; // start, end, density
uniform vec3 u_fogColor;

float visibility(float d)
{
    if (fogMode == 1)
        return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-20), 0.0, 1.0);
    if (fogMode == 2)
        return exp(-u_fogParams.z * d);
    if (fogMode == 3)
        return exp(-(u_fogParams.z * d) * (u_fogParams.z * d));
    return 1.0;
}
)";

// What runs per pixel is kept as small as each case allows: llvmpipe sets
// up every value passed from vertex to pixel for every triangle on one
// thread, so an untextured face lit per vertex passes a single colour, fog
// already in it.
const char* const vertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
#ifdef PRELIT
layout(location = 4) in vec4 a_diffuse;
layout(location = 5) in vec4 a_highlight;
#endif

uniform mat4 u_projection;
#ifdef INSTANCED
// One object's matrices an instance (instance_data.h).
layout(location = 4) in mat4 a_world;
layout(location = 8) in mat4 a_modelView;
layout(location = 12) in mat3 a_normalMatrix;
#define MODEL_VIEW a_modelView
#define NORMAL_MATRIX a_normalMatrix
#define WORLD a_world
#else
uniform mat4 u_modelView;
uniform mat3 u_normalMatrix; // to camera space; lighting in world space: to world space
uniform mat4 u_world;
#define MODEL_VIEW u_modelView
#define NORMAL_MATRIX u_normalMatrix
#define WORLD u_world
#endif

#ifdef TEXTURED
out vec2 v_uv;
#endif
#if defined(PER_PIXEL)
out vec3 v_position;
out vec3 v_normal;
out vec4 v_color;
out float v_fog;
#elif defined(TEXTURED)
INTERPOLATION out vec3 v_lit;   // diffuse, fogged (the texture gives the alpha)
INTERPOLATION out vec3 v_added; // highlight, fogged, and the fog's own colour
#else
INTERPOLATION out vec4 v_color;
#endif

void main()
{
    vec4 position = MODEL_VIEW * vec4(a_position, 1.0);
#ifndef PRELIT
    vec3 normal = NORMAL_MATRIX * a_normal;
#endif
    gl_Position = u_projection * position;
    float fog = visibility(position.z);
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#if defined(PER_PIXEL)
    v_position = position.xyz;
    v_normal = normal;
    v_color = a_color;
    v_fog = fog;
#else
#ifdef PRELIT
    vec4 diffuse = a_diffuse;
    vec3 highlight = a_highlight.xyz;
#elif defined(LIGHT_IN_WORLD)
    // Word for word the light program's, so that the colours are its own.
    vec3 lightAt = (WORLD * vec4(a_position, 1.0)).xyz;
    vec4 diffuse;
    vec3 highlight;
    shade(lightAt, normal, a_color, diffuse, highlight);
#else
    vec4 diffuse;
    vec3 highlight;
    shade(position.xyz, normal, a_color, diffuse, highlight);
#endif
#ifdef TEXTURED
    v_lit = diffuse.rgb * fog;
    v_added = highlight * fog + u_fogColor * (1.0 - fog);
#else
    v_color = vec4(mix(u_fogColor, min(diffuse.rgb + highlight, vec3(1.0)), fog), diffuse.a);
#endif
#endif
}
)";

const char* const fragmentSource = R"(
#ifdef TEXTURED
in vec2 v_uv;
uniform bool u_textureAlpha;
uniform sampler2D u_texture;
#endif
#if defined(PER_PIXEL)
in vec3 v_position;
in vec3 v_normal;
in vec4 v_color;
in float v_fog;
#elif defined(TEXTURED)
INTERPOLATION in vec3 v_lit;
INTERPOLATION in vec3 v_added;
#else
INTERPOLATION in vec4 v_color;
#endif

out vec4 o_color;

void main()
{
#ifdef TEXTURED
    // The texture's alpha stands in for the face's: a picture without an
    // alpha channel is opaque whatever the face colour says.
    vec4 texel = texture(u_texture, v_uv);
    float alpha = u_textureAlpha ? texel.a : 1.0;
    // Fully clear texels are holes, not glass: they leave the depth alone.
    if (alpha < 0.5 / 255.0)
        discard;
#endif
#if defined(PER_PIXEL)
    vec4 diffuse;
    vec3 highlight;
    shade(v_position, v_normal, v_color, diffuse, highlight);
#ifdef TEXTURED
    vec3 color = min(diffuse.rgb * texel.rgb + highlight, vec3(1.0));
#else
    vec3 color = min(diffuse.rgb + highlight, vec3(1.0));
    float alpha = diffuse.a;
#endif
    o_color = vec4(mix(u_fogColor, color, v_fog), alpha);
#elif defined(TEXTURED)
    o_color = vec4(min(v_lit * texel.rgb + v_added, vec3(1.0)), alpha);
#else
    o_color = v_color;
#endif
}
)";

// Lighting without drawing: one vertex in, its lit colours out to the
// transform feedback buffer (drawn as points, each vertex exactly once).
const char* const lightVertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_color;

uniform mat4 u_modelView; // to world space
uniform mat3 u_normalMatrix;

out vec4 t_diffuse;
out vec4 t_highlight;

void main()
{
    vec3 position = (u_modelView * vec4(a_position, 1.0)).xyz;
    vec4 diffuse;
    vec3 highlight;
    shade(position, u_normalMatrix * a_normal, a_color, diffuse, highlight);
    t_diffuse = diffuse;
    t_highlight = vec4(highlight, 0.0);
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// A program is made for each number of lights, with one call per light
// written out: with constant indices llvmpipe reads the light arrays
// directly instead of gathering them lane by lane, which is most of the
// cost of lighting per vertex.
std::string preamble(const ProgramKind& kind)
{
    const ShadeMode mode = kind.shade;
    std::string text = "#version 330 core\n#define MAX_LIGHTS " + std::to_string(maxLights) + "\n";
    text += "#define FOG_MODE " + std::to_string(kind.fogMode) + "\n";
    if (kind.textured)
        text += "#define TEXTURED\n";
    if (mode == ShadeMode::phong && kind.role == ProgramRole::draw)
        text += "#define PER_PIXEL\n";
    if (kind.role == ProgramRole::drawPrelit)
        text += "#define PRELIT\n";
    const bool inWorld = kind.role == ProgramRole::light || kind.role == ProgramRole::drawLit;
    if (kind.role == ProgramRole::drawLit)
        text += "#define LIGHT_IN_WORLD\n";
    if (kind.role == ProgramRole::drawLit && kind.instanced)
        text += "#define INSTANCED\n";
    text += inWorld ? "#define EYE u_eye\nuniform vec3 u_eye;\n" : "#define EYE vec3(0.0)\n";
    text += mode == ShadeMode::flat ? "#define INTERPOLATION flat\n" : "#define INTERPOLATION smooth\n";
    // llvmpipe runs both sides of a branch on a uniform for every vertex, so
    // a light program for batches without highlights is made without them.
    const bool highlights = !inWorld || kind.highlights;
    text += highlights ? "#define HIGHLIGHTS true\n" : "#define HIGHLIGHTS false\n";
    text += "#define ADD_LIGHTS";
    for (int i = 0; i < kind.lightCount; ++i) {
        // Drawing programs take every light in its full form; those that light in world space the forms they were made for.
        const std::uint64_t form = inWorld ? lightForm(kind.lightForms, i) : lightFormFull;
        auto flag = [form](std::uint64_t bit) { return (form & bit) != 0 ? "true" : "false"; };
        text += " addLight(" + std::to_string(i) + ", " + flag(lightFormPositional) + ", " +
                flag(lightFormAttenuated) + ", " + flag(lightFormCone) + ", position, n, eye, sum, highlight);";
    }
    return text + "\n";
}

base::Result<GLuint> compile(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    return base::fail(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                      " shader does not compile: " + log.c_str());
}

// Links the program and finds its uniforms; the shaders go either way.
base::Result<ShaderProgram> link(ShaderProgram& program, std::initializer_list<GLuint> shaders)
{
    for (const GLuint shader : shaders)
        glAttachShader(program.name, shader);
    glLinkProgram(program.name);
    for (const GLuint shader : shaders)
        glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program.name, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program.name, length, nullptr, log.data());
        destroyShaderProgram(program);
        return base::fail(std::string("shader program does not link: ") + log.c_str());
    }

    const GLuint p = program.name;
    program.modelView = glGetUniformLocation(p, "u_modelView");
    program.projection = glGetUniformLocation(p, "u_projection");
    program.normalMatrix = glGetUniformLocation(p, "u_normalMatrix");
    program.lit = glGetUniformLocation(p, "u_lit");
    program.ambient = glGetUniformLocation(p, "u_ambient");
    program.emissive = glGetUniformLocation(p, "u_emissive");
    program.specularOn = glGetUniformLocation(p, "u_specularOn");
    program.specular = glGetUniformLocation(p, "u_specular");
    program.power = glGetUniformLocation(p, "u_power");
    program.lightColor = glGetUniformLocation(p, "u_lightColor");
    program.lightPosition = glGetUniformLocation(p, "u_lightPosition");
    program.lightDirection = glGetUniformLocation(p, "u_lightDirection");
    program.lightFalloff = glGetUniformLocation(p, "u_lightFalloff");
    program.textureAlpha = glGetUniformLocation(p, "u_textureAlpha");
    program.sampler = glGetUniformLocation(p, "u_texture");
    program.fogColor = glGetUniformLocation(p, "u_fogColor");
    program.fogParams = glGetUniformLocation(p, "u_fogParams");
    program.eye = glGetUniformLocation(p, "u_eye");
    program.world = glGetUniformLocation(p, "u_world");
    glUseProgram(p);
    glUniform1i(program.sampler, 0);
    glUniform1i(program.lit, 1); // light programs always light; draws set their own
    glUseProgram(0);
    return program;
}

} // namespace

base::Result<ShaderProgram> buildShaderProgram(const ProgramKind& kind)
{
    const std::string head = preamble(kind);
    if (kind.role == ProgramRole::light) {
        auto vertex = compile(GL_VERTEX_SHADER, head + lightingSource + lightVertexSource);
        if (!vertex)
            return vertex.error();
        ShaderProgram program;
        program.name = glCreateProgram();
        const char* const captured[] = {"t_diffuse", "t_highlight"};
        glTransformFeedbackVaryings(program.name, 2, captured, GL_INTERLEAVED_ATTRIBS);
        return link(program, {*vertex});
    }
    // Per-pixel lighting needs the routine in the fragment stage, the others
    // in the vertex stage, and prelit drawing none at all.
    const bool perPixel = kind.shade == ShadeMode::phong && kind.role == ProgramRole::draw;
    const bool prelit = kind.role == ProgramRole::drawPrelit;
    auto vertex =
        compile(GL_VERTEX_SHADER, head + fogSource + (perPixel || prelit ? "" : lightingSource) + vertexSource);
    if (!vertex)
        return vertex.error();
    auto fragment = compile(GL_FRAGMENT_SHADER, head + "uniform vec3 u_fogColor;\n" + (perPixel ? lightingSource : "") +
                                                    fragmentSource);
    if (!fragment) {
        glDeleteShader(*vertex);
        return fragment.error();
    }
    ShaderProgram program;
    program.name = glCreateProgram();
    return link(program, {*vertex, *fragment});
}

void destroyShaderProgram(ShaderProgram& program)
{
    if (program.name != 0)
        glDeleteProgram(program.name);
    program = ShaderProgram{};
}

} // namespace tessarine::engine::gl
