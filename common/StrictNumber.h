#pragma once
// Strict reading of numbers that come from outside: saved states, learned
// styles, pattern texts, the command line. The whole text must be one number
// in the form its reader allows, or it is refused; nothing is guessed, and
// nothing after the number is skipped. Blanks are never part of a number: a
// reader that tolerates blanks around one trims them itself, with its own
// idea of a blank, before asking.
//
// Each reader states its form where it reads, e.g.
//
//     // A pin's bar, written by this program: the number's own spelling.
//     parseWholeNumber (text, 0, kMaxPinBar, { .leadingZeros = false });
//
//     // A count in front of a dot, as the framework writes it: digits only.
//     parseWholeNumber (text, 0, 999'999'999, { .maxChars = 9 });
//
//     // A slot's track index "0".."5", leading zeros tolerated.
//     parseWholeNumber (text, 0, 5, { .maxChars = 3 });
//
//     // A parameter id of a link "-1" or more: "-" allowed, own spelling.
//     parseWholeNumber (text, -1, INT_MAX, { .minus = true, .leadingZeros = false, .maxChars = 9 });
//
//     // A level typed by a person: "+0.5", ".5", "5e-1"; denormal results refused.
//     parseDecimal (text, { .plus = true, .underflow = Underflow::refused });
//
// Neither reads the process's locale or throws; parseWholeNumber never
// allocates, nor does parseDecimal unless asked for Underflow::refused (the C
// library's reader, which needs a terminated copy of the text).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brux
{

/** How a whole number may be written. Only the ASCII digits 0-9 and the
    signs allowed below: never blanks, hexadecimal, a fraction, an exponent,
    digit separators or anything after the digits. */
struct WholeNumberForm
{
    /** A leading '-' is allowed ("-3"). */
    bool minus = false;
    /** A leading '+' is allowed ("+3"). */
    bool plus = false;
    /** "007" reads as 7. When false, the digits must be the number's own
        spelling, as std::to_string writes it: no "007", no "00", no "-0". */
    bool leadingZeros = true;
    /** At most this many characters, sign included; 0 for no limit (the
        range still bounds the value, however many leading zeros). */
    std::size_t maxChars = 0;
};

/** The whole number `text` spells, when it is written in `form` and lies in
    lo..hi; nothing otherwise (also for values beyond the 64-bit range). */
std::optional<std::int64_t> parseWholeNumber (std::string_view text, std::int64_t lo, std::int64_t hi,
                                              WholeNumberForm form = {});

/** What becomes of a decimal too small for a normal double (below about
    2.2e-308 in magnitude, but not zero). */
enum class Underflow
{
    /** Kept as the nearest double unless that is zero: "1e-310" reads as a
        denormal, "1e-400" is refused (std::from_chars does the same). */
    keptUnlessZero,
    /** Refused whenever precision is lost to it, as the C library's strtod
        reports with ERANGE: "1e-310" and "1e-400" are both refused. */
    refused,
};

/** How a decimal number may be written. Always allowed: a leading '-',
    digits with at most one '.' and at least one digit ("5", "5.", ".5",
    "-0.25"), then an optional exponent ("e" or "E", an optional sign, at
    least one digit: "1e3", "2.5E-2"). Never: blanks, hexadecimal, "inf",
    "nan", a comma for the point, or anything after the number. */
struct DecimalForm
{
    /** A leading '+' is allowed ("+0.5"); an exponent's '+' always is. */
    bool plus = false;
    Underflow underflow = Underflow::keptUnlessZero;
};

/** The finite double `text` spells when it is written in `form`, rounded to
    the nearest double; nothing otherwise, also when its magnitude is too
    large for a double ("1e999"). */
std::optional<double> parseDecimal (std::string_view text, DecimalForm form = {});

} // namespace brux
