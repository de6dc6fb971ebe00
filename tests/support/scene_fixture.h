#pragma once
// A scene context as the shell builds it: a scene root, a rig with the
// camera under it, the helper meshes of resources/ as the program folder,
// recording user-interface services, and a new scene on top. Tests that
// need files get a scratch folder of their own, removed afterwards.

#include "base/recording_user_interface.h"
#include "engine/frame.h"
#include "engine/viewport.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_context.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::scene {

// Names table rows by their first field.
template <typename Row>
std::string caseName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// A picture's colour at (x, y) as 0xRRGGBB.
using PicturePixels = std::function<std::uint32_t(int x, int y)>;

class SceneFixture : public testing::Test {
protected:
    SceneFixture();

    // A file in the scratch folder (made on first use).
    std::string scratchPath(const std::string& name);
    // A 24-bit BMP picture of width × height pixels, all of one colour.
    std::string writeBmp(const std::string& name, int width, int height, std::uint32_t rgb = 0x808080);
    // A 24-bit BMP picture of width × height pixels, its rows stored from
    // the top, or from the bottom as most files have them.
    enum class Rows { fromTop, fromBottom };
    std::string writeBmp(const std::string& name, int width, int height, const PicturePixels& rgb, Rows rows);
    // A small X file: a cube of side 2 centred on the origin, its faces of
    // `color` (alpha included), written with the program's own X writer.
    std::string writeCube(const std::string& name, std::uint32_t color = 0xFF3366CC);
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    // An object loaded from `path` the way "Load Object" does it; its slot.
    int load(const std::string& path);
    SceneObject& object(int slot) { return *context.scene.objects[static_cast<std::size_t>(slot)]; }
    SceneLight& light(int slot) { return *context.scene.lights[static_cast<std::size_t>(slot)]; }

    std::vector<std::string> messages() const { return ui.texts(base::UiEventKind::Message); }

    base::RecordingUserInterface ui;
    RecordingColorChooser colors;
    SceneContext context{ui, colors};
    engine::FramePtr rig;

private:
    std::optional<support::ScratchFolder> m_scratch;
};

} // namespace tessarine::scene
