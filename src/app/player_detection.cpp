#include "app/player_detection.h"

#include "base/files.h"
#include "player/package_format.h"

namespace tessarine::app {

bool hasPackageTail(const std::filesystem::path& path)
{
    const base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(path);
    return file && player::screensaverImageSize(file->size(), player::readerOf(*file)).ok();
}

bool detectPlayerMode(std::string_view programPath)
{
    return !programPath.empty() && hasPackageTail(std::filesystem::path(programPath));
}

} // namespace tessarine::app
