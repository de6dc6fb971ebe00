#pragma once
// How the screening of an X file gives up: a refusal raised anywhere in the
// walk or the inflating unwinds to screenXFile, which answers it as the
// file's error. Nothing outside the screening sees it.

#include <string>
#include <utility>

namespace tessarine::engine::xfile {

struct ScreenRefusal {
    std::string reason;
};

[[noreturn]] inline void refuse(std::string reason)
{
    throw ScreenRefusal{std::move(reason)};
}

} // namespace tessarine::engine::xfile
