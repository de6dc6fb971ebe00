// Finding pictures where scenes and shows keep them, and reading them.

#include "scene/pictures.h"

#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

using base::UiEventKind;

class Pictures : public TextureFixture {
protected:
    std::string grey(const std::string& name) { return writeBmp(name, 4, 2); }
    std::string folder() { return std::filesystem::path(scratchPath("x")).parent_path().string() + "/"; }
};

TEST_F(Pictures, ABmpThatExistsOnlyAsAJpgIsFound)
{
    const std::string jpg = grey("sky.jpg");
    std::string path = folder() + "sky.bmp";
    ASSERT_TRUE(findPicture(context.environment, path));
    EXPECT_EQ(path, jpg);
}

TEST_F(Pictures, ATextureIsFoundInTheTemporaryFolderByItsFileName)
{
    const std::string found = grey("Brick.BMP");
    context.environment.tempFolder = folder();
    std::string path = "D:\\show\\textures\\brick.bmp";
    ASSERT_TRUE(findPicture(context.environment, path));
    EXPECT_EQ(path, found);

    // And as a JPG there.
    std::filesystem::remove(found);
    const std::string jpg = grey("brick.jpg");
    path = "D:\\show\\textures\\brick.bmp";
    ASSERT_TRUE(findPicture(context.environment, path));
    EXPECT_EQ(path, jpg);
}

TEST_F(Pictures, TheCurrentFolderComesLast)
{
    const std::string beside = grey("wall.jpg");
    std::string path = "E:\\old\\wall.bmp";
    ASSERT_TRUE(findPicture(context.environment, path, folder()));
    EXPECT_EQ(path, beside);

    std::string missing = "E:\\old\\none.bmp";
    EXPECT_FALSE(findPicture(context.environment, missing, folder()));
    EXPECT_EQ(missing, "E:\\old\\none.bmp") << "a miss leaves the path as it was";
}

TEST_F(Pictures, SupportFilesAreLookedForInTheProgramThenTheTemporaryFolder)
{
    context.environment.programFolder = folder();
    context.environment.tempFolder = std::string(TESSARINE_RESOURCES) + "/";
    const std::string inProgram = grey("clip.avi");
    std::string path = "C:\\videos\\clip.avi";
    ASSERT_TRUE(findSupportFile(context.environment, path));
    EXPECT_EQ(path, inProgram);

    std::string helper = "C:\\x\\Pixel3.x";
    ASSERT_TRUE(findSupportFile(context.environment, helper));
    EXPECT_EQ(helper, std::string(TESSARINE_RESOURCES) + "/Pixel3.x");
}

TEST_F(Pictures, LoadingTellsOnlyAboutFilesThatAreThereButUnreadable)
{
    std::string missing = scratchPath("missing.bmp");
    EXPECT_FALSE(loadPicture(ui, context.environment, missing));

    const std::string broken = scratchPath("broken.bmp");
    std::ofstream(broken) << "not a picture";
    std::string path = broken;
    EXPECT_FALSE(loadPicture(ui, context.environment, path));

    std::string other = grey("picture.png");
    EXPECT_FALSE(loadPicture(ui, context.environment, other)) << "not a picture the program reads";

    EXPECT_EQ(messages(), (std::vector<std::string>{"Can`t load file: " + broken}));
}

TEST_F(Pictures, AJpgIsDecoded)
{
    std::string path = std::string(TESSARINE_CORPUS) + "/jpg/wood.jpg";
    const auto picture = loadPicture(ui, context.environment, path);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width, 0u);
    EXPECT_EQ(picture->pixels.size(), std::size_t{picture->width} * picture->height);
}

} // namespace
} // namespace tessarine::scene
