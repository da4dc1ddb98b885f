// The wording of every outcome: the status-line texts users know, exactly.

#include "common/CoreTypes.h"
#include "core/features/OutcomeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace brux;

namespace
{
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
    const auto add = [&] (OutcomeKind kind, auto fill, const char* text)
    {
        Outcome o = make (kind);
        fill (o);
        cases.push_back ({ o, text });
    };
    const auto nothing = [] (Outcome&) {};

    add (OutcomeKind::none, nothing, "");
    add (OutcomeKind::noIdeasYet, nothing, "Inga idéer än. Tryck NY IDÉ.");
    add (
        OutcomeKind::idea,
        [] (Outcome& o)
        {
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
            o.lane = 2;
            o.target = 1;
            o.track = 6;
        },
        "GNISTA: bana 3: Filter på ALLA");
    add (
        OutcomeKind::sparkLane,
        [] (Outcome& o)
        {
            o.lane = 7;
            o.target = 6;
            o.track = Perc;
        },
        "GNISTA: bana 8: Stutter på PERC");
    add (
        OutcomeKind::sparkEcho, [] (Outcome& o) { o.track = Perc; }, "GNISTA: eko på PERC");
    add (
        OutcomeKind::sparkKit, [] (Outcome& o) { o.kit = 0; }, "GNISTA: kit Smedjan");
    add (
        OutcomeKind::sparkChaos, [] (Outcome& o) { o.amount = 0.55f; }, "GNISTA: KAOS 55%");
    // Halves round to the even neighbour, like the parameters' own texts.
    add (
        OutcomeKind::sparkChaos, [] (Outcome& o) { o.amount = 0.125f; }, "GNISTA: KAOS 12%");
    add (
        OutcomeKind::sparkSwing, [] (Outcome& o) { o.amount = 0.4f; }, "GNISTA: SVÄNG 40%");
    add (
        OutcomeKind::sparkSwing, [] (Outcome& o) { o.amount = 0.0f; }, "GNISTA: SVÄNG 0%");
    add (OutcomeKind::sparkNothing, nothing, "GNISTA: inget att ändra just nu.");
    add (
        OutcomeKind::soundShuffled,
        [] (Outcome& o)
        {
            o.track = Kick;
            o.name = "Tung";
        },
        "");
    add (
        OutcomeKind::laneRolled, [] (Outcome& o) { o.lane = 2; }, "Bana 3 slumpad.");
    add (
        OutcomeKind::lanesRolled, [] (Outcome& o) { o.count = 4; }, "Nya banor: 4 igång.");
    add (
        OutcomeKind::styleLearned,
        [] (Outcome& o)
        {
            o.name = "LOOP";
            o.count = 1;
        },
        "LÄRD (MIDI): LOOP  ·  1/1");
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

    for (const auto& c : cases)
        EXPECT_EQ (describe (c.outcome), c.text) << static_cast<int> (c.outcome.kind);

    // Every kind is in the table.
    for (int k = 0; k <= static_cast<int> (OutcomeKind::nothingLearned); ++k)
        EXPECT_TRUE (std::any_of (cases.begin(), cases.end(),
                                  [k] (const Case& c) { return static_cast<int> (c.outcome.kind) == k; }))
            << k;
}
