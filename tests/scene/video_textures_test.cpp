// The table of open videos: sharing, the limit of 10, dropping videos no
// object shows, failed openings, support files and the clock.

#include "scene/video_textures.h"

#include "base/recording_user_interface.h"
#include "support/scratch_folder.h"
#include "video_test_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

using base::UiEventKind;
using support::ScratchFolder;

// The objects of a scene, as far as the table sees them: one texture each,
// null for an object without one.
class ObjectTextures final : public VideoTextureUsers {
public:
    bool showsTexture(const engine::Texture* texture) const override
    {
        return std::any_of(m_textures.begin(), m_textures.end(),
                           [texture](const engine::TexturePtr& shown) { return shown.get() == texture; });
    }

    // A new object showing `texture`; its number.
    std::size_t add(engine::TexturePtr texture)
    {
        m_textures.push_back(std::move(texture));
        return m_textures.size() - 1;
    }
    void remove(std::size_t object) { m_textures.erase(m_textures.begin() + static_cast<std::ptrdiff_t>(object)); }

private:
    std::vector<engine::TexturePtr> m_textures;
};

class VideoTexturesTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine::TestClip clip;
        clip.width = 32;
        clip.height = 16;
        const auto written = engine::writeTestClip(m_clip, clip);
        ASSERT_TRUE(written.ok()) << written.message();
    }

    // A copy of the clip under another name, for as many videos as wanted.
    std::string copyOfClip(const std::string& name)
    {
        const std::string path = m_folder.file(name);
        std::filesystem::copy_file(m_clip, path, std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    // The object takes the slot's texture, as applying its texture does.
    int findAndShow(const std::string& path, bool useAlpha)
    {
        const int slot = m_table.findVideoTexture(path, useAlpha, m_objects, m_folders);
        if (slot >= 0)
            m_objects.add(m_table.slot(slot)->texture());
        return slot;
    }

    std::vector<std::string> messages() const { return m_ui.texts(UiEventKind::Message); }

    ScratchFolder m_folder;
    std::string m_clip = m_folder.file("clip.avi");
    double m_now = 50.0;
    base::RecordingUserInterface m_ui;
    VideoTextures m_table{m_ui, [this] { return m_now; }};
    ObjectTextures m_objects;
    VideoFolders m_folders;
};

TEST_F(VideoTexturesTest, SameVideoAndAlphaShareOneSlot)
{
    EXPECT_EQ(findAndShow(m_clip, false), 0);
    // The same file named in other letters is the same video.
    EXPECT_EQ(findAndShow(m_folder.file("CLIP.Avi"), false), 0);
    EXPECT_EQ(m_table.slotsInUse(), 1);
    EXPECT_EQ(findAndShow(m_clip, true), 1);
    EXPECT_EQ(m_table.slotsInUse(), 2);
    EXPECT_FALSE(m_table.slot(0)->texture()->hasAlpha());
    EXPECT_TRUE(m_table.slot(1)->texture()->hasAlpha());
    EXPECT_TRUE(messages().empty());
}

struct ExtensionCase {
    const char* name;
    const char* file;
    bool video;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << c.name; }

const ExtensionCase extensionCases[] = {
    {"Lower", "clip.avi", true},
    {"Capitals", "clip.AVI", true},
    {"Mixed", "clip.aVi", true},
    {"AviBeforeAnotherExtension", "clip.avi.bmp", false},
    {"Picture", "clip.bmp", false},
    {"NoExtension", "clip", false},
    {"AviFolder", "shows.avi/clip", false},
};

class VideoTextureExtension : public VideoTexturesTest, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(VideoTextureExtension, DecidesWhatIsAVideo)
{
    const ExtensionCase& c = GetParam();
    const int slot = m_table.findVideoTexture(m_folder.file(c.file), false, m_objects, m_folders);
    if (c.video) {
        EXPECT_EQ(slot, 0);
        ASSERT_TRUE(m_table.slot(0));
        EXPECT_TRUE(m_table.slot(0)->texture());
    } else {
        EXPECT_EQ(slot, -2);
        EXPECT_EQ(m_table.slotsInUse(), 0);
    }
    EXPECT_TRUE(messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoTextureExtension, testing::ValuesIn(extensionCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(VideoTexturesTest, AnEleventhVideoGivesTheMessage)
{
    for (int video = 0; video < videoTextureSlots; ++video)
        ASSERT_EQ(findAndShow(copyOfClip("clip" + std::to_string(video) + ".avi"), false), video);
    EXPECT_EQ(findAndShow(copyOfClip("clip10.avi"), false), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{"10 is Max # of Avis!"});
    EXPECT_EQ(m_table.slotsInUse(), videoTextureSlots);
    // A video already open is still found.
    EXPECT_EQ(findAndShow(m_folder.file("clip3.avi"), false), 3);
}

TEST_F(VideoTexturesTest, DeletingTheLastObjectThatShowsAVideoFreesItsSlot)
{
    ASSERT_EQ(findAndShow(m_clip, false), 0);
    ASSERT_EQ(findAndShow(m_clip, false), 0);
    std::weak_ptr<engine::Texture> texture = m_table.slot(0)->texture();

    m_objects.remove(1);
    m_table.dropUnusedVideoTextures(m_objects);
    EXPECT_TRUE(m_table.slot(0));
    m_objects.remove(0);
    m_table.dropUnusedVideoTextures(m_objects);
    EXPECT_FALSE(m_table.slot(0));
    // Decoder and texture are let go at once.
    EXPECT_TRUE(texture.expired());

    EXPECT_EQ(findAndShow(copyOfClip("other.avi"), true), 0);
    EXPECT_EQ(m_table.slot(0)->path, m_folder.file("other.avi"));
}

TEST_F(VideoTexturesTest, FindingDropsWhatNoObjectShowsFirst)
{
    ASSERT_EQ(m_table.findVideoTexture(m_clip, false, m_objects, m_folders), 0);
    // Nobody took the texture, so the next search frees the slot before it looks.
    EXPECT_EQ(m_table.findVideoTexture(copyOfClip("other.avi"), false, m_objects, m_folders), 0);
    EXPECT_EQ(m_table.slotsInUse(), 1);
}

TEST_F(VideoTexturesTest, AFailedOpeningKeepsItsSlotWithoutATexture)
{
    const std::string missing = m_folder.file("missing.avi");
    m_objects.add(nullptr); // an object without a texture, as the one that asks stays
    EXPECT_EQ(m_table.findVideoTexture(missing, false, m_objects, m_folders), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Can not open avi file :" + missing});
    ASSERT_TRUE(m_table.slot(0));
    EXPECT_FALSE(m_table.slot(0)->texture());
    m_table.updateVideoTextures();

    // Asked again, the kept slot answers and the message is not repeated.
    EXPECT_EQ(m_table.findVideoTexture(missing, false, m_objects, m_folders), 0);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(findAndShow(m_clip, false), 1);
}

TEST_F(VideoTexturesTest, FindsAVideoAsASupportFile)
{
    ScratchFolder program;
    ScratchFolder temp;
    std::filesystem::copy_file(m_clip, program.file("intro.avi"));
    std::filesystem::copy_file(m_clip, temp.file("Outro.AVI"));
    m_folders = {program.folder(), temp.folder()};

    // Names written on another machine are found by their file names.
    EXPECT_EQ(findAndShow("D:\\show\\intro.avi", false), 0);
    EXPECT_EQ(m_table.slot(0)->path, program.file("intro.avi"));
    EXPECT_TRUE(m_table.slot(0)->texture());
    EXPECT_EQ(findAndShow("D:\\show\\intro.avi", false), 0);
    EXPECT_EQ(findAndShow("outro.avi", false), 1);
    EXPECT_EQ(m_table.slot(1)->path, temp.file("Outro.AVI"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(VideoTexturesTest, UpdatesEveryVideoByTheClock)
{
    ASSERT_EQ(findAndShow(m_clip, false), 0);
    ASSERT_EQ(findAndShow(m_clip, true), 1);
    m_table.updateVideoTextures();
    m_now += 2.0;
    m_table.updateVideoTextures();
    for (int slot : {0, 1})
        EXPECT_EQ(engine::clipFrameShown(*m_table.slot(slot)->texture()), 30) << slot;
}

} // namespace
} // namespace tessarine::scene
