// The picture chooser's requests and preview.

#include "app/dialogs/picture_dialogs.h"

#include "app/dialogs/recording_picture_dialogs.h"
#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

// The base fixture supplies the scene context, the scripted `ui` and the scratch files. The
// recorder keeps each request and answers from its queue.
class Pictures : public scene::TextureFixture {
protected:
    RecordingPictureDialogs pictures;
};

TEST_F(Pictures, TheChooserAsksForTexturesAndGivesBackTheInitialPathOnCancel)
{
    const PictureChooserRequest request = selectTextureRequest(texturePictureFilter(), "C:\\tex\\a.bmp");
    // Nothing is queued yet, which the recorder treats as a cancel, so the result falls back to
    // the request's initialPath.
    EXPECT_EQ(choosePicture(pictures, request), "C:\\tex\\a.bmp");
    pictures.queueChoice("/pictures/b.jpg");
    EXPECT_EQ(choosePicture(pictures, request), "/pictures/b.jpg");

    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(pictures.requests().size(), 2u);
    const PictureChooserRequest& asked = pictures.requests()[0];
    EXPECT_EQ(asked.title, "Select Texture");
    EXPECT_EQ(asked.mode, base::FileChooserMode::Open);
    EXPECT_EQ(asked.defaultExtension, "*.JPG");
    EXPECT_EQ(asked.initialPath, "C:\\tex\\a.bmp");
    EXPECT_EQ(asked.filter, (std::vector<base::FileFilter>{{"All Picture Files (*.BMP;*.AVI;*.JPG)", "*.BMP;*.AVI;*.JPG"},
                                                           {"BMP Files (*.BMP)", "*.BMP"},
                                                           {"AVI Files (*.AVI)", "*.AVI"},
                                                           {"JPG Files (*.JPG)", "*.JPG"}}));
    EXPECT_EQ(alphaPictureFilter(), (std::vector<base::FileFilter>{{"All Picture Files (*.BMP;*.JPG)", "*.BMP;*.JPG"},
                                                                   {"BMP Files (*.BMP)", "*.BMP"},
                                                                   {"JPG Files (*.JPG)", "*.JPG"}}));
}

TEST_F(Pictures, ThePreviewShowsTheSizeAndFillsTheBoxLessItsBorder)
{
    const auto preview = previewPicture(ui, context.environment, writeBmp("p.bmp", 40, 30), 120, 90);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->widthText, "40");
    EXPECT_EQ(preview->heightText, "30");
    // Six pixels come off each direction: 120 - 6 = 114 and 90 - 6 = 84. The 4:3 shape of the 40
    // by 30 picture is not kept, as 114 by 84 is slightly wider.
    EXPECT_EQ(preview->drawWidth, 114);
    EXPECT_EQ(preview->drawHeight, 84);
    EXPECT_EQ(preview->picture.width, 40u);

    // No such file was written to the scratch folder, so the result is empty instead of a preview
    // with blank sizes.
    EXPECT_FALSE(previewPicture(ui, context.environment, scratchPath("none.bmp"), 120, 90));
}

} // namespace
} // namespace tessarine::app::dialogs
