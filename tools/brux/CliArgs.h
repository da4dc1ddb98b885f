#pragma once
// Small argument helpers shared by the subcommands of the command-line tool.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brux::cli
{

struct CliError
{
    std::string message;
};

// Strict number parsing: the whole text must be a finite number.
std::optional<double> parseNumber (const std::string& text);
double requireNumber (const std::string& option, const std::string& text, double lo, double hi);
int requireInt (const std::string& option, const std::string& text, long long lo, long long hi);

// "ID=VALUE" in the parameter's own units (a choice index, 0/1 for switches).
struct ParamSetting
{
    std::string id;
    float value = 0.0f;
};
ParamSetting parseParamSetting (const std::string& text);

// Checks the id exists and the value lies in the parameter's range, then sets it.
void applyParam (juce::AudioProcessorValueTreeState& state, const ParamSetting& p);

} // namespace brux::cli
