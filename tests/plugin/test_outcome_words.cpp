// One way from an outcome to words: in the language asked for, never the
// process-wide one; each fixed piece through the translation table, names,
// paths and the framework's messages as they are.

#include "common/Names.h"
#include "core/features/OutcomeText.h"
#include "core/plugin/OutcomeWords.h"
#include "lang/Sprak.h"

#include <gtest/gtest.h>

#include <vector>

using brux::Language;
using brux::Outcome;
using brux::OutcomeKind;

namespace
{
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

Outcome make (OutcomeKind kind, auto fill)
{
    Outcome o;
    o.kind = kind;
    fill (o);
    return o;
}

// The process-wide language as a test left it is put back.
class OutcomeWords : public testing::Test
{
protected:
    void TearDown() override
    {
        sprak::lage() = english;
        sprak::laddat() = loaded;
    }

    const bool english = sprak::lage();
    const bool loaded = sprak::laddat();
};

// One outcome of every kind the slot rows and the hosting give, with data
// that is nobody's table entry.
std::vector<Outcome> everySlotAndHostingOutcome()
{
    std::vector<Outcome> all;
    for (int k = static_cast<int> (OutcomeKind::soundChosen); k <= static_cast<int> (OutcomeKind::favouritesUntouched);
         ++k)
        for (const int count : { 0, 3 })
            for (const int track : { -1, static_cast<int> (brux::Hat) })
            {
                Outcome o;
                o.kind = static_cast<OutcomeKind> (k);
                o.count = count;
                o.track = track < 0 && k < static_cast<int> (OutcomeKind::pluginMissing) ? brux::Bas : track;
                o.effect = track >= 0;
                o.macro = 2;
                o.name = "Qwyx";
                o.detail = count > 0 ? "/x/Qwyx.vst3" : "";
                all.push_back (o);
            }
    return all;
}
} // namespace

// A fixed piece that is not a whole key would stay Swedish in English.
TEST_F (OutcomeWords, EveryFixedPieceIsAnEntryOfTheTable)
{
    const auto& table = sprak::karta();
    const auto isJoin = [] (const juce::String& t) { return t.containsOnly (".:;,!?() "); };
    for (const auto& outcome : everySlotAndHostingOutcome())
        for (const auto& piece : brux::describeInPieces (outcome))
        {
            const auto text = utf8 (piece.text.c_str()).trim();
            if (piece.verbatim || text.isEmpty() || isJoin (text) || text.containsOnly ("0123456789")
                || text == utf8 (brux::laneName (outcome.track)))
                continue;
            EXPECT_TRUE (table.count (text.toStdString()) == 1)
                << "\"" << piece.text << "\" of kind " << static_cast<int> (outcome.kind);
        }
}

TEST_F (OutcomeWords, EnglishWordsOfTheSlotRowsAndTheHosting)
{
    struct Case
    {
        Outcome outcome;
        const char* english;
    };
    const Case cases[] {
        { make (OutcomeKind::knobsThrown, [] (Outcome& o) { o.count = 12; }),
          "12 knobs randomized. Undo is in the menu." },
        { make (OutcomeKind::knobsNudged,
                [] (Outcome& o)
                {
                    o.count = 4;
                    o.name = "FixtureSynth";
                }),
          "FixtureSynth: 4 knobs nudged. Undo is in the menu." },
        { make (OutcomeKind::instrumentPlaying,
                [] (Outcome& o)
                {
                    o.name = "FixtureSynth";
                    o.track = brux::Bas;
                    o.count = 3;
                }),
          "FixtureSynth now plays BAS. 3 knobs mapped to M1–M4 automatically: the conductor and the lanes move "
          "them." },
        { make (OutcomeKind::learnStarted,
                [] (Outcome& o)
                {
                    o.macro = 3;
                    o.name = "FixtureSynth";
                }),
          "LEARN M4: now turn a knob in FixtureSynth (SHOW opens the window)." },
        { make (OutcomeKind::macrosLinked, [] (Outcome&) {}),
          "Found no free knobs with known names. Map them yourself with M1–M4." },
        // A restored project's problem, prefix and all.
        { make (OutcomeKind::pluginMissing,
                [] (Outcome& o)
                {
                    o.track = brux::Kick;
                    o.effect = true;
                    o.name = "Gone";
                    o.detail = "/p/Gone.vst3";
                }),
          "KICK (effect): Gone: The plugin is not on this computer: /p/Gone.vst3" },
        { make (OutcomeKind::stateDamaged,
                [] (Outcome& o)
                {
                    o.track = brux::Perc;
                    o.name = "FixtureSynth";
                }),
          "PERC: FixtureSynth: the plugin's saved settings are damaged." },
        { make (OutcomeKind::favouritesKeptAside, [] (Outcome& o) { o.detail = "favoriter-trasig.xml"; }),
          "The favourites file could not be read and was kept aside as favoriter-trasig.xml" },
        // Names, paths and the framework's messages are never translated,
        // even when they happen to be Swedish words of the table.
        { make (OutcomeKind::pluginLoaded, [] (Outcome& o) { o.name = "EKO"; }), "EKO loaded." },
        { make (OutcomeKind::pluginFailed,
                [] (Outcome& o)
                {
                    o.track = brux::Bas;
                    o.name = "KAOS";
                    o.detail = "SLAG";
                }),
          "BAS: KAOS: SLAG" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (brux::wordOutcome (c.outcome, Language::english), utf8 (c.english));
        EXPECT_EQ (brux::wordOutcome (c.outcome, Language::swedish), utf8 (brux::describe (c.outcome).c_str()));
    }
}

// The command-line tool words in English before any editor read the stored
// language, and an editor's English never leaks into a Swedish wording.
TEST_F (OutcomeWords, TheLanguageIsTheArgumentNotTheProcessWideChoice)
{
    Outcome undone;
    undone.kind = OutcomeKind::throwUndone;
    for (const bool languageRead : { false, true })
        for (const bool englishActive : { false, true })
        {
            sprak::laddat() = languageRead;
            sprak::lage() = englishActive;
            EXPECT_EQ (brux::wordOutcome (undone, Language::english), "Randomize undone.");
            EXPECT_EQ (brux::wordOutcome (undone, Language::swedish), utf8 ("Slumpen ångrad."));
            EXPECT_EQ (brux::interfaceLanguage(),
                       languageRead && englishActive ? Language::english : Language::swedish);
        }
}
