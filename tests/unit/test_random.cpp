/*
 * Checks the shared helpers: hashOf must be repeatable and change with each argument and with
 * their order, and Rng must keep a nonzero state while uniform() stays in [0, 1) and below(n) in
 * [0, n). uniform and below are also tied to fixed bit slices of next(). The last two tests pin
 * name-table entries and struct defaults.
 */
#include "common/Random.h"
#include "common/CoreTypes.h"
#include "common/Names.h"

#include <gtest/gtest.h>
#include <set>

using namespace brux;

TEST (HashOf, KnownValuesAreStableAndArgumentsMatter)
{
    // SplitMix64 of the golden-ratio increment is a published reference value:
    // mixKey(0) is the first output of SplitMix64 seeded with 0.
    EXPECT_EQ (mixKey (0), 0xE220A8397B1DCDAFull);
    EXPECT_NE (hashOf (0, 0, 0), hashOf (0, 0, 1));
    EXPECT_NE (hashOf (1, 2, 3), hashOf (3, 2, 1));
    EXPECT_EQ (hashOf (126, 87, 0), hashOf (126, 87, 0));
    // Signed arguments are sign-extended: -1 is all ones.
    EXPECT_EQ (hashOf (static_cast<uint64_t> (int64_t { -1 }), 0, 0), hashOf (~0ull, 0, 0));
}

TEST (Rng, StateNeverZeroAndDrawsStayInRange)
{
    // Zero and all-ones are included as the extreme keys a zero-state check has to cover.
    for (uint64_t key : { 0ull, ~0ull, 1ull, 0x9E3779B97F4A7C15ull })
    {
        Rng rng (key);
        EXPECT_NE (rng.getState(), 0u);
        for (int i = 0; i < 10000; ++i)
        {
            const float u = rng.uniform();
            ASSERT_GE (u, 0.0f);
            ASSERT_LT (u, 1.0f);
            // below(1) has a single legal result, so any other value is out of range.
            ASSERT_EQ (rng.below (1), 0u);
            ASSERT_LT (rng.below (7), 7u);
            ASSERT_NE (rng.getState(), 0u);
        }
    }
}

TEST (Rng, SameKeySameSequenceAndDrawsSpread)
{
    Rng a (hashOf (126, 24301, 0)), b (hashOf (126, 24301, 0));
    std::set<uint32_t> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t x = a.below (16);
        ASSERT_EQ (x, b.below (16));
        seen.insert (x);
    }
    // 1000 draws over 16 values should reach every one; a missing value means the draws cluster.
    EXPECT_EQ (seen.size(), 16u);
}

TEST (Rng, UniformIsTop24BitsOfNext)
{
    Rng a (42), b (42);
    const uint64_t raw = a.next();
    // The top 24 bits are divided by 2^24, so the largest value, 16777215, gives 0.99999994, still
    // below 1, and every step is exact in a float.
    EXPECT_EQ (b.uniform(), static_cast<float> (raw >> 40) / 16777216.0f);
    Rng c (42), d (42);
    // below(n) is the top 32 bits of next() modulo n.
    EXPECT_EQ (c.below (1000), static_cast<uint32_t> (d.next() >> 32) % 1000u);
}

TEST (Names, TablesAndRateSteps)
{
    EXPECT_STREQ (laneName (0), "KICK");
    EXPECT_STREQ (laneName (5), "STAB");
    EXPECT_STREQ (laneName (6), "");
    EXPECT_STREQ (phaseName (Phase::Tension), "SPÄNNING");
    EXPECT_STREQ (phaseName (Phase::Release), "SLÄPP");
    EXPECT_STREQ (banaTargetName (11), "Rotera nästa");
    EXPECT_STREQ (banaRateName (8), "5-del");
    EXPECT_DOUBLE_EQ (banaRateSteps (4), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ (banaRateSteps (8), 0.8);
    EXPECT_DOUBLE_EQ (banaRateSteps (0), 0.5);
}

TEST (CoreTypes, DefaultsMatchTheMusicalModel)
{
    LaneGenome g;
    EXPECT_EQ (g.steps[31].velocity, 100);
    EXPECT_FLOAT_EQ (g.steps[0].probability, 1.0f);
    EXPECT_EQ (g.steps[0].on, 0);
    BarState s;
    EXPECT_EQ (s.bar, -1);
    EXPECT_EQ (s.pendingStyle, -1);
    EXPECT_EQ (s.mutedLane, -1);
    ConductorSettings c;
    EXPECT_EQ (c.seed, 126u);
    EXPECT_EQ (c.style, -1);
    EXPECT_EQ (c.phrase, 8);
    EXPECT_EQ (c.arcLength, 128);
}
