/*
 * Checks bounded reading and safe replacing of files, on real files in a scratch folder. Readers
 * get a size limit: readWholeFile() refuses a longer file, while readFileStart() gives as much as
 * the limit allows. A replacement is staged in a companion beside the target by create() and
 * append(), and takes the target's place at commit(). Tests therefore look at the folder's names
 * as well as the content, to see that no companion stays behind.
 */
#include "base/files.h"
#include "base/replacing_file.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h> // Required for: mkfifo(), stat(), umask()

#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::base {
namespace {

namespace fs = std::filesystem;
using support::bytesOf;
using support::namesIn;
using support::readBytes;
using support::ScratchFolder;
using support::writeFile;

bool hasText(const std::string& message, const std::string& text) { return message.find(text) != std::string::npos; }

// The umask for one test, given back however the test ends.
class Umask {
public:
    // umask() sets the new mask and returns the old one, which is the only way to learn it. The
    // mask belongs to the whole process, so it must not outlast the test.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    // A copy would put the old mask back at its own end, while the test still relies on the new
    // one.
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};

struct ReadCase {
    const char* name;
    std::size_t fileSize;
    std::size_t maxSize;
    bool wholeRead;         // readWholeFile takes it
    // The smaller of fileSize and maxSize.
    std::size_t startSize;  // what readFileStart gives
};

class FileReads : public testing::TestWithParam<ReadCase> {
protected:
    ScratchFolder m_scratch;
};

TEST_P(FileReads, TakeTheWholeFileOrItsStart)
{
    const ReadCase& c = GetParam();
    Bytes content(c.fileSize);
    // The bytes run 1, 8, 15 and repeat only after 256, so a shifted or zero-filled read does not
    // compare equal.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const fs::path path = m_scratch.path() / "file";
    writeFile(path, content);

    const Result<Bytes> whole = readWholeFile(path, c.maxSize);
    // Stops here on a mismatch, so that the error is read only where the read was refused.
    ASSERT_EQ(whole.ok(), c.wholeRead);
    if (whole)
        EXPECT_EQ(*whole, content);
    else
        EXPECT_TRUE(hasText(whole.error().message, "is larger than " + std::to_string(c.maxSize) + " bytes"))
            << whole.error().message;

    const Result<Bytes> start = readFileStart(path, c.maxSize);
    ASSERT_TRUE(start) << start.error().message;
    EXPECT_EQ(*start, Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(c.startSize)));
}

// The limit itself is still allowed: 10 bytes of 10 are taken, 11 are refused. With a limit of 0
// the start is an empty success, not an error.
INSTANTIATE_TEST_SUITE_P(Sizes, FileReads, testing::Values(
    ReadCase{"Empty", 0, 10, true, 0},
    ReadCase{"Shorter", 5, 10, true, 5},
    ReadCase{"AtTheLimit", 10, 10, true, 10},
    ReadCase{"OneByteOver", 11, 10, false, 10},
    ReadCase{"MuchLonger", 100000, 3, false, 3},
    ReadCase{"NothingAllowed", 4, 0, false, 0}),
    [](const testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

TEST(FileReads, WhatIsNoRegularFileIsRefused)
{
    const ScratchFolder scratch;
    const fs::path fifo = scratch.path() / "fifo";
    // Readable and writable for its owner, so that its kind and not its permissions is the reason
    // for the refusal.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would hold a blocking open or read for ever.
    for (const fs::path& path : {scratch.path() / "missing", scratch.path(), fifo}) {
        const Result<Bytes> whole = readWholeFile(path, 100);
        ASSERT_FALSE(whole) << path;
        EXPECT_TRUE(hasText(whole.error().message, path.string())) << whole.error().message;
        EXPECT_FALSE(readFileStart(path, 100)) << path;
        EXPECT_FALSE(RandomAccessFile::open(path)) << path;
        EXPECT_FALSE(isRegularFile(path)) << path;
    }
    EXPECT_FALSE(isRegularFile(""));
    writeFile(scratch.path() / "file", "x");
    // A link is judged by what it points to, here a regular file.
    fs::create_symlink(scratch.path() / "file", scratch.path() / "link");
    EXPECT_TRUE(isRegularFile(scratch.path() / "link"));
    EXPECT_TRUE(hasText(readWholeFile(scratch.path() / "missing", 100).error().message, "cannot read"));
}

class ReplacingFiles : public testing::Test {
protected:
    fs::path target() const { return m_scratch.path() / "settings.ini"; }
    unsigned permissionsOf(const fs::path& path) const
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Drops the file type and keeps the permissions with the set-id and sticky bits.
        return info.st_mode & 07777;
    }

    ScratchFolder m_scratch;
};

TEST_F(ReplacingFiles, TheTargetKeepsItsContentUntilTheCommit)
{
    writeFile(target(), "old");
    {
        // In a block of its own, so that the staged file is gone before the folder is looked at
        // again.
        Result<ReplacingFile> staged = ReplacingFile::create(target(), FileMode::privateFile());
        ASSERT_TRUE(staged) << staged.error().message;
        ASSERT_TRUE(staged->append(bytesOf("new content")));
        EXPECT_EQ(readBytes(target()), bytesOf("old"));
        EXPECT_EQ(namesIn(m_scratch.path()).size(), 2u); // the target and its hidden companion
        ASSERT_TRUE(staged->commit());
        // A second commit has nothing left to rename.
        EXPECT_FALSE(staged->commit());
    }
    EXPECT_EQ(readBytes(target()), bytesOf("new content"));
    EXPECT_EQ(namesIn(m_scratch.path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(ReplacingFiles, AnUncommittedFileIsRemoved)
{
    writeFile(target(), "old");
    {
        Result<ReplacingFile> staged = ReplacingFile::create(target(), FileMode::userFile());
        ASSERT_TRUE(staged);
        ASSERT_TRUE(staged->append(bytesOf("new")));
        // Moved, the unfinished file still goes exactly once.
        ReplacingFile moved = std::move(*staged);
    }
    EXPECT_EQ(readBytes(target()), bytesOf("old"));
    EXPECT_EQ(namesIn(m_scratch.path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(ReplacingFiles, ModesFollowTheirKind)
{
    // With 022 a user file comes to 0666 less 022 = 0644. The exact mode would shrink from 0767 to
    // 0745 if the mask touched it, so the row shows that it does not.
    const Umask mask(022);
    struct Case {
        const char* name;
        FileMode mode;
        unsigned expected;
    };
    for (const Case& c : {Case{"private", FileMode::privateFile(), 0600}, Case{"user", FileMode::userFile(), 0644},
                          Case{"exact, past the umask", FileMode::exactly(0767), 0767}}) {
        // Each round replaces the file of the round before, so the mode must come from the new
        // file and not from the one it replaces.
        Result<ReplacingFile> staged = ReplacingFile::create(target(), c.mode);
        ASSERT_TRUE(staged) << c.name;
        ASSERT_TRUE(staged->append(bytesOf("x"))) << c.name;
        ASSERT_TRUE(staged->commit()) << c.name;
        EXPECT_EQ(permissionsOf(target()), c.expected) << c.name;
    }
}

TEST_F(ReplacingFiles, AFailedRenameLeavesTheTargetAndNothingBeside)
{
    // A folder with something in it cannot be renamed over.
    fs::create_directory(target());
    writeFile(target() / "inside", "kept");
    // The new content can be written beside the folder and only the rename fails, so the companion
    // has to be cleaned up on this path too.
    const Status replaced = replaceFile(target(), bytesOf("new"));
    ASSERT_FALSE(replaced);
    EXPECT_TRUE(hasText(replaced.message(), "cannot replace " + target().string())) << replaced.message();
    EXPECT_EQ(readBytes(target() / "inside"), bytesOf("kept"));
    EXPECT_EQ(namesIn(m_scratch.path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(ReplacingFiles, NoFolderNoFile)
{
    // The missing folder makes the very first step fail, and it must not be created along the way.
    const fs::path nowhere = m_scratch.path() / "missing" / "settings.ini";
    const Status replaced = replaceFile(nowhere, bytesOf("new"));
    ASSERT_FALSE(replaced);
    EXPECT_TRUE(hasText(replaced.message(), "cannot create a file beside " + nowhere.string()));
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(ReplacingFiles, ReplaceFileWritesAWholeNewFile)
{
    // Longer than the new content, so that writing over it in place would leave a tail behind.
    writeFile(target(), "a much longer old content");
    ASSERT_TRUE(replaceFile(target(), bytesOf("short")));
    EXPECT_EQ(readBytes(target()), bytesOf("short"));
    // Without a mode given, the new file is private.
    EXPECT_EQ(permissionsOf(target()), 0600u);
}

} // namespace
} // namespace tessarine::base
