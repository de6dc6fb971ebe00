#include "recording/partial_file.h"

#include <stdlib.h>   // Required for: mkstemp()
#include <sys/stat.h> // Required for: fchmod(), umask()
#include <unistd.h>   // Required for: close()

namespace tessarine::recording {

PartialFile::PartialFile(const std::filesystem::path& final)
{
    const std::filesystem::path folder = final.has_parent_path() ? final.parent_path() : ".";
    std::string name = (folder / ("." + final.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
        // mkstemp makes the file private; the video gets what any new file
        // of the user gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        m_path = name;
    }
}

PartialFile::~PartialFile()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove(m_path, ignored);
}

base::Status PartialFile::moveTo(const std::filesystem::path& final)
{
    std::error_code error;
    std::filesystem::rename(m_path, final, error);
    if (error)
        return base::fail(final.string() + ": " + error.message());
    m_path.clear();
    return {};
}

} // namespace tessarine::recording
