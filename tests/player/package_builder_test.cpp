#include "player/package_builder.h"

#include "base/recording_user_interface.h"
#include "player/package_reader.h"
#include "support/scratch_folder.h"
#include "storage/block_container.h"
#include "storage/material_record_layout.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessarine::player {
namespace {

namespace fs = std::filesystem;
using base::Bytes;
using base::RecordingUserInterface;
using base::UiEventKind;
using support::bytesOf;
using support::readBytes;
using support::ScratchFolder;
using support::writeFile;
using Texts = std::vector<std::string>;

storage::ObjectRecord object(const std::string& mesh, const std::string& texture)
{
    storage::ObjectRecord record;
    record.fileName = mesh;
    base::storeText(record.material, storage::material_record::textureFile.offset,
                    storage::material_record::textureFile.width, texture);
    return record;
}

std::vector<FileTable::Entry> entriesOf(const PackageBody& body) { return body.fileTable().entries(); }

class PackageBuilder : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"program", "show", "out"})
            fs::create_directory(m_scratch.path() / folder);
        m_sources.programFolder = path("program/");
        m_sources.programImage = path("program/tessarine");
        write("program/tessarine", "\x7f" "ELF the player");
        write("program/Pixel3.x", "xof card");
        write("program/SSINST.dat", "the installer stub");
        m_settings.authorInfoFile = write("show/about.txt", "about me");
        m_settings.showName = "Show";
        m_settings.outputFile = path("out/show.scr");

        write("show/rock.x", "xof rock");
        write("show/moss.bmp", "moss");
        write("show/lava.bmp", "lava");
        m_first = scene("first.TSS", {{0, object(path("show/rock.x"), path("show/moss.bmp"))}});
        m_second = scene("second.TSS", {{0, object(path("show/rock.x"), path("show/moss.bmp"))},
                                        {1, object(path("show/rock.x"), path("show/lava.bmp"))}});
    }

    std::string path(const std::string& relative) const { return m_scratch.folder() + relative; }

    std::string write(const std::string& relative, std::string_view content)
    {
        writeFile(path(relative), bytesOf(content));
        return path(relative);
    }

    std::string scene(const std::string& name, const std::vector<std::pair<std::int32_t, storage::ObjectRecord>>& objects)
    {
        storage::SceneFileContent content;
        for (const auto& [slot, record] : objects)
            content.objects[slot].record = record;
        writeFile(path("show/" + name), storage::encodeSceneFile(content));
        return path("show/" + name);
    }

    std::optional<PackageBody> build() { return buildPackageBody(m_scenes, m_settings, m_sources, m_ui); }

    ScratchFolder m_scratch;
    PackageSources m_sources;
    ListSettings m_settings;
    SceneList m_scenes;
    RecordingUserInterface m_ui;
    std::string m_first;
    std::string m_second;
};

TEST_F(PackageBuilder, NumbersEveryFileOnceInTheOrderOfGathering)
{
    // Slots 0 and 1 hold the first scene twice, slot 2 the second, slot 120 a
    // scene that is listed but never packed.
    storage::BlockContainer list;
    for (const auto& [slot, scenePath] : std::vector<std::pair<std::int32_t, std::string>>{
             {0, m_first}, {1, m_first}, {2, m_second}, {120, path("show/absent.TSS")}}) {
        Bytes block = bytesOf(scenePath);
        block.push_back(0);
        list.add(slot, block);
    }
    ASSERT_TRUE(m_scenes.parse(list.serialize()));

    const std::optional<PackageBody> body = build();
    ASSERT_TRUE(body);
    // No music: no number 1, and the first scene is number 2.
    const std::vector<FileTable::Entry> expected{
        {0, m_settings.authorInfoFile},
        {2, m_first},
        {3, path("show/rock.x")},
        {4, path("show/moss.bmp")},
        {5, m_first},
        {6, m_second},
        {7, path("show/lava.bmp")},
        {8, path("program/pixel3.x")},
    };
    EXPECT_EQ(entriesOf(*body), expected);
    EXPECT_EQ(body->scenes().scenes().size(), 4u);
    const auto moss = body->fileContent(4);
    ASSERT_TRUE(moss);
    EXPECT_EQ(Bytes(moss->begin(), moss->end()), bytesOf("moss"));
    // "pixel3.x" is found whatever the case of its name in the program folder.
    EXPECT_TRUE(body->fileContent(8));
    EXPECT_TRUE(m_ui.events().empty());
}

TEST_F(PackageBuilder, AMissingTextureDropsItsNumberAndTheBuildGoesOn)
{
    ASSERT_TRUE(m_scenes.add(m_second));
    m_settings.soundFile = write("show/tune.mid", "MThd");
    write("show/lava.bmp", ""); // empty counts as missing
    const std::string gone = write("show/gone.bmp", "soon gone");
    m_second = scene("second.TSS", {{0, object(path("show/rock.x"), gone)},
                                    {1, object(path("show/rock.x"), path("show/lava.bmp"))}});

    std::vector<std::string> read;
    const BuildProgressCallback progress = [&](const BuildProgress& step) {
        if (step.step == BuildProgress::Step::ReadingFile && step.path == gone)
            fs::remove(gone); // vanishes between the scan and the packing
        read.push_back(std::to_string(static_cast<int>(step.step)) + ":" + std::to_string(step.filesDone) + "/"
                       + std::to_string(step.fileCount));
    };
    const base::Result<std::string> made = makePackage(OutputKind::ScreensaverOrDemo, m_scenes, m_settings, m_sources,
                                                       m_ui, progress);
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, m_settings.outputFile);
    EXPECT_EQ(m_ui.texts(UiEventKind::Message),
              (Texts{"Can`t find " + path("program/gone.bmp"), "Can`t find " + path("show/lava.bmp"), "Done!"}));
    EXPECT_EQ(read, (Texts{"0:0/7", "0:1/7", "0:2/7", "0:3/7", "0:4/7", "0:5/7", "0:6/7", "1:5/5", "2:5/5"}));

    ScratchFolder temp;
    const base::Result<LoadedPackage> loaded = loadPackage(*made, temp.folder(), false);
    ASSERT_TRUE(loaded) << loaded.error().message;
    std::vector<std::int32_t> numbers;
    for (const FileTable::Entry& entry : loaded->files.entries())
        numbers.push_back(entry.number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1, 2, 3, 6}));
    EXPECT_EQ(readBytes(temp.path() / "tune.mid"), bytesOf("MThd"));
    EXPECT_EQ(readBytes(temp.path() / "pixel3.x"), bytesOf("xof card"));
}

TEST_F(PackageBuilder, RefusalsSayWhyAndLeaveNoOutput)
{
    struct Case {
        const char* name;
        std::string author;
        std::string sound;
        std::string scenePath;
        std::string message;
    };
    const std::string about = m_settings.authorInfoFile;
    const std::vector<Case> cases{
        {"no author file", "ab", "", m_first, "Missing 'About Author' file"},
        {"author file missing", path("show/who.txt"), "", m_first, "File not found :" + path("show/who.txt")},
        {"music missing", about, path("show/tune.xm"), m_first, "File not found :" + path("show/tune.xm")},
        {"scene missing", about, "", path("show/lost.TSS"), "Can`t find scene file : " + path("show/lost.TSS") + " "},
    };
    for (const Case& c : cases) {
        write("out/show.scr", "an older build");
        RecordingUserInterface ui;
        SceneList scenes;
        ASSERT_TRUE(scenes.add(c.scenePath));
        ListSettings settings = m_settings;
        settings.authorInfoFile = c.author;
        settings.soundFile = c.sound;

        EXPECT_FALSE(makePackage(OutputKind::ScreensaverOrDemo, scenes, settings, m_sources, ui)) << c.name;
        EXPECT_EQ(ui.texts(UiEventKind::Message), (Texts{c.message})) << c.name;
        EXPECT_FALSE(fs::exists(path("out/show.scr"))) << c.name;
    }
}

TEST_F(PackageBuilder, WritesEachKindInItsLayout)
{
    ASSERT_TRUE(m_scenes.add(m_first));
    const Bytes image = readBytes(m_sources.programImage);
    const Bytes stub = readBytes(path("program/SSINST.dat"));

    ASSERT_TRUE(makePackage(OutputKind::ScreensaverOrDemo, m_scenes, m_settings, m_sources, m_ui));
    const Bytes screensaver = readBytes(path("out/show.scr"));
    ASSERT_GT(screensaver.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), screensaver.begin())); // the image unchanged
    const auto body = findPackageBody(screensaver);
    ASSERT_TRUE(body) << body.error().message;
    EXPECT_EQ(body->kind, PackageKind::Screensaver);
    EXPECT_EQ(body->offset, image.size() + packageMarker.size());

    struct Case {
        OutputKind kind;
        InstallerKind installer;
        PackageKind payload;
    };
    for (const Case& c : {Case{OutputKind::Installer, InstallerKind::Screensaver, PackageKind::Screensaver},
                          Case{OutputKind::Module, InstallerKind::Module, PackageKind::Module}}) {
        const base::Result<std::string> made = makePackage(c.kind, m_scenes, m_settings, m_sources, m_ui);
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, path("out/show.run"));
        const Bytes file = readBytes(*made);
        const auto installer = findInstallerPayload(file);
        ASSERT_TRUE(installer) << installer.error().message;
        EXPECT_EQ(installer->kind, c.installer);
        EXPECT_EQ(installer->stubSize, stub.size());
        EXPECT_EQ(installer->showName, "Show");
        EXPECT_TRUE(std::equal(stub.begin(), stub.end(), file.begin()));
        const base::ByteView payload = base::ByteView(file).subspan(installer->payloadOffset, installer->payloadSize);
        const auto inner = findPackageBody(payload);
        ASSERT_TRUE(inner) << inner.error().message;
        EXPECT_EQ(inner->kind, c.payload);
    }
    EXPECT_EQ(m_ui.texts(UiEventKind::Message), (Texts{"Done!", "Done!", "Done!"}));
    // The screensaver and the installers are programs to run; a module file is not.
    const auto runnable = [](const std::string& file) {
        return (std::filesystem::status(file).permissions() & std::filesystem::perms::owner_exec) !=
               std::filesystem::perms::none;
    };
    EXPECT_TRUE(runnable(path("out/show.scr")));
    EXPECT_TRUE(runnable(path("out/show.run")));

    ASSERT_TRUE(makeModuleFile(path("out/show.ss"), m_scenes, m_settings, m_sources, m_ui));
    EXPECT_FALSE(runnable(path("out/show.ss")));
    const auto module = findPackageBody(readBytes(path("out/show.ss")));
    ASSERT_TRUE(module);
    EXPECT_EQ(module->kind, PackageKind::Module);
    EXPECT_EQ(module->offset, packageMarker.size());
}

// The output is streamed from the files; it must be the file that
// assembling the body in memory makes, to the byte.
TEST_F(PackageBuilder, StreamedOutputIsTheAssembledFile)
{
    ASSERT_TRUE(m_scenes.add(m_first));
    ASSERT_TRUE(m_scenes.add(m_second));
    const std::optional<PackageBody> body = build();
    ASSERT_TRUE(body);
    const base::Result<Bytes> compressed = body->serializeCompressed();
    ASSERT_TRUE(compressed);
    const Bytes module = assembleModule(*compressed);
    const Bytes screensaver = *assembleScreensaver(readBytes(m_sources.programImage), *compressed);
    const Bytes stub = readBytes(path("program/SSINST.dat"));

    ASSERT_TRUE(makeModuleFile(path("out/show.ss"), m_scenes, m_settings, m_sources, m_ui));
    EXPECT_EQ(readBytes(path("out/show.ss")), module);
    const base::Result<std::string> demo = makePackage(OutputKind::ScreensaverOrDemo, m_scenes, m_settings, m_sources, m_ui);
    ASSERT_TRUE(demo);
    EXPECT_EQ(readBytes(*demo), screensaver);
    const base::Result<std::string> installer = makePackage(OutputKind::Installer, m_scenes, m_settings, m_sources, m_ui);
    ASSERT_TRUE(installer);
    EXPECT_EQ(readBytes(*installer), *assembleInstaller(stub, "Show", screensaver, InstallerKind::Screensaver));
    const base::Result<std::string> moduleInstaller = makePackage(OutputKind::Module, m_scenes, m_settings, m_sources, m_ui);
    ASSERT_TRUE(moduleInstaller);
    EXPECT_EQ(readBytes(*moduleInstaller), *assembleInstaller(stub, "Show", module, InstallerKind::Module));
    // Nothing is left beside the outputs: each temporary file was renamed.
    const std::set<std::string> outputs{fs::path(*demo).filename().string(), fs::path(*installer).filename().string(),
                                        "show.ss"};
    EXPECT_EQ(support::entriesUnder(path("out")), outputs);
}

// The name is asked for before anything is read or an older build removed.
TEST_F(PackageBuilder, NothingIsMadeWithoutAName)
{
    ASSERT_TRUE(m_scenes.add(m_first));
    m_settings.showName.clear();
    const std::string older = write("out/show.scr", "an older build");
    const std::string olderInstaller = write("out/show.run", "an older installer");
    const std::string olderModule = write("out/show.ss", "an older module");
    for (const OutputKind kind : {OutputKind::ScreensaverOrDemo, OutputKind::Installer, OutputKind::Module})
        EXPECT_FALSE(makePackage(kind, m_scenes, m_settings, m_sources, m_ui));
    EXPECT_FALSE(makeModuleFile(olderModule, m_scenes, m_settings, m_sources, m_ui));

    EXPECT_EQ(m_ui.texts(UiEventKind::Message), Texts(4, "Please enter the name of screen saver / demo."));
    EXPECT_EQ(readBytes(older), bytesOf("an older build"));
    EXPECT_EQ(readBytes(olderInstaller), bytesOf("an older installer"));
    EXPECT_EQ(readBytes(olderModule), bytesOf("an older module"));
}

TEST_F(PackageBuilder, TheInstallerKindsNeedTheirStub)
{
    ASSERT_TRUE(m_scenes.add(m_first));
    fs::remove(path("program/SSINST.dat"));
    write("out/show.run", "an older build");
    EXPECT_FALSE(makePackage(OutputKind::Module, m_scenes, m_settings, m_sources, m_ui));
    EXPECT_EQ(m_ui.texts(UiEventKind::Message), (Texts{"Can`t find '" + path("program/SSINST.dat") + "'"}));
    EXPECT_FALSE(fs::exists(path("out/show.run")));
}

} // namespace
} // namespace tessarine::player
