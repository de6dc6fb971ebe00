#include "storage/used_files.h"

#include "base/recording_user_interface.h"
#include "storage/block_container.h"
#include "storage/material_record_layout.h"
#include "storage/scene_file.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine::storage {
namespace {

namespace fs = std::filesystem;
using base::RecordingUserInterface;
using base::UiEventKind;
using Paths = std::vector<std::string>;

base::Bytes bytesOf(std::string_view text) { return base::Bytes(text.begin(), text.end()); }

ObjectRecord object(const std::string& mesh, const std::string& texture = {}, const std::string& alpha = {})
{
    ObjectRecord record;
    record.fileName = mesh;
    base::storeText(record.material, material_record::textureFile.offset, material_record::textureFile.width, texture);
    base::storeText(record.material, material_record::alphaFile.offset, material_record::alphaFile.width, alpha);
    return record;
}

base::Bytes pathBlock(const std::string& path)
{
    base::Bytes block = bytesOf(path);
    block.push_back(0);
    return block;
}

// The procedural block with one texture of `library` whose data names `files`.
base::Bytes proceduralBlock(const std::string& library, const Paths& files)
{
    BlockContainer instance;
    for (std::size_t i = 0; i < files.size(); ++i)
        instance.add(static_cast<std::int32_t>(i), pathBlock(files[i]));
    instance.add(40, bytesOf("the plug-in's own settings"));
    BlockContainer data;
    data.add(0, instance.serialize());
    base::Bytes record(108, 0);
    base::storeI32(record, 0, 7);
    base::storeText(record, 58, 50, library);
    BlockContainer records;
    records.add(0, record);
    BlockContainer block;
    block.add(0, data.serialize());
    block.add(1, records.serialize());
    return block.serialize();
}

class UsedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"program/plugins", "temp", "scenes", "meshes", "pictures"})
            fs::create_directories(m_root / folder);
        m_folders.programFolder = (m_root / "program").string() + "/";
        m_folders.tempFolder = (m_root / "temp").string() + "/";
    }

    std::string file(const std::string& relative, std::string_view content = "data")
    {
        const fs::path path = m_root / relative;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    std::string scene(const SceneFileContent& content, const std::string& name = "scenes/a.TSS")
    {
        const base::Bytes bytes = encodeSceneFile(content);
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    UsedFiles scan(const std::string& scenePath)
    {
        base::Result<UsedFiles> files = scanUsedFiles(scenePath, m_folders, m_ui);
        EXPECT_TRUE(files.ok());
        return files.ok() ? *files : UsedFiles{};
    }

    support::ScratchFolder m_scratch;
    const fs::path m_root = m_scratch.path();
    UsedFileFolders m_folders;
    RecordingUserInterface m_ui;
};

TEST_F(UsedFilesTest, ListsEachFileOnceInTheListThatFoundItFirst)
{
    const std::string tree = file("meshes/tree.x", "xof 0302txt\nTextureFilename { \"bark.bmp\"; }\n");
    const std::string rock = file("meshes/rock.x", "xof 0302txt\n");
    const std::string bark = file("meshes/bark.bmp");
    const std::string moss = file("pictures/moss.jpg");
    const std::string mask = file("pictures/mask.bmp");
    const std::string veil = file("pictures/veil.bmp");

    SceneFileContent content;
    content.objects[0].record = object(tree, moss);
    content.objects[3].record = object(tree, bark);        // named inside tree.x already
    content.objects[5].record = object(rock, moss, mask);
    content.objects[9].record = object(rock, moss, mask);  // same texture a third time, same alpha again
    content.objects[12].record = object(rock, veil, veil); // texture and alpha both new, and equal
    const UsedFiles files = scan(scene(content));

    EXPECT_EQ(files.list(UsedFileList::Objects), (Paths{tree, rock}));
    EXPECT_EQ(files.list(UsedFileList::Textures), (Paths{moss, mask, veil}));
    EXPECT_EQ(files.list(UsedFileList::MeshTextures), (Paths{bark}));
    EXPECT_TRUE(m_ui.events().empty());
}

TEST_F(UsedFilesTest, LooksForFilesWhereTheProgramPutsThem)
{
    // Stored as on the machine that made the scene; found by name beside the scene.
    const std::string hut = file("scenes/Hut.X", "\"sill.bmp\" \"roof.ppm\" \"gone.bmp\"");
    const std::string wall = file("program/wall.bmp");
    const std::string door = file("temp/door.bmp");
    const std::string sill = file("scenes/sill.bmp");
    const std::string roof = file("temp/roof.jpg"); // a picture name finds its JPG

    SceneFileContent content;
    content.objects[0].record = object("C:\\Scenes\\hut.x", "D:\\textures\\wall.bmp", "door.bmp");
    const UsedFiles files = scan(scene(content));

    EXPECT_EQ(files.list(UsedFileList::Objects), (Paths{hut}));
    EXPECT_EQ(files.list(UsedFileList::Textures), (Paths{wall, door}));
    EXPECT_EQ(files.list(UsedFileList::MeshTextures), (Paths{sill, roof}));
    EXPECT_TRUE(m_ui.events().empty());
}

TEST_F(UsedFilesTest, AnObjectWithoutItsMeshIsReportedAndLeavesNothing)
{
    const std::string rock = file("meshes/rock.x");
    const std::string moss = file("pictures/moss.jpg");
    const std::string lost = (m_root / "meshes/lost.x").string();

    SceneFileContent content;
    content.objects[1].record = object(lost, moss);
    content.objects[2].record = object(rock);
    const UsedFiles files = scan(scene(content));

    EXPECT_EQ(m_ui.texts(UiEventKind::Message), (Paths{"Can`t find object :" + lost}));
    EXPECT_EQ(files.list(UsedFileList::Objects), (Paths{rock}));
    EXPECT_TRUE(files.list(UsedFileList::Textures).empty());
}

TEST_F(UsedFilesTest, AProceduralTextureAddsItsPlugInAndTheFilesItsDataNames)
{
    const std::string rock = file("meshes/rock.x");
    const std::string flame = file("pictures/flame.bmp");
    SceneFileContent content;
    ObjectRecord burning = object(rock, "*");
    content.objects[0].record = burning;
    content.proceduralTextures = proceduralBlock("..\\..\\fire.ptx", {flame, "", "C:\\old\\sparks.bmp"});
    const UsedFiles files = scan(scene(content));

    // The texture name "*..." is no picture; the record's library is looked
    // for in the plug-in folder whatever folders its name carries.
    EXPECT_EQ(files.list(UsedFileList::Objects),
              (Paths{rock, m_folders.programFolder + "plugins/fire.ptx", flame, "C:\\old\\sparks.bmp"}));
    EXPECT_TRUE(files.list(UsedFileList::Textures).empty());
}

TEST(PictureNamesInMesh, TakeTheTwentyOneCharactersEndingInThePictureExtension)
{
    struct Case {
        const char* name;
        std::string mesh;
        Paths names;
    };
    const std::vector<Case> cases{
        {"quoted", "TextureFilename { \"wood.bmp\"; }", {"wood.bmp"}},
        {"any case", "\"A.JPG\" \"b.Ppm\"", {"A.JPG", "b.Ppm"}},
        {"cut at a zero", std::string("\x05\0\0\0grass.jpg", 13), {"grass.jpg"}},
        {"no quote within reach", "abcdefghijklmnopqrstuvwxyz.bmp", {"jklmnopqrstuvwxyz.bmp"}},
        {"quote beyond the window", "\"abcdefghijklmnopqrstuvwxyz.bmp\"", {"jklmnopqrstuvwxyz.bmp"}},
        {"at the very start", "bmp", {"bmp"}},
        {"other extensions", "\"a.png\" \"b.gif\" \"c.bm\"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureNamesInMesh(bytesOf(c.mesh)), c.names) << c.name;
}

TEST_F(UsedFilesTest, ALongPictureNameInsideAMeshIsListedByItsLastTwentyOneCharacters)
{
    const std::string name = "a_very_long_picture_name.bmp";
    const std::string mesh = file("meshes/sign.x", "TextureFilename { \"" + name + "\"; }");
    const std::string shortened = file("meshes/" + name.substr(name.size() - 21));
    SceneFileContent content;
    content.objects[0].record = object(mesh);
    const UsedFiles files = scan(scene(content));

    EXPECT_EQ(files.list(UsedFileList::MeshTextures), (Paths{shortened}));
}

TEST_F(UsedFilesTest, TheContainerFormHoldsTheThreeListsInOrder)
{
    UsedFiles files;
    files.add(UsedFileList::Objects, "a.x");
    files.add(UsedFileList::Objects, "b.x");
    files.add(UsedFileList::Objects, "a.x");
    files.add(UsedFileList::MeshTextures, "c.bmp");

    BlockContainer container;
    ASSERT_TRUE(container.parse(files.serialize()).ok());
    const std::vector<Paths> expected{{"a.x", "b.x"}, {}, {"c.bmp"}};
    ASSERT_EQ(container.blocks().size(), 3u);
    for (std::int32_t which = 0; which < 3; ++which) {
        BlockContainer list;
        ASSERT_TRUE(list.parse(*container.find(which)).ok());
        Paths paths;
        for (const auto& block : list.blocks()) {
            EXPECT_EQ(block.key, static_cast<std::int32_t>(paths.size()));
            EXPECT_EQ(block.bytes.back(), 0);
            paths.emplace_back(block.bytes.begin(), block.bytes.end() - 1);
        }
        EXPECT_EQ(paths, expected[static_cast<std::size_t>(which)]);
    }
}

TEST_F(UsedFilesTest, AnUnreadableSceneFileFails)
{
    EXPECT_FALSE(scanUsedFiles(m_root / "scenes/none.TSS", m_folders, m_ui).ok());
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(UsedFilesTest, CopyLeavesFilesAlreadyThereAndCopiesTheRest)
{
    UsedFiles files;
    files.add(UsedFileList::Objects, file("meshes/rock.x", "new rock"));
    files.add(UsedFileList::Textures, file("pictures/moss.jpg", "new moss"));
    files.add(UsedFileList::MeshTextures, file("pictures/bark.bmp", "new bark"));
    const fs::path target = m_root / "copy";
    fs::create_directory(target);
    std::ofstream(target / "moss.jpg") << "old moss";

    copyUsedFiles(files, target.string(), m_folders, m_ui);

    EXPECT_EQ(readText(target / "rock.x"), "new rock");
    EXPECT_EQ(readText(target / "moss.jpg"), "old moss");
    EXPECT_EQ(readText(target / "bark.bmp"), "new bark");
    EXPECT_EQ(m_ui.texts(UiEventKind::Message), (Paths{"Done!"}));
}

TEST_F(UsedFilesTest, CopyAsksBeforeMakingTheFolderAndReportsWhatVanished)
{
    UsedFiles files;
    files.add(UsedFileList::Objects, file("meshes/rock.x"));
    const std::string gone = file("pictures/gone.bmp");
    files.add(UsedFileList::Textures, gone);
    fs::remove(gone);
    const std::string target = (m_root / "new").string();

    copyUsedFiles(files, target, m_folders, m_ui); // nothing queued: the user says No
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(m_ui.texts(UiEventKind::Question),
              (Paths{"Directory '" + target + "/' does not exist! Create this dir ?"}));
    EXPECT_TRUE(m_ui.texts(UiEventKind::Message).empty());

    m_ui.queueAnswer(true);
    copyUsedFiles(files, target, m_folders, m_ui);
    EXPECT_TRUE(fs::exists(fs::path(target) / "rock.x"));
    // The last place the lookup tried: the temporary folder.
    EXPECT_EQ(m_ui.texts(UiEventKind::Message),
              (Paths{"File :'" + m_folders.tempFolder + "gone.bmp' was not found!", "Done!"}));
}

} // namespace
} // namespace tessarine::storage
