// The sample plug-ins, loaded through the host as the editor loads them.

#include "support/plugin_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::plugins {
namespace {

std::vector<std::uint32_t> pixelsOf(const engine::TexturePtr& texture)
{
    return {texture->pixels().begin(), texture->pixels().end()};
}

// Mean of red + green + blue over rows [first, last).
double brightness(const engine::Texture& texture, std::uint32_t first, std::uint32_t last)
{
    double sum = 0.0;
    for (std::uint32_t y = first; y < last; ++y) {
        for (std::uint32_t x = 0; x < texture.width(); ++x) {
            const std::uint32_t pixel = texture.pixel(x, y);
            sum += (pixel & 0xFFu) + (pixel >> 8 & 0xFFu) + (pixel >> 16 & 0xFFu);
        }
    }
    return sum / (static_cast<double>(last - first) * texture.width());
}

// The instance data a generator saves, read with the program's own container.
storage::BlockContainer savedData(TextureGenerators& generators, std::size_t slot)
{
    storage::BlockContainer block;
    storage::BlockContainer data;
    storage::BlockContainer instance;
    EXPECT_TRUE(block.parse(generators.writeBlock()));
    EXPECT_TRUE(data.parse(*std::as_const(block).find(0)));
    const auto bytes = std::as_const(data).find(static_cast<std::int32_t>(slot));
    EXPECT_TRUE(bytes);
    if (bytes) {
        EXPECT_TRUE(instance.parse(*bytes));
    }
    return instance;
}

class SamplePluginsTest : public PluginFixture {
protected:
    std::int32_t add(const std::string& sample, base::ByteView data = {})
    {
        installSample(sample);
        return generators().addGenerator(programFolder() + "plugins/" + sample + ".ptx", data);
    }
    void render(float time) { generators().updateGenerators({800, 600, 32, time}); }
};

TEST_F(SamplePluginsTest, PlasmaMovesWithTheAnimationTime)
{
    ASSERT_EQ(add("plasma"), 0);
    const engine::TexturePtr texture = at(0).texture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 256u);

    render(1.0f);
    const auto atOne = pixelsOf(texture);
    const std::uint64_t version = texture->version();
    render(1.25f);
    EXPECT_GT(texture->version(), version);
    EXPECT_NE(pixelsOf(texture), atOne);
    render(1.0f);
    EXPECT_EQ(pixelsOf(texture), atOne); // the same time, the same picture
}

TEST_F(SamplePluginsTest, PlasmaColoursComeFromItsFormAndAreSaved)
{
    ASSERT_EQ(add("plasma"), 0);
    pluginUi.queueFormAnswer([](std::vector<PluginFormField>& fields) {
        for (PluginFormField& field : fields) {
            if (field.kind == PluginFormField::Kind::Color)
                field.color = 0xFF00FF00u; // all green
        }
        return true;
    });
    generators().setup(0);
    ASSERT_EQ(pluginUi.forms().size(), 1u);
    EXPECT_EQ(pluginUi.forms()[0].fields.size(), 5u);
    render(0.5f);
    for (const std::uint32_t pixel : pixelsOf(at(0).texture))
        ASSERT_EQ(pixel, 0xFF00FF00u);

    const base::Bytes block = generators().writeBlock();
    generators().deleteAll();
    ASSERT_TRUE(generators().readBlock(block));
    render(0.5f);
    EXPECT_EQ(at(0).texture->pixel(17, 99), 0xFF00FF00u);
}

TEST_F(SamplePluginsTest, FireRisesFromTheBottom)
{
    ASSERT_EQ(add("fire"), 0);
    const engine::TexturePtr texture = at(0).texture;
    for (int frame = 0; frame < 60; ++frame)
        render(0.0f);
    const auto before = pixelsOf(texture);
    render(0.0f);
    EXPECT_NE(pixelsOf(texture), before); // flames move even while the animation stands
    EXPECT_GT(brightness(*texture, 224, 256), brightness(*texture, 0, 32) + 50.0);
}

TEST_F(SamplePluginsTest, WaterKeepsItsPictureUnderKeyZero)
{
    const std::string picture = tempFolder() + "pool.bmp";
    writeFile(picture, solidBmp(16, 16, 0x2040C0));
    ASSERT_EQ(add("water"), 0);
    pluginUi.queueFormAnswer([&](std::vector<PluginFormField>& fields) {
        EXPECT_EQ(fields[0].kind, PluginFormField::Kind::File);
        EXPECT_EQ(fields[0].filter, "*.BMP;*.JPG");
        fields[0].path = picture;
        return true;
    });
    generators().setup(0);

    const storage::BlockContainer saved = savedData(generators(), 0);
    const auto path = saved.find(0);
    ASSERT_TRUE(path);
    EXPECT_EQ(std::string(path->begin(), path->end()), picture + '\0');

    // Calm water shows the picture as it is.
    render(0.0f);
    EXPECT_EQ(at(0).texture->pixel(0, 0), 0xFFC04020u);
}

TEST_F(SamplePluginsTest, WaterWithoutAPictureSavesNoPath)
{
    ASSERT_EQ(add("water"), 0);
    EXPECT_FALSE(savedData(generators(), 0).find(0));
}

class SamplePluginData : public SamplePluginsTest, public testing::WithParamInterface<const char*> {};

TEST_P(SamplePluginData, DamagedDataLoadsWithDefaults)
{
    ASSERT_EQ(add(GetParam()), 0);
    const storage::BlockContainer saved = savedData(generators(), 0);
    const base::Bytes data = saved.serialize();
    generators().deleteAll();
    for (std::size_t cut = 0; cut <= data.size(); ++cut) {
        base::Bytes damaged(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
        if (cut == data.size())
            damaged.assign(data.size(), 0xFF); // every count and length huge or negative
        ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/" + GetParam() + ".ptx", damaged), 0);
        render(0.25f);
        generators().deleteAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePluginData, testing::Values("plasma", "fire", "water"),
                         [](const auto& row) { return std::string(row.param); });

} // namespace
} // namespace tessarine::plugins
