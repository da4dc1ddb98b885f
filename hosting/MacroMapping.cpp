/*
 * Implements the macro rules as plain functions over lists of ParameterInfo, with no plug-in
 * involved. The keyword and risk word tables are function-local statics, built on first use and
 * shared by every later call. isRisky is a substring test that both chooseLinks and mayRandomize
 * go through, so a word added to riskyWords keeps a knob from being linked and from being
 * randomised.
 */
#include "hosting/MacroMapping.h"

#include "lang/Sprak.h"

#include <algorithm>

namespace
{

// The word lists are UTF-8 ("längd", "nivå"); a plain char literal would be
// read as Latin-1.
juce::StringArray wordsOf (std::initializer_list<const char*> utf8)
{
    juce::StringArray words;
    for (const char* word : utf8)
        words.add (juce::String::fromUTF8 (word));
    return words;
}

} // namespace

const std::array<juce::StringArray, MacroMapping::kNumMacros>& MacroMapping::wants()
{
    // Row m holds macro m's keywords. Their order inside a row is the order chooseLinks tries them
    // in.
    static const std::array<juce::StringArray, kNumMacros> rows {
        wordsOf ({ "cutoff", "filter", "freq", "bright", "ljus", "tone", "ton" }),
        wordsOf ({ "reso", "drive", "rost", "dist", "grit", "q" }),
        wordsOf ({ "decay", "release", "length", "l\xc3\xa4ngd", "env", "tail" }),
        wordsOf ({ "mix", "send", "amount", "depth", "djup", "fx", "wet" }),
    };
    return rows;
}

const juce::StringArray& MacroMapping::riskyWords()
{
    // "out " keeps its blank: "output" is caught on its own, and names such
    // as "outline" or "cutoff" must stay free.
    static const juce::StringArray words = wordsOf ({ "volume", "volym", "gain",   "level",   "niv\xc3\xa5", "master",
                                                      "output", "out ",  "bypass", "mix",     "dry",         "wet",
                                                      "tempo",  "bpm",   "midi",   "channel", "kanal",       "spela",
                                                      "play",   "seed",  "preset", "program" });
    return words;
}

bool MacroMapping::isRisky (const juce::String& lowerCaseName)
{
    for (const auto& word : riskyWords())
        if (lowerCaseName.contains (sprak::tr (word)))
            return true;
    // These short words are checked as whole names only: as substrings, "ut" would block "cutoff".
    return lowerCaseName == "ut" || lowerCaseName == "out";
}

MacroMapping::Range MacroMapping::rangeAround (float value) noexcept
{
    // The range is clipped at each end, not shifted: 0.2 gives 0.0..0.55, and 0.8 gives 0.45..1.0.
    return { std::max (0.0f, value - kSweep), std::min (1.0f, value + kSweep) };
}

std::vector<MacroMapping::LinkChoice> MacroMapping::chooseLinks (const std::vector<ParameterInfo>& parameters,
                                                                 const std::array<int, kNumMacros>& linked)
{
    // Out-of-range link indexes are ignored, such as one left from a plug-in with more parameters.
    std::vector<bool> used (parameters.size(), false);
    for (int index : linked)
        if (index >= 0 && index < (int) parameters.size())
            used[(size_t) index] = true;

    // Names are lower-cased and checked for risk once, not once per keyword.
    std::vector<juce::String> names;
    std::vector<bool> linkable;
    names.reserve (parameters.size());
    linkable.reserve (parameters.size());
    for (const auto& p : parameters)
    {
        names.push_back (p.name.toLowerCase());
        linkable.push_back (p.automatable && ! p.discrete && ! p.meta && ! isRisky (names.back()));
    }

    std::vector<LinkChoice> choices;
    for (int macro = 0; macro < kNumMacros; ++macro)
    {
        // Only free macros get a link.
        if (linked[(size_t) macro] >= 0)
            continue;

        bool made = false;
        // Keywords form the outer loop, so keyword order beats parameter order. With parameters
        // "tone" and "cutoff", M1 takes "cutoff".
        for (const auto& keyword : wants()[(size_t) macro])
        {
            const auto word = sprak::tr (keyword);
            for (size_t i = 0; i < parameters.size() && ! made; ++i)
            {
                if (used[i] || ! linkable[i] || ! names[i].contains (word))
                    continue;
                choices.push_back ({ macro, (int) i, rangeAround (parameters[i].value) });
                // Macros are filled from M1 upward, so a parameter matching two rows goes to the
                // lower macro.
                used[i] = true;
                made = true;
            }
            if (made)
                break;
        }
    }
    return choices;
}

bool MacroMapping::mayRandomize (const ParameterInfo& parameter)
{
    return parameter.automatable && ! parameter.meta && ! isRisky (parameter.name.toLowerCase());
}

std::optional<float> MacroMapping::randomValue (const ParameterInfo& parameter, float amount, juce::Random& random)
{
    // The float is drawn for every parameter, continuous or discrete.
    const float u = random.nextFloat();
    if (parameter.discrete)
    {
        // A switch changes only when u <= 0.5 * amount: one time in eight at 0.25, half the time
        // at 1.0. The drawn step may equal the current one.
        if (u > 0.5f * amount)
            return std::nullopt;
        // At least two steps keeps the division below from being by zero. With 0 or 1 steps the
        // result is 0 or 1, and with 5 steps it is 0, 0.25, 0.5, 0.75 or 1.
        const int steps = std::max (2, parameter.numSteps);
        return (float) random.nextInt (steps) / (float) (steps - 1);
    }
    // A continuous knob always gets a value offset within plus or minus amount. At 0.9 with amount
    // 0.25 and u = 1 it gets 1.15, which is clipped to 1.0.
    return juce::jlimit (0.0f, 1.0f, parameter.value + amount * (2.0f * u - 1.0f));
}
