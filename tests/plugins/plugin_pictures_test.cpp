#include "plugins/plugin_pictures.h"

#include "support/plugin_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine::plugins {
namespace {

class PluginPicturesTest : public testing::Test {
protected:
    std::string folder() const { return m_scratch.path().string() + "/shows/"; }
    std::string tempFolder() const { return m_scratch.path().string() + "/temp/"; }

    base::RecordingUserInterface ui;

private:
    ScratchFolder m_scratch;
};

TEST_F(PluginPicturesTest, ABmpNameFindsTheJpgOfTheSameName)
{
    writeFile(folder() + "sky.jpg", {0xFF, 0xD8});
    EXPECT_EQ(findPluginPicture(folder() + "sky.bmp", tempFolder()), folder() + "sky.jpg");
}

TEST_F(PluginPicturesTest, APackedPictureIsFoundInTheTemporaryFolder)
{
    writeFile(tempFolder() + "Sky.BMP", {1});
    EXPECT_EQ(findPluginPicture("C:\\Shows\\sky.bmp", tempFolder()), tempFolder() + "Sky.BMP");
}

TEST_F(PluginPicturesTest, LoadsABmpAsTexturePixels)
{
    writeFile(folder() + "red.bmp", solidBmp(3, 2, 0xFF0000));
    const auto picture = loadImageForPlugin(folder() + "red.bmp", tempFolder(), ui);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 3u);
    EXPECT_EQ(picture->height, 2u);
    EXPECT_EQ(picture->pixel(2, 1), 0xFF0000FFu); // red in the low byte, opaque
    EXPECT_TRUE(ui.events().empty());
}

struct FailureCase {
    const char* name;
    std::string file; // written with garbage, or "" for none
    std::string asked;
    bool reported;
};

class PluginPicturesFailure : public PluginPicturesTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(PluginPicturesFailure, GivesNoneAndSaysSoOnlyForAnUnreadablePicture)
{
    if (!GetParam().file.empty())
        writeFile(folder() + GetParam().file, {'n', 'o', 'p', 'e'});
    EXPECT_FALSE(loadImageForPlugin(folder() + GetParam().asked, tempFolder(), ui));
    if (GetParam().reported)
        EXPECT_EQ(ui.texts(base::UiEventKind::Message),
                  std::vector<std::string>{"Can`t load file: " + folder() + GetParam().file});
    else
        EXPECT_TRUE(ui.events().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginPicturesFailure,
                         testing::Values(FailureCase{"Missing", "", "gone.bmp", false},
                                         FailureCase{"NotAPictureKind", "clip.avi", "clip.avi", false},
                                         FailureCase{"Damaged", "broken.bmp", "broken.bmp", true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::plugins
