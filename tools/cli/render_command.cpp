// tessarine-cli render: an X file or a scene file drawn headless into a
// PNG, for looking at a mesh or a scene without the editor and for checking
// the renderer from a script. A model is lit as the editor's default scene
// lights it: ambient 0.2 and one directional light from over the camera's
// shoulder. A scene is loaded as the player loads it and shown through its
// own camera at the animation time asked.

#include "command.h"
#include "headless_render.h"
#include "program_files.h"
#include "scene_snapshot.h"

#include "player/show_file_kind.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::cli {

namespace {

using engine::Vector3;

int usage()
{
    std::fputs("usage: tessarine-cli render FILE.x --size WxH --out OUT.png [--camera X,Y,Z] [--look X,Y,Z] "
               "[--background 0xRRGGBB]\n"
               "       tessarine-cli render SCENE.TSS --size WxH --out OUT.png [--time T]\n",
               stderr);
    return 2;
}

// A key number, whole or between two keys.
std::optional<float> parseTime(std::string_view text)
{
    const std::string s(text);
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(value) || value < 0.0f)
        return std::nullopt;
    return value;
}

bool parseSize(std::string_view text, int& width, int& height)
{
    const std::string s(text);
    char* end = nullptr;
    const long w = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || (*end != 'x' && *end != 'X'))
        return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 1 || h < 1 || w > engine::headless::HeadlessContext::maxSide ||
        h > engine::headless::HeadlessContext::maxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::optional<Vector3> parseVector(std::string_view text)
{
    const std::string s(text);
    float values[3];
    const char* at = s.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        values[i] = std::strtof(at, &end);
        if (end == at || !std::isfinite(values[i]) || *end != (i < 2 ? ',' : '\0'))
            return std::nullopt;
        at = end + 1;
    }
    return Vector3(values[0], values[1], values[2]);
}

std::optional<engine::Color> parseColor(std::string_view text)
{
    const std::string s(text);
    char* end = nullptr;
    const unsigned long value = std::strtoul(s.c_str(), &end, 16);
    if (end == s.c_str() || *end != '\0' || value > 0xFFFFFFul)
        return std::nullopt;
    return static_cast<engine::Color>(0xFF000000ul | value);
}

} // namespace

int runRender(std::span<char* const> args)
{
    const char* file = nullptr;
    std::string out;
    int width = 0;
    int height = 0;
    std::optional<Vector3> camera;
    std::optional<Vector3> look;
    engine::Color background = 0xFF000000u;
    bool modelOptions = false;
    std::optional<float> time;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--size" && hasValue) {
            if (!parseSize(args[++i], width, height))
                return usage();
        } else if (arg == "--out" && hasValue) {
            out = args[++i];
        } else if (arg == "--camera" && hasValue) {
            if (!(camera = parseVector(args[++i])))
                return usage();
            modelOptions = true;
        } else if (arg == "--look" && hasValue) {
            if (!(look = parseVector(args[++i])))
                return usage();
            modelOptions = true;
        } else if (arg == "--background" && hasValue) {
            const auto color = parseColor(args[++i]);
            if (!color)
                return usage();
            background = *color;
            modelOptions = true;
        } else if (arg == "--time" && hasValue) {
            if (!(time = parseTime(args[++i])))
                return usage();
        } else if (!arg.starts_with("--") && !file) {
            file = args[i];
        } else {
            return usage();
        }
    }
    if (!file || out.empty() || width == 0)
        return usage();
    // A scene brings its own camera and background; a model has no keys.
    const bool model = player::showFileKind(file) == player::ShowFileKind::mesh;
    if ((model && time) || (!model && modelOptions))
        return usage();

    auto target = openHeadlessTarget(width, height);
    if (!target) {
        std::fprintf(stderr, "tessarine-cli: %s\n", target.error().message.c_str());
        return 1;
    }
    base::Status done = model ? renderModel(*target, file, ModelView{camera, look, background})
                              : renderSceneSnapshot(*target, file, programFolderOf(defaultPlayerProgram()),
                                                    SnapshotOptions{time.value_or(0.0f), false});
    if (done)
        done = writeBackBufferPng(*target, out);
    if (!done) {
        std::fprintf(stderr, "tessarine-cli: %s\n", done.message().c_str());
        return 1;
    }
    return 0;
}

} // namespace tessarine::cli
