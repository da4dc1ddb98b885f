/*
 * Turns command-line text into checked values: numbers within a range, whole numbers, and --param
 * ID=VALUE settings resolved against the parameter table by the parameter's kind before they are
 * set in a processor's state. Every failure throws a CliError whose message names the option and
 * the text that was given; resolveParam does the checking for applyParam and settingOf.
 */
#include "CliArgs.h"

#include "common/StrictNumber.h"
#include "core/params/ParameterTable.h"

#include <cmath>
#include <limits>

namespace brux::cli
{

std::optional<double> parseNumber (std::string_view text)
{
    return parseDecimal (text, { .plus = true, .underflow = Underflow::refused });
}

double requireNumber (const std::string& option, const std::string& text, double lo, double hi)
{
    const auto v = parseNumber (text);
    if (! v)
        throw CliError { option + ": \"" + text + "\" is not a number" };
    // The range is inclusive at both ends; the bounds are printed through juce::String.
    if (*v < lo || *v > hi)
        throw CliError { option + ": " + text + " is outside " + juce::String (lo).toStdString() + ".."
                         + juce::String (hi).toStdString() };
    return *v;
}

int requireInt (const std::string& option, const std::string& text, long long lo, long long hi)
{
    const double v = requireNumber (option, text, (double) lo, (double) hi);
    // Range is checked first, so for 1..4 the text "7" fails as out of range and "2.5" fails here
    // as not whole; the cast then stays within [lo, hi].
    if (std::floor (v) != v)
        throw CliError { option + ": \"" + text + "\" is not a whole number" };
    return static_cast<int> (v);
}

ParamSetting parseParamSetting (const std::string& text)
{
    const auto eq = text.find ('=');
    // eq == 0 rejects an empty id such as "=3"; only the first '=' splits, so "a=b=c" gives the
    // value "b=c".
    if (eq == std::string::npos || eq == 0)
        throw CliError { "--param: expected ID=VALUE, got \"" + text + "\"" };
    return { text.substr (0, eq), text.substr (eq + 1) };
}

namespace
{
// A whole number as a person types it for a whole-number parameter or a
// choice index: digits with an optional sign, at most 11 characters.
std::optional<long long> parseWholeSetting (const std::string& text)
{
    // The range is all of int64, so only the 11-character cap limits the size; "-2147483648" is
    // exactly 11 characters.
    return parseWholeNumber (text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                             { .minus = true, .plus = true, .maxChars = 11 });
}

std::string numberText (float v)
{
    return juce::String (v).toStdString();
}
} // namespace

float resolveParam (const ParamSetting& p)
{
    const int row = param::rowOf (p.id);
    if (row < 0)
        throw CliError { "--param: unknown parameter id \"" + p.id + "\" (see brux params)" };
    const auto& spec = param::table()[(size_t) row];
    const std::string where = "--param " + p.id;

    float value = 0.0f;
    // Floating parameters take any number; every other kind first tries a whole number, so a
    // choice can be given by index ("3") or by name.
    if (spec.kind == param::Kind::floating)
    {
        const auto v = parseNumber (p.value);
        if (! v)
            throw CliError { where + ": \"" + p.value + "\" is not a number" };
        value = static_cast<float> (*v);
    }
    else if (const auto whole = parseWholeSetting (p.value))
        value = static_cast<float> (*whole);
    else if (spec.kind == param::Kind::choice)
    {
        const auto asked = juce::String::fromUTF8 (p.value.c_str()).trim();
        int found = -1;
        // The whole name, or its words before a bracket ("auto" for
        // "AUTO (SEED)", "lärd" for "LÄRD (MIDI)").
        for (size_t i = 0; i < spec.choices.size() && found < 0; ++i)
        {
            const auto name = juce::String::fromUTF8 (spec.choices[i].c_str());
            // Case-insensitive; a name without " (" makes upToFirstOccurrenceOf return the whole
            // name, so both tests compare the same text.
            if (asked.equalsIgnoreCase (name)
                || asked.equalsIgnoreCase (name.upToFirstOccurrenceOf (" (", false, false)))
                found = static_cast<int> (i);
        }
        if (found < 0)
            throw CliError { where + ": \"" + p.value
                             + "\" is neither a choice index nor a choice name (see brux params)" };
        value = static_cast<float> (found);
    }
    else
        throw CliError { where + ": \"" + p.value + "\" is not a whole number"
                         + (spec.kind == param::Kind::toggle ? " (0 or 1)" : "") };

    // For a choice, the upper bound is the last index, so five choices allow 0..4; other kinds use
    // the table's hi.
    const float hi = spec.kind == param::Kind::choice ? static_cast<float> (spec.choices.size() - 1) : spec.hi;
    if (value < spec.lo || value > hi)
        throw CliError { where + ": " + p.value + " is outside " + numberText (spec.lo) + ".." + numberText (hi) };
    return value;
}

void applyParam (juce::AudioProcessorValueTreeState& state, const ParamSetting& p)
{
    const float value = resolveParam (p);
    // The id is looked up again, in the state this time; if the state has no ranged parameter by
    // that name, the same unknown-id error is thrown.
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (p.id));
    if (param == nullptr)
        throw CliError { "--param: unknown parameter id \"" + p.id + "\" (see brux params)" };
    // convertTo0to1 maps the value in the parameter's units into the normalised 0..1 range that
    // setValueNotifyingHost takes.
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

std::optional<float> settingOf (const std::vector<ParamSetting>& settings, const std::string& id)
{
    std::optional<float> v;
    // Every matching setting is resolved, so a bad earlier value throws even when a later one
    // overrides it; the last match wins.
    for (const auto& s : settings)
        if (s.id == id)
            v = resolveParam (s);
    return v;
}

} // namespace brux::cli
