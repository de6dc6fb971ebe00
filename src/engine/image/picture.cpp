#include "engine/image/picture.h"

#include "base/files.h"
#include "engine/image/bmp_decoder.h"
#include "engine/image/jpeg_decoder.h"

namespace tessarine::engine::image {

base::Result<Picture> decodePicture(base::ByteView bytes)
{
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return decodeBmp(bytes);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return decodeJpeg(bytes);
    return base::fail("neither a BMP nor a JPEG picture");
}

base::Result<Picture> loadPicture(const std::string& path)
{
    auto bytes = base::readWholeFile(path, maxPictureFileBytes);
    if (!bytes)
        return bytes.error();
    return decodePicture(*bytes);
}

} // namespace tessarine::engine::image
