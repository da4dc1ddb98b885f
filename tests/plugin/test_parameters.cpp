/*
 * Checks the parameter layout BruxProcessor offers a host: the count and order, each default in
 * the parameter's own units, display texts and ranges, the choice lists, and how setParam takes
 * values. The helpers param and defaultOf look up a parameter by ID and turn its normalised
 * default back into real units; each test builds its own processor.
 */
#include "tests/support/ProcessorRig.h"
#include "core/params/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter* param (BruxProcessor& p, const juce::String& id)
{
    // Parameters are looked up by their string ID; an ID that does not exist gives nullptr, which
    // the callers check only in some places.
    return p.getParameters().getParameter (id);
}

float defaultOf (juce::RangedAudioParameter* p)
{
    // getDefaultValue is normalised to 0..1; convertFrom0to1 maps it into the parameter's range,
    // so the tempo default reads 126 rather than a fraction.
    return p->convertFrom0to1 (p->getDefaultValue());
}
} // namespace

TEST (Parameters, CountOrderAndDefaults)
{
    BruxProcessor proc;
    // The processor's own list is the order a host sees, so indices below are host indices.
    const auto& params = proc.getParameters().processor.getParameters();
    ASSERT_EQ (params.size(), brux::param::kNumParameters);

    auto* first = dynamic_cast<juce::RangedAudioParameter*> (params.getFirst());
    auto* last = dynamic_cast<juce::RangedAudioParameter*> (params.getLast());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (first->getParameterID(), "seed");
    EXPECT_FLOAT_EQ (defaultOf (first), 126.0f);
    EXPECT_EQ (last->getParameterID(), "las5");
    EXPECT_EQ (last->getName (100), juce::String::fromUTF8 ("STAB LÅS"));
    EXPECT_FLOAT_EQ (defaultOf (last), 0.0f);

    // Host order: 25 globals, then 8 lanes x 8, then 6 tracks x 3.
    const auto idAt = [&] (int i) { return dynamic_cast<juce::RangedAudioParameter*> (params[i])->getParameterID(); };
    // 25 globals fill indices 0–24, the 8 × 8 lane parameters fill 25–88, and the tracks start at
    // 89; las0 at 91 puts track 0's three parameters at 89–91 with las last, which matches las5 as
    // the final entry at 89 + 15 + 2 = 106.
    EXPECT_EQ (idAt (24), "ekoNiv");
    EXPECT_EQ (idAt (25), "b1mal");
    EXPECT_EQ (idAt (88), "b8decay");
    EXPECT_EQ (idAt (89), "eko0");
    EXPECT_EQ (idAt (91), "las0");
    // Every parameter must carry version hint 1.
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[i])->getVersionHint(), 1) << i;
}

TEST (Parameters, DefaultsOfLanesAndTracks)
{
    BruxProcessor proc;
    struct Case
    {
        const char* id;
        float value;
    };
    // Values are in each parameter's own units: choice indices, integer counts and plain floats.
    const Case cases[] {
        { "stil", 0 },        { "kaos", 0.35f },  { "fras", 1 },       { "langd", 1 },    { "energiAuto", 1 },
        { "energi", 0.6f },   { "svang", 0.15f }, { "pump", 0.55f },   { "rot", 7 },      { "volym", 0.75f },
        { "tempo", 126.0f },  { "spela", 0 },     { "midiUt", 1 },     { "kanaler", 1 },  { "kit", 0 },
        { "ekoTid", 3 },      { "ekoFb", 0.55f }, { "ekoTon", 0.45f }, { "b1mal", 3 },    { "b1spar", 5 },
        { "b1steg", 8 },      { "b1slag", 3 },    { "b1rot", 2 },      { "b1takt", 1 },   { "b1djup", 0.8f },
        { "b1decay", 0.35f }, { "b4mal", 7 },     { "b4takt", 2 },     { "b6takt", 4 },   { "b7rot", 1 },
        { "b8spar", 6 },      { "b8takt", 7 },    { "b5mal", 0 },      { "eko5", 0.15f }, { "eko2", 0.08f },
        { "eko3", 0.08f },    { "eko0", 0 },      { "lvl4", 1.0f },
    };
    for (const auto& c : cases)
    {
        auto* p = param (proc, c.id);
        ASSERT_NE (p, nullptr) << c.id;
        // A small tolerance absorbs the float error of the round trip through the normalised
        // value.
        EXPECT_NEAR (defaultOf (p), c.value, 1e-6f) << c.id;
    }
}

TEST (Parameters, TextsRangesAndChoiceLists)
{
    BruxProcessor proc;
    auto* tempo = param (proc, "tempo");
    EXPECT_EQ (tempo->getText (tempo->getValue(), 100), "126.0 BPM");
    EXPECT_FLOAT_EQ (tempo->getNormalisableRange().interval, 0.1f);
    EXPECT_FLOAT_EQ (tempo->getNormalisableRange().start, 80.0f);
    EXPECT_FLOAT_EQ (tempo->getNormalisableRange().end, 160.0f);
    // With an interval of 0.1, 126.04 snaps to 126.0 on the way through the normalised value.
    EXPECT_FLOAT_EQ (tempo->convertFrom0to1 (tempo->convertTo0to1 (126.04f)), 126.0f);

    auto* djup = param (proc, "b1djup");
    // Normalised 0 shows as -100%, so the depth range starts at -1; -0.4 then reads -40%.
    EXPECT_EQ (djup->getText (0.0f, 100), "-100%");
    auto* lvl = param (proc, "lvl3");
    // Normalised 1 of a track level shows as 150%.
    EXPECT_EQ (lvl->getText (1.0f, 100), "150%");
    EXPECT_EQ (param (proc, "kaos")->getText (param (proc, "kaos")->getValue(), 100), "35%");
    EXPECT_EQ (djup->getText (djup->convertTo0to1 (-0.4f), 100), "-40%");
    EXPECT_EQ (param (proc, "b3steg")->getName (100), "BANA 3 STEG");
    EXPECT_EQ (param (proc, "b3takt")->getName (100), "BANA 3 TAKT");

    auto* stil = dynamic_cast<juce::AudioParameterChoice*> (param (proc, "stil"));
    // Only stil is null-checked; a failed cast of a later choice parameter would dereference
    // nullptr.
    ASSERT_NE (stil, nullptr);
    ASSERT_EQ (stil->choices.size(), 18);
    EXPECT_EQ (stil->choices[0], "AUTO (SEED)");
    EXPECT_EQ (stil->choices[1], "LESS IS MORE");
    EXPECT_EQ (stil->choices[8], juce::String::fromUTF8 ("FASFÖRSKJUTNING"));
    EXPECT_EQ (stil->choices[16], "ACID MINIMAL");
    EXPECT_EQ (stil->choices[17], juce::String::fromUTF8 ("LÄRD (MIDI)"));

    auto* kit = dynamic_cast<juce::AudioParameterChoice*> (param (proc, "kit"));
    // 45 entries: AUTO at index 0 followed by the named kits.
    ASSERT_EQ (kit->choices.size(), 45);
    EXPECT_EQ (kit->choices[0], juce::String::fromUTF8 ("AUTO (följer stilen)"));
    EXPECT_EQ (kit->choices[1], "Smedjan");
    EXPECT_EQ (kit->choices[44], juce::String::fromUTF8 ("Stålpressen"));
    for (const auto& name : kit->choices)
        EXPECT_TRUE (name.isNotEmpty());

    auto* mal = dynamic_cast<juce::AudioParameterChoice*> (param (proc, "b2mal"));
    ASSERT_EQ (mal->choices.size(), 12);
    EXPECT_EQ (mal->choices[11], juce::String::fromUTF8 ("Rotera nästa"));
    auto* spar = dynamic_cast<juce::AudioParameterChoice*> (param (proc, "b2spar"));
    ASSERT_EQ (spar->choices.size(), 7);
    EXPECT_EQ (spar->choices[6], "ALLA");
    auto* takt = dynamic_cast<juce::AudioParameterChoice*> (param (proc, "b2takt"));
    ASSERT_EQ (takt->choices.size(), 9);
    EXPECT_EQ (takt->choices[8], "5-del");
    auto* kanaler = dynamic_cast<juce::AudioParameterChoice*> (param (proc, "kanaler"));
    EXPECT_EQ (kanaler->choices[1], juce::String::fromUTF8 ("ETT PER SPÅR"));
}

TEST (Parameters, SetParamTakesOwnUnitsAndIgnoresUnknownIds)
{
    // setParam takes values in the parameter's own units rather than normalised ones, so 4242 is
    // stored as 4242; an unknown ID and a null ID must be ignored without touching anything.
    BruxProcessor proc;
    proc.setParam ("seed", 4242.0f);
    proc.setParam ("stil", 5.0f);
    proc.setParam ("b3djup", -0.5f);
    proc.setParam ("no-such-id", 1.0f);
    proc.setParam (nullptr, 1.0f);
    auto& s = proc.getParameters();
    EXPECT_FLOAT_EQ (s.getRawParameterValue ("seed")->load(), 4242.0f);
    EXPECT_FLOAT_EQ (s.getRawParameterValue ("stil")->load(), 5.0f);
    EXPECT_FLOAT_EQ (s.getRawParameterValue ("b3djup")->load(), -0.5f);
}
