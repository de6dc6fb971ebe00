/*
 * Formats FFmpeg codes in a local buffer; unknown ones still get a generic text.
 */
#include "recording/av_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tessarine::recording {

std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace tessarine::recording
