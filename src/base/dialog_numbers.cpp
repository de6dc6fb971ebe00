#include "base/dialog_numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tessarine::base {
namespace {

// The text after leading blanks and one '+', which from_chars does not take.
std::string_view numberStart(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    text.remove_prefix(at);
    if (!text.empty() && text.front() == '+' && (text.size() == 1 || text[1] != '-'))
        text.remove_prefix(1);
    return text;
}

} // namespace

double leadingNumber(std::string_view text)
{
    text = numberStart(text);
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value,
                                                        std::chars_format::general);
    // Neither a number beyond a double ("1e999") nor the words "inf" and
    // "nan" that from_chars also takes are numbers a dialog field means.
    if (read.ec != std::errc{} || !std::isfinite(value))
        return 0.0;
    return value;
}

int leadingWholeNumber(std::string_view text)
{
    text = numberStart(text);
    std::int64_t value = 0;
    bool negative = false;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::int64_t{INT_MAX} + 1)
            value = std::int64_t{INT_MAX} + 1; // held, so a long run of digits cannot overflow
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace tessarine::base
