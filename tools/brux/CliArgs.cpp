#include "CliArgs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace brux::cli
{

std::optional<double> parseNumber (const std::string& text)
{
    if (text.empty())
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
    ParamSetting p;
    p.id = text.substr (0, eq);
    const auto v = parseNumber (text.substr (eq + 1));
    if (! v)
        throw CliError { "--param " + p.id + ": \"" + text.substr (eq + 1) + "\" is not a number" };
    p.value = static_cast<float> (*v);
    return p;
}

void applyParam (juce::AudioProcessorValueTreeState& state, const ParamSetting& p)
{
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter (p.id));
    if (param == nullptr)
        throw CliError { "--param: unknown parameter id \"" + p.id + "\"" };
    const auto range = param->getNormalisableRange();
    if (p.value < range.start || p.value > range.end)
        throw CliError { "--param " + p.id + ": " + juce::String (p.value).toStdString() + " is outside "
                         + juce::String (range.start).toStdString() + ".." + juce::String (range.end).toStdString() };
    param->setValueNotifyingHost (param->convertTo0to1 (p.value));
}

} // namespace brux::cli
