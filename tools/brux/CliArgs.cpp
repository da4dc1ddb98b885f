#include "CliArgs.h"

#include "core/params/ParameterTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace brux::cli
{

std::optional<double> parseNumber (const std::string& text)
{
    // strtod also reads hexadecimal, "inf" and leading blanks; a parameter
    // value is plain decimal.
    if (text.empty() || text.find_first_not_of ("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod (begin, &end);
    if (end != begin + text.size() || errno == ERANGE || ! std::isfinite (v))
        return std::nullopt;
    return v;
}

double requireNumber (const std::string& option, const std::string& text, double lo, double hi)
{
    const auto v = parseNumber (text);
    if (! v)
        throw CliError { option + ": \"" + text + "\" is not a number" };
    if (*v < lo || *v > hi)
        throw CliError { option + ": " + text + " is outside " + juce::String (lo).toStdString() + ".."
                         + juce::String (hi).toStdString() };
    return *v;
}

int requireInt (const std::string& option, const std::string& text, long long lo, long long hi)
{
    const double v = requireNumber (option, text, (double) lo, (double) hi);
    if (std::floor (v) != v)
        throw CliError { option + ": \"" + text + "\" is not a whole number" };
    return static_cast<int> (v);
}

ParamSetting parseParamSetting (const std::string& text)
{
    const auto eq = text.find ('=');
    if (eq == std::string::npos || eq == 0)
        throw CliError { "--param: expected ID=VALUE, got \"" + text + "\"" };
    return { text.substr (0, eq), text.substr (eq + 1) };
}

namespace
{
bool isWholeNumber (const std::string& text)
{
    const size_t digits = (! text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return text.size() > digits && text.find_first_not_of ("0123456789", digits) == std::string::npos
           && text.size() < 12;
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
    if (spec.kind == param::Kind::floating)
    {
        const auto v = parseNumber (p.value);
        if (! v)
            throw CliError { where + ": \"" + p.value + "\" is not a number" };
        value = static_cast<float> (*v);
    }
    else if (isWholeNumber (p.value))
        value = static_cast<float> (std::stoll (p.value));
    else if (spec.kind == param::Kind::choice)
    {
        const auto asked = juce::String::fromUTF8 (p.value.c_str()).trim();
        int found = -1;
        // The whole name, or its words before a bracket ("auto" for
        // "AUTO (SEED)", "lärd" for "LÄRD (MIDI)").
        for (size_t i = 0; i < spec.choices.size() && found < 0; ++i)
        {
            const auto name = juce::String::fromUTF8 (spec.choices[i].c_str());
            if (asked.equalsIgnoreCase (name) || asked.equalsIgnoreCase (name.upToFirstOccurrenceOf (" (", false, false)))
                found = static_cast<int> (i);
        }
        if (found < 0)
            throw CliError { where + ": \"" + p.value + "\" is neither a choice index nor a choice name (see brux params)" };
        value = static_cast<float> (found);
    }
    else
        throw CliError { where + ": \"" + p.value + "\" is not a whole number"
                         + (spec.kind == param::Kind::toggle ? " (0 or 1)" : "") };

    const float hi = spec.kind == param::Kind::choice ? static_cast<float> (spec.choices.size() - 1) : spec.hi;
    if (value < spec.lo || value > hi)
        throw CliError { where + ": " + p.value + " is outside " + numberText (spec.lo) + ".." + numberText (hi) };
    return value;
}

void applyParam (juce::AudioProcessorValueTreeState& state, const ParamSetting& p)
{
    const float value = resolveParam (p);
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (p.id));
    if (param == nullptr)
        throw CliError { "--param: unknown parameter id \"" + p.id + "\" (see brux params)" };
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

std::optional<float> settingOf (const std::vector<ParamSetting>& settings, const std::string& id)
{
    std::optional<float> v;
    for (const auto& s : settings)
        if (s.id == id)
            v = resolveParam (s);
    return v;
}

} // namespace brux::cli
