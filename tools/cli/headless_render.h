#pragma once
// Drawing without a window for the commands that write pictures: an OpenGL
// device on a headless context, an X file framed and lit in it, and the back
// buffer saved as a PNG. render and thumbnail share it.

#include "base/result.h"
#include "engine/color.h"
#include "engine/math.h"
#include "recording/headless_target.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::cli {

// The back buffer the commands draw into is the recorder's.
using recording::HeadlessTarget;
using recording::openHeadlessTarget;

// Where the camera stands and what it looks at; by default it looks along +z
// at the model's centre from just far enough to see all of it.
struct ModelView {
    std::optional<engine::Vector3> camera;
    std::optional<engine::Vector3> look;
    engine::Color background = 0xFF000000u;
};

// One frame of the X file `file` as the editor's default scene lights it:
// ambient 0.2 and one directional light from over the camera's shoulder.
// Textures the file names are looked for beside it; one that is missing is
// said on stderr and the mesh drawn without it.
base::Status renderModel(HeadlessTarget& target, const std::string& file, const ModelView& view);

// The back buffer as an opaque RGB PNG.
base::Status writeBackBufferPng(const HeadlessTarget& target, const std::string& path);

} // namespace tessarine::cli
