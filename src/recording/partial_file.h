#pragma once
// A file written under a hidden temporary name beside the one chosen and
// renamed into place only once whole: on every other way out it is
// removed, so a failed or cancelled write leaves nothing under the name,
// and what stood there before stays.

#include "base/result.h"

#include <filesystem>
#include <string>

namespace tessarine::recording {

class PartialFile {
public:
    // path() is empty when no file could be made beside `final`.
    explicit PartialFile(const std::filesystem::path& final);
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile();

    const std::string& path() const { return m_path; }
    base::Status moveTo(const std::filesystem::path& final);

private:
    std::string m_path;
};

} // namespace tessarine::recording
