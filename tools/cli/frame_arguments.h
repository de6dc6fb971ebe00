#pragma once
// The arguments bench and record share.

namespace tessarine::cli {

// "WxH" within what a headless context draws.
bool parseFrameSize(const char* text, int& width, int& height);
// A whole number from `low` to `high`.
bool parseCount(const char* text, long low, long high, long& value);

} // namespace tessarine::cli
