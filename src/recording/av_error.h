#pragma once
// FFmpeg's error codes as the text it has for them.

#include <string>

namespace tessarine::recording {

std::string averror(int code);

} // namespace tessarine::recording
