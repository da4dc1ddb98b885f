// The lane dice: new settings for one modulation lane or a fresh set.

#include "test_feature_fakes.h"

#include "conductor/lanes/Lanes.h"
#include "core/features/LaneDice.h"
#include "core/features/RandomSource.h"

#include <gtest/gtest.h>

#include <set>

using namespace brux;
using brux::test::FakeParameters;

namespace
{
// The id of a lane's field: "b1mal" is lane 0's target.
std::string laneId (int lane, int field)
{
    // Lane numbers are one-based in the id, so lane 3 gives the prefix "b4". The field indexes
    // param::laneSuffixes and must be within that table's range.
    std::string id = "b";
    id += std::to_string (lane + 1);
    id += param::laneSuffixes[field];
    return id;
}
} // namespace

// The expected values are listed in field order 0..7. That order is target, track, steps, hits,
// rotate, rate, depth and decay, as the loop pairs expected[f] with field f.
TEST (FeatureLaneDice, WriteLaneSetsExactlyTheEightFieldsOfOneLane)
{
    FakeParameters p;
    LaneSettings s;
    s.target = 6;
    s.track = 6;
    s.steps = 13;
    s.hits = 5;
    s.rotate = 12;
    s.rate = 8;
    s.depth = -0.75f;
    s.decay = 0.45f;
    writeLane (p, 3, s);
    // Lane 3's eight fields must be written and nothing else, so the total is exactly 8.
    EXPECT_EQ (p.setCount(), 8);
    const float expected[8] { 6.0f, 6.0f, 13.0f, 5.0f, 12.0f, 8.0f, -0.75f, 0.45f };
    for (int f = 0; f < 8; ++f)
    {
        EXPECT_EQ (p.sets[laneId (3, f)], 1) << f;
        EXPECT_FLOAT_EQ (p[laneId (3, f)], expected[f]) << f;
    }
    // laneTarget reads back the target field as an int, so 6.0f comes back as 6.
    EXPECT_EQ (laneTarget (p, 3), 6);
}

TEST (FeatureLaneDice, OneLaneGetsValidSettings)
{
    FakeParameters p;
    LaneDice dice (p);
    SeededRandom random (11);
    bool negative = false;
    // round % 8 cycles through all eight lanes, 50 rolls each. Seed 11 makes the run repeatable.
    for (int round = 0; round < 400; ++round)
    {
        const int lane = round % 8;
        const int setsBefore = p.setCount();
        const Outcome o = dice.randomizeBana (lane, random);
        EXPECT_EQ (o.kind, OutcomeKind::laneRolled);
        EXPECT_EQ (o.lane, lane);
        // Every roll writes all eight fields of its lane once, whatever was there before.
        EXPECT_EQ (p.setCount() - setsBefore, 8);

        const float target = p[laneId (lane, param::mal)], steps = p[laneId (lane, param::steg)];
        const float hits = p[laneId (lane, param::slag)], depth = p[laneId (lane, param::djup)];
        EXPECT_NE (target, 0.0f);                        // never "Av"
        EXPECT_NE (p[laneId (lane, param::takt)], 3.0f); // never "1/4"
        EXPECT_GE (hits, 1.0f);
        // The hit limit is half the steps but never below 1. For example, 13 steps allow up to 6.5
        // hits, and 1 step still allows 1 hit.
        EXPECT_LE (hits, std::max (steps / 2.0f, 1.0f));
        EXPECT_LT (p[laneId (lane, param::rotera)], steps);
        // The 1e-6 slack lets depths that land exactly on the 0.35 and 0.9 ends pass despite float
        // rounding.
        EXPECT_GE (std::abs (depth), 0.35f - 1e-6f);
        EXPECT_LE (std::abs (depth), 0.9f + 1e-6f);
        if (depth < 0.0f)
        {
            negative = true;
            EXPECT_TRUE (static_cast<int> (target) == BanaFilter
                         || static_cast<int> (target) == BanaTon); // only Filter and Ton go negative
        }
        EXPECT_GE (p[laneId (lane, param::decay)], 0.1f - 1e-6f);
        EXPECT_LE (p[laneId (lane, param::decay)], 0.6f + 1e-6f);
    }
    // Seed 11 must produce at least one negative depth in 400 rolls, or the filter and tone rule
    // is never tested.
    EXPECT_TRUE (negative);

    // Lanes outside 0..7 give an outcome that did not happen and leave every parameter untouched.
    const int setsBefore = p.setCount();
    EXPECT_FALSE (dice.randomizeBana (8, random).happened());
    EXPECT_FALSE (dice.randomizeBana (-1, random).happened());
    EXPECT_EQ (p.setCount(), setsBefore);
}

TEST (FeatureLaneDice, AFreshSetStartsThreeToFiveLanes)
{
    FakeParameters p;
    LaneDice dice (p);
    SeededRandom random (12);
    std::set<int> counts;
    // Each fresh set must leave the first n lanes with a target and the rest set to 0. Over 60
    // seeded rounds, all three counts 3, 4 and 5 must appear.
    for (int round = 0; round < 60; ++round)
    {
        const Outcome o = dice.randomizeBanor (random);
        ASSERT_EQ (o.kind, OutcomeKind::lanesRolled);
        const int n = o.count;
        ASSERT_TRUE (n >= 3 && n <= 5) << n;
        counts.insert (n);
        for (int j = 0; j < 8; ++j)
            if (j < n)
                EXPECT_NE (laneTarget (p, j), 0) << j;
            else
                EXPECT_EQ (laneTarget (p, j), 0) << j;
    }
    EXPECT_EQ (counts.size(), 3u);
}
