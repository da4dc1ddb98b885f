/*
 * Tests for the Conductor, which steps a song one bar at a time through a BarState of per-track
 * lanes, on flags, macros, energy, phase, cuts and style mixing. Each test builds a conductor with
 * started() or by hand, calls advance() in a loop and checks the state after each bar. Some checks
 * compare against copies of the conductor; others recompute a bar's work by hand from the same
 * hashOf/Rng seeds and the public mutation and fingerprint calls. Several tests give the conductor
 * a pointer to a local Style through the settings and edit that Style between started() calls, so
 * each edit affects every conductor started after it.
 */
#include "conductor/compose/Conductor.h"
#include "conductor/style/Style.h"
#include "tests/support/Patterns.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace brux;
using brux::test::hitsOf;
using brux::test::laneOf;
using brux::test::sameLane;
using brux::test::sameStep;

namespace
{

// Both arrays must hold kNumTracks lanes; returns false at the first track whose lanes differ.
bool sameLanes (const LaneGenome* a, const LaneGenome* b)
{
    for (int t = 0; t < kNumTracks; ++t)
        if (! sameLane (a[t], b[t]))
            return false;
    return true;
}

// Field by field: the records have padding, so no memcmp.
::testing::AssertionResult sameState (const BarState& a, const BarState& b)
{
    // The message names the first differing field and both bar numbers, so a failing replay shows
    // where two runs parted.
    auto fail = [&] (const char* what)
    { return ::testing::AssertionFailure() << what << " differs at bar " << a.bar << "/" << b.bar; };
    if (a.bar != b.bar)
        return fail ("bar");
    if (a.style != b.style)
        return fail ("style");
    if (a.pendingStyle != b.pendingStyle)
        return fail ("pendingStyle");
    if (! sameLanes (a.lanes, b.lanes))
        return fail ("lanes");
    // Floats are compared with != rather than a tolerance, because equal settings must give
    // bit-identical results.
    for (int t = 0; t < kNumTracks; ++t)
    {
        if (a.active[t] != b.active[t])
            return fail ("active");
        for (int m = 0; m < kNumMacros; ++m)
            if (a.macros[t][m] != b.macros[t][m])
                return fail ("macros");
    }
    if (a.energy != b.energy)
        return fail ("energy");
    if (a.phase != b.phase)
        return fail ("phase");
    if (a.arcIndex != b.arcIndex)
        return fail ("arcIndex");
    if (a.arcStartBar != b.arcStartBar)
        return fail ("arcStartBar");
    if (a.arcBars != b.arcBars)
        return fail ("arcBars");
    if (a.stabDrift != b.stabDrift)
        return fail ("stabDrift");
    if (a.swingDrift != b.swingDrift)
        return fail ("swingDrift");
    if (a.keyOffset != b.keyOffset)
        return fail ("keyOffset");
    if (a.mutedLane != b.mutedLane)
        return fail ("mutedLane");
    if (a.muteUntilBar != b.muteUntilBar)
        return fail ("muteUntilBar");
    if (a.density != b.density)
        return fail ("density");
    if (a.densityBudget != b.densityBudget)
        return fail ("densityBudget");
    return ::testing::AssertionSuccess();
}

// Hits per 16 steps, rounded half up.
int densityByHand (const LaneGenome& g)
{
    // Example: 8 hits in a 16-step lane give 8.0 + 0.5, which floors to 8; 3 hits in an 8-step
    // lane give 6.0, so 6; 1 hit in a 3-step lane gives 5.33 + 0.5, which floors to 5.
    return static_cast<int> (std::floor (hitsOf (g) * 16.0 / g.length + 0.5));
}

// Settings go in first, then the first arc is built, then reset runs, the order the reset test
// also uses. The conductor then sits at bar -1, so the first advance() plays bar 0. It is returned
// by value, so tests can copy it freely.
Conductor started (const ConductorSettings& s)
{
    Conductor c;
    c.setSettings (s);
    c.buildFirstArc();
    c.reset();
    return c;
}

// Section of the arc in play for the conductor's current bar.
const Section& sectionOf (const Conductor& c)
{
    const Arc& arc = c.arcInPlay();
    // The bar counted from the start of the arc in play; section start bars are compared against
    // this, not against the song bar.
    const int64_t position = c.state.bar - c.state.arcStartBar;
    int i = 0;
    // Moves forward while the next section has already begun. Example: sections starting at 0, 16
    // and 32 with position 20 stop at i = 1. This relies on the sections being in start order and
    // on count being at least 1.
    while (i + 1 < arc.count && arc.sections[i + 1].startBar <= position)
        ++i;
    return arc.sections[i];
}

// Mutations that never change anything: only STAB may be chosen, and the
// only operation (rotate) leaves STAB alone.
Style unchangingStyle()
{
    // Every weight and op other than the two set here keeps the value quietStyle gives it.
    Style s = brux::test::quietStyle();
    s.weights[Stab] = 1.0f;
    s.ops[0] = 1.0f;
    return s;
}

ConductorSettings learnedSettings (const Style* style)
{
    ConductorSettings s;
    // With a style pointer set, the learned index resolves to that style; the resolve test shows
    // it falling back to style 0 when the pointer is null.
    s.style = kLearnedStyleIndex;
    s.learnedStyle = style;
    return s;
}

} // namespace

// Only settings.style is set, directly and without setSettings; every other setting keeps its
// default.
TEST (ConductorReset, StartsBeforeBarZeroWithTheStyleLoaded)
{
    Conductor c;
    c.settings.style = 9;
    c.buildFirstArc();
    c.reset();
    const BarState& s = c.state;
    EXPECT_EQ (s.bar, -1);
    EXPECT_EQ (s.style, 9);
    EXPECT_EQ (s.pendingStyle, -1);
    EXPECT_EQ (s.mutedLane, -1);
    EXPECT_EQ (s.muteUntilBar, -1);
    EXPECT_EQ (s.arcBars, 1);
    EXPECT_EQ (s.energy, 0.5f);
    EXPECT_EQ (s.keyOffset, 0);
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_FALSE (s.active[t]);
        EXPECT_EQ (c.laneStyleIndex (t), 9);
        // The base lane of each track starts as its pattern string from style 9, parsed the same
        // way laneOf parses it.
        EXPECT_TRUE (sameLane (c.baseLane (t), laneOf (kStyles[9].pat[t])));
    }

    // Sound targets of style 9: grit 0.95, dub 0.3, bright 0.8, acid 0.4.
    const float expected[kNumTracks][kNumMacros] = {
        { 0.5f, 0.5f, 0.5f, 0.95f }, { 0.5f, 0.8f, 0.5f, 0.5f },  { 0.5f, 0.5f, 0.5f, 0.95f * 0.5f + 0.3f },
        { 0.5f, 0.5f, 0.5f, 0.5f },  { 0.5f, 0.4f, 0.95f, 0.5f }, { 0.5f, 0.3f, 0.3f, 0.5f },
    };
    for (int t = 0; t < kNumTracks; ++t)
        for (int m = 0; m < kNumMacros; ++m)
        {
            EXPECT_FLOAT_EQ (c.macroGoal (t, m), expected[t][m]) << t << "/" << m;
            // At reset each macro value equals its goal exactly, so the walk starts at the target
            // rather than drifting toward it.
            EXPECT_EQ (c.macroValue (t, m), c.macroGoal (t, m));
        }
}

TEST (ConductorReset, StyleSettingResolvesToAnIndex)
{
    Style learned = unchangingStyle();
    struct Case
    {
        int setting;
        const Style* learned;
        int expected;
    };
    // -1 asks for an automatic pick, which depends on the seed; 7 is taken as given; the learned
    // index resolves according to whether a learned style is supplied.
    const Case cases[] = {
        { -1, nullptr, automaticStyleIndex (4242) },
        { 7, nullptr, 7 },
        { 16, nullptr, 0 }, // nothing learned yet: style 0 stands in
        { 16, &learned, 16 },
    };
    for (const Case& k : cases)
    {
        ConductorSettings s;
        s.seed = 4242;
        s.style = k.setting;
        s.learnedStyle = k.learned;
        const Conductor c = started (s);
        EXPECT_EQ (c.state.style, k.expected) << k.setting;
        // Compares addresses, so currentStyle() must return the learned Style object itself or the
        // kStyles entry, not a copy of either.
        EXPECT_EQ (&c.currentStyle(), k.expected == 16 ? &learned : &kStyles[k.expected]);
    }
}

TEST (ConductorDeterminism, EqualSettingsGiveEqualBarsAndReplaysMatch)
{
    // Entry 0 keeps every default. The others cover high chaos with short phrases and arcs, a
    // non-endless song with fixed energy, and zero chaos with two locked tracks.
    std::vector<ConductorSettings> settings (4);
    settings[1].seed = 9999;
    settings[1].chaos = 1.0f;
    settings[1].phrase = 4;
    settings[1].arcLength = 64;
    settings[2].seed = 17;
    settings[2].endless = false;
    settings[2].autoEnergy = false;
    settings[2].energy = 0.9f;
    settings[3].seed = 555;
    settings[3].chaos = 0.0f;
    settings[3].locks[Hat] = settings[3].locks[Stab] = true;

    for (const ConductorSettings& s : settings)
    {
        // Two conductors advanced in lockstep must agree on the whole state and on the base lanes
        // after every bar.
        Conductor a = started (s), b = started (s);
        std::vector<BarState> bars;
        Conductor snapshot;
        for (int bar = 0; bar < 500; ++bar)
        {
            a.advance();
            b.advance();
            ASSERT_TRUE (sameState (a.state, b.state));
            for (int t = 0; t < kNumTracks; ++t)
                ASSERT_TRUE (sameLane (a.baseLane (t), b.baseLane (t)));
            bars.push_back (a.state);
            // Copies the whole conductor on the last bar of the first arc, so the copy's next
            // advance begins a later arc.
            if (bar == a.firstArc().totalBars - 1)
                snapshot = a; // just before the first later arc
        }

        // Replaying from reset reaches the same bars.
        for (int target : { 0, 1, 63, 64, 200, 499 })
        {
            Conductor r = started (s);
            while (r.state.bar < target)
                r.advance();
            // bars[target] holds the state of bar target, because the first advance() plays bar 0.
            ASSERT_TRUE (sameState (r.state, bars[target]));
        }

        // A copy taken at an arc boundary continues exactly like the original.
        for (int64_t bar = snapshot.state.bar + 1; bar < 500; ++bar)
        {
            snapshot.advance();
            ASSERT_TRUE (sameState (snapshot.state, bars[static_cast<size_t> (bar)]));
        }
    }

    // And different seeds make different music.
    ConductorSettings other;
    other.seed = 127;
    // Default settings against seed 127; their lanes must differ in more than half of 64 bars.
    Conductor a = started (ConductorSettings {}), b = started (other);
    int differ = 0;
    for (int bar = 0; bar < 64; ++bar)
    {
        a.advance();
        b.advance();
        differ += sameLanes (a.state.lanes, b.state.lanes) ? 0 : 1;
    }
    EXPECT_GT (differ, 32);
}

TEST (ConductorEnergy, PhasesShapeTheEnergyAndTheGates)
{
    for (uint32_t seed : { 1u, 126u, 31337u })
    {
        ConductorSettings s;
        s.seed = seed;
        s.style = 0; // no cuts in this style, so the gates are the phase's alone
        Conductor c = started (s);
        // Counts bars per phase; after 1500 bars every one of the five phases must have appeared
        // for each seed.
        int seen[5] {};
        for (int bar = 0; bar < 1500; ++bar)
        {
            c.advance();
            const Section& sec = sectionOf (c);
            const Phase phase = static_cast<Phase> (sec.phase);
            ASSERT_EQ (c.state.phase, sec.phase);
            // Progress p through the current section, from 0 at its first bar up toward 1.
            // Example: bar 12 of a 16-bar Tension section gives p = 0.75 and energy 0.62 + 0.36 *
            // 0.5625 ≈ 0.82.
            const float p = static_cast<float> (c.state.bar - c.state.arcStartBar - sec.startBar)
                / static_cast<float> (sec.bars);
            float e = 0.0f;
            switch (phase)
            {
                case Phase::Intro: e = 0.15f + 0.35f * p; break;
                case Phase::Groove: e = 0.58f + 0.08f * std::sin (3.14159f * p); break;
                case Phase::Tension: e = 0.62f + 0.36f * p * p; break;
                case Phase::Drop: e = 0.34f; break;
                case Phase::Release: e = 0.6f - 0.4f * p; break;
            }
            ASSERT_FLOAT_EQ (c.state.energy, e) << "bar " << bar;
            ++seen[sec.phase];

            const bool* on = c.state.active;
            // Style 0 has no cuts, so no lane is muted and each on flag comes only from the phase
            // and the energy.
            ASSERT_EQ (c.state.mutedLane, -1);
            ASSERT_TRUE (on[Stab]);
            // A drop fixes energy at 0.34, turns kick, bass and perc off and hat and click on,
            // whatever their thresholds would say, and lifts STAB's macro 1 to at least 0.8.
            if (phase == Phase::Drop)
            {
                ASSERT_FALSE (on[Kick]);
                ASSERT_FALSE (on[Bas]);
                ASSERT_TRUE (on[Hat]);
                ASSERT_TRUE (on[Click]);
                ASSERT_FALSE (on[Perc]);
                ASSERT_GE (c.state.macros[Stab][1], 0.8f);
            }
            else
            {
                // Outside a drop each gate is a strict "above" test: at the Intro's opening energy
                // of 0.15 only the kick is on.
                ASSERT_EQ (on[Kick], e > 0.12f);
                ASSERT_EQ (on[Hat], e > 0.28f);
                ASSERT_EQ (on[Click], e > 0.2f);
                ASSERT_EQ (on[Bas], e > 0.36f);
                // Tension turns perc on even below 0.55.
                ASSERT_EQ (on[Perc], e > 0.55f || phase == Phase::Tension);
            }
        }
        for (int phase = 0; phase < 5; ++phase)
            EXPECT_GT (seen[phase], 0) << "phase " << phase;
    }
}

TEST (ConductorEnergy, ManualEnergyGatesByThreshold)
{
    struct Case
    {
        float energy;
        float stored;
        bool kick, hat, click, perc, bas;
    };
    // Thresholds are strict, so 0.12 leaves the kick off. Energy is stored clamped to 0..1, so 1.7
    // becomes 1.0 and -0.3 becomes 0.
    const Case cases[] = {
        { 0.1f, 0.1f, false, false, false, false, false },  { 0.12f, 0.12f, false, false, false, false, false },
        { 0.15f, 0.15f, true, false, false, false, false }, { 0.25f, 0.25f, true, false, true, false, false },
        { 0.3f, 0.3f, true, true, true, false, false },     { 0.4f, 0.4f, true, true, true, false, true },
        { 0.55f, 0.55f, true, true, true, false, true }, // 0.55f is not above 0.55f
        { 0.56f, 0.56f, true, true, true, true, true },     { 1.7f, 1.0f, true, true, true, true, true },
        { -0.3f, 0.0f, false, false, false, false, false },
    };
    for (const Case& k : cases)
    {
        ConductorSettings s;
        s.style = 0;
        s.autoEnergy = false;
        s.energy = k.energy;
        Conductor c = started (s);
        for (int bar = 0; bar < 400; ++bar)
        {
            c.advance();
            ASSERT_EQ (c.state.energy, k.stored);
            const Phase phase = static_cast<Phase> (c.state.phase);
            const bool* on = c.state.active;
            ASSERT_TRUE (on[Stab]);
            // Hat and click follow the fixed energy in every phase, drops included, because a
            // drop's own 0.34 does not apply with manual energy.
            ASSERT_EQ (on[Hat], k.hat);
            ASSERT_EQ (on[Click], k.click);
            // Phases still run with manual energy, so a drop still cuts kick and bass and tension
            // still forces perc.
            if (phase == Phase::Drop)
            {
                ASSERT_FALSE (on[Kick]);
                ASSERT_FALSE (on[Bas]);
                ASSERT_EQ (on[Perc], k.perc);
            }
            else
            {
                ASSERT_EQ (on[Kick], k.kick) << k.energy;
                ASSERT_EQ (on[Bas], k.bas) << k.energy;
                ASSERT_EQ (on[Perc], k.perc || phase == Phase::Tension) << k.energy;
            }
        }
    }
}

TEST (ConductorPhrase, PhraseWorkFollowsItsDrawsInOrder)
{
    // A style that only ghosts HAT and may cut any track; manual energy keeps
    // the density budget (24..30) above anything HAT can reach, so no thinning.
    Style style = unchangingStyle();
    style.pat[Hat] = "x...x...x...x...";
    style.slot[Hat] = "xxxxxxxxxxxxxxxx";
    style.weights[Stab] = 0.0f;
    style.weights[Hat] = 1.0f;
    style.ops[0] = 0.0f;
    style.ops[1] = 1.0f;
    style.ops[2] = 1.0f; // nudges depend on the chaos passed in
    style.ops[5] = 1.0f;
    style.cut = 1.0f;

    for (float chaos : { 0.0f, 0.7f, 1.0f })
    {
        ConductorSettings s = learnedSettings (&style);
        s.seed = 2718;
        s.chaos = chaos;
        s.autoEnergy = false;
        s.energy = 1.0f;
        Conductor c = started (s);
        // Phrase work runs only on bars b ≥ 1 that are multiples of the phrase length; every other
        // bar is just advanced.
        const int unit = s.phrase;
        std::vector<uint64_t> stored;
        int counts[4] {}, extras = 0, cuts = 0, alternativesDiffer = 0;

        while (c.state.bar < 200 * unit)
        {
            // b is the bar the next advance() will play.
            const int64_t b = c.state.bar + 1;
            if (b < 1 || b % unit != 0)
            {
                c.advance();
                continue;
            }
            // The phrase work of bar b, step by step, on a copy.
            Conductor expect = c;
            // The phrase's draws come from a generator seeded with the seed, the bar and 119, in
            // this order: change count, mutations, repeat-avoidance mutations, then the cut.
            Rng rng (hashOf (s.seed, static_cast<uint64_t> (b), 119));
            int n = 1;
            // Chaos 0 never passes the 0.55 gate, so n = 1. At 0.7 the second draw is allowed but
            // the third is not, so n is 1 or 2. At 1.0 the test expects both draws to pass every
            // time, giving n = 3.
            if (chaos > 0.55f && rng.uniform() < chaos)
                n = 2;
            if (chaos > 0.85f && rng.uniform() < chaos)
                n = 1 + n;
            ++counts[n];
            // In every fourth phrase (phrase index 3, 7, ...) the first mutation is a big one.
            const bool big = (b / unit) % 4 == 3;
            // The alternative runs from the same generator state but makes a different number of
            // changes (2 when n is 1, otherwise 1); differing lanes show that the count matters.
            Conductor alternative = expect;
            Rng altRng = rng;
            for (int i = 0; i < n; ++i)
                expect.mutateOnce (rng, chaos, i == 0 && big, false);
            for (int i = 0; i < (n == 1 ? 2 : 1); ++i)
                alternative.mutateOnce (altRng, chaos, i == 0 && big, false);
            alternativesDiffer += sameLanes (expect.state.lanes, alternative.state.lanes) ? 0 : 1;

            uint64_t fp = Conductor::fingerprintOf (expect.state.lanes);
            // If the new lanes match any of the last 16 stored fingerprints, up to three more
            // mutations run with chaos raised to at least 0.5 and the last flag set; the
            // fingerprint is stored even if all three still repeat.
            for (int k = 0; k < 3; ++k)
            {
                const size_t from = stored.size() > 16 ? stored.size() - 16 : 0;
                if (std::find (stored.begin() + static_cast<long> (from), stored.end(), fp) == stored.end())
                    break;
                expect.mutateOnce (rng, std::max (chaos, 0.5f), false, true);
                fp = Conductor::fingerprintOf (expect.state.lanes);
                ++extras;
            }
            stored.push_back (fp);

            int muted = -1;
            // The cut draw uses the same generator after the mutations. Its chance is (chaos +
            // 0.5) times the style's cut weight: 0.5 at chaos 0 and certain at 0.7. Two bits of
            // the upper half of the next draw pick one of four cuttable tracks.
            if (rng.uniform() < (chaos + 0.5f) * style.cut)
                muted = Conductor::cuttable[(rng.next() >> 32) & 3];

            c.advance();
            ASSERT_TRUE (sameLanes (c.state.lanes, expect.state.lanes)) << "bar " << b;
            ASSERT_LE (c.state.density, c.state.densityBudget);
            // Example: chaos 0.7 gives 15 + 9 + 4.2 = 28.2, rounded to 28.
            ASSERT_EQ (c.state.densityBudget, static_cast<int> (std::lround (15.0f + 9.0f + chaos * 6.0f)));
            ASSERT_EQ (c.fingerprintCount(), static_cast<int> (stored.size()));
            if (muted >= 0)
            {
                ++cuts;
                ASSERT_EQ (c.state.mutedLane, muted) << "bar " << b;
                // A cut lasts until the next phrase boundary, b + unit.
                ASSERT_EQ (c.state.muteUntilBar, b + unit);
                ASSERT_FALSE (c.state.active[muted]);
            }
            else
                ASSERT_EQ (c.state.mutedLane, -1) << "bar " << b;
        }

        // Chaos 0 makes exactly one change per phrase, chaos 1 three.
        if (chaos == 0.0f)
            EXPECT_EQ (counts[1], 200);
        if (chaos == 1.0f)
            EXPECT_EQ (counts[3], 200);
        if (chaos == 0.7f)
            EXPECT_TRUE (counts[1] > 20 && counts[2] > 20 && counts[3] == 0);
        EXPECT_GT (alternativesDiffer, 20) << "the number of changes is visible";
        EXPECT_GT (extras, 0) << "repeats occurred and were pushed on";
        EXPECT_GT (cuts, 40);
    }
}

TEST (ConductorThinning, BusiestLoopTracksLoseTheirSoftestAddedHitsFirst)
{
    // Chaos 0 and manual energy 0: a budget of 9.
    Style style = unchangingStyle();
    // Three loop tracks with 16 hits each give 48 loop hits against the budget of 9.
    style.pat[Hat] = style.pat[Click] = style.pat[Perc] = "xxxxxxxxxxxxxxxx";
    style.pat[Kick] = "xxxxxxxxxxxxxxxx";
    ConductorSettings s = learnedSettings (&style);
    s.chaos = 0.0f;
    s.autoEnergy = false;
    s.energy = 0.0f;
    {
        Conductor c = started (s);
        while (c.state.bar < 8)
            c.advance();
        // At most 24 removals per phrase, spread by "busiest first, lower track on ties".
        EXPECT_EQ (c.state.densityBudget, 9);
        // The first phrase removes 24 of the 48 hits; ties go to the lower track first, so the
        // three tracks come down evenly to 8 each. Kick stays at 16 and does not count toward
        // density.
        EXPECT_EQ (hitsOf (c.state.lanes[Hat]), 8);
        EXPECT_EQ (hitsOf (c.state.lanes[Click]), 8);
        EXPECT_EQ (hitsOf (c.state.lanes[Perc]), 8);
        EXPECT_EQ (hitsOf (c.state.lanes[Kick]), 16);
        EXPECT_EQ (c.state.density, 24);
        while (c.state.bar < 16)
            c.advance();
        // The next phrase needs 15 removals to go from 24 to 9, five from each track.
        EXPECT_EQ (hitsOf (c.state.lanes[Hat]), 3);
        EXPECT_EQ (hitsOf (c.state.lanes[Click]), 3);
        EXPECT_EQ (hitsOf (c.state.lanes[Perc]), 3);
        EXPECT_EQ (c.state.density, 9);
        // Silenced steps keep everything but their on flag.
        for (int i = 0; i < 16; ++i)
            if (! c.state.lanes[Hat].steps[i].on)
                EXPECT_EQ (c.state.lanes[Hat].steps[i].velocity, 100);
    }

    // A locked loop track is left alone; BAS and STAB are never thinned.
    {
        // CLICK is locked, and BAS and STAB get full patterns; their 32 hits keep the total above
        // budget, so HAT and PERC fall to one hit each and stop there.
        ConductorSettings locked = s;
        locked.locks[Click] = true;
        style.pat[Bas] = style.pat[Stab] = "xxxxxxxxxxxxxxxx";
        Conductor c = started (locked);
        while (c.state.bar < 64)
            c.advance();
        EXPECT_EQ (hitsOf (c.state.lanes[Click]), 16);
        EXPECT_EQ (hitsOf (c.state.lanes[Bas]), 16);
        EXPECT_EQ (hitsOf (c.state.lanes[Stab]), 16);
        EXPECT_EQ (hitsOf (c.state.lanes[Hat]), 1);
        EXPECT_EQ (hitsOf (c.state.lanes[Perc]), 1);
        // The Style is shared through its pointer, so it is reset here to keep later blocks
        // independent.
        style.pat[Bas] = style.pat[Stab] = "................";
        style.pat[Click] = "................";
    }

    // Equally busy tracks: the lower one loses first. HAT and CLICK at 10 hits
    // each need eleven removals to reach 9.
    style.pat[Hat] = style.pat[Click] = "xxxxxxxxxx......";
    style.pat[Perc] = style.pat[Kick] = "................";
    {
        Conductor c = started (s);
        while (c.state.bar < 8)
            c.advance();
        EXPECT_EQ (hitsOf (c.state.lanes[Hat]), 4);
        EXPECT_EQ (hitsOf (c.state.lanes[Click]), 5);
    }
    style.pat[Click] = "................";

    // Thinning stops at a track with fewer than two hits; a track of two
    // may drop to one.
    style.pat[Bas] = "xxxxxxxxxxxxxxxx"; // keeps the set above budget
    struct Case
    {
        const char* hat;
        int hitsAfter;
    };
    // Each pattern of 1 to 4 hits ends with exactly one hit left.
    for (const Case& k : { Case { "x..", 1 }, Case { "xx.", 1 }, Case { "xxx", 1 }, Case { "xx.xx...", 1 } })
    {
        style.pat[Hat] = k.hat;
        style.pat[Perc] = "................";
        Conductor c = started (s);
        while (c.state.bar < 8)
            c.advance();
        EXPECT_EQ (hitsOf (c.state.lanes[Hat]), k.hitsAfter) << k.hat;
        EXPECT_EQ (hitsOf (c.state.lanes[Bas]), 16);
    }

    // Which hit goes: added hits before the style's own, softer before louder.
    style.pat[Bas] = "................";
    style.pat[Hat] = "xxx.g.x.x.x.x.xx"; // 10 hits: one over the budget
    {
        Conductor c = started (s);
        // Stops one bar before bar 8, so the copy can be changed and then replayed through the
        // same bar.
        while (c.state.bar < 7)
            c.advance();
        Conductor withAdded = c;
        c.advance();
        EXPECT_EQ (hitsOf (c.state.lanes[Hat]), 9);
        EXPECT_EQ (c.state.lanes[Hat].steps[4].on, 0) << "the ghost goes first";

        // 8 of the style's hits plus two loud added ones: the softer added one goes.
        LaneGenome& hat = withAdded.liveLane (Hat);
        hat.steps[14].on = hat.steps[15].on = 0;
        hat.steps[3].on = hat.steps[5].on = 1;
        hat.steps[3].velocity = 120;
        hat.steps[5].velocity = 127;
        withAdded.advance();
        const LaneGenome& after = withAdded.state.lanes[Hat];
        EXPECT_EQ (hitsOf (after), 9);
        // The softer added hit at step 3 goes, and keeps its velocity. The ghost at step 4 stays,
        // because it is one of the style's own hits.
        EXPECT_EQ (after.steps[3].on, 0);
        EXPECT_EQ (after.steps[3].velocity, 120);
        EXPECT_EQ (after.steps[5].on, 1);
        EXPECT_EQ (after.steps[4].on, 1);
    }
}

TEST (ConductorCuts, CutsLastOnePhraseAndSpareKickBassAndLockedTracks)
{
    struct Case
    {
        int style;
        bool expectCuts;
    };
    // Styles 0, 5, 7 and 11 must never cut over 1200 bars; styles 1, 2 and 9 must cut at least
    // once.
    const Case cases[] = { { 0, false }, { 5, false }, { 7, false }, { 11, false },
                           { 1, true },  { 2, true },  { 9, true } };
    for (const Case& k : cases)
    {
        ConductorSettings s;
        s.seed = 99;
        s.style = k.style;
        s.chaos = 1.0f;
        // PERC is locked, so of the four cuttable tracks only HAT, CLICK and STAB may be muted.
        s.locks[Perc] = true;
        Conductor c = started (s);
        int cutBars = 0;
        int64_t lastUntil = -1;
        for (int bar = 0; bar < 1200; ++bar)
        {
            c.advance();
            const BarState& st = c.state;
            if (st.mutedLane >= 0)
            {
                ++cutBars;
                ASSERT_TRUE (st.mutedLane == Hat || st.mutedLane == Click || st.mutedLane == Stab) << st.mutedLane;
                ASSERT_FALSE (st.active[st.mutedLane]);
                // A cut ends on a phrase boundary, and every muted bar lies within the phrase
                // before that end.
                ASSERT_EQ (st.muteUntilBar % s.phrase, 0);
                ASSERT_GE (st.bar, st.muteUntilBar - s.phrase);
                ASSERT_LT (st.bar, st.muteUntilBar);
                lastUntil = st.muteUntilBar;
            }
            else
                ASSERT_EQ (st.muteUntilBar, lastUntil) << "the end bar stays after the cut";
        }
        EXPECT_EQ (cutBars > 0, k.expectCuts) << "style " << k.style;
    }
}

TEST (ConductorLocks, LockedTracksKeepTheirPatternAndMacros)
{
    ConductorSettings s;
    s.seed = 4711;
    s.phrase = 4;
    s.arcLength = 64;
    s.chaos = 1.0f;
    // Locks every track from KICK through BAS, leaving STAB as the only track free to change.
    for (int t = Kick; t <= Bas; ++t)
        s.locks[t] = true; // STAB alone moves
    Conductor c = started (s);
    const Conductor start = c;
    bool stabMoved = false, mixed = false;
    for (int bar = 0; bar < 3000; ++bar)
    {
        c.advance();
        mixed = mixed || c.state.pendingStyle >= 0;
        for (int t = Kick; t <= Bas; ++t)
        {
            ASSERT_TRUE (sameLane (c.state.lanes[t], start.state.lanes[t])) << "track " << t << " bar " << bar;
            for (int m = 0; m < kNumMacros; ++m)
            {
                // The shown macros of locked tracks equal their stored values at the start, so
                // they get neither the walk nor the LFO.
                ASSERT_EQ (c.state.macros[t][m], start.macroValue (t, m));
            }
        }
        // Only STAB may be cut, because every other track is locked.
        ASSERT_TRUE (c.state.mutedLane == -1 || c.state.mutedLane == Stab);
        stabMoved = stabMoved || c.state.macros[Stab][0] != start.macroValue (Stab, 0);
    }
    EXPECT_TRUE (mixed) << "style mixing happened and left locked tracks alone";
    EXPECT_TRUE (stabMoved);
}

TEST (ConductorPins, PinnedBarsTakeOverAllLanes)
{
    PinRecord pins[3];
    // Pins are read in bar order; a pin whose bar lies before bar 0 is passed over and never
    // played.
    pins[0].bar = -4; // before the song: passed over
    pins[1].bar = 20;
    pins[2].bar = 43;
    const char* a[kNumTracks] = { "x.x.x.x.x.x.x.x.", "xxxx", "x.......x.......", "xx.xx", "o..3..5..7..b...",
                                  "....x..........." };
    const char* b[kNumTracks] = { "X..X..X.", "..O...O...O...O.", "x..", "x....x....", ".xxx.xxx", "x.x.x.x.x.x.x.x." };
    for (int t = 0; t < kNumTracks; ++t)
    {
        pins[0].lanes[t] = laneOf ("xxxxxxxxxxxxxxxx");
        pins[1].lanes[t] = laneOf (a[t]);
        pins[2].lanes[t] = laneOf (b[t]);
    }
    // The test expects this zero-length PERC lane to be played with a length of 3.
    pins[2].lanes[Perc].length = 0; // a damaged record: read as the shortest lane

    ConductorSettings s;
    s.seed = 808;
    s.style = 4;
    s.pins = pins;
    s.pinCount = 3;
    // The pin replaces HAT even though it is locked; afterwards the lock keeps HAT at the pinned
    // lane.
    s.locks[Hat] = true; // a pin overrides a lock
    Conductor c = started (s);
    while (c.state.bar < 19)
        c.advance();
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_TRUE (sameLane (c.baseLane (t), laneOf (kStyles[4].pat[t]))) << "the early pin stays unplayed";
    c.advance();
    // After bar 20 the pin at index 1 has been used, so the next one to wait for is index 2.
    EXPECT_EQ (c.nextPinIndex(), 2);
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_TRUE (sameLane (c.state.lanes[t], pins[1].lanes[t])) << t;
        EXPECT_TRUE (sameLane (c.baseLane (t), pins[1].lanes[t])) << t;
    }

    // Bar 43 is the second pin's bar, so both base and live lanes are checked just as it lands.
    while (c.state.bar < 43)
        c.advance();
    EXPECT_EQ (c.nextPinIndex(), 3);
    EXPECT_EQ (c.state.lanes[Perc].length, 3);
    for (int t = 0; t < kNumTracks; ++t)
        if (t != Perc)
            EXPECT_TRUE (sameLane (c.state.lanes[t], pins[2].lanes[t])) << t;

    // Mutation carries on from the pinned patterns: the base stays the pin,
    // the live lanes move away from it.
    bool moved = false;
    while (c.state.bar < 200)
    {
        c.advance();
        for (int t = 0; t < kNumTracks; ++t)
            if (t != Perc)
                ASSERT_TRUE (sameLane (c.baseLane (t), pins[2].lanes[t]));
        // The locked HAT stays on the pinned lane while the unlocked tracks mutate away from
        // theirs.
        ASSERT_TRUE (sameLane (c.state.lanes[Hat], pins[2].lanes[Hat])) << "locked again after the pin";
        for (int t = 0; t < kNumTracks; ++t)
            moved = moved || (t != Perc && ! sameLane (c.state.lanes[t], pins[2].lanes[t]));
    }
    EXPECT_TRUE (moved);
}

TEST (ConductorMixing, ADriftedStyleEntersOneTrackPerPhrase)
{
    ConductorSettings s;
    s.seed = 126;
    s.phrase = 4;
    s.arcLength = 64;
    s.locks[Hat] = true;
    Conductor c = started (s);
    int mixes = 0;
    // Stops after five mixes or 4000 bars; the inner loop advances the conductor too, so the outer
    // loop resumes after each followed mix.
    while (c.state.bar < 4000 && mixes < 5)
    {
        c.advance();
        // A mix is followed only from the first bar of a new arc that has a style pending.
        if (c.state.pendingStyle < 0 || c.state.bar != c.state.arcStartBar)
            continue;
        // A new arc with a pending style: follow it through six phrases.
        ++mixes;
        const int from = c.state.style;
        const int to = c.state.pendingStyle;
        const LaneGenome lockedHat = c.state.lanes[Hat];
        for (int64_t position = 0; position < 6 * s.phrase; ++position)
        {
            if (position > 0)
                c.advance();
            const int64_t phrase = position / s.phrase;
            // In phrase k the first k + 1 tracks of Conductor::order have switched to the new
            // style and taken its pattern as their base lane.
            for (int i = 0; i < 6; ++i)
            {
                const int track = Conductor::order[i];
                ASSERT_EQ (c.laneStyleIndex (track), i <= phrase ? to : from)
                    << "track " << track << " position " << position;
                if (i <= phrase)
                    ASSERT_TRUE (sameLane (c.baseLane (track), laneOf (kStyles[to].pat[track])));
            }
            // The conductor's own style changes at the third phrase, and the pending style is
            // cleared at the sixth.
            ASSERT_EQ (c.state.style, phrase >= 2 ? to : from);
            ASSERT_EQ (c.state.pendingStyle, phrase >= 5 ? -1 : to);
            // The locked HAT keeps its lane, but once the style switches its macro 1 goal still
            // follows the new style's bright value.
            ASSERT_TRUE (sameLane (c.state.lanes[Hat], lockedHat));
            if (phrase >= 2)
                ASSERT_FLOAT_EQ (c.macroGoal (Hat, 1), kStyles[to].bright);
        }
    }
    EXPECT_EQ (mixes, 5);
}

TEST (ConductorMacros, MacrosAndDriftsStayInRange)
{
    ConductorSettings s;
    s.seed = 31;
    s.chaos = 1.0f;
    Conductor c = started (s);
    float lowest = 1.0f, highest = 0.0f;
    for (int bar = 0; bar < 2000; ++bar)
    {
        c.advance();
        const BarState& st = c.state;
        for (int t = 0; t < kNumTracks; ++t)
            for (int m = 0; m < kNumMacros; ++m)
            {
                ASSERT_GE (st.macros[t][m], 0.0f);
                ASSERT_LE (st.macros[t][m], 1.0f);
                lowest = std::min (lowest, st.macros[t][m]);
                highest = std::max (highest, st.macros[t][m]);
                // The walk plus a 0.07 LFO on top (a drop lifts STAB's macro 1).
                if (! (t == Stab && m == 1 && st.phase == static_cast<int> (Phase::Drop)))
                    ASSERT_LE (std::fabs (st.macros[t][m] - c.macroValue (t, m)), 0.0701f);
            }
        if (st.phase == static_cast<int> (Phase::Drop))
            ASSERT_GE (st.macros[Stab][1], 0.8f);
        ASSERT_GE (st.stabDrift, 0.0f);
        // The STAB drift stays between 0 and the current style's micro value; the swing drift
        // stays between 0 and 0.12.
        ASSERT_LE (st.stabDrift, c.currentStyle().micro);
        ASSERT_GE (st.swingDrift, 0.0f);
        ASSERT_LE (st.swingDrift, 0.12f);
        int density = 0;
        // Density is the sum over HAT and every later track of each lane's hits per 16 steps,
        // rounded as in densityByHand.
        for (int t = Hat; t < kNumTracks; ++t)
            density += densityByHand (st.lanes[t]);
        ASSERT_EQ (st.density, density);
    }
    // The range must be used widely, not just kept inside 0..1.
    EXPECT_LT (lowest, 0.3f);
    EXPECT_GT (highest, 0.7f);
}

TEST (ConductorMacros, TheWalkPullsMacroZeroToEnergyAndTheRestToTheirTargets)
{
    ConductorSettings s;
    s.seed = 64;
    s.chaos = 0.2f;
    s.phrase = 4;
    s.arcLength = 64;
    s.locks[Click] = true;
    Conductor c = started (s);
    for (int bar = 0; bar < 400; ++bar)
    {
        const Conductor before = c;
        c.advance();
        const int64_t b = c.state.bar;
        // Each bar's walk draws from a generator seeded with the seed, the bar and 58, in
        // track-then-macro order.
        Rng rng (hashOf (s.seed, static_cast<uint64_t> (b), 58));
        // At chaos 0.2 the random step is at most ±0.015.
        const float rate = (s.chaos + 0.4f) * 0.025f;
        const float angle = 6.28318530718f * static_cast<float> (b);
        for (int t = 0; t < kNumTracks; ++t)
            for (int m = 0; m < kNumMacros; ++m)
            {
                // CLICK is locked: its value does not move and it is shown without the LFO.
                if (t == Click)
                {
                    ASSERT_EQ (c.macroValue (t, m), before.macroValue (t, m));
                    ASSERT_EQ (c.state.macros[t][m], before.macroValue (t, m));
                    continue;
                }
                float x = before.macroValue (t, m) + (2.0f * rng.uniform() - 1.0f) * rate;
                // Macro 0 is pulled 8% toward the energy, the others 3% toward the goal of the new
                // bar. Example: value 0.5, draw 0.75 (step +0.0075) and energy 0.7 give 0.5075 +
                // 0.08 * 0.1925 ≈ 0.5229.
                x += m == 0 ? 0.08f * (c.state.energy - x) : 0.03f * (c.macroGoal (t, m) - x);
                x = std::clamp (x, 0.0f, 1.0f);
                ASSERT_NEAR (c.macroValue (t, m), x, 1e-6f) << "bar " << b << " track " << t << " macro " << m;
                // The LFO has a period of primes[t][m] bars, so each macro wobbles out of step
                // with the others; clamping keeps the shown value in 0..1.
                float shown = std::clamp (x + 0.07f * std::sin (angle / static_cast<float> (Conductor::primes[t][m])),
                                          0.0f, 1.0f);
                if (t == Stab && m == 1 && c.state.phase == static_cast<int> (Phase::Drop))
                    shown = std::max (shown, 0.8f);
                ASSERT_NEAR (c.state.macros[t][m], shown, 1e-5f);
            }
    }
}
