/*
 * Checks how a program file is recognised as carrying a package: its last four bytes hold P, the
 * length of the image in front, and the marker SCR01 has to stand at offset P and end before those
 * four bytes. The table builds each file in memory, writes it to a scratch folder and asks
 * hasPackageTail about it. The remaining tests cover the running test program, paths that give no
 * readable file, and detectPlayerMode, which takes the path as a string.
 */
#include "app/player_detection.h"

#include "base/little_endian.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tessarine::app {
namespace {

using base::Bytes;
using support::bytesOf;
using support::ScratchFolder;
using support::writeFile;

// An image, then the given bytes, then the tail value P.
Bytes withTail(Bytes image, const std::string& after, std::uint32_t imageLength)
{
    // P is passed apart from the image's real size, so a row can make it point anywhere.
    image.insert(image.end(), after.begin(), after.end());
    base::ByteWriter tail;
    tail.u32(imageLength);
    image.insert(image.end(), tail.data().begin(), tail.data().end());
    return image;
}

Bytes packaged(std::size_t imageSize)
{
    return withTail(Bytes(imageSize, 0x7F), "SCR01 the package body", static_cast<std::uint32_t>(imageSize));
}

struct TailCase {
    const char* name;
    Bytes file;
    bool packaged;
};

class PackageTail : public testing::TestWithParam<TailCase> {
protected:
    ScratchFolder m_scratch;
};

TEST_P(PackageTail, IsRecognised)
{
    const std::filesystem::path path = m_scratch.path() / "program";
    writeFile(path, GetParam().file);
    EXPECT_EQ(hasPackageTail(path), GetParam().packaged);
}

// With a 10-byte image, SCR01 fills offsets 10 to 14 and the tail starts at 15. P = 10 is
// therefore the one right value; 15 names the tail itself and 3 lies inside the image.
INSTANTIATE_TEST_SUITE_P(Files, PackageTail, testing::Values(
    TailCase{"Valid", packaged(1000), true},
    TailCase{"EmptyImage", packaged(0), true},
    // The marker ends exactly where the tail starts.
    TailCase{"MarkerAgainstTail", withTail(Bytes(10, 0), "SCR01", 10), true},
    // P = 0x31 makes the tail's first byte '1': the five bytes at P read
    // "SCR01" only by running into the tail, which does not count.
    TailCase{"MarkerRunsIntoTail", withTail(Bytes(0x31, 0), "SCR0", 0x31), false},
    TailCase{"PointsPastTheEnd", withTail(Bytes(10, 0), "SCR01", 0xFFFFFFFFu), false},
    TailCase{"PointsAtTheTail", withTail(Bytes(10, 0), "SCR01", 15), false},
    TailCase{"PointsElsewhere", withTail(Bytes(10, 0), "SCR01", 3), false},
    TailCase{"MarkerAbsent", withTail(Bytes(10, 0), "SCR02", 10), false},
    TailCase{"OnlyTheTail", withTail({}, "", 0), false},
    TailCase{"ThreeBytes", bytesOf("SCR"), false},
    TailCase{"Empty", Bytes{}, false}),
    [](const testing::TestParamInfo<TailCase>& row) { return std::string(row.param.name); });

TEST(PlayerDetection, PlainExecutableHasNone)
{
    // The link is resolved first, so both calls get the real path of the test executable.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_FALSE(hasPackageTail(self));
    EXPECT_FALSE(detectPlayerMode(self.string()));
}

TEST(PlayerDetection, WhatCannotBeReadHasNone)
{
    const ScratchFolder scratch;
    EXPECT_FALSE(hasPackageTail(scratch.path() / "missing"));
    // The folder itself exists, but it is not a file that could hold a tail.
    EXPECT_FALSE(hasPackageTail(scratch.path()));
    EXPECT_FALSE(detectPlayerMode(""));
}

TEST(PlayerDetection, DetectsPlayerModeFromTheProgramFile)
{
    const ScratchFolder scratch;
    const std::filesystem::path path = scratch.path() / "demo";
    writeFile(path, packaged(64));
    EXPECT_TRUE(detectPlayerMode(path.string()));
}

} // namespace
} // namespace tessarine::app
