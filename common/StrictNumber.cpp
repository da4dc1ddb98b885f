/*
 * Implements the strict readers. parseWholeNumber checks the sign, the digits and leading zeros by
 * hand, builds the magnitude with an overflow guard and checks the range last. parseDecimal first
 * matches the whole text against a decimal grammar and only then hands it to a library reader
 * chosen by the Underflow setting: std::from_chars for keptUnlessZero, or strtod_l in the C locale
 * for refused, whose ERANGE reports underflow.
 */
#include "common/StrictNumber.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace brux
{
namespace
{
bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

std::size_t countDigits (std::string_view text, std::size_t from) noexcept
{
    std::size_t n = 0;
    // Stops at the end of the text or at the first non-digit; a start at or past the end counts 0.
    while (from + n < text.size() && isDigit (text[from + n]))
        ++n;
    return n;
}

// sign? (digits ('.' digits?)? | '.' digits) (('e' | 'E') sign? digits)?
bool isDecimalText (std::string_view text, bool plus) noexcept
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || (plus && text[at] == '+')))
        ++at;
    const std::size_t whole = countDigits (text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.')
    {
        fraction = countDigits (text, at + 1);
        at += 1 + fraction;
    }
    // A lone sign or a lone "." has no digits and is refused before any exponent is looked at;
    // "5." and ".5" pass.
    if (whole + fraction == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponent = countDigits (text, at);
        if (exponent == 0)
            return false;
        at += exponent;
    }
    // Anything left over, such as "1e5x" or a second '.', refuses the text.
    return at == text.size();
}

// The "C" locale, so that a process whose locale writes decimal commas reads
// the same numbers.
locale_t cLocale() noexcept
{
    // Created once on first use and kept for the life of the process; a function-local static is
    // initialised only once, even across threads.
    static const locale_t c = newlocale (LC_ALL_MASK, "C", nullptr);
    return c;
}

std::optional<double> readWithFromChars (std::string_view text) noexcept
{
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, value);
    // A library error and a read that stops short of the end both refuse the text.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> readWithStrtod (std::string_view text)
{
    // strtod_l needs a terminated string, so the view is copied into one.
    const std::string terminated (text);
    char* stop = nullptr;
    // errno is saved and restored so the caller's value survives, and zeroed first so a stale
    // ERANGE is not taken for this call's.
    const int previousErrno = errno;
    errno = 0;
    const double value = strtod_l (terminated.c_str(), &stop, cLocale());
    const bool outOfRange = errno == ERANGE;
    errno = previousErrno;
    if (outOfRange || stop != terminated.c_str() + terminated.size())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<std::int64_t> parseWholeNumber (std::string_view text, std::int64_t lo, std::int64_t hi,
                                              WholeNumberForm form)
{
    // Empty text is refused; maxChars is checked on the full text, so the sign counts towards it.
    if (text.empty() || (form.maxChars != 0 && text.size() > form.maxChars))
        return std::nullopt;

    bool negative = false;
    std::string_view digits = text;
    if (form.minus && text.front() == '-')
    {
        negative = true;
        digits.remove_prefix (1);
    }
    else if (form.plus && text.front() == '+')
        digits.remove_prefix (1);

    if (digits.empty() || countDigits (digits, 0) != digits.size())
        return std::nullopt;
    // With leadingZeros off, "0" alone passes but "00", "007" and "-0" are refused.
    if (! form.leadingZeros && digits.front() == '0' && (digits.size() > 1 || negative))
        return std::nullopt;

    // The magnitude, stopped as soon as it passes what an int64 can hold
    // (the most negative value's magnitude is one more than the largest).
    constexpr auto kLargest = static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max());
    const std::uint64_t limit = negative ? kLargest + 1 : kLargest;
    std::uint64_t magnitude = 0;
    for (const char c : digits)
    {
        const auto digit = static_cast<std::uint64_t> (c - '0');
        // Tests magnitude * 10 + digit > limit without overflowing. With the positive limit
        // 9223372036854775807 and magnitude 922337203685477580, digit 8 gives (limit - 8) / 10 =
        // 922337203685477579 and is refused, while digit 7 gives exactly 922337203685477580 and is
        // kept.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }

    // The most negative int64 cannot be reached by negating a positive int64, so it is set
    // directly.
    std::int64_t value = 0;
    if (! negative)
        value = static_cast<std::int64_t> (magnitude);
    else if (magnitude == kLargest + 1)
        value = std::numeric_limits<std::int64_t>::min();
    else
        value = -static_cast<std::int64_t> (magnitude);

    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimal (std::string_view text, DecimalForm form)
{
    if (! isDecimalText (text, form.plus))
        return std::nullopt;

    std::optional<double> value;
    if (form.underflow == Underflow::refused)
        value = readWithStrtod (text);
    else
    {
        // std::from_chars reads no '+' in front; the text is known good.
        if (text.front() == '+')
            text.remove_prefix (1);
        value = readWithFromChars (text);
    }
    // Catches a missing value and any infinite result.
    if (! value || ! std::isfinite (*value))
        return std::nullopt;
    return value;
}

} // namespace brux
