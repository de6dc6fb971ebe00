#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// CTest starts one process per test, so a temporary folder made here is the
// test's own: whatever it or the programs it starts write under TMPDIR lands
// where nothing else on the machine writes, and is gone when the test ends,
// failed or not. A test that lists the temporary folder sees only its own.
int main(int argc, char** argv)
{
    const char* outer = std::getenv("TMPDIR");
    std::string pattern = std::string(outer != nullptr && *outer != '\0' ? outer : "/tmp") + "/tessarine-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        return 2;
    }
    const std::filesystem::path folder = pattern;
    ::setenv("TMPDIR", pattern.c_str(), 1);
    ::setenv("TEST_TMPDIR", pattern.c_str(), 1);

    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder, ignored);
    return result;
}
