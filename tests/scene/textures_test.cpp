// Pictures made into object textures: the pixel rules, the failures and
// their messages, and the steps by which an object's texture is chosen.

#include "scene/textures.h"

#include "engine/color.h"
#include "scene/mesh_utilities.h"
#include "scene/scene_object.h"
#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;

std::vector<std::uint32_t> alphas(const engine::Texture& texture)
{
    std::vector<std::uint32_t> out;
    for (const std::uint32_t pixel : texture.pixels())
        out.push_back(pixel >> 24);
    return out;
}

// A row of pixels, left to right, one picture row high.
PicturePixels row(std::vector<std::uint32_t> colors)
{
    return [colors = std::move(colors)](int x, int) { return colors[static_cast<std::size_t>(x)]; };
}

struct PixelRule {
    std::string name;
    std::vector<std::uint32_t> texture;     // 0xRRGGBB
    std::vector<std::uint32_t> alphaPicture; // empty: none
    void (*setUp)(MaterialRecord&);
    engine::Color meshColor;
    std::vector<std::uint32_t> expectedAlpha;
    bool expectedAlphaChannel;
};

class PixelRules : public TextureFixture, public testing::WithParamInterface<PixelRule> {};

TEST_P(PixelRules, GiveEachTexelItsAlpha)
{
    const PixelRule& rule = GetParam();
    const int width = static_cast<int>(rule.texture.size());
    MaterialRecord record;
    record.textureFile.assign(writePicture("texture.bmp", width, 1, row(rule.texture)));
    if (!rule.alphaPicture.empty())
        record.alphaFile.assign(writePicture("alpha.bmp", width, 1, row(rule.alphaPicture)));
    rule.setUp(record);

    const engine::TexturePtr texture = buildTexture(context, record, rule.meshColor);
    ASSERT_TRUE(texture) << testing::PrintToString(messages());
    EXPECT_EQ(alphas(*texture), rule.expectedAlpha);
    EXPECT_EQ(texture->hasAlpha(), rule.expectedAlphaChannel);
    // The colours are the picture's whatever the alpha.
    for (std::size_t x = 0; x < rule.texture.size(); ++x) {
        const std::uint32_t rgb = rule.texture[x];
        EXPECT_EQ(texture->pixels()[x] & 0xFFFFFFu, (rgb >> 16) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16);
    }
    EXPECT_TRUE(messages().empty());
}

constexpr engine::Color opaqueWhite = 0xFFFFFFFFu;

INSTANTIATE_TEST_SUITE_P(Table, PixelRules, testing::Values(
    PixelRule{"InvertMakesWhiteClearAndBlackSolid", {0x336699, 0x336699}, {white, black},
              [](MaterialRecord& r) { r.useAlpha = 1; r.alphaFromSame = 0; r.invertAlpha = 1; },
              opaqueWhite, {0, 255}, true},
    PixelRule{"WithoutInvertWhiteIsSolid", {0x336699, 0x336699}, {white, black},
              [](MaterialRecord& r) { r.useAlpha = 1; r.alphaFromSame = 0; },
              opaqueWhite, {255, 0}, true},
    PixelRule{"TheSameTextureGivesItsOwnGrey", {white, black}, {},
              [](MaterialRecord& r) { r.useAlpha = 1; r.alphaFromSame = 1; },
              opaqueWhite, {255, 0}, true},
    PixelRule{"TransparentBlackHidesBlackAndKeepsNearBlack", {black, 0x010101, white}, {},
              [](MaterialRecord& r) { r.transparencyOn = transparentColorInUse; r.transparentColor = 0xFF000000u; },
              opaqueWhite, {0, 255, 255}, true},
    PixelRule{"TheTransparentColourIsMatchedChannelByChannel", {0xFF0000, 0x0000FF}, {},
              [](MaterialRecord& r) { r.transparencyOn = transparentColorInUse; r.transparentColor = 0xFFFF0000u; },
              opaqueWhite, {0, 255}, true},
    PixelRule{"TheTransparentColourWinsOverTheAlphaPicture", {black, white}, {white, white},
              [](MaterialRecord& r) {
                  r.useAlpha = 1; r.alphaFromSame = 0;
                  r.transparencyOn = transparentColorInUse; r.transparentColor = 0;
              },
              opaqueWhite, {0, 255}, true},
    PixelRule{"AnObjectColourOfHalfAlphaMakesTexelsHalfClear", {white, 0x123456}, {},
              [](MaterialRecord&) {},
              engine::createColorRGBA(1.0f, 1.0f, 1.0f, 0.5f), {128, 128}, true},
    PixelRule{"AnOpaqueObjectColourGivesAnOpaqueTexture", {white, 0x123456}, {},
              [](MaterialRecord&) {},
              opaqueWhite, {255, 255}, false}),
    caseName<PixelRule>);

TEST_F(TextureFixture, AnAlphaPictureOfAnotherSizeGivesNoTexture)
{
    MaterialRecord record;
    record.textureFile.assign(writePicture("texture.bmp", 128, 128, [](int, int) { return 0x808080u; }));
    record.alphaFile.assign(writePicture("alpha.bmp", 128, 64, [](int, int) { return white; }));
    record.useAlpha = 1;
    record.alphaFromSame = 0;
    EXPECT_FALSE(buildTexture(context, record, opaqueWhite));
    EXPECT_EQ(messages(), (std::vector<std::string>{"RGB Texture and Alpha texture should be same size!"}));
}

TEST_F(TextureFixture, TheFoundPathsAreWrittenBackIntoTheRecord)
{
    const std::string jpg = writePicture("wall.jpg", 2, 2, [](int, int) { return white; });
    const std::string alpha = writePicture("wall_alpha.bmp", 2, 2, [](int, int) { return white; });
    context.environment.tempFolder = std::filesystem::path(jpg).parent_path().string() + "/";
    MaterialRecord record;
    record.textureFile.assign("C:\\walls\\wall.bmp");
    record.alphaFile.assign("C:\\walls\\WALL_ALPHA.bmp");
    record.useAlpha = 1;
    record.alphaFromSame = 0;
    ASSERT_TRUE(buildTexture(context, record, opaqueWhite));
    EXPECT_EQ(record.textureFile.text(), jpg);
    EXPECT_EQ(record.alphaFile.text(), alpha);
}

TEST_F(TextureFixture, PixelsThatCannotBeHeldOrDrawnAreRefusedWithTheirCodes)
{
    const MaterialRecord record;
    EXPECT_FALSE(buildTextureFromPictures(ui, record, opaqueWhite, makePicture(0, 4, row({})), nullptr));
    const int tooWide = static_cast<int>(engine::image::maxPictureSide) + 1;
    EXPECT_FALSE(buildTextureFromPictures(ui, record, opaqueWhite, makePicture(tooWide, 1, [](int, int) { return white; }),
                                          nullptr));
    EXPECT_EQ(messages(), (std::vector<std::string>{"err 688", "err 456"}));
}

// The steps of applyTexture on an object of the scene.
class ApplyTexture : public TextureFixture {
protected:
    void SetUp() override { cube = &loadCube(); }

    // A texture the object already has, to see it kept.
    engine::TexturePtr giveEarlierTexture()
    {
        auto earlier = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint32_t>{0xFF0000FFu});
        cube->texture = earlier;
        return earlier;
    }

    engine::TexturePtr faceTexture() const { return cube->meshBuilder->face(0).texture; }

    SceneObject* cube = nullptr;
};

TEST_F(ApplyTexture, APictureIsBuiltLaidOnAndKept)
{
    cube->material.textureFile.assign(writePicture("t.bmp", 4, 4, [](int, int) { return 0x204080u; }));
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    ASSERT_TRUE(cube->texture);
    EXPECT_EQ(faceTexture(), cube->texture);
    EXPECT_EQ(cube->texture->colors(), 256u);
    EXPECT_EQ(cube->texture->shades(), 1u);
    EXPECT_TRUE(messages().empty());

    // Each application builds the picture anew.
    const engine::TexturePtr first = cube->texture;
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_NE(cube->texture, first);
}

TEST_F(ApplyTexture, ASkyBmpThatIsOnlyASkyJpgIsUsed)
{
    const std::string jpg = scratchPath("sky.jpg");
    std::filesystem::copy_file(std::string(TESSARINE_CORPUS) + "/jpg/wood.jpg", jpg);
    cube->material.textureFile.assign(scratchPath("sky.bmp"));
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    ASSERT_TRUE(cube->texture);
    EXPECT_EQ(cube->material.textureFile.text(), jpg);
}

TEST_F(ApplyTexture, UseTextureOffTakesTheTextureAway)
{
    cube->material.textureFile.assign(writePicture("t.bmp", 2, 2, [](int, int) { return white; }));
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    cube->material.useTexture = 0;
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_FALSE(cube->texture);
    EXPECT_FALSE(faceTexture());
}

TEST_F(ApplyTexture, AnEmptyNameIsRefusedAndTheTextureKept)
{
    const engine::TexturePtr earlier = giveEarlierTexture();
    EXPECT_EQ(applyTexture(context, *cube), textureRefused);
    EXPECT_EQ(cube->texture, earlier);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ApplyTexture, AShortNameIsNoTexture)
{
    giveEarlierTexture();
    cube->material.textureFile.assign("a.b");
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_FALSE(cube->texture);
}

TEST_F(ApplyTexture, AMissingFileIsToldOutsideThePlayer)
{
    const engine::TexturePtr earlier = giveEarlierTexture();
    const std::string missing = scratchPath("gone.bmp");
    cube->material.textureFile.assign(missing);
    EXPECT_EQ(applyTexture(context, *cube), textureRefused);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Texture  '" + missing + "' does not exist!"}));
    EXPECT_EQ(cube->texture, earlier);

    context.environment.playerMode = true;
    EXPECT_EQ(applyTexture(context, *cube), textureRefused);
    EXPECT_EQ(messages().size(), 1u) << "the player is silent about missing files";
}

TEST_F(ApplyTexture, AMissingAlphaPictureIsTold)
{
    cube->material.textureFile.assign(writePicture("t.bmp", 2, 2, [](int, int) { return white; }));
    cube->material.alphaFile.assign("Q:\\alphas\\mask.bmp");
    cube->material.useAlpha = 1;
    cube->material.alphaFromSame = 0;
    EXPECT_EQ(applyTexture(context, *cube), textureRefused);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Texture  'mask.bmp' does not exist!"}));
}

TEST_F(ApplyTexture, FilesAreFoundBesideTheSceneFile)
{
    const std::string texture = writePicture("Moved.bmp", 2, 2, [](int, int) { return white; });
    const std::string mask = writePicture("mask.bmp", 2, 2, [](int, int) { return black; });
    context.scene.sceneFile = std::filesystem::path(texture).parent_path().string() + "/scene.TSS";
    cube->material.textureFile.assign("Q:\\old place\\moved.bmp");
    cube->material.alphaFile.assign("Q:\\old place\\MASK.bmp");
    cube->material.useAlpha = 1;
    cube->material.alphaFromSame = 0;
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    ASSERT_TRUE(cube->texture);
    EXPECT_EQ(alphas(*cube->texture)[0], 0u);
    EXPECT_EQ(cube->material.textureFile.text(), texture);
    EXPECT_EQ(cube->material.alphaFile.text(), mask);
}

TEST_F(ApplyTexture, AnUnreadablePictureIsAnInvalidFormat)
{
    const engine::TexturePtr earlier = giveEarlierTexture();
    const std::string broken = scratchPath("broken.bmp");
    std::ofstream(broken) << "BM but nothing after it";
    cube->material.textureFile.assign(broken);
    EXPECT_EQ(applyTexture(context, *cube), textureRefused);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Can`t load file: " + broken, "Invalid Texture Format!"}));
    EXPECT_EQ(cube->texture, earlier);
}

class Generator final : public TextureGeneratorInstance {
public:
    Generator(std::uint32_t number, engine::TexturePtr texture) : m_number(number), m_texture(std::move(texture)) {}
    void release() override {}
    std::uint32_t instanceNumber() const override { return m_number; }
    engine::TexturePtr texture() const override { return m_texture; }
    std::string displayLine() const override { return "Plasma (plasma) "; }

private:
    std::uint32_t m_number;
    engine::TexturePtr m_texture;
};

TEST_F(ApplyTexture, AProceduralNameTakesItsInstancesTexture)
{
    auto rendered = std::make_shared<engine::Texture>(8, 8, std::vector<std::uint32_t>(64, 0xFF00FF00u));
    context.scene.textureGenerators[3] = std::make_unique<Generator>(417, rendered);
    setProceduralTexture(cube->material, 417);
    EXPECT_EQ(proceduralTextureNumber(cube->material), 417);
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_EQ(cube->texture, rendered);
    EXPECT_EQ(faceTexture(), rendered);
}

TEST_F(ApplyTexture, AProceduralNameWithoutItsInstanceIsAnError)
{
    const engine::TexturePtr earlier = giveEarlierTexture();
    context.scene.textureGenerators[0] = std::make_unique<Generator>(5, nullptr);
    setProceduralTexture(cube->material, 6);
    EXPECT_EQ(applyTexture(context, *cube), textureRefused);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Tex ERROR #01 !"}));
    EXPECT_EQ(cube->texture, earlier);
}

TEST_F(ApplyTexture, TwoObjectsShowingOneVideoShareItsTexture)
{
    const std::string video = std::string(TESSARINE_CORPUS) + "/avi/vidsrc_test_rawbgr24.avi";
    cube->material.textureFile.assign(video);
    SceneObject& other = loadCube();
    other.material.textureFile.assign(video);
    EXPECT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_EQ(applyTexture(context, other), textureApplied);
    ASSERT_TRUE(cube->texture) << testing::PrintToString(messages());
    EXPECT_EQ(other.texture, cube->texture);
    EXPECT_EQ(context.videoTextures.slotsInUse(), 1);

    // Deleting both lets the video go.
    deleteSelected(context, cube->frame.get());
    deleteSelected(context, other.frame.get());
    EXPECT_EQ(context.videoTextures.slotsInUse(), 0);
}

TEST_F(ApplyTexture, APictureCardIsTexturedAsItLoads)
{
    const int slot = load(writePicture("card.bmp", 20, 10, [](int x, int) { return x < 10 ? white : black; }));
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(object(slot).texture);
    EXPECT_EQ(object(slot).texture->width(), 20u);
    EXPECT_EQ(findMeshBuilder(*object(slot).frame)->face(0).texture, object(slot).texture);
}

TEST_F(ApplyTexture, ACloneGetsATextureOfItsOwn)
{
    cube->material.textureFile.assign(writePicture("t.bmp", 2, 2, [](int, int) { return white; }));
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    const int copy = clone(context, cube->slotIndex);
    ASSERT_GE(copy, 0);
    ASSERT_TRUE(object(copy).texture);
    EXPECT_NE(object(copy).texture, cube->texture);
}

} // namespace
} // namespace tessarine::scene
