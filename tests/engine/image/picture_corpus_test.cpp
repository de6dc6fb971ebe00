// The real pictures of tests/data: the bmpsuite set (g good, q
// questionable, b bad) and JPEGs from several encoders. Expected pixels and
// whole-picture checksums were written down once from ImageMagick's decoding
// (FNV-1a 64 over the R, G, B, A bytes, rows from the top).

#include "engine/image/picture.h"
#include "generated_jpegs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <filesystem>
#include <set>
#include <string>

namespace tessarine::engine::image {
namespace {

std::string corpusPath(const char* file) { return std::string(TESSARINE_CORPUS) + "/" + file; }

std::uint64_t checksum(const Picture& picture)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t pixel : picture.pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

struct Probe {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t pixel; // 0xAABBGGRR
};

struct DecodeCase {
    const char* name;
    const char* file;
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t checksum; // 0: not compared (JPEG: decoders may differ in the last bit)
    std::array<Probe, 4> probes;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// Every channel of `actual` within `tolerance` of `expected`.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// clang-format off
const DecodeCase decodeCases[] = {
    {"pal1", "bmp/g/pal1.bmp", 127, 64, 0x5B87DCABE9E9F525ull, {{{0, 0, 0xFFFFFFFFu}, {42, 16, 0xFFFFFFFFu}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF000000u}}}},
    {"pal1bg", "bmp/g/pal1bg.bmp", 127, 64, 0x090160B8F8E7ECE5ull, {{{0, 0, 0xFF40FF40u}, {42, 16, 0xFF40FF40u}, {63, 32, 0xFF40FF40u}, {126, 63, 0xFFFF4040u}}}},
    {"pal1wb", "bmp/g/pal1wb.bmp", 127, 64, 0x5B87DCABE9E9F525ull, {{{0, 0, 0xFFFFFFFFu}, {42, 16, 0xFFFFFFFFu}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF000000u}}}},
    {"pal4", "bmp/g/pal4.bmp", 127, 64, 0xAD00074ACBB458DDull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF00FF00u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF000000u}}}},
    {"pal4rle", "bmp/g/pal4rle.bmp", 127, 64, 0xAD00074ACBB458DDull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF00FF00u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF000000u}}}},
    {"pal8_0", "bmp/g/pal8-0.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8", "bmp/g/pal8.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8nonsquare", "bmp/g/pal8nonsquare.bmp", 127, 32, 0x3D7BC072AEB775ECull, {{{0, 0, 0xFF0000FFu}, {42, 8, 0xFF66D566u}, {63, 16, 0xFFFFFFFFu}, {126, 31, 0xFF665566u}}}},
    {"pal8os2", "bmp/g/pal8os2.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8rle", "bmp/g/pal8rle.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8topdown", "bmp/g/pal8topdown.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8v4", "bmp/g/pal8v4.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8v5", "bmp/g/pal8v5.bmp", 127, 64, 0xB6A8550B3D91A208ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF66D566u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF665566u}}}},
    {"pal8w124", "bmp/g/pal8w124.bmp", 124, 61, 0xBB0CFD2BB6CFDE89ull, {{{0, 0, 0xFF0000FFu}, {41, 15, 0xFF33D533u}, {62, 30, 0xFFFFFFFFu}, {123, 60, 0xFF665533u}}}},
    {"pal8w125", "bmp/g/pal8w125.bmp", 125, 62, 0xB88DA87005D4FD97ull, {{{0, 0, 0xFF0000FFu}, {41, 15, 0xFF33D533u}, {62, 31, 0xFFFFFFFFu}, {124, 61, 0xFF665566u}}}},
    {"pal8w126", "bmp/g/pal8w126.bmp", 126, 63, 0xC0875CABF32AEAC1ull, {{{0, 0, 0xFF0000FFu}, {42, 15, 0xFF33AA33u}, {63, 31, 0xFFFFFFFFu}, {125, 62, 0xFF665533u}}}},
    {"rgb16_565", "bmp/g/rgb16-565.bmp", 127, 64, 0x7BD825386097A45Aull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BE52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7B6163u}}}},
    {"rgb16_565pal", "bmp/g/rgb16-565pal.bmp", 127, 64, 0x7BD825386097A45Aull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BE52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7B6163u}}}},
    {"rgb16", "bmp/g/rgb16.bmp", 127, 64, 0xDFC37635C4AEA7E4ull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BD52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7B6363u}}}},
    {"rgb24", "bmp/g/rgb24.bmp", 127, 64, 0xA9A2B59C29065CCBull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BE52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7E6060u}}}},
    {"rgb24pal", "bmp/g/rgb24pal.bmp", 127, 64, 0xA9A2B59C29065CCBull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BE52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7E6060u}}}},
    {"rgb32", "bmp/g/rgb32.bmp", 127, 64, 0xA9A2B59C29065CCBull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BE52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7E6060u}}}},
    {"rgb32bf", "bmp/g/rgb32bf.bmp", 127, 64, 0xA9A2B59C29065CCBull, {{{0, 0, 0xFF0000FFu}, {42, 16, 0xFF52BE52u}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7E6060u}}}},
    {"shira_bird8", "bmp/extra/shira_bird8.bmp", 192, 144, 0x3A823684E670E6CCull, {{{0, 0, 0xFF7E8692u}, {64, 36, 0xFF363843u}, {96, 72, 0xFF3C3E40u}, {191, 143, 0xFF525775u}}}},
    {"rgba32", "bmp/q/rgba32.bmp", 127, 64, 0x3DE9AE486F2D6F55ull, {{{0, 0, 0xFF0000FFu}, {63, 32, 0x000000FFu}, {126, 63, 0xFF7E6060u}, {10, 40, 0xFF52525Du}}}},
    {"engineflare1", "jpg/engineflare1.jpg", 128, 128, 0, {{{0, 0, 0xFF070707u}, {42, 32, 0xFF1F2364u}, {64, 64, 0xFFF8F4F9u}, {127, 127, 0xFF070707u}}}},
    {"testimgari", "jpg/testimgari.jpg", 227, 149, 0, {{{0, 0, 0xFF2D2F30u}, {75, 37, 0xFF32385Du}, {113, 74, 0xFF342DF2u}, {226, 148, 0xFF272F28u}}}},
    {"testimgint", "jpg/testimgint.jpg", 227, 149, 0, {{{0, 0, 0xFF2D2F30u}, {75, 37, 0xFF32385Du}, {113, 74, 0xFF342DF2u}, {226, 148, 0xFF272F28u}}}},
    {"testorig", "jpg/testorig.jpg", 227, 149, 0, {{{0, 0, 0xFF2D2F30u}, {75, 37, 0xFF30385Du}, {113, 74, 0xFF342DF4u}, {226, 148, 0xFF262E27u}}}},
    {"wood", "jpg/wood.jpg", 512, 512, 0, {{{0, 0, 0xFF5C85CAu}, {170, 128, 0xFF537EB7u}, {256, 256, 0xFF5C85CAu}, {511, 511, 0xFF3B6A9Du}}}},
    // Questionable files where ImageMagick is the one that is off: a 2-bit
    // palette, a 1-entry palette (every index 0), and bit fields of 2/3/1,
    // 4/4/4/4 and 11/11/10 bits, where full fields must give 255 (values
    // from our decoding, checked by eye).
    {"pal2", "bmp/q/pal2.bmp", 127, 64, 0, {{{0, 0, 0xFFAAAAAAu}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF555555u}, {100, 10, 0xFFAAAAAAu}}}},
    {"pal1p1", "bmp/q/pal1p1.bmp", 127, 64, 0, {{{0, 0, 0xFFFF4040u}, {63, 32, 0xFFFF4040u}, {126, 63, 0xFFFF4040u}, {100, 10, 0xFFFF4040u}}}},
    {"rgb16_231", "bmp/q/rgb16-231.bmp", 127, 64, 0, {{{0, 0, 0xFF0000FFu}, {28, 0, 0xFFFFFFFFu}, {126, 63, 0xFF004955u}, {100, 10, 0xFFFF92AAu}}}},
    {"rgba16_4444", "bmp/q/rgba16-4444.bmp", 127, 64, 0, {{{0, 0, 0xFF0000FFu}, {30, 0, 0xFFFFFFFFu}, {27, 33, 0x110000FFu}, {126, 63, 0xFF776666u}}}},
    {"rgb32_111110", "bmp/q/rgb32-111110.bmp", 127, 64, 0, {{{0, 0, 0xFF0000FFu}, {63, 32, 0xFFFFFFFFu}, {126, 63, 0xFF7E6060u}, {10, 40, 0xFF52525Du}}}},
};
// clang-format on

class PictureDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PictureDecodes, MatchesReferencePixels)
{
    const DecodeCase& c = GetParam();
    const auto picture = loadPicture(corpusPath(c.file));
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_EQ(picture->width, c.width);
    ASSERT_EQ(picture->height, c.height);
    ASSERT_EQ(picture->pixels.size(), std::size_t{c.width} * c.height);
    if (c.checksum != 0) {
        EXPECT_EQ(checksum(*picture), c.checksum);
    }
    const int tolerance = std::string(c.file).ends_with(".jpg") ? 2 : 0;
    for (const Probe& probe : c.probes)
        EXPECT_TRUE(near(picture->pixel(probe.x, probe.y), probe.pixel, tolerance)) << "at " << probe.x << "," << probe.y;
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictureDecodes, ::testing::ValuesIn(decodeCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Grey, Adobe CMYK (inverted inks) and progressive pictures from libjpeg's
// own encoder; a progressive file cut before its last scan still gives the
// whole picture, a little coarser.
struct GeneratedCase {
    const char* name;
    test::JpegKind kind;
    bool withoutLastScan; // the file cut where its last scan begins
    int tolerance;        // per channel
};

std::size_t lastScanStart(const base::Bytes& bytes)
{
    for (std::size_t i = bytes.size() - 1; i-- > 0;)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            return i;
    return bytes.size();
}

void PrintTo(const GeneratedCase& c, std::ostream* out) { *out << c.name; }

class GeneratedPictureDecodes : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedPictureDecodes, ShowsWhatWasEncoded)
{
    const GeneratedCase& c = GetParam();
    const test::GeneratedJpeg jpeg = test::generateJpeg(c.kind);
    const std::size_t kept = c.withoutLastScan ? lastScanStart(jpeg.bytes) : jpeg.bytes.size();
    if (c.withoutLastScan) {
        ASSERT_LT(kept, jpeg.bytes.size());
    }
    const auto picture = decodePicture(base::ByteView(jpeg.bytes).first(kept));
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_EQ(picture->width, jpeg.width);
    ASSERT_EQ(picture->height, jpeg.height);
    int wrong = 0;
    for (std::uint32_t y = 0; y < jpeg.height; ++y) {
        for (std::uint32_t x = 0; x < jpeg.width; ++x) {
            const auto result = near(picture->pixel(x, y), jpeg.pixels[std::size_t{y} * jpeg.width + x], c.tolerance);
            if (!result && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << result.message();
        }
    }
    EXPECT_EQ(wrong, 0);
}

const GeneratedCase generatedCases[] = {
    {"gray", test::JpegKind::Gray, false, 3},
    {"adobe_cmyk", test::JpegKind::AdobeCmyk, false, 6},
    {"progressive", test::JpegKind::Progressive, false, 4},
    {"progressive_cut", test::JpegKind::Progressive, true, 12},
};

INSTANTIATE_TEST_SUITE_P(Encoded, GeneratedPictureDecodes, ::testing::ValuesIn(generatedCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Other encodings of a picture above, which must decode to the very same
// pixels. The three bad files among them are bad only in fields a picture
// does not need (file size, density).
struct SameCase {
    const char* name;
    const char* file;
    const char* sameAs;
};

void PrintTo(const SameCase& c, std::ostream* out) { *out << c.name; }

const SameCase sameCases[] = {
    {"pal8offs", "bmp/q/pal8offs.bmp", "bmp/g/pal8.bmp"},
    {"pal8os2v2", "bmp/q/pal8os2v2.bmp", "bmp/g/pal8.bmp"},
    {"pal8os2v2_16", "bmp/q/pal8os2v2-16.bmp", "bmp/g/pal8.bmp"},
    {"pal8oversizepal", "bmp/q/pal8oversizepal.bmp", "bmp/g/pal8.bmp"},
    {"rgba32abf", "bmp/q/rgba32abf.bmp", "bmp/q/rgba32.bmp"},
    // A plain 32-bit pixel's fourth byte is padding, not alpha.
    {"rgb32fakealpha", "bmp/q/rgb32fakealpha.bmp", "bmp/g/rgb24.bmp"},
    {"baddens1", "bmp/b/baddens1.bmp", "bmp/g/pal1.bmp"},
    {"baddens2", "bmp/b/baddens2.bmp", "bmp/g/pal1.bmp"},
    {"badfilesize", "bmp/b/badfilesize.bmp", "bmp/g/pal1.bmp"},
};

class PictureSameAs : public ::testing::TestWithParam<SameCase> {};

TEST_P(PictureSameAs, DecodesToTheSamePixels)
{
    const auto picture = loadPicture(corpusPath(GetParam().file));
    const auto reference = loadPicture(corpusPath(GetParam().sameAs));
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_TRUE(reference) << reference.error().message;
    EXPECT_EQ(picture->width, reference->width);
    EXPECT_EQ(picture->height, reference->height);
    EXPECT_TRUE(picture->pixels == reference->pixels);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictureSameAs, ::testing::ValuesIn(sameCases),
                         [](const auto& row) { return std::string(row.param.name); });

// RLE files that skip pixels with deltas: every pixel is the plain file's
// or transparent black, and some are skipped.
TEST(PictureCorpus, RleSkippedPixelsAreTransparentBlack)
{
    for (const auto& [file, plain] : {std::pair{"bmp/q/pal8rletrns.bmp", "bmp/g/pal8.bmp"},
                                      std::pair{"bmp/q/pal4rletrns.bmp", "bmp/g/pal4.bmp"}}) {
        const auto picture = loadPicture(corpusPath(file));
        const auto reference = loadPicture(corpusPath(plain));
        ASSERT_TRUE(picture) << file << ": " << picture.error().message;
        ASSERT_TRUE(reference);
        ASSERT_EQ(picture->pixels.size(), reference->pixels.size());
        std::size_t skipped = 0;
        for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
            if (picture->pixels[i] == 0)
                ++skipped;
            else
                ASSERT_EQ(picture->pixels[i], reference->pixels[i]) << file << " pixel " << i;
        }
        EXPECT_GT(skipped, 100u) << file;
    }
}

struct RefusedCase {
    const char* name;
    const char* file;
    const char* reason; // part of the failure's text
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

const RefusedCase refusedCases[] = {
    {"badbitcount", "bmp/b/badbitcount.bmp", "unsupported bit count 30000"},
    {"badbitssize", "bmp/b/badbitssize.bmp", "image size 2129587950 runs past the end"},
    {"badheadersize", "bmp/b/badheadersize.bmp", "unknown info header size 66"},
    {"badpalettesize", "bmp/b/badpalettesize.bmp", "palette of 305402420 colours runs past the end"},
    {"badplanes", "bmp/b/badplanes.bmp", "planes must be 1"},
    {"badrle", "bmp/b/badrle.bmp", "RLE run passes the end of a row"},
    {"badwidth", "bmp/b/badwidth.bmp", "bad size -127x64"},
    {"pal8badindex", "bmp/b/pal8badindex.bmp", "past a palette of 101"},
    {"reallybig", "bmp/b/reallybig.bmp", "too large: 3000000x2000000"},
    {"rletopdown", "bmp/b/rletopdown.bmp", "RLE pictures are stored bottom-up"},
    {"shortfile", "bmp/b/shortfile.bmp", "runs past the end of the file"},
    // Printer-only compressions that the system's bitmap loader refuses too.
    {"rgb24jpeg", "bmp/q/rgb24jpeg.bmp", "embedded JPEG data"},
    {"rgb24png", "bmp/q/rgb24png.bmp", "embedded PNG data"},
    // 12 bits a sample needs a libjpeg built for them.
    {"monkey12", "jpg/monkey12.jpg", "precision 12"},
};

class PictureRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PictureRefused, FailsWithItsReason)
{
    const auto picture = loadPicture(corpusPath(GetParam().file));
    ASSERT_FALSE(picture);
    EXPECT_NE(picture.error().message.find(GetParam().reason), std::string::npos) << picture.error().message;
}

INSTANTIATE_TEST_SUITE_P(Corpus, PictureRefused, ::testing::ValuesIn(refusedCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A file added to the corpus must get its row in one of the tables.
TEST(PictureCorpus, EveryFileHasAnExpectation)
{
    std::set<std::string> known;
    for (const auto& c : decodeCases)
        known.insert(c.file);
    for (const auto& c : sameCases)
        known.insert(c.file);
    for (const auto& c : refusedCases)
        known.insert(c.file);
    known.insert("bmp/q/pal8rletrns.bmp");
    known.insert("bmp/q/pal4rletrns.bmp");
    for (const char* folder : {"bmp/b", "bmp/g", "bmp/q", "bmp/extra", "jpg"}) {
        for (const auto& entry : std::filesystem::directory_iterator(corpusPath(folder))) {
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            EXPECT_TRUE(known.contains(file)) << file;
        }
    }
}

} // namespace
} // namespace tessarine::engine::image
