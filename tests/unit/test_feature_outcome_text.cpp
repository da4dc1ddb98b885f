// The wording of every outcome: the status-line texts users know, exactly.

#include "common/CoreTypes.h"
#include "core/features/OutcomeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace brux;

namespace
{
// Only the kind is set here. Every other field keeps Outcome's default, and the cases that fill
// nothing rely on those defaults.
Outcome make (OutcomeKind kind)
{
    Outcome o;
    o.kind = kind;
    return o;
}
} // namespace

TEST (FeatureOutcomeText, EveryKindInItsExactWords)
{
    struct Case
    {
        Outcome outcome;
        const char* text;
    };
    std::vector<Case> cases;
    // fill is a generic parameter, so each case can pass its own lambda that sets just the fields
    // its text reads.
    const auto add = [&] (OutcomeKind kind, auto fill, const char* text)
    {
        Outcome o = make (kind);
        fill (o);
        cases.push_back ({ o, text });
    };
    const auto nothing = [] (Outcome&) {};

    // The none kind has no text at all, so the status line stays empty.
    add (OutcomeKind::none, nothing, "");
    add (OutcomeKind::noIdeasYet, nothing, "Inga idéer än. Tryck NY IDÉ.");
    add (
        OutcomeKind::idea,
        [] (Outcome& o)
        {
            // index is zero-based and shown plus one: index 1 of count 3 reads "IDÉ 2/3". Kit 0
            // shows as "Smedjan" and key 7 as "Gm".
            o.index = 1;
            o.count = 3;
            o.name = "LESS IS MORE";
            o.kit = 0;
            o.key = 7;
        },
        "IDÉ 2/3  ·  LESS IS MORE  ·  kit Smedjan  ·  Gm");
    add (
        OutcomeKind::idea,
        [] (Outcome& o)
        {
            o.index = 0;
            o.count = 64;
            // An empty name still keeps both separators, so the text shows a blank between two
            // dots. Key 1 reads "C#m".
            o.name = "";
            o.kit = 0;
            o.key = 1;
        },
        "IDÉ 1/64  ·    ·  kit Smedjan  ·  C#m");
    add (
        OutcomeKind::sparkSound,
        [] (Outcome& o)
        {
            o.track = Hat;
            o.name = "Stad Ab";
        },
        "GNISTA: nytt ljud på HAT: Stad Ab");
    add (
        OutcomeKind::sparkRhythm, [] (Outcome& o) { o.track = Bas; }, "GNISTA: BAS fick ny rytm");
    add (
        OutcomeKind::sparkLane,
        [] (Outcome& o)
        {
            // Lane 2 is shown as "bana 3". Track 6 lies past the six tracks and reads "ALLA",
            // while target 1 reads "Filter".
            o.lane = 2;
            o.target = 1;
            o.track = 6;
        },
        "GNISTA: bana 3: Filter på ALLA");
    add (
        OutcomeKind::sparkLane,
        [] (Outcome& o)
        {
            // Lane 7 reads "bana 8", and target 6 shows as "Stutter".
            o.lane = 7;
            o.target = 6;
            o.track = Perc;
        },
        "GNISTA: bana 8: Stutter på PERC");
    add (
        OutcomeKind::sparkEcho, [] (Outcome& o) { o.track = Perc; }, "GNISTA: eko på PERC");
    add (
        OutcomeKind::sparkKit, [] (Outcome& o) { o.kit = 0; }, "GNISTA: kit Smedjan");
    // The amount is a fraction shown as a whole percentage: 0.55 gives 55%.
    add (
        OutcomeKind::sparkChaos, [] (Outcome& o) { o.amount = 0.55f; }, "GNISTA: KAOS 55%");
    // Halves round to the even neighbour, like the parameters' own texts.
    add (
        OutcomeKind::sparkChaos, [] (Outcome& o) { o.amount = 0.125f; }, "GNISTA: KAOS 12%");
    add (
        OutcomeKind::sparkSwing, [] (Outcome& o) { o.amount = 0.4f; }, "GNISTA: SVÄNG 40%");
    // A zero amount still prints "0%" rather than dropping the number.
    add (
        OutcomeKind::sparkSwing, [] (Outcome& o) { o.amount = 0.0f; }, "GNISTA: SVÄNG 0%");
    add (OutcomeKind::sparkNothing, nothing, "GNISTA: inget att ändra just nu.");
    // A shuffled sound has no status text even with its track and name filled in.
    add (
        OutcomeKind::soundShuffled,
        [] (Outcome& o)
        {
            o.track = Kick;
            o.name = "Tung";
        },
        "");
    // The lane is zero-based in the outcome and one-based in the text.
    add (
        OutcomeKind::laneRolled, [] (Outcome& o) { o.lane = 2; }, "Bana 3 slumpad.");
    add (
        OutcomeKind::lanesRolled, [] (Outcome& o) { o.count = 4; }, "Nya banor: 4 igång.");
    // With skipped left at its default, the total equals count and the text reads "1/1".
    add (
        OutcomeKind::styleLearned,
        [] (Outcome& o)
        {
            o.name = "LOOP";
            o.count = 1;
        },
        "LÄRD (MIDI): LOOP  ·  1/1");
    // The text shows learned files over all files read: 3 learned and 2 skipped gives "3/5". The
    // name is printed as given, suffix included.
    add (
        OutcomeKind::styleLearned,
        [] (Outcome& o)
        {
            o.name = "LOOP +2";
            o.count = 3;
            o.skipped = 2;
        },
        "LÄRD (MIDI): LOOP +2  ·  3/5");
    add (OutcomeKind::nothingLearned, nothing, "Kunde inte läsa någon MIDI-fil.");

    // The slot rows: a track's own sound, a hosted plug-in's knobs and macros.
    add (
        OutcomeKind::soundChosen,
        [] (Outcome& o)
        {
            o.track = Perc;
            o.name = "Tom High";
        },
        "PERC: Tom High");
    add (
        OutcomeKind::recipeChosen,
        [] (Outcome& o)
        {
            o.track = Bas;
            o.name = "HYPNOS 17";
        },
        "BAS: HYPNOS 17. Tärningen ger nya varianter.");
    // Without a plug-in name the sentence starts with the count.
    add (
        OutcomeKind::knobsNudged, [] (Outcome& o) { o.count = 5; }, "5 rattar knuffade. Ångra finns i menyn.");
    // From the track dice, the plug-in first.
    add (
        OutcomeKind::knobsNudged,
        [] (Outcome& o)
        {
            // A name puts the plug-in in front, and a zero count is still printed.
            o.count = 0;
            o.name = "FixtureSynth";
        },
        "FixtureSynth: 0 rattar knuffade. Ångra finns i menyn.");
    add (
        OutcomeKind::knobsThrown, [] (Outcome& o) { o.count = 12; }, "12 rattar slumpade. Ångra finns i menyn.");
    add (OutcomeKind::throwUndone, nothing, "Slumpen ångrad.");
    add (
        OutcomeKind::macrosLinked, [] (Outcome& o) { o.count = 1; }, "1 rattar kopplade till M1–M4.");
    // With nothing filled in, the default count gives the "none found" message instead of a
    // number.
    add (OutcomeKind::macrosLinked, nothing, "Hittade inga lediga rattar med kända namn. Koppla själv med M1–M4.");
    add (
        OutcomeKind::pluginLoaded, [] (Outcome& o) { o.name = "DRAV"; }, "DRAV laddad.");
    // A count makes the text tell how many knobs were linked automatically.
    add (
        OutcomeKind::instrumentPlaying,
        [] (Outcome& o)
        {
            o.name = "VOMBAK";
            o.track = Stab;
            o.count = 3;
        },
        "VOMBAK spelar nu STAB. 3 rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem.");
    // Without a count the text asks the user to link a knob by hand instead.
    add (
        OutcomeKind::instrumentPlaying,
        [] (Outcome& o)
        {
            o.name = "VOMBAK";
            o.track = Kick;
        },
        "VOMBAK spelar nu KICK. Tryck M1–M4 och vrid en ratt för att koppla dirigenten.");
    add (
        OutcomeKind::effectPlaced,
        [] (Outcome& o)
        {
            o.name = "SPOLT";
            o.track = Hat;
        },
        "SPOLT ligger nu efter HAT. FX-menyn: VISA, knuffa eller slumpa rattarna.");
    add (
        OutcomeKind::learnStarted,
        [] (Outcome& o)
        {
            // macro is zero-based, so 3 is shown as "M4".
            o.macro = 3;
            o.name = "VOMBAK";
        },
        "LÄR M4: vrid nu en ratt i VOMBAK (VISA öppnar fönstret).");
    add (OutcomeKind::learnLinked, nothing, "Kopplad! Dirigenten styr nu den ratten.");

    // Why a plug-in is not in its slot: as a load's answer, and as a saved
    // slot's problem with its slot and the plug-in's name in front.
    add (
        OutcomeKind::pluginMissing, [] (Outcome& o) { o.detail = "/p/Gone.vst3"; },
        "Pluginet finns inte på den här datorn: /p/Gone.vst3");
    // With a track, the effect flag and a name, the plain load text gets "KICK (effekt): Gone: "
    // in front of it.
    add (
        OutcomeKind::pluginMissing,
        [] (Outcome& o)
        {
            o.track = Kick;
            o.effect = true;
            o.name = "Gone";
            o.detail = "/p/Gone.vst3";
        },
        "KICK (effekt): Gone: Pluginet finns inte på den här datorn: /p/Gone.vst3");
    // pluginFailed with no detail gives the generic sentence.
    add (OutcomeKind::pluginFailed, nothing, "Kunde inte starta pluginet.");
    // Once a detail is set, it replaces the generic sentence and follows the track and name.
    add (
        OutcomeKind::pluginFailed,
        [] (Outcome& o)
        {
            o.track = Bas;
            o.name = "Odd";
            o.detail = "No compatible plug-in format exists for this plug-in";
        },
        "BAS: Odd: No compatible plug-in format exists for this plug-in");
    add (
        OutcomeKind::fileMissing, [] (Outcome& o) { o.detail = "/p/Nope.vst3"; }, "Filen finns inte: /p/Nope.vst3");
    add (
        OutcomeKind::notAPlugin, [] (Outcome& o) { o.detail = "/p/x.so"; },
        "Det är inget VST3-plugin (en .vst3-mapp väntades): /p/x.so");
    add (OutcomeKind::noPluginInFile, nothing, "Hittade inget plugin i filen.");
    // A file name goes in front and the detail in parentheses at the end.
    add (
        OutcomeKind::noPluginInFile,
        [] (Outcome& o)
        {
            o.name = "synth.so";
            o.detail = "VST3";
        },
        "synth.so: Hittade inget plugin i filen. (VST3)");
    add (OutcomeKind::savedSlotInvalid, nothing, "Ett sparat plugin har en ogiltig plats och hoppades över.");
    add (
        OutcomeKind::slotTwice, [] (Outcome& o) { o.track = Click; },
        "CLICK: platsen fanns två gånger; den andra hoppades över.");
    // The effect flag adds "(effekt)" after the track name. No plug-in name is needed for this
    // kind.
    add (
        OutcomeKind::descriptionUnreadable,
        [] (Outcome& o)
        {
            o.track = Hat;
            o.effect = true;
        },
        "HAT (effekt): beskrivningen av pluginet går inte att läsa.");
    add (
        OutcomeKind::stateDamaged,
        [] (Outcome& o)
        {
            o.track = Perc;
            o.name = "FixtureSynth";
        },
        "PERC: FixtureSynth: pluginets sparade inställningar är skadade.");
    add (
        OutcomeKind::linkUnreadable,
        [] (Outcome& o)
        {
            o.track = Perc;
            o.name = "FixtureSynth";
        },
        "PERC: FixtureSynth: en kopplad makro gick inte att läsa och är borttagen.");
    // The detail is the name of the file the unreadable favourites were set aside as.
    add (
        OutcomeKind::favouritesKeptAside, [] (Outcome& o) { o.detail = "favoriter-trasig.xml"; },
        "Favoritfilen gick inte att läsa och sparades undan som favoriter-trasig.xml");
    add (OutcomeKind::favouritesUntouched, nothing, "Favoritfilen gick inte att läsa och lämnades orörd.");

    // Each failure prints the kind's number. The coverage loop after this assumes the kinds run
    // without gaps from 0 to favouritesUntouched.
    for (const auto& c : cases)
        EXPECT_EQ (describe (c.outcome), c.text) << static_cast<int> (c.outcome.kind);

    // Every kind is in the table.
    for (int k = 0; k <= static_cast<int> (OutcomeKind::favouritesUntouched); ++k)
        EXPECT_TRUE (std::any_of (cases.begin(), cases.end(),
                                  [k] (const Case& c) { return static_cast<int> (c.outcome.kind) == k; }))
            << k;
}
