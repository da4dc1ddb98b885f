// The rules behind the macros on a hosted instrument, on plain parameter
// lists: which names are never touched, which knobs the macros pick on their
// own, the swept range, and how far a nudge or a wild throw moves a knob.

#include "hosting/HostRack.h"
#include "hosting/MacroMapping.h"
#include "lang/Sprak.h"

#include <gtest/gtest.h>

namespace
{

using Info = MacroMapping::ParameterInfo;

// A continuous knob; fields not set here keep ParameterInfo's defaults.
Info knob (const juce::String& name, float value = 0.5f)
{
    Info info;
    info.name = name;
    info.value = value;
    return info;
}

// A knob marked discrete with numSteps steps; value defaults to 0, the first step.
Info switchOf (const juce::String& name, int numSteps, float value = 0.0f)
{
    auto info = knob (name, value);
    info.discrete = true;
    info.numSteps = numSteps;
    return info;
}

// The instrument the macros were made for: three knobs with telling names,
// one effect amount that is also a level, and every kind of knob that must
// stay free.
std::vector<Info> instrumentKnobs()
{
    // Index order matters: the tests expect parameters 0, 1 and 2 to be chosen, and Output Cutoff
    // at index 7 to lose to Filter Cutoff at index 0.
    return { knob ("Filter Cutoff", 0.5f),
             knob ("Resonance", 0.2f),
             knob ("Amp Release", 0.9f),
             knob ("FX Mix"),
             knob ("Volume"),
             switchOf ("Bypass", 2),
             switchOf ("Wave Shape", 4),
             knob ("Output Cutoff"),
             knob ("Out"),
             knob ("Outline") };
}

// The index is the macro and the value its linked parameter; -1 means unlinked, so here all four
// macros are free.
constexpr std::array<int, 4> kNoLinks { -1, -1, -1, -1 };

// English active for one test, Swedish again afterwards.
class English
{
public:
    // Both flags are saved before being set, so the destructor restores whatever the test started
    // with rather than a fixed language.
    English() : wasEnglish (sprak::lage()), wasLoaded (sprak::laddat())
    {
        sprak::lage() = true;
        sprak::laddat() = true;
    }
    ~English()
    {
        sprak::lage() = wasEnglish;
        sprak::laddat() = wasLoaded;
    }

private:
    bool wasEnglish, wasLoaded;
};

TEST (MacroRisk, NamesThatMustNeverMoveAutomatically)
{
    struct Case
    {
        const char* lowerCaseName;
        bool risky;
    };
    const Case cases[] = {
        { "volume", true },
        { "master volym", true },
        { "pre gain", true },
        { "level", true },
        { "nivå", true },
        { "master tune", true },
        { "output cutoff", true },
        { "out pan", true },
        { "bypass", true },
        { "fx mix", true },
        { "dry", true },
        { "wet amount", true },
        { "tempo sync", true },
        { "bpm", true },
        { "midi learn", true },
        { "channel", true },
        { "kanal", true },
        { "spela", true },
        { "play mode", true },
        { "seed", true },
        { "preset", true },
        { "program", true },
        { "out", true },
        { "ut", true },
        // Free: "out" only as a whole name or followed by a blank, "ut" only whole.
        { "outline", false },
        { "cutoff", false },
        { "filter cutoff", false },
        { "shout", false },
        { "utan", false },
        { "resonance", false },
        { "amp release", false },
        { "drive", false },
        // The caller lower-cases: the search itself keeps case.
        { "Volume", false },
    };
    // Each name goes to both MacroMapping::isRisky and HostRack::isRisky, which must give the same
    // answer for every case.
    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.lowerCaseName);
        EXPECT_EQ (MacroMapping::isRisky (name), c.risky) << c.lowerCaseName;
        EXPECT_EQ (HostRack::isRisky (name), c.risky) << c.lowerCaseName;
    }
}

TEST (MacroRisk, SwedishWordsGiveWayToTheirEnglishFormsInEnglish)
{
    const auto niva = juce::String::fromUTF8 ("nivå");
    const English english;
    // The test skips when the word has no English form; the English object is still destroyed, so
    // the flags are restored.
    if (sprak::tr (niva) == niva)
        GTEST_SKIP() << "the translation table has no English for \"nivå\" yet";
    // In English the Swedish word no longer counts as risky, while "level" and "volym" still do.
    EXPECT_FALSE (MacroMapping::isRisky (niva));
    EXPECT_TRUE (MacroMapping::isRisky ("level"));
    EXPECT_TRUE (MacroMapping::isRisky ("volym"));
}

TEST (MacroAutoLink, TheInstrumentGetsCutoffResonanceReleaseAndNoEffectAmount)
{
    // With no macro linked, the three telling names take macros 0 to 2, and macro 3 gets nothing
    // because FX Mix is risky.
    const auto choices = MacroMapping::chooseLinks (instrumentKnobs(), kNoLinks);
    ASSERT_EQ (choices.size(), 3u);
    EXPECT_EQ (choices[0].macro, 0);
    EXPECT_EQ (choices[0].parameter, 0); // Filter Cutoff, not Output Cutoff
    EXPECT_EQ (choices[1].macro, 1);
    EXPECT_EQ (choices[1].parameter, 1); // Resonance
    EXPECT_EQ (choices[2].macro, 2);
    EXPECT_EQ (choices[2].parameter, 2); // Amp Release
    // The ranges sweep ±0.35 around where the knobs stood, clipped.
    EXPECT_FLOAT_EQ (choices[0].range.from, 0.15f);
    EXPECT_FLOAT_EQ (choices[0].range.to, 0.85f);
    // Resonance at 0.2 gives 0.2 − 0.35, clipped to 0.0, and 0.2 + 0.35 = 0.55. Amp Release at 0.9
    // gives 0.55 and 1.25, clipped to 1.0.
    EXPECT_FLOAT_EQ (choices[1].range.from, 0.0f);
    EXPECT_FLOAT_EQ (choices[1].range.to, 0.55f);
    EXPECT_FLOAT_EQ (choices[2].range.from, 0.55f);
    EXPECT_FLOAT_EQ (choices[2].range.to, 1.0f);
}

TEST (MacroAutoLink, WhichKnobEachMacroTakes)
{
    struct Case
    {
        const char* what;
        std::vector<Info> knobs;
        std::array<int, 4> linked;
        std::vector<std::pair<int, int>> expected; // {macro, parameter}
    };
    // A non-automatable knob with a keyword name, and a meta knob, to show that the flags outrank
    // names.
    auto hidden = knob ("Cutoff");
    hidden.automatable = false;
    auto meta = knob ("Brightness");
    meta.meta = true;

    // Only macros that get a new link appear, so an unmatched or learned-only case expects an
    // empty list. In "all four", macro 0 takes Bright at 3 and macro 3 takes Depth at 0, so each
    // macro follows its own keywords rather than list order.
    const std::vector<Case> cases = {
        { "an earlier keyword beats an earlier knob", { knob ("Tone"), knob ("Cutoff") }, kNoLinks, { { 0, 1 } } },
        { "among knobs of one keyword the first wins",
          { knob ("Cutoff 2"), knob ("Cutoff 1") },
          kNoLinks,
          { { 0, 0 } } },
        { "a knob goes to one macro only", { knob ("Filter Env Decay") }, kNoLinks, { { 0, 0 } } },
        { "a learned macro stays and keeps its knob",
          { knob ("Drive"), knob ("Dist") },
          { 0, -1, -1, -1 },
          { { 1, 1 } } },
        { "nothing else for a learned knob", { knob ("Drive") }, { 0, -1, -1, -1 }, {} },
        { "a macro linked beyond the list stays linked",
          { knob ("Drive"), knob ("Decay") },
          { -1, -1, -1, 7 },
          { { 1, 0 }, { 2, 1 } } },
        { "switches, hidden and meta knobs are never linked",
          { switchOf ("Filter Type", 3), hidden, meta, knob ("Tone") },
          kNoLinks,
          { { 0, 3 } } },
        { "risky names lose even with a keyword",
          { knob ("Output Cutoff"), knob ("Dry/Wet"), knob ("FX Send") },
          kNoLinks,
          { { 3, 2 } } },
        { "all four",
          { knob ("Depth"), knob ("Tail"), knob ("Grit"), knob ("Bright") },
          kNoLinks,
          { { 0, 3 }, { 1, 2 }, { 2, 1 }, { 3, 0 } } },
        { "names compare in lower case", { knob ("CUTOFF") }, kNoLinks, { { 0, 0 } } },
        { "Swedish keywords",
          { knob ("Ljus"), knob ("Rost"), knob (juce::String::fromUTF8 ("Längd")), knob ("Djup") },
          kNoLinks,
          { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        { "no telling names", { knob ("A"), knob ("B") }, kNoLinks, {} },
    };

    for (const auto& c : cases)
    {
        std::vector<std::pair<int, int>> got;
        // The choices are flattened to {macro, parameter} pairs so that a whole case compares in
        // one check.
        for (const auto& choice : MacroMapping::chooseLinks (c.knobs, c.linked))
            got.emplace_back (choice.macro, choice.parameter);
        EXPECT_EQ (got, c.expected) << c.what;
    }
}

TEST (MacroAutoLink, RangeAroundTheKnob)
{
    struct Case
    {
        float value, from, to;
    };
    // Each case is value ± 0.35 clipped to 0..1. For example, 0.1 gives −0.25, clipped to 0.0, and
    // 0.45; 1.0 gives 0.65 and 1.35, clipped to 1.0.
    for (const auto& c : { Case { 0.9f, 0.55f, 1.0f }, Case { 0.1f, 0.0f, 0.45f }, Case { 0.5f, 0.15f, 0.85f },
                           Case { 0.0f, 0.0f, 0.35f }, Case { 1.0f, 0.65f, 1.0f } })
    {
        const auto range = MacroMapping::rangeAround (c.value);
        EXPECT_FLOAT_EQ (range.from, c.from) << c.value;
        EXPECT_FLOAT_EQ (range.to, c.to) << c.value;
    }
}

TEST (MacroRandomize, OnlyVisibleKnobsWithSafeNamesMove)
{
    auto hidden = knob ("Cutoff");
    hidden.automatable = false;
    auto meta = knob ("Macro 1");
    meta.meta = true;
    // Flags rule out hidden and meta knobs whatever their names, and risky names rule out Volume,
    // Bypass and Out. A switch with a safe name may still move.
    EXPECT_FALSE (MacroMapping::mayRandomize (hidden));
    EXPECT_FALSE (MacroMapping::mayRandomize (meta));
    EXPECT_FALSE (MacroMapping::mayRandomize (knob ("Volume")));
    EXPECT_FALSE (MacroMapping::mayRandomize (switchOf ("Bypass", 2)));
    EXPECT_FALSE (MacroMapping::mayRandomize (knob ("Out")));
    EXPECT_TRUE (MacroMapping::mayRandomize (knob ("Outline")));
    EXPECT_TRUE (MacroMapping::mayRandomize (switchOf ("Wave Shape", 4)));
}

TEST (MacroRandomize, ANudgeStaysCloseAWildThrowReachesFar)
{
    juce::Random random (1234);
    for (const float amount : { 0.25f, 1.0f })
    {
        float lowest = 1.0f, highest = 0.0f;
        // Every result from 0.5 must stay within amount of the start and inside 0..1.
        for (int i = 0; i < 4000; ++i)
        {
            const float v = 0.5f;
            const auto next = MacroMapping::randomValue (knob ("Cutoff", v), amount, random);
            ASSERT_TRUE (next.has_value()); // a continuous knob always moves
            EXPECT_LE (std::abs (*next - v), amount + 1.0e-6f);
            EXPECT_GE (*next, 0.0f);
            EXPECT_LE (*next, 1.0f);
            lowest = std::min (lowest, *next);
            highest = std::max (highest, *next);
        }
        // Both directions, nearly the whole allowed span.
        EXPECT_LE (lowest, std::max (0.0f, 0.5f - 0.9f * amount)) << amount;
        // For 0.25 the throws must reach 0.275 and 0.725. For 1.0 the bounds clip to 0 and 1, so
        // some throws must land exactly on the ends.
        EXPECT_GE (highest, std::min (1.0f, 0.5f + 0.9f * amount)) << amount;
    }

    // Knobs near an end are clipped, not wrapped or pushed back.
    int atTop = 0;
    // From 0.95 with amount 0.25 the throws span 0.7 to 1.2, and the part above 1.0 is clipped to
    // exactly 1.0, which is what atTop counts.
    for (int i = 0; i < 1000; ++i)
        atTop += *MacroMapping::randomValue (knob ("Cutoff", 0.95f), 0.25f, random) == 1.0f ? 1 : 0;
    // The window leaves about 70 either side of the expected 400 for chance.
    EXPECT_GT (atTop, 330);
    EXPECT_LT (atTop, 470); // 0.2 of the 0.5 either side: about 40 % of the throws
}

TEST (MacroRandomize, SwitchesAreRedrawnOnTheirGridAtTheDocumentedChance)
{
    juce::Random random (99);
    struct Case
    {
        float amount;
        int numSteps;
        double chance; // of being redrawn at all
        int gridSteps;
    };
    // The expected redraw chance is half the amount: 0.125 at 0.25 and 0.5 at 1.0. Switches with 1
    // or 0 steps are expected on a two-point grid of 0 and 1.
    for (const auto& c : { Case { 0.25f, 4, 0.125, 4 }, Case { 1.0f, 4, 0.5, 4 }, Case { 1.0f, 1, 0.5, 2 },
                           Case { 0.25f, 0, 0.125, 2 } })
    {
        const int throws = 8000;
        int redrawn = 0;
        std::vector<int> hits ((size_t) c.gridSteps, 0);
        for (int i = 0; i < throws; ++i)
        {
            const auto next = MacroMapping::randomValue (switchOf ("Wave", c.numSteps), c.amount, random);
            if (! next.has_value())
                continue;
            ++redrawn;
            // Scales the value to a step number, so on a four-step grid 1/3 gives 1.0. A position
            // more than 1e-5 from a whole step is off the grid.
            const float position = *next * (float) (c.gridSteps - 1);
            const int step = juce::roundToInt (position);
            ASSERT_NEAR (position, (float) step, 1.0e-5f) << "off the grid: " << *next;
            ASSERT_GE (step, 0);
            ASSERT_LT (step, c.gridSteps);
            ++hits[(size_t) step];
        }
        EXPECT_NEAR ((double) redrawn / throws, c.chance, 0.025) << c.amount << " " << c.numSteps;
        // Each step needs more than half an even share. For example, about 4000 redraws over 4
        // steps gives 1000 each, so each step needs more than 500.
        for (int step = 0; step < c.gridSteps; ++step)
            EXPECT_GT (hits[(size_t) step], redrawn / c.gridSteps / 2) << "step " << step << " never drawn";
    }
}

} // namespace
