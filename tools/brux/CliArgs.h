#pragma once
// Small argument helpers shared by the subcommands of the command-line tool.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brux::cli
{

struct CliError
{
    std::string message;
};

// A render stopped by SIGINT or SIGTERM; the tool exits 128 + signal.
struct Interrupted
{
    int signal = 0;
};

// A number as a person types it on the command line: the whole text must be
// a finite decimal number, a '+' allowed in front, no blanks, no hexadecimal,
// no "inf", nothing so small that it loses precision (brux::parseDecimal).
std::optional<double> parseNumber (std::string_view text);
double requireNumber (const std::string& option, const std::string& text, double lo, double hi);
int requireInt (const std::string& option, const std::string& text, long long lo, long long hi);

// "ID=VALUE" in the parameter's own units: a number, a whole number for
// whole-number parameters and switches (0/1), a choice's index or its name.
struct ParamSetting
{
    std::string id;
    std::string value;
};
ParamSetting parseParamSetting (const std::string& text);

// The value a setting means for its parameter, checked against the
// parameter's kind and range; throws a CliError that says what is wrong.
float resolveParam (const ParamSetting& p);

// Resolves the setting and sets the parameter (host-notified).
void applyParam (juce::AudioProcessorValueTreeState& state, const ParamSetting& p);

// The value the last setting of an id asks for, if any.
std::optional<float> settingOf (const std::vector<ParamSetting>& settings, const std::string& id);

} // namespace brux::cli
