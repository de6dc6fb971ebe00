#include "storage/scene_io/legacy_import.h"

#include "scene/material_record.h"
#include "scene_io_fixture.h"
#include "storage/scene_io/scene_loader.h"
#include "support/legacy_scene_image.h"

#include <utility>

namespace tessarine::storage {
namespace {

using base::Bytes;
using support::LegacySceneImage;

constexpr std::size_t nameWidth = 255;
constexpr std::size_t settings = 145020;

class LegacyImport : public SceneIoFixture {
protected:
    std::string writeOld(const std::string& name, const Bytes& file)
    {
        const std::string path = scratchPath(name);
        writeFile(path, file);
        return path;
    }
    // "Load Scene" with the file chosen in its dialog.
    bool loadChosen(const std::string& path)
    {
        ui.queueFileChoice(path);
        return loadScene(context, {}, store);
    }
};

TEST_F(LegacyImport, RefusedVersionIsToldAndLeavesTheSceneEmpty)
{
    loadObject(writeCube("cube.x"));
    const std::string path = writeOld("old.SCN", LegacySceneImage().text(0, "cube.x").file(0.95f));
    EXPECT_TRUE(loadChosen(path));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Only V0.92a and V0.91 scene files can be imported!"}));
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(LegacyImport, UnreadableFileIsTold)
{
    writeFile(scratchPath("folder.scn/inside"), Bytes{1});
    importLegacyScene(context, scratchPath("folder.scn"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Can not Load Selected Scene !!"}));
}

TEST_F(LegacyImport, LongZeroRunIsToldWithItsCount)
{
    const std::string path = writeOld("runs.scn", LegacySceneImage::fileOf({'S', 'B', 'A', 0x05, 0x00, 0x00}, 0.91f));
    EXPECT_TRUE(loadChosen(path));
    EXPECT_EQ(messages(), (std::vector<std::string>{"m:0.000000 k:5.000000"}));
}

TEST_F(LegacyImport, BuildsTheSceneFromTheOldTablesBesideTheFile)
{
    const std::string cube = writeCube("old/cube.x");
    LegacySceneImage old;
    // Object 3 with its mesh, texture, pose and two keys; object 4's mesh is not there.
    old.text(3 * nameWidth, "C:\\work\\cube.x")
        .text(4 * nameWidth, "C:\\work\\missing.x")
        .text(93920 + 3 * nameWidth, "C:\\tex\\wood.bmp")
        .f32x3(25580 + 3 * 60, 1.0f, 2.0f, 3.0f)
        .f32x3(25580 + 3 * 60 + 12, 0.0f, 0.0f, 1.0f)
        .f32x3(25580 + 3 * 60 + 24, 0.0f, 1.0f, 0.0f)
        .u32(148700 + 4, 3)
        .f32x3(710344, 1.0f, 2.0f, 3.0f).f32(710380, 1.0f)
        .f32x3(710344 + 80, 5.0f, 2.0f, 3.0f).f32(710380 + 80, 1.0f);
    // Light 0 a point light, light 2 a directional one fixed to the camera,
    // light 1 no light (its code is not two digits).
    old.text(31980, "31").text(31980 + 3, "4x").text(31980 + 6, "12")
        .f32x3(32280, 0.0f, 5.0f, 0.0f).f32x3(32280 + 12, 0.0f, 0.0f, 1.0f).f32x3(32280 + 24, 0.0f, 1.0f, 0.0f)
        .u32(32280 + 52, 0x00FF0000)
        .f32x3(32280 + 2 * 96, 0.0f, 0.0f, 2.0f).f32x3(32280 + 2 * 96 + 12, 0.0f, 0.0f, 1.0f)
        .f32x3(32280 + 2 * 96 + 24, 0.0f, 1.0f, 0.0f).f32(32280 + 2 * 96 + 76, 1.0f);
    // The camera, and of keys 0..3 only key 1 marked.
    old.f32x3(41880, 0.0f, 1.0f, -20.0f).f32x3(41880 + 12, 0.0f, 0.0f, 1.0f).f32x3(41880 + 24, 0.0f, 1.0f, 0.0f)
        .f32x3(41964 + 40, 0.0f, 3.0f, -20.0f).f32(42000 + 40, 1.0f);
    // Settings, and four fog keys of which only the one numbered 7 is taken.
    old.f32(settings + 4, 5000.0f).f32(settings + 16, 3.0f).f32(settings + 44, 0.02f).f32(settings + 60, 0.1f)
        .f32(settings + 68, 1.0f).f32(settings + 72, 4.0f).f32(settings + 76, 1.0f);
    const std::size_t fog = 1517440;
    old.u32(fog + 8, 0)
        .u32(fog + 32, 100).u32(fog + 32 + 8, 1)
        .u32(fog + 64, 5).u32(fog + 64 + 8, 2)
        .u32(fog + 96, 7).u32(fog + 96 + 4, 0xFF00FF00).u32(fog + 96 + 8, 1)
        .u32(fog + 96 + 12, 10).u32(fog + 96 + 16, 70);
    old.text(144920, "C:\\music\\tune.mid").text(144980, "\x01");
    const std::string path = writeOld("old/scene.SCN", old.file());

    EXPECT_TRUE(loadChosen(path));
    EXPECT_TRUE(messages().empty());

    EXPECT_EQ(objectCount(), 1);
    ASSERT_TRUE(context.scene.objects[3]);
    EXPECT_EQ(object(3).fileName, cube);
    EXPECT_EQ(object(3).material.textureFile.text(), scratchPath("old/wood.bmp"));
    EXPECT_VECTOR_NEAR(object(3).frame->position(root()), engine::Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(object(3).objectKeys && object(3).positionTrack);
    EXPECT_EQ(object(3).positionTrack->positionKeys().size(), 2u);

    EXPECT_EQ(lightCount(), 2);
    EXPECT_EQ(light(0).light->type(), engine::LightType::point);
    EXPECT_EQ(light(0).light->color() & 0xFFFFFFu, 0xFF0000u);
    EXPECT_VECTOR_NEAR(light(0).frame->position(root()), engine::Vector3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(light(2).light->type(), engine::LightType::directional);
    EXPECT_EQ(light(2).cameraLink, fixedToCamera);
    EXPECT_EQ(light(2).frame->parent(), context.frames.cameraFrame.get());

    EXPECT_EQ(context.scene.lastKey, 3);
    EXPECT_EQ(context.scene.keyCount, 200);
    EXPECT_EQ(context.scene.playSpeed, 0.02f);
    EXPECT_EQ(context.frames.viewport->front(), 1.0f);
    EXPECT_EQ(context.frames.viewport->field(), 0.5f);
    EXPECT_EQ(context.frames.viewport->back(), 5000.0f);
    EXPECT_EQ(context.scene.musicFile, "C:\\music\\tune.mid");
    EXPECT_TRUE(context.scene.musicStereo);

    std::vector<std::int32_t> fogKeys;
    for (const BlockContainer::Block& block : context.scene.fogKeys->blocks())
        fogKeys.push_back(block.key);
    EXPECT_EQ(fogKeys, std::vector<std::int32_t>{7});
    EXPECT_EQ(decodeFogKey(*std::as_const(*context.scene.fogKeys).find(7)), (FogKey{10.0f, 70.0f, 1, 0xFF00FF00}));
    EXPECT_TRUE(context.scene.animateFog);
    EXPECT_TRUE(context.scene.fogClosed);
    EXPECT_TRUE(context.scene.fogInterpolator);

    ASSERT_TRUE(context.scene.cameraKeys);
    EXPECT_EQ(context.scene.cameraKeys->records().size(), 4u);
    ASSERT_TRUE(context.scene.cameraPositionTrack);
    ASSERT_EQ(context.scene.cameraPositionTrack->positionKeys().size(), 1u);
    EXPECT_EQ(context.scene.cameraPositionTrack->positionKeys()[0].time, 1.0f);
}

} // namespace
} // namespace tessarine::storage
