#include "rgb_pictures.h"

#include <png.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace tessarine::cli {

std::uint32_t RgbPicture::meanAround(double x, double y, int side) const
{
    const int cx = static_cast<int>(x * width);
    const int cy = static_cast<int>(y * height);
    double sums[3] = {};
    int count = 0;
    for (int py = std::max(0, cy - side / 2); py < std::min(height, cy + side / 2 + 1); ++py) {
        for (int px = std::max(0, cx - side / 2); px < std::min(width, cx + side / 2 + 1); ++px) {
            const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width)
                                    + static_cast<std::size_t>(px)) * 3u;
            for (std::size_t c = 0; c < 3; ++c)
                sums[c] += rgb[at + c];
            ++count;
        }
    }
    if (count == 0)
        return 0;
    const auto channel = [&](int c) { return static_cast<std::uint32_t>(sums[c] / count + 0.5); };
    return channel(0) << 16 | channel(1) << 8 | channel(2);
}

RgbPicture readPng(const std::string& path)
{
    RgbPicture result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return result;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
        return result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb = std::move(pixels);
    return result;
}

std::vector<RgbPicture> decodeVideoFrames(const std::string& path)
{
    std::vector<RgbPicture> frames;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return frames;
    const AVCodec* decoder = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                          : -1;
    AVCodecContext* codec = index >= 0 ? avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    const auto take = [&] {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                          AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
            RgbPicture picture{frame->width, frame->height,
                               std::vector<unsigned char>(static_cast<std::size_t>(frame->width * frame->height * 3))};
            std::uint8_t* planes[1] = {picture.rgb.data()};
            const int strides[1] = {frame->width * 3};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            frames.push_back(std::move(picture));
        }
    };
    if (codec && avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0
        && avcodec_open2(codec, decoder, nullptr) >= 0) {
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                take();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        take();
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

} // namespace tessarine::cli
