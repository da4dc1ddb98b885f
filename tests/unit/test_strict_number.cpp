/*
 * Table-driven tests for parseWholeNumber and parseDecimal. Each case gives a text and the
 * expected optional result, where nullopt means the text is refused. Whole-number cases also carry
 * a WholeNumberForm and an inclusive range. Each decimal case is read twice, once with a stored
 * form and once with a typed form, and compared bit for bit, including the sign of zero. The cases
 * run through gtest's ValuesIn, named after each case's name field.
 */
#include "common/StrictNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using namespace brux;

namespace
{
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

// The forms the readers of outside text use.
constexpr WholeNumberForm kDigitsOnly {};
// Minus allowed and leading zeros refused, so only the number's own spelling passes: "012", "00"
// and "-0" are all refused.
constexpr WholeNumberForm kOwnSpelling { .minus = true, .leadingZeros = false };
// Leading zeros stay allowed, so "-007" reads as -7 and "-0" as 0.
constexpr WholeNumberForm kSigned { .minus = true };
// Both signs and at most 11 characters: "+9999999999" has 11 and is read, while "999999999999" has
// 12 and is refused even though it is in range.
constexpr WholeNumberForm kTyped { .minus = true, .plus = true, .maxChars = 11 };
// Three characters at most: "0005" is refused although its value 5 lies in 0..5, while "005" is
// accepted.
constexpr WholeNumberForm kShort { .maxChars = 3 };

struct WholeCase
{
    const char* name;
    std::string text;
    WholeNumberForm form;
    // Inclusive bounds: "rangeEnds" reads 100 with both bounds at 100.
    std::int64_t lo, hi;
    std::optional<std::int64_t> expected;
};

// Makes gtest print the case name in failure messages instead of the struct's bytes.
void PrintTo (const WholeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WholeNumbers : public testing::TestWithParam<WholeCase>
{
};

TEST_P (WholeNumbers, ReadOnlyWhatTheFormAllows)
{
    const auto& c = GetParam();
    EXPECT_EQ (parseWholeNumber (c.text, c.lo, c.hi, c.form), c.expected) << "\"" << c.text << "\"";
}

const WholeCase kWholeCases[] {
    // Plain digits.
    { "zero", "0", kDigitsOnly, 0, 9, 0 },
    { "digits", "42", kDigitsOnly, 0, 100, 42 },
    { "leadingZeros", "007", kDigitsOnly, 0, 100, 7 },
    { "manyLeadingZeros", "00000000000000000000000000042", kDigitsOnly, 0, 100, 42 },
    { "rangeEnds", "100", kDigitsOnly, 100, 100, 100 },
    { "belowRange", "99", kDigitsOnly, 100, 200, std::nullopt },
    { "aboveRange", "201", kDigitsOnly, 100, 200, std::nullopt },
    { "empty", "", kDigitsOnly, 0, 9, std::nullopt },
    { "minusNotAllowed", "-1", kDigitsOnly, -5, 5, std::nullopt },
    { "plusNotAllowed", "+1", kDigitsOnly, 0, 5, std::nullopt },
    { "loneMinus", "-", kSigned, -5, 5, std::nullopt },
    { "lonePlus", "+", kTyped, -5, 5, std::nullopt },
    { "doubleSign", "--1", kSigned, -5, 5, std::nullopt },
    { "signAfterDigits", "1-", kSigned, -5, 5, std::nullopt },
    { "leadingBlank", " 1", kDigitsOnly, 0, 5, std::nullopt },
    { "trailingBlank", "1 ", kDigitsOnly, 0, 5, std::nullopt },
    { "tab", "1\t", kDigitsOnly, 0, 5, std::nullopt },
    { "innerBlank", "1 2", kDigitsOnly, 0, 99, std::nullopt },
    { "hexadecimal", "0x10", kDigitsOnly, 0, 99, std::nullopt },
    { "fraction", "2.0", kDigitsOnly, 0, 9, std::nullopt },
    { "exponent", "1e2", kDigitsOnly, 0, 999, std::nullopt },
    { "separator", "1'000", kDigitsOnly, 0, 9999, std::nullopt },
    { "comma", "1,5", kDigitsOnly, 0, 99, std::nullopt },
    { "zeroByte",
      std::string ("1\0"
                   "2",
                   3),
      kDigitsOnly, 0, 99, std::nullopt },
    { "nonAsciiDigit", "\xd9\xa1", kDigitsOnly, 0, 9, std::nullopt },
    // The 64-bit edges, and beyond them.
    { "largest", "9223372036854775807", kSigned, kMin, kMax, kMax },
    { "pastLargest", "9223372036854775808", kSigned, kMin, kMax, std::nullopt },
    { "smallest", "-9223372036854775808", kSigned, kMin, kMax, kMin },
    { "pastSmallest", "-9223372036854775809", kSigned, kMin, kMax, std::nullopt },
    { "farPast", "123456789012345678901234567890", kSigned, kMin, kMax, std::nullopt },
    // The number's own spelling only.
    { "ownSpelling", "-12", kOwnSpelling, -99, 99, -12 },
    { "ownZero", "0", kOwnSpelling, -9, 9, 0 },
    { "ownRejectsLeadingZero", "012", kOwnSpelling, 0, 99, std::nullopt },
    { "ownRejectsDoubleZero", "00", kOwnSpelling, 0, 99, std::nullopt },
    { "ownRejectsMinusZero", "-0", kOwnSpelling, -9, 9, std::nullopt },
    { "ownRejectsPlus", "+5", kOwnSpelling, 0, 9, std::nullopt },
    { "signedTakesMinusZero", "-0", kSigned, -9, 9, 0 },
    { "signedTakesMinusLeadingZeros", "-007", kSigned, -9, 9, -7 },
    // Typed on a command line: both signs, at most 11 characters.
    { "typedPlus", "+42", kTyped, kMin, kMax, 42 },
    { "typedMinus", "-42", kTyped, kMin, kMax, -42 },
    { "typedEleven", "+9999999999", kTyped, kMin, kMax, 9999999999 },
    { "typedTwelve", "999999999999", kTyped, kMin, kMax, std::nullopt },
    // A short field: the length counts before the range.
    { "shortField", "005", kShort, 0, 5, 5 },
    { "shortTooLong", "0005", kShort, 0, 5, std::nullopt },
};

// Turns any character that is not a letter or digit into '_' so the name is a valid test name; the
// current names pass through unchanged.
INSTANTIATE_TEST_SUITE_P (StrictNumber, WholeNumbers, testing::ValuesIn (kWholeCases),
                          [] (const testing::TestParamInfo<WholeCase>& info)
                          {
                              std::string name = info.param.name;
                              for (auto& c : name)
                                  if (! std::isalnum (static_cast<unsigned char> (c)))
                                      c = '_';
                              return name;
                          });

constexpr DecimalForm kStored {};
// Allows a leading plus and refuses underflow: "1e-310" is read with kStored but refused here, and
// "1e-400" is refused by both forms.
constexpr DecimalForm kPerson { .plus = true, .underflow = Underflow::refused };

struct DecimalCase
{
    const char* name;
    std::string text;
    // nullopt means this form must refuse the text.
    std::optional<double> stored; // read with kStored
    std::optional<double> typed;  // read with kPerson
};

void PrintTo (const DecimalCase& c, std::ostream* out)
{
    *out << c.name;
}

class Decimals : public testing::TestWithParam<DecimalCase>
{
};

// Both forms compared bit for bit: "-0" must stay negative zero, and a
// rounding difference in the last place is a fault.
void expectSame (const std::optional<double>& got, const std::optional<double>& expected, const std::string& text)
{
    // ASSERT stops the check before *got or *expected is used when only one of them holds a value.
    ASSERT_EQ (got.has_value(), expected.has_value()) << "\"" << text << "\"";
    if (got)
    {
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked separately to keep
        // "-0" negative.
        EXPECT_EQ (*got, *expected) << "\"" << text << "\"";
        EXPECT_EQ (std::signbit (*got), std::signbit (*expected)) << "\"" << text << "\"";
    }
}

TEST_P (Decimals, ReadOnlyWhatTheFormAllows)
{
    const auto& c = GetParam();
    expectSame (parseDecimal (c.text, kStored), c.stored, c.text);
    expectSame (parseDecimal (c.text, kPerson), c.typed, c.text);
}

// Lies below the smallest normal double used in "smallestNormal", so reading it with kStored
// yields a subnormal value.
constexpr double kDenormal = 9.9999999999999694e-311; // the double nearest 1e-310

// "roundsToNearest" gives more digits than a double holds and must round to the same value as the
// literal 0.1; "zeroWithHugeExponent" must read as zero without being refused as underflow.
const DecimalCase kDecimalCases[] {
    { "whole", "3", 3.0, 3.0 },
    { "fraction", "0.25", 0.25, 0.25 },
    { "negative", "-0.25", -0.25, -0.25 },
    { "negativeZero", "-0", -0.0, -0.0 },
    { "noWholePart", ".5", 0.5, 0.5 },
    { "noFractionDigits", "5.", 5.0, 5.0 },
    { "exponent", "2.5E-2", 0.025, 0.025 },
    { "exponentPlus", "1e+3", 1000.0, 1000.0 },
    { "pointThenExponent", "1.e2", 100.0, 100.0 },
    { "leadingZeros", "007.5", 7.5, 7.5 },
    { "roundsToNearest", "0.1000000000000000055511151231257827", 0.1, 0.1 },
    { "plusOnlyWhenAllowed", "+0.5", std::nullopt, 0.5 },
    { "largestDouble", "1.7976931348623157e308", 1.7976931348623157e308, 1.7976931348623157e308 },
    { "overflow", "1.8e308", std::nullopt, std::nullopt },
    { "hugeExponent", "1e999", std::nullopt, std::nullopt },
    { "zeroWithHugeExponent", "0e-999", 0.0, 0.0 },
    { "denormal", "1e-310", kDenormal, std::nullopt },
    { "negativeDenormal", "-1e-310", -kDenormal, std::nullopt },
    { "underflowToZero", "1e-400", std::nullopt, std::nullopt },
    { "smallestNormal", "2.2250738585072014e-308", 2.2250738585072014e-308, 2.2250738585072014e-308 },
    { "empty", "", std::nullopt, std::nullopt },
    { "point", ".", std::nullopt, std::nullopt },
    { "minusOnly", "-", std::nullopt, std::nullopt },
    { "plusOnly", "+", std::nullopt, std::nullopt },
    { "exponentOnly", "e5", std::nullopt, std::nullopt },
    { "pointExponent", ".e1", std::nullopt, std::nullopt },
    { "exponentWithoutDigits", "1e", std::nullopt, std::nullopt },
    { "exponentSignOnly", "1e+", std::nullopt, std::nullopt },
    { "twoPoints", "1.2.3", std::nullopt, std::nullopt },
    { "twoExponents", "1e5e5", std::nullopt, std::nullopt },
    { "twoSigns", "+-1", std::nullopt, std::nullopt },
    { "signInside", "1-2", std::nullopt, std::nullopt },
    { "leadingBlank", " 1", std::nullopt, std::nullopt },
    { "trailingBlank", "1 ", std::nullopt, std::nullopt },
    { "decimalComma", "0,5", std::nullopt, std::nullopt },
    { "hexadecimal", "0x1p3", std::nullopt, std::nullopt },
    { "infinity", "inf", std::nullopt, std::nullopt },
    { "notANumber", "nan", std::nullopt, std::nullopt },
    { "zeroByte",
      std::string ("1\0"
                   "5",
                   3),
      std::nullopt, std::nullopt },
};

// Used as given without replacing characters, so every decimal case name must already be a valid
// test name.
INSTANTIATE_TEST_SUITE_P (StrictNumber, Decimals, testing::ValuesIn (kDecimalCases),
                          [] (const testing::TestParamInfo<DecimalCase>& info)
                          { return std::string (info.param.name); });

} // namespace
