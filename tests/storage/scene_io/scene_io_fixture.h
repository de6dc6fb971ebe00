#pragma once
// A scene context as the shell builds it (scene root, a rig with the camera
// under it, a viewport, the helper meshes of resources/ as the program
// folder, recording user-interface services, a new scene), the animation
// context beside it, a procedural-texture store that writes down what it is
// handed, and a scratch folder removed afterwards.

#include "animation/animation_context.h"
#include "base/little_endian.h"
#include "base/recording_user_interface.h"
#include "engine/frame.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene_context.h"
#include "storage/scene_io/procedural_texture_store.h"
#include "support/byte_layouts.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::storage {

// Names table rows by their first field.
template <typename Row>
std::string caseName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// Writes `block` and keeps every block it reads; `onRead` and `onWrite`
// let a test look at the scene at that moment.
class RecordingProceduralStore final : public ProceduralTextureStore {
public:
    base::Bytes writeBlock() override;
    base::Status readBlock(base::ByteView block) override;

    base::Bytes block;                // what writeBlock gives; empty: the empty manager's block
    std::vector<base::Bytes> read;    // every block handed to readBlock
    bool refuse = false;              // readBlock fails after taking the block
    std::function<void()> onRead;
    std::function<void()> onWrite;
};

// Containers built and taken apart by hand.
using support::blockOf;
using support::containerOf;
using support::keysOf;

class SceneIoFixture : public testing::Test {
protected:
    SceneIoFixture();
    ~SceneIoFixture() override;

    // A file in the scratch folder (made on first use); `name` may hold folders.
    std::string scratchPath(const std::string& name);
    void writeFile(const std::string& path, base::ByteView bytes);
    base::Bytes readFile(const std::string& path) const;
    // A cube of side 2 centred on the origin, as an X file.
    std::string writeCube(const std::string& name, std::uint32_t color = 0xFF3366CC);
    // A file of the shared corpus, by its path under corpus/.
    static std::string corpusFile(const std::string& name);

    // A mesh loaded as "Load Object" loads it; its slot.
    int loadObject(const std::string& path);
    scene::SceneObject& object(int slot) { return *context.scene.objects[static_cast<std::size_t>(slot)]; }
    scene::SceneLight& light(int slot) { return *context.scene.lights[static_cast<std::size_t>(slot)]; }
    int objectCount() const;
    int lightCount() const;
    const engine::Frame* root() const { return context.frames.sceneFrame.get(); }

    std::vector<std::string> messages() const { return ui.texts(base::UiEventKind::Message); }
    std::vector<std::string> traces() const { return ui.texts(base::UiEventKind::Trace); }

    base::RecordingUserInterface ui;
    scene::RecordingColorChooser colors;
    scene::SceneContext context{ui, colors};
    animation::AnimationContext animation{context};
    RecordingProceduralStore store;
    engine::FramePtr rig;
    std::vector<int> shownKeys;

private:
    std::optional<support::ScratchFolder> m_scratch;
};

// Vectors compared to a few millionths.
#define EXPECT_VECTOR_NEAR(actual, expected)                                                        \
    do {                                                                                           \
        const ::tessarine::engine::Vector3 actualValue_ = (actual);                                \
        const ::tessarine::engine::Vector3 expectedValue_ = (expected);                            \
        EXPECT_NEAR(actualValue_.x, expectedValue_.x, 1e-4f);                                      \
        EXPECT_NEAR(actualValue_.y, expectedValue_.y, 1e-4f);                                      \
        EXPECT_NEAR(actualValue_.z, expectedValue_.z, 1e-4f);                                      \
    } while (false)

} // namespace tessarine::storage
