#pragma once
// Reading the numbers that the user types into the program's dialogs. The
// fields take whatever text the user leaves there; the program reads the
// number the text starts with and takes text that is no number as 0, the
// way the original dialogs read their fields.

#include <string_view>

namespace tessarine::base {

// A decimal number with optional leading blanks, sign, fraction and
// exponent ("  -1.5e2x" -> -150); 0 when the text does not start with one.
// Always '.' as the decimal point, whatever the locale. Text beyond the
// range of a double ("1e999") counts as no number.
double leadingNumber(std::string_view text);

// The same for a whole number: the digits the text starts with, optionally
// signed ("12ab" -> 12, "1.9" -> 1); 0 when none, and values beyond the
// int range are held at its ends.
int leadingWholeNumber(std::string_view text);

} // namespace tessarine::base
