/*
 * Tests the conductor's single-step lane changes: resizing, locks, track choice by style weight,
 * pull-back toward the base lane, ghost hits, micro nudges, length changes, occasional hits, stab
 * moves, repitching and rotation. The MutationOps fixture has a Conductor compose in a hand-built
 * Style that it reaches through settings.learnedStyle. Each test edits the style, calls start(),
 * then writes the base and live lanes with setBoth. Most tests give weight to one operation
 * through style.ops and to one track through style.weights, so every mutateOnce call takes a known
 * path. A fresh Rng seeded by hashOf for each call makes every call reproducible, and some tests
 * copy the generator to replay or count the draws a call makes.
 */
#include "conductor/compose/Conductor.h"
#include "conductor/style/Style.h"
#include "tests/support/Patterns.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

using namespace brux;
using brux::test::hitsOf;
using brux::test::laneOf;
using brux::test::quietStyle;
using brux::test::sameLane;
using brux::test::sameStep;

namespace
{

// A conductor composing in a hand-made style (offered as the learned style).
struct MutationOps : ::testing::Test
{
    // Each test starts from its own copy of quietStyle(). start() points settings.learnedStyle at
    // it, so later edits still reach the conductor; StabMovesBetweenSlotPositions clears a slot
    // after start() and relies on this.
    Style style = quietStyle();
    Conductor c;

    // Rebuilds the settings from defaults, so locks set before an earlier start() are dropped and
    // must be set again afterwards. reset() runs last because it reads the style index and style
    // pointer set just before it.
    void start()
    {
        c.settings = ConductorSettings {};
        c.settings.style = kLearnedStyleIndex;
        c.settings.learnedStyle = &style;
        c.reset();
    }

    // Writing the base as well as the live lane decides what a pull-back can restore: when the two
    // are equal there is no differing step, so pull-back cannot change anything.
    void setBoth (int track, const LaneGenome& base, const LaneGenome& live)
    {
        c.baseLane (track) = base;
        c.liveLane (track) = live;
    }
};

} // namespace

TEST (MutationResize, ExposedStepsAreSilentAndEmptyLanesGetOneHit)
{
    LaneGenome g = laneOf ("xxxxxxxxxxxxxxxx");
    // Shrinking to 12 drops steps 12..15, and growing back exposes them as default Steps rather
    // than the old hits, so 12 of the 16 hits remain.
    Conductor::resize (g, 12);
    Conductor::resize (g, 16);
    EXPECT_EQ (g.length, 16);
    EXPECT_EQ (hitsOf (g), 12);
    for (int i = 12; i < 16; ++i)
        EXPECT_TRUE (sameStep (g.steps[i], Step {})) << i;

    // Lengths are clamped to 3..32.
    Conductor::resize (g, 1);
    EXPECT_EQ (g.length, 3);
    // From length 3 the lane grows to 32 but keeps only its first three hits, because every
    // exposed step comes back silent.
    Conductor::resize (g, 99);
    EXPECT_EQ (g.length, 32);
    EXPECT_EQ (hitsOf (g), 3);

    // A lane left silent sounds on step 0 at velocity 90; nothing else of
    // the step changes.
    LaneGenome quiet = laneOf ("....");
    quiet.steps[0].probability = 0.5f;
    quiet.steps[0].micro = 0.1f;
    quiet.steps[0].interval = 7;
    // The lane has no hit before resizing, so resize switches step 0 on at velocity 90, while the
    // probability, micro and interval set above survive.
    Conductor::resize (quiet, 8);
    EXPECT_EQ (quiet.length, 8);
    EXPECT_EQ (quiet.steps[0].on, 1);
    EXPECT_EQ (quiet.steps[0].velocity, 90);
    EXPECT_EQ (quiet.steps[0].probability, 0.5f);
    EXPECT_EQ (quiet.steps[0].micro, 0.1f);
    EXPECT_EQ (quiet.steps[0].interval, 7);
    EXPECT_EQ (hitsOf (quiet), 1);
}

TEST (MutationLocks, OnlyKickUnlockedChangesNothingAndDrawsNothing)
{
    // Three entries of the built-in style table, each composing with its own patterns rather than
    // the fixture's style.
    for (int styleIndex : { 0, 6, 15 })
    {
        Conductor c;
        c.settings.style = styleIndex;
        // Locks every track from Hat upward, leaving only the tracks ordered before Hat unlocked.
        for (int t = Hat; t < kNumTracks; ++t)
            c.settings.locks[t] = true;
        c.reset();
        const Conductor before = c;
        Rng rng (42);
        // Captured so the test can show that no call draws from the generator at all, not only
        // that the lanes stay the same.
        const uint64_t rngBefore = rng.getState();
        // All four combinations of big and forced run at chaos 1.0, and none of them may change a
        // lane or consume a draw.
        for (bool big : { false, true })
            for (bool forced : { false, true })
                c.mutateOnce (rng, 1.0f, big, forced);
        EXPECT_EQ (rng.getState(), rngBefore);
        for (int t = 0; t < kNumTracks; ++t)
        {
            EXPECT_TRUE (sameLane (c.liveLane (t), before.liveLane (t)));
            // With every track but KICK locked, reset's opening changes were
            // no-ops as well: the lanes are the style's own patterns.
            EXPECT_TRUE (sameLane (c.liveLane (t), laneOf (kStyles[styleIndex].pat[t])));
        }
    }
}

TEST_F (MutationOps, TrackChoiceFollowsWeightsAndSkipsLockedTracks)
{
    // Hat and Click carry equal weight, but Hat is locked below, so only Click may change. The
    // full slot patterns give the ghost operation a place on any step.
    style.weights[Hat] = 1.0f;
    style.weights[Click] = 1.0f;
    style.ops[1] = 1.0f; // ghost only
    for (int t = 0; t < kNumTracks; ++t)
        style.slot[t] = "xxxxxxxxxxxxxxxx";
    start();
    // Set after start(), which rebuilds the settings and would drop the lock.
    c.settings.locks[Hat] = true;
    for (int t = 0; t < kNumTracks; ++t)
        setBoth (t, laneOf ("x...x...x...x..."), laneOf ("x...x...x...x..."));

    int clickChanges = 0;
    for (int i = 0; i < 200; ++i)
    {
        const Conductor before = c;
        // Each call gets a fresh seed, so it is reproducible on its own, while the lanes carry
        // over from one call to the next.
        Rng rng (hashOf (5, static_cast<uint64_t> (i), 1));
        c.mutateOnce (rng, 0.5f, false, true);
        for (int t = 0; t < kNumTracks; ++t)
            if (t != Click)
                ASSERT_TRUE (sameLane (c.liveLane (t), before.liveLane (t))) << "track " << t;
        clickChanges += sameLane (c.liveLane (Click), before.liveLane (Click)) ? 0 : 1;
    }
    // More than half of the 200 calls must change Click; the other calls may leave it as it was,
    // but none may touch another track.
    EXPECT_GT (clickChanges, 100);
}

TEST_F (MutationOps, BigChangeOnlyWhenAllowedOutsideStab)
{
    // Only operation 5 carries weight: without big, HAT..BAS change only by
    // pull-back, and a lane equal to its base has nothing to pull back.
    style.ops[5] = 1.0f;
    for (int t = Hat; t <= Bas; ++t)
        style.weights[t] = 1.0f;
    // With every scale entry set to 12, any interval drawn from the scale is 12.
    for (auto& interval : style.scale)
        interval = 12;
    for (int t = 0; t < kNumTracks; ++t)
        style.slot[t] = "xxxxxxxxxxxxxxxx";
    start();
    for (int t = 0; t < kNumTracks; ++t)
        setBoth (t, laneOf ("x...x...x.x.x..."), laneOf ("x...x...x.x.x..."));

    const Conductor fresh = c;
    for (int i = 0; i < 300; ++i)
    {
        Rng rng (hashOf (6, static_cast<uint64_t> (i), 2));
        // Neither big nor forced: 300 calls at chaos 0.3 must leave every lane as fresh had it,
        // since operation 5 is not taken and pull-back finds nothing to restore.
        c.mutateOnce (rng, 0.3f, false, false);
        for (int t = 0; t < kNumTracks; ++t)
            ASSERT_TRUE (sameLane (c.liveLane (t), fresh.liveLane (t))) << "call " << i << " track " << t;
    }

    int changed = 0;
    for (int i = 0; i < 100; ++i)
    {
        // Each big call starts from the same fresh conductor, so the count measures single calls,
        // not changes that pile up.
        c = fresh;
        Rng rng (hashOf (6, static_cast<uint64_t> (i), 3));
        c.mutateOnce (rng, 0.3f, true, true);
        for (int t = 0; t < kNumTracks; ++t)
            changed += sameLane (c.liveLane (t), fresh.liveLane (t)) ? 0 : 1;
    }
    // Counted over every track across 100 calls; more than 50 changed lanes show that the big
    // change happens when it is allowed.
    EXPECT_GT (changed, 50);
}

TEST_F (MutationOps, PullBackOddsFollowDriftAndChaos)
{
    // No operation carries weight, so a call changes the lane only by pulling back.
    style.weights[Hat] = 1.0f;
    // Only Hat has weight, so each call draws the track and then the pull-back test, and it
    // changes Hat only by restoring base values.
    start();

    // Differs from the base in 7 on/off places and 2 intervals: d = 9.
    LaneGenome base = laneOf ("x.x.x.x.x.x.x.x.");
    LaneGenome drifted = laneOf ("xx.x.xx.x.xxx.xx");
    drifted.steps[8].interval = 3;
    drifted.steps[12].interval = 7;
    LaneGenome shorter = base;
    // Shrinking from the base adds one length difference and drops steps 12 and 14, the base's
    // only hits past step 11.
    Conductor::resize (shorter, 12); // d = 3 for the length + steps 12 and 14

    // (0.09 d + 0.08) (1.2 - 0.6 chaos), at most 0.85, with d counted by hand above.
    auto threshold = [&] (const LaneGenome& live, float chaos)
    {
        // The identical lane maps to d = 0, which gives 0.08 x 1.2 = 0.096 at chaos 0. Some of its
        // calls therefore pass the draw and still find nothing to restore.
        const int d = sameLane (live, drifted) ? 9 : (sameLane (live, shorter) ? 5 : 0);
        return std::min ((0.09f * static_cast<float> (d) + 0.08f) * (1.2f - 0.6f * chaos), 0.85f);
    };
    struct Case
    {
        const char* what;
        LaneGenome live;
        float chaos;
        double odds;
    };
    const Case cases[] = {
        { "9 differences, chaos 0", drifted, 0.0f, 0.85 }, // 0.89 * 1.2, capped
        { "9 differences, chaos 1", drifted, 1.0f, 0.89 * 0.6 },
        { "shorter lane, chaos 0", shorter, 0.0f, 0.53 * 1.2 },
        { "identical lane", base, 0.0f, 0.0 }, // passes, finds nothing
    };
    constexpr int kCalls = 4000;
    for (const Case& k : cases)
    {
        int pulled = 0;
        for (int i = 0; i < kCalls; ++i)
        {
            // Both lanes are reset on every call, because a successful pull-back changes the live
            // lane.
            setBoth (Hat, base, k.live);
            Rng rng (hashOf (777, static_cast<uint64_t> (i), 5));
            // The draws, replayed: the track, then (no operation carries
            // weight, so no operation draw) the pull-back test.
            Rng replay = rng;
            replay.uniform();
            // The second uniform draw decides the pull-back, so whether it falls below the
            // threshold must match whether the lane changed.
            const bool passes = replay.uniform() < threshold (k.live, k.chaos);
            c.mutateOnce (rng, k.chaos, false, false);
            const LaneGenome& now = c.liveLane (Hat);
            if (sameLane (now, k.live))
            {
                // An unchanged lane after a passing draw is accepted only for the identical lane,
                // whose expected odds are zero.
                ASSERT_TRUE (! passes || k.odds == 0.0) << k.what << " call " << i;
                continue;
            }
            ASSERT_TRUE (passes) << k.what << " call " << i;
            ++pulled;
            // At equal length a pull-back restores a single step; at a different length it
            // restores the length instead.
            if (k.live.length == base.length)
            {
                // Exactly one step took its base value.
                int diffs = 0;
                for (int s = 0; s < 16; ++s)
                    diffs += sameStep (now.steps[s], k.live.steps[s]) ? 0 : 1;
                ASSERT_EQ (diffs, 1) << k.what;
            }
            else
            {
                // Back to the base length; the re-exposed steps are silent.
                ASSERT_EQ (now.length, base.length) << k.what;
                // The base has 8 hits. The shorter lane kept the 6 in steps 0..11, and steps 12
                // and 14 come back silent, so 8 - 2 = 6.
                ASSERT_EQ (hitsOf (now), hitsOf (base) - 2) << k.what;
            }
        }
        // A tolerance of 0.03: over 4000 calls the binomial standard deviation is at most
        // sqrt(0.25 / 4000), about 0.008.
        EXPECT_NEAR (pulled / double (kCalls), k.odds, 0.03) << k.what;
    }
}

TEST_F (MutationOps, GhostHitsLandOnSlotsOffTheBassBeatsWithSoftVelocities)
{
    style.slot[Bas] = "xxxxxxxxxxxxxxxx";
    style.slot[Hat] = "x."; // shorter than the lane: read cyclically
    start();

    std::set<int> velocities;
    for (int i = 0; i < 3000; ++i)
    {
        Rng rng (hashOf (9, static_cast<uint64_t> (i), 7));
        // Even calls ghost Bas and odd calls ghost Hat. Each starts from one hit on step 0, below
        // either track's limit, so a hit is always added.
        const int track = i % 2 == 0 ? Bas : Hat;
        LaneGenome lane = laneOf ("x...............");
        c.toggleGhost (lane, rng, track); // one hit: always adds
        int added = -1;
        // Step 0 is already on, so any on step after it is the added ghost.
        for (int s = 1; s < 16; ++s)
            if (lane.steps[s].on)
                added = s;
        ASSERT_GE (added, 0);
        ASSERT_EQ (hitsOf (lane), 2);
        // Bas ghosts avoid multiples of 4; Hat ghosts follow its cyclic "x." slot and land only on
        // even steps.
        if (track == Bas)
            ASSERT_NE (added % 4, 0) << added;
        else
            ASSERT_EQ (added % 2, 0) << added;
        velocities.insert (lane.steps[added].velocity);
    }
    EXPECT_EQ (*velocities.begin(), 58);
    EXPECT_EQ (*velocities.rbegin(), 84);
    // With 58 and 84 at the ends and 27 distinct values, every integer velocity from 58 to 84
    // occurred.
    EXPECT_EQ (velocities.size(), 27u);

    // At the track's limit a hit is removed; with no slot nothing is added.
    struct Case
    {
        int track;
        const char* pattern;
        int hitsAfter;
    };
    // The first three lanes already sit at their track's limit, so one hit is removed. The last
    // two tracks have no slot pattern, so their hit count stays the same.
    const Case cases[] = {
        { Stab, "x.x.............", 1 }, // STAB limit 2
        { Bas, "x.x.x.x.x.x.....", 5 },  // BAS limit 6
        { Hat, "xxxxxxxxxxxx....", 11 }, // 16 * 3 / 4 = 12
        { Perc, "x...............", 1 }, // PERC has no slot pattern
        { Stab, "................", 0 }, // STAB no slot either
    };
    for (const Case& k : cases)
        for (int i = 0; i < 50; ++i)
        {
            Rng rng (hashOf (10, static_cast<uint64_t> (i), static_cast<uint64_t> (k.track)));
            LaneGenome lane = laneOf (k.pattern);
            c.toggleGhost (lane, rng, k.track);
            ASSERT_EQ (hitsOf (lane), k.hitsAfter) << k.pattern;
        }
}

TEST_F (MutationOps, NudgeStaysWithinTheStyleMicro)
{
    style.ops[2] = 1.0f;
    style.weights[Hat] = 1.0f;
    for (float micro : { 0.0f, 0.3f })
    {
        style.micro = micro;
        start();
        setBoth (Hat, laneOf ("x.x.x.x.x.x.x.x."), laneOf ("x.x.x.x.x.x.x.x."));
        // A style micro of 0 still lets nudges reach 0.02, so that case is checked against 0.02.
        const float limit = std::max (micro, 0.02f);
        float most = 0.0f;
        for (int i = 0; i < 600; ++i)
        {
            Rng rng (hashOf (11, static_cast<uint64_t> (i), 0));
            // Calls pile up on the same lane, so micro must stay within [0, limit] across 600
            // nudges in a row.
            c.mutateOnce (rng, 1.0f, false, true);
            for (int s = 0; s < 16; ++s)
            {
                ASSERT_GE (c.liveLane (Hat).steps[s].micro, 0.0f);
                ASSERT_LE (c.liveLane (Hat).steps[s].micro, limit);
                most = std::max (most, c.liveLane (Hat).steps[s].micro);
            }
        }
        // The largest micro seen must exceed half the limit, showing that nudges reach the upper
        // part of the range.
        EXPECT_GT (most, limit * 0.5f);
    }
}

TEST_F (MutationOps, LengthChangesUseTheStyleLengthsOnLoopTracksOnly)
{
    style.ops[3] = 1.0f;
    style.weights[Click] = 1.0f;
    style.lengths[1][0] = 16; // CLICK: 16, (0 skipped), 7, (2 skipped)
    style.lengths[1][2] = 7;
    style.lengths[1][3] = 2;
    start();
    // Starting with all 16 steps on shows exactly which steps return silent when a shortened lane
    // grows back.
    setBoth (Click, laneOf ("xxxxxxxxxxxxxxxx"), laneOf ("xxxxxxxxxxxxxxxx"));

    std::set<int> seen;
    bool wentShortThenLong = false;
    int previous = 16;
    for (int i = 0; i < 200; ++i)
    {
        Rng rng (hashOf (12, static_cast<uint64_t> (i), 0));
        c.mutateOnce (rng, 0.5f, false, true);
        const LaneGenome& lane = c.liveLane (Click);
        seen.insert (lane.length);
        // A change from 7 back to 16 had dropped steps 7..15, so only 7 hits remain.
        if (previous == 7 && lane.length == 16)
        {
            wentShortThenLong = true;
            EXPECT_EQ (hitsOf (lane), 7); // steps 7..15 came back silent
        }
        previous = lane.length;
    }
    // Only 7 and 16 appear, not even 3 (the length resize would clamp 2 to), so the entries 0 and
    // 2 are passed over rather than applied.
    EXPECT_EQ (seen, (std::set<int> { 7, 16 }));
    EXPECT_TRUE (wentShortThenLong);

    // BAS never changes length, even with the operation chosen.
    style.weights[Click] = 0.0f;
    style.weights[Bas] = 1.0f;
    // start() rebuilds the settings and the conductor. The style, with the length operation still
    // the only one weighted, now points the track draw at Bas.
    start();
    setBoth (Bas, laneOf ("x.x.x.x.x.x.x.x."), laneOf ("x.x.x.x.x.x.x.x."));
    for (int i = 0; i < 50; ++i)
    {
        Rng rng (hashOf (13, static_cast<uint64_t> (i), 0));
        c.mutateOnce (rng, 0.5f, false, true);
        ASSERT_TRUE (sameLane (c.liveLane (Bas), laneOf ("x.x.x.x.x.x.x.x.")));
    }
}

TEST_F (MutationOps, OccasionalHitsToggleBetweenSureAndLikely)
{
    style.ops[4] = 1.0f;
    style.weights[Perc] = 1.0f;
    start();
    // The lane carries over between calls, so steps go back and forth between sure and likely.
    setBoth (Perc, laneOf ("xxx"), laneOf ("xxx"));
    int likely = 0;
    for (int i = 0; i < 60; ++i)
    {
        const LaneGenome before = c.liveLane (Perc);
        Rng rng (hashOf (14, static_cast<uint64_t> (i), 0));
        c.mutateOnce (rng, 0.5f, false, true);
        int changed = 0;
        for (int s = 0; s < 3; ++s)
        {
            const float was = before.steps[s].probability;
            const float now = c.liveLane (Perc).steps[s].probability;
            if (was == now)
                continue;
            ++changed;
            // A likely step (below 0.99) becomes sure at exactly 1; a sure step gets a probability
            // in [0.45, 0.9).
            if (was < 0.99f)
                ASSERT_EQ (now, 1.0f);
            else
            {
                ASSERT_GE (now, 0.45f);
                ASSERT_LT (now, 0.9f);
                ++likely;
            }
        }
        // Each call changes the probability of exactly one of the three steps.
        ASSERT_EQ (changed, 1);
    }
    EXPECT_GT (likely, 20);
}

TEST_F (MutationOps, StabMovesBetweenSlotPositions)
{
    style.ops[5] = 1.0f;
    style.weights[Stab] = 1.0f;
    style.slot[Stab] = "...x..x...x...x.";
    start();

    LaneGenome one = laneOf ("...x............");
    // Velocity 111 and probability 0.7 mark the hit, so sameStep can show that it moved whole
    // instead of being rebuilt.
    one.steps[3].velocity = 111;
    one.steps[3].probability = 0.7f;
    int moved = 0;
    for (int i = 0; i < 100; ++i)
    {
        setBoth (Stab, one, one);
        Rng rng (hashOf (15, static_cast<uint64_t> (i), 0));
        c.mutateOnce (rng, 0.5f, false, true);
        const LaneGenome& lane = c.liveLane (Stab);
        ASSERT_EQ (hitsOf (lane), 1);
        for (int s = 0; s < 16; ++s)
            if (lane.steps[s].on && s != 3)
            {
                ++moved;
                // The slots in "...x..x...x...x." are steps 3, 6, 10 and 14. The hit must leave
                // step 3 for one of the other three, and step 3 must become a default Step.
                ASSERT_TRUE (s == 6 || s == 10 || s == 14) << s;
                ASSERT_TRUE (sameStep (lane.steps[s], one.steps[3]));
                ASSERT_TRUE (sameStep (lane.steps[3], Step {}));
            }
    }
    EXPECT_GT (moved, 90);

    // A silent stab gets a hit of velocity 96 on a slot position (unless
    // all sixteen tries miss the slots).
    int placed = 0;
    for (int i = 0; i < 50; ++i)
    {
        setBoth (Stab, laneOf ("................"), laneOf ("................"));
        Rng rng (hashOf (16, static_cast<uint64_t> (i), 0));
        c.mutateOnce (rng, 0.5f, false, true);
        const LaneGenome& lane = c.liveLane (Stab);
        ASSERT_LE (hitsOf (lane), 1);
        placed += hitsOf (lane);
        for (int s = 0; s < 16; ++s)
            if (lane.steps[s].on)
            {
                ASSERT_EQ (std::string ("...x..x...x...x.")[s], 'x');
                ASSERT_EQ (lane.steps[s].velocity, 96);
            }
    }
    EXPECT_GT (placed, 40);

    // Without slots a silent stab stays silent.
    style.slot[Stab] = "";
    for (int i = 0; i < 50; ++i)
    {
        setBoth (Stab, laneOf ("................"), laneOf ("................"));
        Rng rng (hashOf (17, static_cast<uint64_t> (i), 0));
        c.mutateOnce (rng, 0.5f, false, true);
        ASSERT_EQ (hitsOf (c.liveLane (Stab)), 0);
    }
}

TEST_F (MutationOps, RepitchingDrawsFromTheTrackScale)
{
    style.ops[5] = 1.0f;
    style.weights[Perc] = 1.0f;
    style.weights[Bas] = 1.0f;
    // Eight entries copied byte for byte into style.scale. 0 appears twice, so seven distinct
    // values are expected.
    const int8_t scale[8] { 3, 7, 10, 12, -2, 0, 0, 5 };
    std::memcpy (style.scale, scale, sizeof scale);
    start();
    setBoth (Perc, laneOf ("x.x.x"), laneOf ("x.x.x"));
    setBoth (Bas, laneOf (".x.x.x.x"), laneOf (".x.x.x.x"));
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
    {
        Rng rng (hashOf (18, static_cast<uint64_t> (i), 0));
        // With big and forced both set, 400 calls give every scale entry a chance to be drawn on
        // Perc or Bas.
        c.mutateOnce (rng, 0.5f, true, true);
        // Every step within the length is read, on or off, so steps left unchanged also add their
        // intervals to the set.
        for (int t : { Perc, Bas })
            for (int s = 0; s < c.liveLane (t).length; ++s)
                seen.insert (c.liveLane (t).steps[s].interval);
    }
    EXPECT_EQ (seen, (std::set<int> { -2, 0, 3, 5, 7, 10, 12 }));
}

TEST_F (MutationOps, RotationShiftsClickAndPercByOneStep)
{
    style.ops[0] = 1.0f;
    const LaneGenome lane = laneOf ("X.g..x.O.l");
    LaneGenome left = lane, right = lane;
    for (int i = 0; i < 10; ++i)
    {
        // right moves each step one place later, wrapping step 9 to 0; left moves each step one
        // place earlier.
        right.steps[(i + 1) % 10] = lane.steps[i];
        left.steps[(i + 9) % 10] = lane.steps[i];
    }
    for (int track : { Hat, Click, Perc, Bas })
    {
        // All the weight goes on one track, so every call picks that track.
        for (int t = 0; t < kNumTracks; ++t)
            style.weights[t] = t == track ? 1.0f : 0.0f;
        start();
        int forward = 0, back = 0;
        for (int i = 0; i < 100; ++i)
        {
            setBoth (track, lane, lane);
            Rng rng (hashOf (19, static_cast<uint64_t> (i), 0));
            c.mutateOnce (rng, 0.5f, false, true);
            const LaneGenome& now = c.liveLane (track);
            if (track == Hat || track == Bas)
            {
                ASSERT_TRUE (sameLane (now, lane));
                // The direction is drawn all the same: track, operation, direction.
                Rng three (hashOf (19, static_cast<uint64_t> (i), 0));
                three.next();
                three.next();
                three.next();
                // Three next() calls from the same seed must reach the state the call left behind,
                // so the call consumed exactly three draws.
                ASSERT_EQ (rng.getState(), three.getState());
            }
            else
            {
                forward += sameLane (now, right);
                back += sameLane (now, left);
            }
        }
        if (track == Click || track == Perc)
        {
            // Every Click or Perc call rotates one way or the other, and each direction must occur
            // in more than a quarter of the calls.
            EXPECT_EQ (forward + back, 100);
            EXPECT_GT (forward, 25);
            EXPECT_GT (back, 25);
        }
    }
}
