/*
 * Runs a table of field texts through leadingNumber() and leadingWholeNumber(), which read the
 * number a text starts with, ignore what follows it and give 0 where there is none.
 */
#include "base/dialog_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tessarine::base {
namespace {

struct NumberCase {
    std::string name;
    std::string text;
    double number;
    int whole;
};

class DialogNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(DialogNumbers, ReadTheNumberTheTextStartsWith)
{
    const NumberCase& row = GetParam();
    EXPECT_DOUBLE_EQ(leadingNumber(row.text), row.number);
    EXPECT_EQ(leadingWholeNumber(row.text), row.whole);
}

// The whole number is read from the text, not cut from the double: "1.5e2" is 150.0 but stops at
// the point as 1, and "1e999" is too large for a double, giving 0.0, yet reads as 1. Past the
// range of int it is held at INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P(Fields, DialogNumbers, testing::Values(
    NumberCase{"Plain", "45", 45.0, 45},
    NumberCase{"Fraction", "0.785", 0.785, 0},
    NumberCase{"Negative", "-1.5", -1.5, -1},
    NumberCase{"PlusSign", "+2", 2.0, 2},
    NumberCase{"LeadingBlanks", "  12", 12.0, 12},
    NumberCase{"TrailingText", "12ab", 12.0, 12},
    NumberCase{"Exponent", "1.5e2", 150.0, 1},
    NumberCase{"Empty", "", 0.0, 0},
    NumberCase{"Words", "abc", 0.0, 0},
    NumberCase{"LoneSign", "-", 0.0, 0},
    NumberCase{"InfinityIsNoNumber", "inf", 0.0, 0},
    NumberCase{"NanIsNoNumber", "nan", 0.0, 0},
    NumberCase{"BeyondADouble", "1e999", 0.0, 1},
    NumberCase{"DecimalCommaStops", "1,5", 1.0, 1},
    NumberCase{"WholeBeyondInt", "99999999999", 99999999999.0, INT_MAX},
    NumberCase{"WholeBelowInt", "-99999999999", -99999999999.0, INT_MIN}),
    [](const testing::TestParamInfo<NumberCase>& row) { return row.param.name; });

} // namespace
} // namespace tessarine::base
