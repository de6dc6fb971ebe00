// Textures named inside X files, shared through the scene's table.

#include "scene/mesh_textures.h"

#include "scene/mesh_utilities.h"
#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

class MeshTextures : public TextureFixture {
protected:
    engine::TexturePtr textureOf(int slot) { return findMeshBuilder(*object(slot).frame)->face(0).texture; }
    std::string folder() { return std::filesystem::path(scratchPath("x")).parent_path().string() + "/"; }
};

TEST_F(MeshTextures, TwoMeshesNamingOnePictureShareItsTextureUntilTheNextNewScene)
{
    writePicture("Brick.bmp", 4, 4, [](int, int) { return 0xA04020u; });
    const int first = load(writeTexturedCard("wall.x", "brick.bmp"));
    const int second = load(writeTexturedCard("floor.x", "textures\\..\\BRICK.BMP"));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(textureOf(first));
    EXPECT_EQ(textureOf(second), textureOf(first));
    EXPECT_EQ(context.sharedTextures.count, 1);
    EXPECT_EQ(context.sharedTextures.entries[0].name, "brick");

    newScene(context);
    const int third = load(writeTexturedCard("roof.x", "brick.bmp"));
    ASSERT_TRUE(textureOf(third));
    EXPECT_NE(textureOf(third), textureOf(first));
}

TEST_F(MeshTextures, ACompanionWithAUnderscoreAGivesTheAlpha)
{
    writePicture("wood.bmp", 2, 1, [](int, int) { return 0x806040u; });
    writePicture("wood_a.bmp", 2, 1, [](int x, int) { return x == 0 ? 0xFFFFFFu : 0x000000u; });
    const engine::TexturePtr texture = loadMeshTexture(context, "wood.bmp", noTransparentColor, folder());
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->hasAlpha());
    EXPECT_EQ(texture->pixel(0, 0), 0xFF406080u);
    EXPECT_EQ(texture->pixel(1, 0), 0x00406080u);

    writePicture("plain.bmp", 1, 1, [](int, int) { return 0x806040u; });
    const engine::TexturePtr plain = loadMeshTexture(context, "plain.bmp", noTransparentColor, folder());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasAlpha());
    EXPECT_EQ(plain->pixel(0, 0), 0xFF406080u);
}

TEST_F(MeshTextures, WhatThePictureLoaderRefusesTheEngineLoadsOpaque)
{
    // A picture under a name the program does not take for one.
    writePicture("marble.dib", 1, 1, [](int, int) { return 0x102030u; });
    const engine::TexturePtr texture = loadMeshTexture(context, "marble.dib", noTransparentColor, folder());
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->hasAlpha());
    EXPECT_FALSE(context.sharedTextures.entries[0].texture) << "the engine's own textures are not shared";
    EXPECT_TRUE(messages().empty());

    EXPECT_FALSE(loadMeshTexture(context, "nothing.bmp", noTransparentColor, folder()));
    EXPECT_EQ(context.sharedTextures.count, 1) << "the empty entry is taken again by the next name";
}

TEST_F(MeshTextures, ANameLongerThanASlotIsLoadedUnshared)
{
    writePicture("averyveryverylongname.bmp", 1, 1, [](int, int) { return 0x102030u; });
    const engine::TexturePtr first = loadMeshTexture(context, "averyveryverylongname.bmp", noTransparentColor, folder());
    const engine::TexturePtr second = loadMeshTexture(context, "averyveryverylongname.bmp", noTransparentColor, folder());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(context.sharedTextures.count, 0);
}

TEST_F(MeshTextures, AFullTableKeepsItsEntriesAndLoadsNewNamesUnshared)
{
    for (int i = 0; i < sharedTextureSlots; ++i) {
        context.sharedTextures.entries[static_cast<std::size_t>(i)] = {
            std::make_shared<engine::Texture>(1, 1, std::vector<std::uint32_t>{0xFFFFFFFFu}), "t" + std::to_string(i)};
    }
    context.sharedTextures.count = sharedTextureSlots;
    writePicture("stone.bmp", 1, 1, [](int, int) { return 0x102030u; });
    const engine::TexturePtr stone = loadMeshTexture(context, "stone.bmp", noTransparentColor, folder());
    ASSERT_TRUE(stone);
    EXPECT_EQ(context.sharedTextures.count, sharedTextureSlots);
    for (int i = 0; i < sharedTextureSlots; ++i)
        EXPECT_EQ(context.sharedTextures.entries[static_cast<std::size_t>(i)].name, "t" + std::to_string(i));
}

TEST(SharedTextureNames, AreTheFileNameWithoutFolderAndExtension)
{
    EXPECT_EQ(sharedTextureKey("D:\\tex\\Brick.BMP"), "Brick");
    EXPECT_EQ(sharedTextureKey("a/b.c/wood"), "wood");
    EXPECT_EQ(alphaCompanion("/x/wood.bmp"), "/x/wood_a.bmp");
    EXPECT_EQ(alphaCompanion("/x.y/wood"), "/x.y/wood_a");
}

} // namespace
} // namespace tessarine::scene
