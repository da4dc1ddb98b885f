// The idea history (capture, apply, stepping, the status line) and the idea
// buttons NY IDÉ and LIKNANDE.

#include "test_feature_fakes.h"

#include "conductor/style/Style.h"
#include "core/features/IdeaHistory.h"
#include "core/features/RandomSource.h"
#include "core/features/SoundAssignment.h"
#include "sound/library/KitTable.h"
#include "sound/rack/Rack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brux;
using brux::test::FakeParameters;
using brux::test::FakeSong;

namespace
{
// Bundles the fakes with the real history, sound assignment and rack. Members are built in
// declaration order, so `song`, `sounds` and `history` come after the members they take by
// reference.
struct IdeasRig
{
    FakeParameters params;
    LearnedStyleExchange learned;
    FakeSong song { params, &learned };
    Rack rack;
    SoundAssignment sounds { rack, params, song };
    IdeaHistory history { params, sounds, song };
    // Every rig builds its random source from the same seed, 5.
    SeededRandom random { 5 };

    // Runs in the body, after every member exists, so the assignment starts from the default
    // parameters.
    IdeasRig() { sounds.refresh(); }

    // Reads through FakeParameters::operator[], which gives 0 for an id it does not hold.
    int seed() const { return static_cast<int> (params["seed"]); }
    // Publishes a new learned style with a kick on every fourth of sixteen steps. The description
    // test relies on a later publish being the one the song's composingSettings peeks.
    void learnStyleNamed (const char* name)
    {
        LearnedStyle style;
        style.setName (name);
        style.setPattern (Kick, "x...x...x...x...");
        learned.publish (std::move (style));
    }
};

// What the user sees of a set-up.
struct Shown
{
    // `style` and `kit` are what is resolved and in play. `stil` and `kitChoice` are the raw
    // parameter settings, so a test can tell AUTO (0) from a fixed choice.
    int seed, style, kit, key, stil, kitChoice;
    float swing, kross;
    SoundAssignment::Choices sounds;
};

// `style` comes from FakeSong::musicInPlay, which combines composingSettings with the transport
// fields `playing`, `shownSongId` and `shownStyle`.
Shown shownOf (IdeasRig& r)
{
    const auto& p = r.params;
    return { static_cast<int> (p["seed"]),
             styleInPlay (r.song.musicInPlay()),
             r.sounds.currentKit(),
             static_cast<int> (p["rot"]),
             static_cast<int> (p["stil"]),
             static_cast<int> (p["kit"]),
             p["svang"],
             p["kross"],
             r.sounds.choices() };
}
} // namespace

//==============================================================================
// The idea record

TEST (FeatureIdeaRecord, CaptureHoldsTheSetUpAndApplySkipsMissingEntries)
{
    IdeasRig r;
    auto& p = r.params;
    p.set ("seed", 777.0f);
    p.set ("stil", 4.0f);
    p.set ("kit", 9.0f);
    p.set ("rot", 2.0f);
    p.set ("svang", 0.4f);
    p.set ("kross", 0.25f);
    p.set ("eko3", 0.6f);
    p.set ("b8decay", 0.9f);
    r.sounds.setChoice (1, "synt");

    const Idea idea = r.history.capture();
    EXPECT_EQ (idea.seed, 777);
    EXPECT_EQ (idea.style, 4);
    EXPECT_EQ (idea.kit, 9);
    EXPECT_EQ (idea.key, 2);
    EXPECT_FLOAT_EQ (idea.swing, 0.4f);
    EXPECT_EQ (idea.sounds[1], "synt");
    // Entries 6 to 11 are eko0 to eko5. b1mal at 12 and b1decay at 19 give eight entries per
    // track, so track 8 ends at 12 + 8 × 8 − 1 = 75, making 76 entries.
    ASSERT_EQ (idea.params.size(), 76u);
    const std::pair<size_t, const char*> expectedAt[] { { 0, "kross" },   { 5, "ekoNiv" }, { 6, "eko0" },
                                                        { 11, "eko5" },   { 12, "b1mal" }, { 19, "b1decay" },
                                                        { 75, "b8decay" } };
    for (const auto& [i, id] : expectedAt)
        EXPECT_EQ (idea.params[i].first, id);
    // Every captured value equals the live parameter at capture time.
    for (const auto& [id, v] : idea.params)
        EXPECT_EQ (v, p[id]) << id;

    // An entry the idea lacks leaves its parameter alone, without a gesture;
    // an entry without a parameter is ignored; every other entry is set with
    // one gesture each.
    auto partial = idea;
    // Erasing the first entry drops `kross`. The unknown id `finnsInte` makes FakeParameters::set
    // return before touching `values` or `sets`.
    partial.params.erase (partial.params.begin());
    partial.params.emplace_back ("finnsInte", 0.5f);
    // Move three parameters away from their captured values, then clear the counts so only the
    // gestures of apply are counted.
    p.set ("kross", 0.8f);
    p.set ("skev", 0.7f);
    p.set ("b8decay", 0.1f);
    p.sets.clear();
    r.history.apply (partial);
    EXPECT_FLOAT_EQ (p["kross"], 0.8f);
    // `skev` returns to the value captured before it was changed.
    EXPECT_FLOAT_EQ (p["skev"], 0.0f);
    EXPECT_FLOAT_EQ (p["b8decay"], 0.9f);
    EXPECT_EQ (p.sets.count ("kross"), 0u);
    EXPECT_EQ (p.values.count ("finnsInte"), 0u);
    // The top-level fields and ordinary entries alike get exactly one gesture each.
    for (const char* id : { "seed", "stil", "kit", "rot", "svang", "skev", "eko3", "b4takt" })
        EXPECT_EQ (p.sets[id], 1) << id;
    // Five top-level fields (seed, stil, kit, rot, svang) plus the 75 entries left after dropping
    // `kross`. `finnsInte` adds nothing.
    EXPECT_EQ (p.setCount(), 5 + 75);
}

TEST (FeatureIdeaRecord, ApplyRestoresSoundChoicesForgetsThePlayedKeyAndDropsPins)
{
    IdeasRig r;
    // Captured while no track has a sound choice of its own.
    const Idea idea = r.history.capture(); // every track on its kit
    r.sounds.setChoice (5, "synt");
    r.sounds.setChoice (4, "brux:4:142");
    EXPECT_EQ (r.song.forgetRequests, 0);
    EXPECT_EQ (r.song.clearRequests, 0);

    // Apply asks the song once to forget the played key and once to drop the pins. Each track goes
    // back to its kit sample on the sampler source.
    r.history.apply (idea);
    EXPECT_EQ (r.song.forgetRequests, 1);
    EXPECT_EQ (r.song.clearRequests, 1);
    const auto& kit = *kitAt (r.sounds.currentKit());
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_TRUE (r.sounds.choiceOf (t).empty());
        EXPECT_EQ (r.sounds.soundNameOf (t), std::string (kitSample (kit, t))) << t;
        EXPECT_EQ (r.rack.source[t].load(), SourceSampler) << t;
    }
}

//==============================================================================
// The history

TEST (FeatureIdeaHistory, EmptyHistoryHintsAndChangesNothing)
{
    IdeasRig r;
    // With nothing captured, stepping either way and reading the current idea all report the same
    // hint.
    for (const Outcome& o : { r.history.step (1), r.history.step (-1), r.history.current() })
        EXPECT_EQ (o.kind, OutcomeKind::noIdeasYet);
    EXPECT_EQ (r.history.count(), 0);
    EXPECT_EQ (r.history.index(), 0);
    EXPECT_EQ (r.params.setCount(), 0);
    EXPECT_EQ (r.song.forgetRequests + r.song.clearRequests, 0);
}

TEST (FeatureIdeaHistory, OneIdeaIsRecapturedButNotApplied)
{
    IdeasRig r;
    // A history of one captured idea, at index 0.
    r.history.replace ({ r.history.capture() }, 0);
    r.params.set ("svang", 0.55f);
    for (const int direction : { 1, -1 })
    {
        // Stepping away from the only idea recaptures the live set-up into slot 0, which is why
        // the stored swing follows the later change to 0.55.
        const Outcome o = r.history.step (direction);
        EXPECT_EQ (o.kind, OutcomeKind::idea);
        EXPECT_EQ (o.index, 0);
        EXPECT_EQ (o.count, 1);
        EXPECT_EQ (r.history.index(), 0);
        EXPECT_FLOAT_EQ (r.history.all()[0].swing, 0.55f);
    }
    // Nothing was applied: the played key and the pins stay.
    EXPECT_EQ (r.song.forgetRequests + r.song.clearRequests, 0);
}

TEST (FeatureIdeaHistory, StepsWrapAroundBothWays)
{
    IdeasRig r;
    // The first call also stores the starting set-up, so two calls leave three ideas and the
    // newest current.
    r.history.newIdea (r.random);
    r.history.newIdea (r.random);
    ASSERT_EQ (r.history.count(), 3);
    ASSERT_EQ (r.history.index(), 2);

    struct Step
    {
        int direction, index;
    };
    // Trace from index 2: +1 wraps to 0, −1 wraps back to 2, then 1, 0, wraps to 2, +1 to 0, +1 to
    // 1.
    const Step steps[] { { 1, 0 }, { -1, 2 }, { -1, 1 }, { -1, 0 }, { -1, 2 }, { 1, 0 }, { 1, 1 } };
    for (const auto& s : steps)
    {
        const Outcome o = r.history.step (s.direction);
        ASSERT_EQ (r.history.index(), s.index);
        EXPECT_EQ (o.kind, OutcomeKind::idea);
        EXPECT_EQ (o.index, s.index);
        EXPECT_EQ (o.count, 3);
        // Each step applies the idea it lands on, so the live seed matches the stored one.
        EXPECT_EQ (r.seed(), r.history.all()[(size_t) s.index].seed);
    }
}

TEST (FeatureIdeaHistory, GoingAwayAndBackRestoresEverything)
{
    IdeasRig r;
    r.history.newIdea (r.random);
    r.history.newIdea (r.random);
    // Edits made here belong to idea 2 and must survive leaving it.
    r.history.step (-1); // idea 2
    r.params.set ("svang", 0.42f);
    r.params.set ("b3djup", -0.5f);
    r.sounds.setChoice (2, "synt");
    const auto values = r.params.values;
    const auto choices = r.sounds.choices();
    const int kit = r.sounds.currentKit();

    r.history.step (1); // idea 3
    EXPECT_FLOAT_EQ (r.params["svang"], r.history.all()[2].swing);
    EXPECT_TRUE (r.sounds.choiceOf (2).empty());
    // Idea 3 was applied over the edits, so the whole value map differs.
    EXPECT_NE (r.params.values, values);

    r.history.step (-1); // idea 2 again
    // Leaving idea 2 recaptured its edits, so coming back restores the whole map, the choices and
    // the kit.
    EXPECT_EQ (r.params.values, values);
    EXPECT_EQ (r.sounds.choices(), choices);
    EXPECT_EQ (r.sounds.currentKit(), kit);
    EXPECT_TRUE (r.sounds.soundNameOf (2).empty()); // the synthesis engine, not a kit sample
}

TEST (FeatureIdeaHistory, DescriptionNamesStyleKitAndKey)
{
    IdeasRig r;
    auto& p = r.params;
    p.set ("seed", 126.0f);
    p.set ("stil", 1.0f);
    p.set ("kit", 0.0f);
    p.set ("rot", 7.0f);
    // The kit parameter changed, so the assignment re-reads it before the set-up is captured.
    r.sounds.refresh();
    r.history.newIdea (r.random);
    const auto expectIdea = [&] (const Outcome& o, const std::string& style, const char* kit, int key)
    {
        EXPECT_EQ (o.kind, OutcomeKind::idea);
        EXPECT_EQ (o.index, 0);
        EXPECT_EQ (o.count, 2);
        EXPECT_EQ (o.name, style);
        EXPECT_EQ (o.kit, kitIndexOf (kit));
        EXPECT_EQ (o.key, key);
    };
    // composingSettings subtracts one from `stil`, so `stil` 1 is built-in style 0.
    expectIdea (r.history.step (-1), "LESS IS MORE", "Kall Härdning", 7);

    // The learned setting without a learned style reads built-in style 0.
    p.set ("stil", 17.0f);
    p.set ("rot", 1.0f);
    // Re-resolves the current kit after the style and key parameters change. current() then
    // describes the live set-up.
    r.sounds.followKit();
    expectIdea (r.history.current(), "LESS IS MORE", "Kall Härdning", 1);

    // The automatic style is the seed's; a fixed kit is named as chosen.
    p.set ("stil", 0.0f);
    p.set ("kit", 1.0f);
    p.set ("rot", 11.0f);
    r.sounds.followKit();
    // `stil` 0 gives style −1 in the settings, and the style is taken from the seed 126.
    expectIdea (r.history.current(), kStyles[automaticStyleIndex (126)].name, "Smedjan", 11);

    // A learned style is named by its own name, empty when it has none; its
    // automatic kit is the plain one.
    p.set ("kit", 0.0f);
    p.set ("rot", 7.0f);
    r.learnStyleNamed ("MINA LOOPAR");
    p.set ("stil", 17.0f);
    r.sounds.followKit();
    expectIdea (r.history.current(), "MINA LOOPAR", "Vombak Grund", 7);
    // A second publish replaces the first, and its empty name is reported as it is.
    r.learnStyleNamed ("");
    expectIdea (r.history.current(), "", "Vombak Grund", 7);
}

TEST (FeatureIdeaHistory, LengthIsBoundedKeepingTheIdeasNearTheCurrentOne)
{
    IdeasRig r;
    // Seed 0 of the list is the starting set-up, so 70 new ideas make 71 seeds.
    std::vector<int> seeds { r.seed() };
    for (int i = 0; i < 70; ++i)
    {
        r.history.newIdea (r.random);
        seeds.push_back (r.seed());
    }
    const auto& ideas = r.history.all();
    ASSERT_EQ (r.history.count(), IdeaHistory::kMaxIdeas);
    // 71 set-ups exceed the bound of 64, so the oldest 7 are dropped and `ideas[i]` holds `seeds[i
    // + 7]`.
    ASSERT_EQ (r.history.index(), IdeaHistory::kMaxIdeas - 1);
    // Adding at the end drops the oldest from the front.
    for (int i = 0; i < IdeaHistory::kMaxIdeas; ++i)
        EXPECT_EQ (ideas[(size_t) i].seed, seeds[(size_t) i + 7]) << i;

    // Near the front, the far end gives way instead, and the idea just left
    // stays one step back.
    while (r.history.index() != 1)
        r.history.step (-1);
    // Inserting at index 2 when full drops the far end. Before: `seeds[7..70]`. After: 7, 8, the
    // new one, 9 … 69, with `seeds[70]` gone.
    r.history.newIdea (r.random);
    EXPECT_EQ (r.history.count(), IdeaHistory::kMaxIdeas);
    EXPECT_EQ (r.history.index(), 2);
    EXPECT_EQ (ideas[0].seed, seeds[7]);
    EXPECT_EQ (ideas[1].seed, seeds[8]);
    EXPECT_EQ (ideas[2].seed, r.seed());
    EXPECT_EQ (ideas[3].seed, seeds[9]);
    EXPECT_EQ (ideas.back().seed, seeds[69]);
    // The idea left behind sits one step back, still at index 1.
    const Outcome back = r.history.step (-1);
    EXPECT_EQ (back.index, 1);
    EXPECT_EQ (back.count, 64);
    EXPECT_EQ (r.seed(), seeds[8]);
}

//==============================================================================
// NY IDÉ and LIKNANDE

namespace
{
// `stil` and `kit` are the raw parameter values to set. `learned` publishes a style first.
struct Mode
{
    float stil, kit;
    bool learned = false; // a learned style exists
};
// AUTO or fixed style (0 or 6), crossed with AUTO or fixed kit (0 or 12). Then the learned setting
// 17, without and with a learned style published.
const Mode kModes[] { { 0, 0 }, { 6, 0 }, { 0, 12 }, { 6, 12 }, { 17, 0 }, { 17, 0, true }, { 17, 12, true } };

// The learned style is published before `stil` is set, so the setting can resolve to it.
void customise (IdeasRig& r, const Mode& m)
{
    if (m.learned)
        r.learnStyleNamed ("MINA LOOPAR");
    r.params.set ("stil", m.stil);
    r.params.set ("kit", m.kit);
    r.params.set ("rot", 3.0f);
    r.params.set ("svang", 0.33f);
    r.params.set ("kross", 0.4f);
    r.sounds.setChoice (5, "synt");
    r.sounds.setChoice (4, "brux:4:142");
}

// std::to_string prints the floats with six decimals; the text only labels the trace.
std::string modeName (const Mode& m)
{
    return "stil " + std::to_string (m.stil) + ", kit " + std::to_string (m.kit) + (m.learned ? ", learned" : "");
}
} // namespace

TEST (FeatureIdeaNew, StoresTheSetUpThenChangesSeedStyleKitAndKey)
{
    for (const auto& m : kModes)
    {
        SCOPED_TRACE (modeName (m));
        IdeasRig r;
        customise (r, m);
        const Shown first = shownOf (r);
        Shown last = first;
        for (int round = 1; round <= 10; ++round)
        {
            const Outcome o = r.history.newIdea (r.random);
            const Shown now = shownOf (r);
            ASSERT_EQ (r.history.count(), round + 1);
            ASSERT_EQ (r.history.index(), round);
            // The returned outcome must compare equal to a fresh reading of the current idea.
            EXPECT_EQ (o, r.history.current());
            EXPECT_EQ (o.index, round);
            EXPECT_NE (now.seed, last.seed);
            EXPECT_NE (now.style, last.style);
            EXPECT_NE (now.kit, last.kit);
            EXPECT_NE (now.key, last.key);
            // Each new idea changes the values but keeps `stil` and `kit` either AUTO or fixed, as
            // they were set.
            EXPECT_EQ (now.stil == 0, m.stil == 0); // AUTO stays AUTO
            EXPECT_EQ (now.kitChoice == 0, m.kit == 0);
            EXPECT_FLOAT_EQ (now.swing, first.swing);
            for (int t = 0; t < kNumTracks; ++t)
                EXPECT_TRUE (now.sounds[(size_t) t].empty()) << t;
            last = now;
        }

        // Everything of the first set-up is still there.
        while (r.history.index() != 0)
            r.history.step (-1);
        const Shown back = shownOf (r);
        EXPECT_EQ (back.seed, first.seed);
        EXPECT_EQ (back.stil, first.stil);
        EXPECT_EQ (back.kitChoice, first.kitChoice);
        EXPECT_EQ (back.kit, first.kit);
        EXPECT_EQ (back.key, first.key);
        EXPECT_FLOAT_EQ (back.swing, first.swing);
        EXPECT_FLOAT_EQ (back.kross, first.kross);
        EXPECT_EQ (back.sounds, first.sounds);
    }
}

TEST (FeatureIdeaNew, TheNewIdeaGoesRightAfterTheCurrentOne)
{
    IdeasRig r;
    r.history.newIdea (r.random);
    // The step wraps from the last idea to index 0.
    r.history.newIdea (r.random); // [1, 2, 3], at 3
    r.history.step (1);           // at 1
    const int left = r.seed();
    const int third = r.history.all()[2].seed;
    // The new idea is inserted at index 1, pushing the old third idea to index 3. A step back then
    // reaches the idea that was current.
    r.history.newIdea (r.random);
    EXPECT_EQ (r.history.count(), 4);
    EXPECT_EQ (r.history.index(), 1);
    EXPECT_EQ (r.history.all()[3].seed, third);
    r.history.step (-1);
    EXPECT_EQ (r.seed(), left);
}

TEST (FeatureIdeaSimilar, KeepsStyleKitAndTheRestButNotTheSeed)
{
    for (const auto& m : kModes)
    {
        SCOPED_TRACE (modeName (m));
        IdeasRig r;
        customise (r, m);
        const Shown first = shownOf (r);
        for (int round = 1; round <= 10; ++round)
        {
            const int seedBefore = r.seed();
            const Outcome o = r.history.similarIdea (r.random);
            const Shown now = shownOf (r);
            ASSERT_EQ (r.history.count(), round + 1);
            ASSERT_EQ (r.history.index(), round);
            EXPECT_EQ (o, r.history.current());
            // Only the seed moves. Everything else shown, including the per-track sound choices,
            // stays at the first set-up.
            EXPECT_NE (now.seed, seedBefore);
            EXPECT_EQ (now.style, first.style);
            EXPECT_EQ (now.kit, first.kit);
            EXPECT_EQ (now.stil, first.stil);
            EXPECT_EQ (now.kitChoice, first.kitChoice);
            EXPECT_EQ (now.key, first.key);
            EXPECT_FLOAT_EQ (now.swing, first.swing);
            EXPECT_FLOAT_EQ (now.kross, first.kross);
            EXPECT_EQ (now.sounds, first.sounds);
        }
    }
}

TEST (FeatureIdeaSimilar, FollowsTheLiveStyleWhileThisSongPlays)
{
    // Drift has moved the song on show to another style than its seed's:
    // LIKNANDE keeps the style heard, holding it explicitly when no seed's
    // own style is it.
    IdeasRig r;
    // Shows bar 0 of the song the parameters name, with the transport running.
    r.song.playAt (0);
    const int seedStyle = automaticStyleIndex (static_cast<uint32_t> (r.seed()));
    // A style other than the seed's own; the modulo wraps the last style round to 0.
    const int heard = (seedStyle + 1) % kNumStyles;
    r.song.shownStyle = heard;
    // Resolves the kit for the overridden style before LIKNANDE runs.
    r.sounds.followKit();
    r.history.similarIdea (r.random);
    // With the transport stopped, musicInPlay rests on the parameters alone, so the heard style
    // must now be held by them.
    r.song.playing = false; // read the settings alone
    EXPECT_EQ (styleInPlay (r.song.musicInPlay()), heard);
}
