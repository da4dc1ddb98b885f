// The 107 host parameters, created in host order.

#include "core/BruxProcessor.h"
#include "core/ParameterIds.h"
#include "conductor/Names.h"
#include "conductor/Style.h"
#include "sound/KitNames.h"

namespace
{
using juce::AudioParameterBool;
using juce::AudioParameterChoice;
using juce::AudioParameterFloat;
using juce::AudioParameterFloatAttributes;
using juce::AudioParameterInt;
using juce::NormalisableRange;
using juce::ParameterID;
using juce::String;
using juce::StringArray;

// Each ParameterID below is created with this one version hint.
constexpr int kVersionHint = 1;

// The text for every float here except TEMPO: the value shown as a whole percent, so 0.35 reads
// "35%" and a DJUP of -0.5 reads "-50%". The maximum-length argument is ignored.
String percentText (float v, int)
{
    // roundToInt rounds halves to the even neighbour, so 0.125 reads "12%".
    return String (juce::roundToInt (v * 100.0f)) + "%";
}

// One decimal, to match the 0.1 interval TEMPO is created with: 126 reads "126.0 BPM".
String bpmText (float v, int) { return String (v, 1) + " BPM"; }

// Adds parameters to one layout in the order its calls are made, and that order is the host order.
struct LayoutBuilder
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // An interval of 0 leaves the range continuous.
    void addFloat (const String& id, const String& name, float lo, float hi, float def, float interval = 0.0f,
                   String (*text) (float, int) = percentText)
    {
        layout.add (std::make_unique<AudioParameterFloat> (
            ParameterID { id, kVersionHint }, name, NormalisableRange<float> (lo, hi, interval), def,
            AudioParameterFloatAttributes().withStringFromValueFunction (text)));
    }

    void addInt (const String& id, const String& name, int lo, int hi, int def)
    {
        layout.add (std::make_unique<AudioParameterInt> (ParameterID { id, kVersionHint }, name, lo, hi, def));
    }

    void addChoice (const String& id, const String& name, const StringArray& choices, int def)
    {
        layout.add (std::make_unique<AudioParameterChoice> (ParameterID { id, kVersionHint }, name, choices, def));
    }

    void addBool (const String& id, const String& name, bool def)
    {
        layout.add (std::make_unique<AudioParameterBool> (ParameterID { id, kVersionHint }, name, def));
    }
};

// Choice 0 is AUTO, built-in style i is choice i + 1, and the learned style is the last choice. A
// missing style name still gets an empty entry, so no later choice shifts.
StringArray styleChoices()
{
    StringArray s { "AUTO (SEED)" };
    for (int i = 0; i < brux::kNumStyles; ++i)
        s.add (String::fromUTF8 (brux::kStyles[i].name != nullptr ? brux::kStyles[i].name : ""));
    s.add (String::fromUTF8 ("LÄRD (MIDI)"));
    return s;
}

// Choice 0 is AUTO and kit k is choice k + 1, the offset the kit parameter is read and written
// with.
StringArray kitChoices()
{
    StringArray s { String::fromUTF8 ("AUTO (följer stilen)") };
    for (int i = 0; i < brux::kNumKits; ++i)
        s.add (String::fromUTF8 (brux::kitName (i)));
    return s;
}

// One choice for each index from 0 to count - 1, named by the given lookup, so a choice index
// equals its table index.
StringArray tableChoices (const char* (*name) (int), int count)
{
    StringArray s;
    for (int i = 0; i < count; ++i)
        s.add (String::fromUTF8 (name (i)));
    return s;
}

// Fields follow the order of the lane parameters. mal, spar and takt hold choice indices, and the
// rest are the values themselves.
struct LaneDefaults
{
    int mal, spar, steg, slag, rot, takt;
    float djup, decay;
};

// Row n - 1 holds the defaults for lane n, so kNumBanor must not exceed the eight rows here.
constexpr LaneDefaults kLaneDefaults[8] {
    { 3, 5, 8, 3, 2, 1, 0.8f, 0.35f }, { 1, 1, 16, 5, 0, 1, 0.6f, 0.25f },
    { 6, 3, 13, 2, 0, 1, 0.5f, 0.2f }, { 7, 4, 7, 3, 0, 2, 0.4f, 0.5f },
    { 0, 2, 16, 4, 0, 1, 0.7f, 0.3f }, { 0, 5, 12, 5, 0, 4, 0.7f, 0.3f },
    { 0, 3, 9, 4, 1, 1, 0.7f, 0.3f },  { 0, 6, 16, 3, 0, 7, 0.7f, 0.3f },
};
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout BruxProcessor::createLayout()
{
    namespace p = brux::param;
    LayoutBuilder b;
    // Names with non-ASCII letters go through fromUTF8; the others are passed as literals.
    const auto u = [] (const char* s) { return String::fromUTF8 (s); };

    // The range 1..9999 is the one freshSeed and the seed searches in Ideas keep to.
    b.addInt (p::seed, "SEED", 1, 9999, 126);
    b.addChoice (p::stil, "STIL", styleChoices(), 0);
    b.addFloat (p::kaos, "KAOS", 0.0f, 1.0f, 0.35f);
    b.addChoice (p::fras, "FRAS", { "4", "8", "16", "32" }, 1);
    b.addChoice (p::langd, u ("LÄNGD"), { "64", "128", "192", "256", "512" }, 1);
    b.addBool (p::energiAuto, "ENERGI AUTO", true);
    b.addFloat (p::energi, "ENERGI", 0.0f, 1.0f, 0.6f);
    b.addFloat (p::svang, u ("SVÄNG"), 0.0f, 1.0f, 0.15f);
    b.addFloat (p::pump, "PUMP", 0.0f, 1.0f, 0.55f);
    // The choice index is the number of semitones above C, so the default of 7 is G.
    b.addChoice (p::rot, "ROT", { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, 7);
    b.addFloat (p::volym, "VOLYM", 0.0f, 1.0f, 0.75f);
    b.addFloat (p::tempo, "TEMPO", 80.0f, 160.0f, 126.0f, 0.1f, bpmText);
    b.addBool (p::spela, "SPELA", false);
    b.addBool (p::midiUt, "MIDI UT", true);
    b.addChoice (p::kanaler, "MIDI-KANALER", { "GM (trummor 10)", u ("ETT PER SPÅR") }, 1);
    b.addBool (p::evighet, "EVIGHET", true);
    b.addBool (p::stilVandring, "STILVANDRING", true);
    b.addBool (p::tonVandring, "TONVANDRING", true);
    b.addChoice (p::kit, "KIT", kitChoices(), 0);
    b.addFloat (p::kross, "KROSS", 0.0f, 1.0f, 0.0f);
    b.addFloat (p::skev, "SKEV", 0.0f, 1.0f, 0.0f);
    b.addChoice (p::ekoTid, "EKO TID", { "1/16", "1/8", "1/8T", "1/8.", "1/4", "1/4.", "5/16" }, 3);
    b.addFloat (p::ekoFb, u ("EKO ÅTERKOPPLING"), 0.0f, 1.0f, 0.55f);
    b.addFloat (p::ekoTon, "EKO TON", 0.0f, 1.0f, 0.45f);
    b.addFloat (p::ekoNiv, u ("EKO NIVÅ"), 0.0f, 1.0f, 0.7f);

    const StringArray targets = tableChoices (brux::banaTargetName, brux::kNumBanaTargets);
    StringArray tracks = tableChoices (brux::laneName, brux::kNumTracks);
    // "ALLA" is appended at index kNumTracks, after the per-track names; lane code treats a track
    // value at or past kNumTracks as all tracks.
    tracks.add ("ALLA");
    const StringArray rates = tableChoices (brux::banaRateName, brux::kNumBanaRates);

    for (int n = 1; n <= brux::kNumBanor; ++n)
    {
        const auto& d = kLaneDefaults[n - 1];
        const String name = "BANA " + String (n);
        // Captures n, so each field's id names the lane being built.
        const auto id = [n] (int field) { return String (p::laneParamId (n, field)); };
        b.addChoice (id (p::mal), name + u (" MÅL"), targets, d.mal);
        b.addChoice (id (p::spar), name + u (" SPÅR"), tracks, d.spar);
        b.addInt (id (p::steg), name + " STEG", 1, 32, d.steg);
        // The ranges of hits and rotation are fixed and do not follow the lane's step count.
        b.addInt (id (p::slag), name + " SLAG", 0, 32, d.slag);
        b.addInt (id (p::rotera), name + " ROTERA", 0, 31, d.rot);
        b.addChoice (id (p::takt), name + " TAKT", rates, d.takt);
        // The only signed range in the layout: -1..1.
        b.addFloat (id (p::djup), name + " DJUP", -1.0f, 1.0f, d.djup);
        b.addFloat (id (p::decay), name + " DECAY", 0.0f, 1.0f, d.decay);
    }

    // One echo send per track, in laneName order, so the array's length must match kNumTracks.
    constexpr float kEchoDefaults[brux::kNumTracks] { 0.0f, 0.0f, 0.08f, 0.08f, 0.0f, 0.15f };
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        const String track = brux::laneName (t);
        b.addFloat (p::trackParamId ("eko", t), track + " EKO", 0.0f, 1.0f, kEchoDefaults[t]);
        // Level can go to 1.5, above unity, and defaults to 1.0.
        b.addFloat (p::trackParamId ("lvl", t), track + " NIV", 0.0f, 1.5f, 1.0f);
        b.addBool (p::trackParamId ("las", t), track + u (" LÅS"), false);
    }

    // The builder owns the layout, so it is moved out rather than copied.
    return std::move (b.layout);
}
