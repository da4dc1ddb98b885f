#pragma once
// The rules behind the conductor's four macros on a hosted instrument, apart
// from any plug-in so they can be checked on plain lists: which knobs must
// never be moved automatically, which knobs the macros link to on their own,
// the range a link sweeps, and how a nudge or a wild throw moves one knob.

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

class MacroMapping
{
public:
    static constexpr int kNumMacros = 4;

    // How far a link sweeps either side of where the knob stood.
    static constexpr float kSweep = 0.35f;

    // Keywords per macro, in priority order: M1 brightness, M2 bite, M3 length
    // of the sound, M4 the amount of an effect.
    static const std::array<juce::StringArray, kNumMacros>& wants();

    // Words that mark a knob which, moved by the conductor or a die, would
    // silence the plug-in, jump its level or break its timing.
    static const juce::StringArray& riskyWords();

    // True when a parameter (name given in lower case) must never be linked or
    // randomised. Words pass through the language lookup first, so the English
    // forms of the Swedish words count while English is active.
    static bool isRisky (const juce::String& lowerCaseName);

    // What the rules need of one parameter of a plug-in.
    struct ParameterInfo
    {
        juce::String name; // as the plug-in reports it (any case)
        bool automatable = true;
        bool discrete = false; // discrete or boolean
        bool meta = false;
        float value = 0.0f; // normalised
        int numSteps = 0;   // the framework's getNumSteps()
    };

    struct Range
    {
        float from = 0.0f;
        float to = 1.0f;
    };

    // The link range around a knob's current value, clipped to 0..1.
    static Range rangeAround (float value) noexcept;

    struct LinkChoice
    {
        int macro = -1;
        int parameter = -1;
        Range range;
    };

    // The links automatic linking makes. `linked` holds each macro's linked
    // parameter index (negative = free). Only free macros get a link, a
    // parameter already linked is never given to another macro, and a later
    // keyword of a row is tried only when no parameter matches an earlier one.
    static std::vector<LinkChoice> chooseLinks (const std::vector<ParameterInfo>& parameters,
                                                const std::array<int, kNumMacros>& linked);

    // True when randomising may touch the parameter.
    static bool mayRandomize (const ParameterInfo& parameter);

    // A randomised value for one parameter, or nothing when it is left alone.
    // amount 0.25 nudges (continuous knobs move at most ±0.25, switches flip
    // one time in eight), 1.0 throws wildly. Draws one float, and for a switch
    // that changes one integer more, from `random`.
    static std::optional<float> randomValue (const ParameterInfo& parameter, float amount, juce::Random& random);
};
