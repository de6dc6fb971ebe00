// JPEG failures: cut files, claimed sizes, endless scans, and the way
// pictures are told apart by their content.

#include "engine/image/picture.h"
#include "generated_jpegs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tessarine::engine::image {
namespace {

using base::Bytes;

Bytes readCorpus(const char* file)
{
    std::ifstream in(std::string(TESSARINE_CORPUS) + "/" + file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Offset of the first segment with marker `code`, walking the segments from
// the start (a byte search would stop inside an embedded Exif thumbnail).
std::size_t findSegment(const Bytes& bytes, std::uint8_t code)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        if (bytes[at + 1] == code)
            return at;
        at += 2 + (std::size_t{bytes[at + 2]} << 8) + bytes[at + 3];
    }
    return bytes.size();
}

std::size_t findLastMarker(const Bytes& bytes, std::uint8_t code)
{
    for (std::size_t i = bytes.size() - 1; i-- > 0;)
        if (bytes[i] == 0xFF && bytes[i + 1] == code)
            return i;
    return bytes.size();
}

// Cut before the first scan's header there is no picture; cut anywhere
// after that header the picture decodes whole in size, what is missing
// filled in. Inside the header libjpeg reads its stand-in end marker as
// header bytes and either refuses or goes on; both are fine, a crash is not.
TEST(JpegTruncation, FailsBeforeTheScanAndDecodesPartlyAfter)
{
    const std::pair<const char*, Bytes> pictures[] = {{"jpg/testorig.jpg", readCorpus("jpg/testorig.jpg")},
                                                      {"jpg/wood.jpg", readCorpus("jpg/wood.jpg")},
                                                      {"Adobe CMYK", test::generateJpeg(test::JpegKind::AdobeCmyk).bytes}};
    for (const auto& [file, whole] : pictures) {
        ASSERT_FALSE(whole.empty()) << file;
        const auto full = decodePicture(whole);
        ASSERT_TRUE(full) << file;
        const std::size_t firstScan = findSegment(whole, 0xDA);
        ASSERT_LT(firstScan + 4, whole.size()) << file;
        const std::size_t scanData = firstScan + 2 + (std::size_t{whole[firstScan + 2]} << 8) + whole[firstScan + 3];
        const std::size_t step = whole.size() / 97 + 1;
        for (std::size_t length = 2; length < whole.size(); length += (length < scanData + 16 ? 1 : step)) {
            const auto picture = decodePicture(base::ByteView(whole).first(length));
            if (length <= firstScan + 4) {
                ASSERT_FALSE(picture) << file << " cut at " << length;
            } else if (length >= scanData) {
                ASSERT_TRUE(picture) << file << " cut at " << length << ": " << picture.error().message;
                EXPECT_EQ(picture->width, full->width);
                EXPECT_EQ(picture->height, full->height);
            }
        }
    }
}

// The frame header claims 60000 × 60000 (3.6 G pixels): refused on the
// header alone.
TEST(JpegLimits, RefusesHugeClaimedSizes)
{
    Bytes bytes = readCorpus("jpg/testorig.jpg");
    const std::size_t frame = findSegment(bytes, 0xC0);
    ASSERT_LT(frame + 9, bytes.size());
    for (const std::size_t at : {frame + 5, frame + 7}) { // height, then width, big-endian
        bytes[at] = 60000 >> 8;
        bytes[at + 1] = 60000 & 0xFF;
    }
    const auto picture = decodePicture(bytes);
    ASSERT_FALSE(picture);
    EXPECT_NE(picture.error().message.find("too large: 60000x60000"), std::string::npos) << picture.error().message;
}

// A progressive file whose last scan repeats 600 times: libjpeg only warns
// about the odd progression, and would run every scan over the picture.
TEST(JpegLimits, StopsAfterTooManyScans)
{
    const Bytes wood = readCorpus("jpg/wood.jpg");
    const std::size_t lastScan = findLastMarker(wood, 0xDA);
    const std::size_t end = findLastMarker(wood, 0xD9);
    ASSERT_LT(lastScan, end);
    Bytes bytes(wood.begin(), wood.begin() + static_cast<std::ptrdiff_t>(end));
    for (int i = 0; i < 600; ++i)
        bytes.insert(bytes.end(), wood.begin() + static_cast<std::ptrdiff_t>(lastScan), wood.begin() + static_cast<std::ptrdiff_t>(end));
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    const auto picture = decodePicture(bytes);
    ASSERT_FALSE(picture);
    EXPECT_NE(picture.error().message.find("more than 500 scans"), std::string::npos) << picture.error().message;
}

struct KindCase {
    const char* name;
    Bytes bytes;
    const char* reason;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

const KindCase kindCases[] = {
    {"empty", {}, "neither a BMP nor a JPEG"},
    {"png_signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "neither a BMP nor a JPEG"},
    {"bm_alone", {'B', 'M'}, "BMP: file too short"},
    {"soi_alone", {0xFF, 0xD8}, "JPEG: "},
    {"soi_then_garbage", {0xFF, 0xD8, 0x00, 0x01, 0x02, 0x03}, "JPEG: "},
};

class PictureKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(PictureKind, IsToldByContent)
{
    const auto picture = decodePicture(GetParam().bytes);
    ASSERT_FALSE(picture);
    EXPECT_EQ(picture.error().message.rfind(GetParam().reason, 0), 0u) << picture.error().message;
}

INSTANTIATE_TEST_SUITE_P(Picture, PictureKind, ::testing::ValuesIn(kindCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LoadPicture, NamesAMissingFile)
{
    const std::string path = std::string(TESSARINE_CORPUS) + "/jpg/no-such-picture.jpg";
    const auto picture = loadPicture(path);
    ASSERT_FALSE(picture);
    EXPECT_NE(picture.error().message.find(path), std::string::npos) << picture.error().message;
}

} // namespace
} // namespace tessarine::engine::image
