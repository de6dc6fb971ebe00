#pragma once
// A private folder for one test under the test's temporary folder, removed
// with everything in it, and the small file helpers the tests use around it.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::support {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder as the program passes folders around: with its trailing '/'.
    std::string folder() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return folder() + name; }

private:
    std::filesystem::path m_path;
};

// Writes the whole file, making the folders on its way; a failed write
// fails the test.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeFile(const std::filesystem::path& path, std::string_view text);

// The whole file; none when it cannot be read.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
std::vector<std::uint8_t> bytesOf(std::string_view text);

// The names of the entries right in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// Every entry under a folder, as paths relative to it; none when it is missing.
std::set<std::string> entriesUnder(const std::filesystem::path& folder);

} // namespace tessarine::support
