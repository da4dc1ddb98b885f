// The host parameters, built row by row from the parameter table.

#include "core/plugin/BruxProcessor.h"

namespace
{
// Every parameter ID built here carries this same version hint.
constexpr int kVersionHint = 1;

// Scales by 100, so 0.5 reads "50%"; the length argument is ignored.
juce::String percentText (float v, int)
{
    // roundToInt rounds halves to the even neighbour, so 0.125 reads "12%".
    return juce::String (juce::roundToInt (v * 100.0f)) + "%";
}

juce::String bpmText (float v, int)
{
    // One decimal place, so 120.04 reads "120.0 BPM".
    return juce::String (v, 1) + " BPM";
}

// Maps a table row to the JUCE parameter class for its kind; integer bounds and default go through
// static_cast, so a hi of 7.9 becomes 7.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const brux::param::Spec& spec)
{
    using brux::param::Kind;
    const juce::ParameterID id { juce::String::fromUTF8 (spec.id.c_str()), kVersionHint };
    const auto name = juce::String::fromUTF8 (spec.name.c_str());
    switch (spec.kind)
    {
        case Kind::integer:
            return std::make_unique<juce::AudioParameterInt> (id, name, static_cast<int> (spec.lo),
                                                              static_cast<int> (spec.hi), static_cast<int> (spec.def));
        case Kind::choice:
        {
            juce::StringArray choices;
            for (const auto& c : spec.choices)
                choices.add (juce::String::fromUTF8 (c.c_str()));
            // The default is an index into the choices, in the row's order.
            return std::make_unique<juce::AudioParameterChoice> (id, name, choices, static_cast<int> (spec.def));
        }
        // On by default only when def exceeds 0.5.
        case Kind::toggle: return std::make_unique<juce::AudioParameterBool> (id, name, spec.def > 0.5f);
        case Kind::floating:
        // Any kind not matched above also becomes a float parameter, shown as BPM only for
        // Text::bpm and as percent otherwise.
        default:
            return std::make_unique<juce::AudioParameterFloat> (
                id, name, juce::NormalisableRange<float> (spec.lo, spec.hi, spec.interval), spec.def,
                juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                    spec.text == brux::param::Text::bpm ? bpmText : percentText));
    }
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout BruxProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Parameters are added in the table's order.
    for (const auto& spec : brux::param::table())
        layout.add (makeParameter (spec));
    return layout;
}
