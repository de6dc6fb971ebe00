#include "generated_jpegs.h"

#include <cstdio> // Required for: FILE, which jpeglib.h uses without including
#include <cstdlib>
#include <jpeglib.h>

namespace tessarine::engine::image::test {
namespace {

constexpr std::uint32_t width = 96;
constexpr std::uint32_t height = 64;

std::uint8_t ramp(std::uint32_t at, std::uint32_t length)
{
    return static_cast<std::uint8_t>(at * 255u / (length - 1));
}

std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

// The samples of one row as libjpeg takes them, and the pixel each shows.
// CMYK is written as Adobe's programs write it, inverted (255 is no ink),
// so that a colour is its ink strength times the black's.
void fillRow(JpegKind kind, std::uint32_t y, std::vector<JSAMPLE>& row, std::uint32_t* shown)
{
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t across = ramp(x, width);
        const std::uint8_t down = ramp(y, height);
        switch (kind) {
        case JpegKind::Gray: {
            const auto grey = static_cast<std::uint8_t>((across + down) / 2);
            row[x] = grey;
            shown[x] = rgba(grey, grey, grey);
            break;
        }
        case JpegKind::AdobeCmyk: {
            const std::uint8_t c = across;
            const std::uint8_t m = down;
            const std::uint8_t yellow = 160;
            const auto k = static_cast<std::uint8_t>(255 - down / 4);
            JSAMPLE* inks = &row[std::size_t{x} * 4];
            inks[0] = c;
            inks[1] = m;
            inks[2] = yellow;
            inks[3] = k;
            shown[x] = rgba(c * k / 255u, m * k / 255u, yellow * k / 255u);
            break;
        }
        case JpegKind::Progressive: {
            JSAMPLE* rgb = &row[std::size_t{x} * 3];
            rgb[0] = across;
            rgb[1] = down;
            rgb[2] = 128;
            shown[x] = rgba(across, down, 128);
            break;
        }
        }
    }
}

} // namespace

GeneratedJpeg generateJpeg(JpegKind kind)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = width;
    info.image_height = height;
    info.input_components = kind == JpegKind::Gray ? 1 : kind == JpegKind::AdobeCmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Gray ? JCS_GRAYSCALE : kind == JpegKind::AdobeCmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);

    GeneratedJpeg picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(std::size_t{width} * height);
    std::vector<JSAMPLE> row(std::size_t{width} * static_cast<std::size_t>(info.input_components));
    for (std::uint32_t y = 0; y < height; ++y) {
        fillRow(kind, y, row, &picture.pixels[std::size_t{y} * width]);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    picture.bytes.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return picture;
}

} // namespace tessarine::engine::image::test
