#include "player/package_format.h"

#include "support/byte_layouts.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::player {
namespace {

using base::Bytes;
using support::bytesOf;
using support::join;
using support::words;

Bytes zeroText(std::string_view text)
{
    Bytes bytes = bytesOf(text);
    bytes.push_back(0);
    return bytes;
}

TEST(FileTable, KnownTableMatchesTheContainerLayout)
{
    FileTable table;
    table.add(0, "C:\\about.txt");
    table.add(2, "a.TSS");
    table.add(3, "sky.bmp");
    const Bytes expected = join({words({3, 0, 13, 2, 6, 3, 8}), zeroText("C:\\about.txt"), zeroText("a.TSS"),
                                 zeroText("sky.bmp")});
    EXPECT_EQ(table.serialize(), expected);

    FileTable parsed;
    ASSERT_TRUE(parsed.parse(expected));
    EXPECT_EQ(parsed.entries(), table.entries());
}

TEST(FileTable, HoldsAPathOnlyWhole)
{
    FileTable table;
    table.add(2, "a.x.bak");
    EXPECT_FALSE(table.holdsPath("a.x"));
    EXPECT_TRUE(table.holdsPath("a.x.bak"));
    ASSERT_TRUE(table.remove(2));
    EXPECT_FALSE(table.holdsPath("a.x.bak"));
}

struct BodyParts {
    SceneList scenes;
    ListSettings settings;
    FileTable files;
};

BodyParts someParts()
{
    BodyParts parts;
    EXPECT_TRUE(parts.scenes.add("C:\\s\\a.TSS"));
    parts.settings.showName = "Show";
    parts.settings.authorInfoFile = "C:\\about.txt";
    parts.files.add(0, "C:\\about.txt");
    parts.files.add(2, "C:\\s\\a.TSS");
    return parts;
}

TEST(PackageBody, BlocksGoInTheListSettingsFilesTableOrder)
{
    const BodyParts parts = someParts();
    PackageBody body(parts.scenes, parts.settings);
    ASSERT_TRUE(body.addFile(0, bytesOf("about")));
    ASSERT_TRUE(body.addFile(2, bytesOf("scene")));
    body.addFileTable(parts.files);

    const Bytes scenes = parts.scenes.serialize();
    const Bytes settings = encodeListSettings(parts.settings);
    const Bytes table = parts.files.serialize();
    const auto size = [](const Bytes& b) { return static_cast<std::int32_t>(b.size()); };
    const Bytes expected = join({words({5, 1, size(scenes), 2, 1284, 10, 5, 12, 5, 0, size(table)}), scenes, settings,
                                 bytesOf("about"), bytesOf("scene"), table});
    EXPECT_EQ(body.container().serialize(), expected);
}

TEST(PackageBody, CompressedBodyReadsBack)
{
    const BodyParts parts = someParts();
    PackageBody body(parts.scenes, parts.settings);
    ASSERT_TRUE(body.addFile(0, bytesOf("about")));
    ASSERT_TRUE(body.addFile(2, bytesOf("scene")));
    body.addFileTable(parts.files);
    const base::Result<Bytes> packed = body.serializeCompressed();
    ASSERT_TRUE(packed);

    const base::Result<PackageBody> read = PackageBody::parseCompressed(*packed);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->scenes().scenes(), parts.scenes.scenes());
    EXPECT_EQ(read->settings(), parts.settings);
    EXPECT_EQ(read->fileTable().entries(), parts.files.entries());
    const std::optional<base::ByteView> scene = read->fileContent(2);
    ASSERT_TRUE(scene);
    EXPECT_EQ(Bytes(scene->begin(), scene->end()), bytesOf("scene"));
    EXPECT_FALSE(read->fileContent(1));
}

TEST(PackageBody, FileNumbersWithoutABlockKeyAreRefused)
{
    const BodyParts parts = someParts();
    PackageBody body(parts.scenes, parts.settings);
    EXPECT_FALSE(body.addFile(-1, bytesOf("x")));
    EXPECT_FALSE(body.addFile(package_keys::highestFileNumber + 1, bytesOf("x")));
    EXPECT_TRUE(body.addFile(package_keys::highestFileNumber, bytesOf("x")));
}

struct MissingBlockCase {
    const char* name;
    std::int32_t dropped;
};

class PackageBodyMissing : public testing::TestWithParam<MissingBlockCase> {};

TEST_P(PackageBodyMissing, IsRefused)
{
    const BodyParts parts = someParts();
    storage::BlockContainer container;
    container.add(1, parts.scenes.serialize());
    container.add(2, encodeListSettings(parts.settings));
    container.add(0, parts.files.serialize());
    container.remove(GetParam().dropped);
    const base::Result<Bytes> packed = container.serializeCompressed();
    ASSERT_TRUE(packed);
    EXPECT_FALSE(PackageBody::parseCompressed(*packed));
}

INSTANTIATE_TEST_SUITE_P(Blocks, PackageBodyMissing,
                         testing::Values(MissingBlockCase{"FileTable", 0}, MissingBlockCase{"SceneList", 1},
                                         MissingBlockCase{"Settings", 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// A body whose stream is `streamSize` bytes: only the header is looked at
// when locating it.
Bytes fakeBody(std::uint32_t streamSize)
{
    Bytes body = words({static_cast<std::int32_t>(streamSize), 99});
    body.resize(8 + streamSize, 0xAB);
    return body;
}

TEST(PackageFiles, AScreensaverIsTheImageMarkerBodyAndImageLength)
{
    const Bytes image = bytesOf("\x7f" "ELF image bytes");
    const Bytes body = fakeBody(6);
    const base::Result<Bytes> file = assembleScreensaver(image, body);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, join({image, bytesOf("SCR01"), body, words({static_cast<std::int32_t>(image.size())})}));

    const base::Result<BodyLocation> found = findPackageBody(*file);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(*found, (BodyLocation{PackageKind::Screensaver, image.size() + 5, body.size()}));
}

TEST(PackageFiles, AModuleReadsFromOffsetFive)
{
    const Bytes body = fakeBody(3);
    const Bytes file = assembleModule(body);
    EXPECT_EQ(file, join({bytesOf("SCR01"), body}));
    const base::Result<BodyLocation> found = findPackageBody(file);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (BodyLocation{PackageKind::Module, 5, body.size()}));
}

TEST(PackageFiles, AnInstallerCarriesStubNamePayloadKindAndStubLength)
{
    const Bytes stub = bytesOf("STUB");
    const Bytes payload = assembleModule(fakeBody(2));
    const base::Result<Bytes> file = assembleInstaller(stub, "My Show", payload, InstallerKind::Module);
    ASSERT_TRUE(file);
    Bytes name(255, 0);
    std::copy_n("My Show", 7, name.begin());
    EXPECT_EQ(*file, join({stub, name, payload, bytesOf("MOD"), words({4})}));

    const base::Result<InstallerLocation> found = findInstallerPayload(*file);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(found->kind, InstallerKind::Module);
    EXPECT_EQ(found->stubSize, 4u);
    EXPECT_EQ(found->showName, "My Show");
    EXPECT_EQ(found->payloadOffset, 259u);
    EXPECT_EQ(found->payloadSize, payload.size());
    // The payload is itself a module.
    const base::ByteView inner = base::ByteView(*file).subspan(259, payload.size());
    EXPECT_TRUE(findPackageBody(inner));
    // The installer's own tail is no screensaver tail.
    EXPECT_FALSE(findPackageBody(*file));
}

TEST(PackageFiles, AnInstallerOfAScreensaverSaysScr)
{
    const base::Result<Bytes> saver = assembleScreensaver(bytesOf("IMG"), fakeBody(1));
    ASSERT_TRUE(saver);
    const base::Result<Bytes> file = assembleInstaller(bytesOf("ST"), std::string(300, 'n'), *saver, InstallerKind::Screensaver);
    ASSERT_TRUE(file);
    const base::Result<InstallerLocation> found = findInstallerPayload(*file);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, InstallerKind::Screensaver);
    EXPECT_EQ(found->showName, std::string(254, 'n'));
    const base::ByteView inner = base::ByteView(*file).subspan(found->payloadOffset, found->payloadSize);
    const base::Result<BodyLocation> body = findPackageBody(inner);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->offset, 3u + 5u);
}

struct RefusedFileCase {
    const char* name;
    Bytes file;
};

class PackageFilesRefused : public testing::TestWithParam<RefusedFileCase> {};

TEST_P(PackageFilesRefused, FindsNoBody)
{
    EXPECT_FALSE(findPackageBody(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PackageFilesRefused,
    testing::Values(
        RefusedFileCase{"Empty", {}},
        RefusedFileCase{"ShorterThanATail", bytesOf("SCR")},
        RefusedFileCase{"TailPointsOutside", join({bytesOf("imageSCR01"), fakeBody(0), words({1000})})},
        RefusedFileCase{"TailPointsIntoItself", join({bytesOf("imageSCR01"), fakeBody(0), words({20})})},
        RefusedFileCase{"TailAtHugeOffset", join({bytesOf("imageSCR01"), fakeBody(0), words({-1})})},
        RefusedFileCase{"NoMarkerAtP", join({bytesOf("imageSCR02"), fakeBody(0), words({5})})},
        RefusedFileCase{"MarkerButNoRoomForTheHeader", join({bytesOf("imageSCR01"), Bytes(7, 0), words({5})})},
        RefusedFileCase{"StreamRunsIntoTheTail",
                        join({bytesOf("imageSCR01"), words({4, 0}), Bytes(3, 0), words({5})})},
        RefusedFileCase{"ModuleStreamRunsPastTheEnd", join({bytesOf("SCR01"), words({10, 0}), Bytes(9, 0)})},
        RefusedFileCase{"ModuleWithoutAHeader", join({bytesOf("SCR01"), Bytes(7, 0)})}),
    [](const auto& row) { return std::string(row.param.name); });

struct TailCase {
    const char* name;
    Bytes file;
    std::uint64_t imageSize; // when found
    const char* refusal;     // otherwise, part of the message
};

class ScreensaverTail : public testing::TestWithParam<TailCase> {};

// The tail alone, as the player looks at its own file: the body is not read.
TEST_P(ScreensaverTail, GivesTheImageSizeOrSaysWhereItBreaks)
{
    const TailCase& c = GetParam();
    const base::Result<std::uint64_t> found = screensaverImageSize(c.file.size(), readerOf(c.file));
    if (c.refusal == nullptr) {
        ASSERT_TRUE(found) << found.error().message;
        EXPECT_EQ(*found, c.imageSize);
    } else {
        ASSERT_FALSE(found);
        EXPECT_NE(found.error().message.find(c.refusal), std::string::npos) << found.error().message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScreensaverTail,
    testing::Values(
        TailCase{"Found", join({bytesOf("image"), bytesOf("SCR01 no body needed"), words({5})}), 5, nullptr},
        TailCase{"EmptyImage", join({bytesOf("SCR01"), words({0})}), 0, nullptr},
        TailCase{"MarkerAgainstTheTail", join({Bytes(10, 0), bytesOf("SCR01"), words({10})}), 10, nullptr},
        TailCase{"ShorterThanMarkerAndTail", join({bytesOf("SCR0"), words({0})}), 0, "has no room"},
        // P = 0x31 makes the tail's first byte '1': "SCR0" and that byte
        // read "SCR01" only by running into the tail.
        TailCase{"MarkerRunsIntoTheTail", join({Bytes(0x31, 0), bytesOf("SCR0"), words({0x31})}), 0, "outside the"},
        TailCase{"PointsAtTheTail", join({Bytes(10, 0), bytesOf("SCR01"), words({15})}), 0, "outside the"},
        TailCase{"PointsFarPastTheEnd", join({Bytes(10, 0), bytesOf("SCR01"), words({-1})}), 0, "outside the"},
        TailCase{"NoMarkerAtP", join({Bytes(10, 0), bytesOf("SCR01"), words({3})}), 0, "no \"SCR01\""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PackageFiles, NoCutOfAScreensaverLocatesABodyOutsideIt)
{
    const base::Result<Bytes> file = assembleScreensaver(bytesOf("some program image"), fakeBody(40));
    ASSERT_TRUE(file);
    for (std::size_t size = 0; size <= file->size(); ++size) {
        const base::ByteView cut = base::ByteView(*file).first(size);
        const base::Result<BodyLocation> found = findPackageBody(cut);
        if (size == file->size()) {
            EXPECT_TRUE(found);
        } else if (found) {
            EXPECT_LE(found->offset + found->size, size - 4) << size;
        }
    }
}

TEST(PackageFiles, EveryCutOfAModuleIsRefused)
{
    const Bytes file = assembleModule(fakeBody(40));
    for (std::size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(findPackageBody(base::ByteView(file).first(size))) << size;
}

TEST(PackageFiles, EveryCutOfAnInstallerIsRefusedOrStaysInside)
{
    const base::Result<Bytes> file = assembleInstaller(bytesOf("STUB"), "n", assembleModule(fakeBody(4)), InstallerKind::Module);
    ASSERT_TRUE(file);
    for (std::size_t size = 0; size < file->size(); ++size) {
        const base::Result<InstallerLocation> found = findInstallerPayload(base::ByteView(*file).first(size));
        if (found) {
            EXPECT_LE(found->payloadOffset + found->payloadSize, size - 7) << size;
        }
    }
}

} // namespace
} // namespace tessarine::player
