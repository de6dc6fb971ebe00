#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

namespace {

// A file of tests/data gone missing makes the tests that read it fail in
// ways of their own (a load refused, a mesh not found); this line, at the
// head of every failed test's output, names it.
void reportMissingTestData()
{
    const std::filesystem::path data = TESSARINE_TEST_DATA;
    std::ifstream sources(data / "SOURCES.md");
    if (!sources) {
        std::cerr << "[test data] " << (data / "SOURCES.md").string() << " is missing: is tests/data whole?\n";
        return;
    }
    const std::regex row(R"(^\| `([^`]+)` \|)");
    std::string line;
    std::smatch match;
    while (std::getline(sources, line)) {
        if (std::regex_search(line, match, row) && !std::filesystem::exists(data / match[1].str()))
            std::cerr << "[test data] missing: " << (data / match[1].str()).string()
                      << " (listed in tests/data/SOURCES.md); the tests that read it fail\n";
    }
}

} // namespace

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

    reportMissingTestData();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder, ignored);
    return result;
}
