#include "conductor/lanes/Lanes.h"
#include "common/Names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace brux;

namespace
{
// A lane that hits on every tick.
LaneSettings everyTick (int32_t target, int32_t track, int32_t rate, float depth, float decay = 0.3f)
{
    LaneSettings s;
    s.target = target;
    s.track = track;
    s.steps = 1;
    s.hits = 1;
    s.rotate = 0;
    s.rate = rate;
    s.depth = depth;
    s.decay = decay;
    return s;
}

LaneSettings euclid (int32_t target, int32_t steps, int32_t hits, int32_t rotate, int32_t rate, float decay = 0.3f)
{
    LaneSettings s;
    s.target = target;
    s.track = Hat;
    s.steps = steps;
    s.hits = hits;
    s.rotate = rotate;
    s.rate = rate;
    s.depth = 1.0f;
    s.decay = decay;
    return s;
}

struct AllOff
{
    LaneSettings lanes[kNumBanor];
    AllOff()
    {
        for (auto& l : lanes)
            l.target = BanaAv;
    }
};

Event makeEvent (int offset, int track, int note, float velocity = 0.8f, int length = 5000, uint8_t open = 1)
{
    Event e;
    e.offset = offset;
    e.lane = track;
    e.note = note;
    e.velocity = velocity;
    e.open = open;
    e.length = length;
    return e;
}

// Plays a stretch of song through the lanes the way the block driver does:
// sub-blocks of `blockSize`, each starting at the position of its first
// sample, and records every lane's envelope and hits in absolute samples.
struct Played
{
    std::vector<float> env[kNumBanor];
    std::vector<int64_t> hits[kNumBanor];
};

Played play (Lanes& lanes, const LaneSettings* settings, int64_t fromSample, int64_t samples, int blockSize,
             double bpm = 120.0, double rate = 48000.0, bool playing = true)
{
    Played run;
    Event events[kMaxEvents];
    for (int64_t done = 0; done < samples;)
    {
        const int n = static_cast<int> (std::min<int64_t> (blockSize, samples - done));
        const int64_t at = fromSample + done;
        const double startQn = bpm * (static_cast<double> (at) / rate) / 60.0;
        lanes.process (settings, startQn, bpm, rate, n, playing, events, 0);
        for (int j = 0; j < kNumBanor; ++j)
        {
            run.env[j].insert (run.env[j].end(), lanes.envelope (j), lanes.envelope (j) + n);
            for (int h = 0; h < lanes.hitCount (j); ++h)
                run.hits[j].push_back (at + lanes.hits (j)[h]);
        }
        done += n;
    }
    return run;
}
} // namespace

// ---------------------------------------------------------------------------

TEST (LanesEuclid, KnownPatterns)
{
    struct Case
    {
        int steps, hits, rotate;
        std::vector<int> expected; // hit positions in one cycle
    };
    // Worked by hand: tick i hits when (i * h) mod steps < h.
    const Case cases[] {
        { 8, 3, 0, { 0, 3, 6 } },
        { 8, 3, 1, { 1, 4, 7 } },
        { 8, 5, 0, { 0, 2, 4, 5, 7 } },
        { 16, 4, 2, { 2, 6, 10, 14 } },
        { 16, 7, 0, { 0, 3, 5, 7, 10, 12, 14 } },
        { 4, 9, 0, { 0, 1, 2, 3 } }, // more hits than steps: every tick
        { 8, 0, 0, {} },
        { 1, 1, 5, { 0 } },
    };
    for (const auto& c : cases)
    {
        std::vector<int> got;
        for (int i = 0; i < c.steps; ++i)
            if (euclidHit (i, c.steps, c.hits, c.rotate))
                got.push_back (i);
        EXPECT_EQ (got, c.expected) << c.steps << "/" << c.hits << " rot " << c.rotate;
        // The cycle repeats, also for ticks before zero.
        for (int i = -3 * c.steps; i < 3 * c.steps; ++i)
            EXPECT_EQ (euclidHit (i, c.steps, c.hits, c.rotate),
                       euclidHit (((i % c.steps) + c.steps) % c.steps, c.steps, c.hits, c.rotate));
    }
}

TEST (LanesEuclid, EveryCycleIsMaximallyEven)
{
    for (int steps = 1; steps <= 32; ++steps)
        for (int hits = 1; hits <= 32; ++hits)
        {
            std::vector<int> on;
            for (int i = 0; i < steps; ++i)
                if (euclidHit (i, steps, hits, 0))
                    on.push_back (i);
            const int h = std::min (steps, hits);
            ASSERT_EQ (static_cast<int> (on.size()), h) << steps << "/" << hits;
            ASSERT_EQ (on.front(), 0);
            // Gaps between hits (cyclically) differ by at most one tick.
            int minGap = steps, maxGap = 0;
            for (size_t i = 0; i < on.size(); ++i)
            {
                const int gap = (i + 1 < on.size() ? on[i + 1] : on[0] + steps) - on[i];
                minGap = std::min (minGap, gap);
                maxGap = std::max (maxGap, gap);
            }
            EXPECT_LE (maxGap - minGap, 1) << steps << "/" << hits;
        }
}

TEST (LanesEuclid, LanePlaysPatternOnSixteenthsAcrossBars)
{
    // 8 steps, 3 hits at "1/16": sixteenths 0, 3, 6 of every half bar; rotate 1
    // moves them to 1, 4, 7. At 120 BPM and 48 kHz a sixteenth is 6000 samples.
    for (int rotate : { 0, 1 })
    {
        AllOff s;
        s.lanes[2] = euclid (BanaFilter, 8, 3, rotate, 1);
        Lanes lanes;
        const Played run = play (lanes, s.lanes, 0, 32 * 6000, 512);
        std::vector<int64_t> expected;
        for (int half = 0; half < 4; ++half)
            for (int p : { 0, 3, 6 })
                expected.push_back ((half * 8 + p + rotate) * int64_t { 6000 });
        EXPECT_EQ (run.hits[2], expected) << "rotate " << rotate;
    }
}

TEST (LanesTiming, TickLengthInSamplesForEveryRate)
{
    // Samples per tick at 120 BPM, 48 kHz (a quarter note is 24000 samples):
    // 1/32 3000, 1/16 6000, 1/8 12000, 1/4 24000, 1/16T (three per eighth)
    // 4000, 1/8T (three per quarter) 8000, 3/16 18000, 5/16 30000,
    // 5-del (five per quarter) 4800.
    const double expected[kNumBanaRates] { 3000, 6000, 12000, 24000, 4000, 8000, 18000, 30000, 4800 };
    for (int rate = 0; rate < kNumBanaRates; ++rate)
    {
        AllOff s;
        s.lanes[0] = everyTick (BanaFilter, Hat, rate, 1.0f);
        Lanes lanes;
        const Played run = play (lanes, s.lanes, 0, 10 * 30000 + 1, 512);
        ASSERT_GE (run.hits[0].size(), 10u) << banaRateName (rate);
        for (size_t i = 0; i < run.hits[0].size(); ++i)
            EXPECT_NEAR (static_cast<double> (run.hits[0][i]), i * expected[rate], 1.0)
                << banaRateName (rate) << " tick " << i;
    }
}

TEST (LanesTiming, TripletTicksAtAnOddTempoStayOnTheGrid)
{
    // 137 BPM, 44.1 kHz: a "1/16T" tick is 1/6 quarter note, 44100 * 60 / 137 / 6
    // samples. Ticks must not drift however many sub-blocks pass.
    AllOff s;
    s.lanes[0] = everyTick (BanaFilter, Hat, 4, 1.0f);
    Lanes lanes;
    const Played run = play (lanes, s.lanes, 0, 44100 * 20, 512, 137.0, 44100.0);
    const double tick = 44100.0 * 60.0 / 137.0 / 6.0;
    ASSERT_GT (run.hits[0].size(), 200u);
    for (size_t i = 0; i < run.hits[0].size(); ++i)
        EXPECT_NEAR (static_cast<double> (run.hits[0][i]), std::ceil (i * tick - 1e-6), 1.0) << i;
}

TEST (LanesTiming, ATickBetweenTwoSubBlocksSoundsOnceAtTheStartOfTheSecond)
{
    // 120 BPM, 48 kHz: 24000 samples per quarter note. The first sub-block's
    // last sample lies half a sample before quarter note 1, the second starts
    // half a sample after it; the tick at 1.0 belongs to the second one's
    // sample 0, and a following pass over the same boundary must not double it.
    AllOff s;
    s.lanes[0] = everyTick (BanaFilter, Hat, 3, 1.0f);
    const double qps = 1.0 / 24000.0;
    Lanes lanes;
    Event none[kMaxEvents];
    lanes.process (s.lanes, 1.0 - 36.5 * qps, 120.0, 48000.0, 37, true, none, 0);
    EXPECT_EQ (lanes.hitCount (0), 0);
    lanes.process (s.lanes, 1.0 + 0.5 * qps, 120.0, 48000.0, 37, true, none, 0);
    ASSERT_EQ (lanes.hitCount (0), 1);
    EXPECT_EQ (lanes.hits (0)[0], 0);
    EXPECT_EQ (lanes.display (0).tick, 1);
    lanes.process (s.lanes, 1.0 + 37.5 * qps, 120.0, 48000.0, 37, true, none, 0);
    EXPECT_EQ (lanes.hitCount (0), 0);
}

TEST (LanesEnvelope, DecayReachesMinus60dBAtTheTimeTheControlSays)
{
    const double rate = 48000.0;
    for (float decay : { 0.0f, 0.3f, 0.75f, 1.0f })
    {
        // One hit every 32 quarter notes (16 s) leaves the tail undisturbed.
        AllOff s;
        s.lanes[0] = euclid (BanaFilter, 32, 1, 0, 3, decay);
        Lanes lanes;
        const double seconds = decay * decay * 1.2 + 0.015;
        const Played run = play (lanes, s.lanes, 0, static_cast<int64_t> (seconds * rate) + 600, 512);
        ASSERT_EQ (run.hits[0], std::vector<int64_t> { 0 });
        EXPECT_EQ (run.env[0][0], 1.0f);
        for (double fraction : { 0.25, 0.5, 1.0 })
        {
            const auto m = static_cast<size_t> (std::llround (fraction * seconds * rate));
            const double want = std::exp (-6.9 * static_cast<double> (m) / (seconds * rate));
            EXPECT_NEAR (run.env[0][m], want, want * 2e-3) << "decay " << decay << " at " << fraction;
        }
    }
}

TEST (LanesEnvelope, AvLaneMakesNoTicksAndLetsItsEnvelopeFade)
{
    AllOff s;
    s.lanes[0] = everyTick (BanaFilter, Hat, 1, 1.0f, 1.0f);
    Lanes lanes;
    play (lanes, s.lanes, 0, 512, 512);
    const float before = lanes.display (0).envelope;
    ASSERT_GT (before, 0.9f);

    s.lanes[0].target = BanaAv; // switched off mid-play: steps and hits no longer matter
    const Played run = play (lanes, s.lanes, 512, 6000 * 4, 512);
    EXPECT_TRUE (run.hits[0].empty());
    float expect = before;
    for (size_t i = 0; i < run.env[0].size(); ++i)
    {
        ASSERT_NEAR (run.env[0][i], expect, 1e-6f) << i;
        expect = expect * 0.999f < 0.0001f ? 0.0f : expect * 0.999f;
    }
}

TEST (LanesEnvelope, AvLaneLeavesEventsAndMacrosAlone)
{
    AllOff s;
    for (auto& l : s.lanes)
    {
        l = everyTick (BanaAv, kAllTracks, 1, 1.0f);
        l.hits = 32;
    }
    Lanes lanes;
    Event events[kMaxEvents] { makeEvent (0, Bas, 40), makeEvent (3, Hat, 42), makeEvent (0, Perc, 75) };
    const Event before[3] { events[0], events[1], events[2] };
    for (int b = 0; b < 20; ++b)
    {
        const int count = lanes.process (s.lanes, b * 512 / 24000.0, 120.0, 48000.0, 512, true, events, b == 0 ? 3 : 0);
        for (int j = 0; j < kNumBanor; ++j)
        {
            EXPECT_EQ (lanes.hitCount (j), 0);
            EXPECT_EQ (lanes.envelope (j)[0], 0.0f);
        }
        for (int t = 0; t < kNumTracks; ++t)
        {
            for (int m = 0; m < kNumMacros; ++m)
                EXPECT_EQ (lanes.macroOffset (t, m), 0.0f);
            float semis = 1.0f;
            EXPECT_TRUE (lanes.pitchOffset (t, semis));
            EXPECT_EQ (semis, 0.0f);
        }
        if (b == 0)
        {
            // Only the stable sort acts: both offset-0 events keep their order.
            ASSERT_EQ (count, 3);
            EXPECT_EQ (events[0].lane, before[0].lane);
            EXPECT_EQ (events[1].lane, before[2].lane);
            EXPECT_EQ (events[2].lane, before[1].lane);
            EXPECT_EQ (events[0].note, 40);
            EXPECT_EQ (events[1].note, 75);
        }
        else
            EXPECT_EQ (count, 0);
    }
}

// ---------------------------------------------------------------------------

namespace
{
// A set-up with several rates and a "Rotera nästa" chain (lane 7 shifts
// lane 0, lane 3 shifts lane 4), so the rotation state matters.
AllOff busySetup()
{
    AllOff s;
    s.lanes[0] = euclid (BanaFilter, 5, 2, 0, 4, 0.2f);      // 1/16T
    s.lanes[1] = euclid (BanaKross, 7, 3, 2, 7, 0.5f);       // 5/16
    s.lanes[3] = euclid (BanaRoteraNasta, 3, 2, 0, 0, 0.1f); // 1/32
    s.lanes[4] = euclid (BanaHacka, 9, 4, 0, 8, 0.05f);      // 5-del
    s.lanes[5] = euclid (BanaTon, 11, 5, 3, 5, 0.4f);        // 1/8T
    s.lanes[6] = euclid (BanaM2, 4, 1, 0, 6, 0.9f);          // 3/16
    s.lanes[7] = euclid (BanaRoteraNasta, 6, 5, 0, 8, 0.3f); // 5-del
    return s;
}

void expectSameFrom (const Played& a, const Played& b, size_t from = 0)
{
    for (int j = 0; j < kNumBanor; ++j)
    {
        ASSERT_EQ (a.env[j].size(), b.env[j].size());
        for (size_t i = from; i < a.env[j].size(); ++i)
            ASSERT_EQ (a.env[j][i], b.env[j][i]) << "lane " << j << " sample " << i;
    }
}
} // namespace

TEST (LanesJump, ReplayAfterJumpingBackMatchesTheFirstPass)
{
    const AllOff s = busySetup();
    auto lanes = std::make_unique<Lanes>();
    const int64_t stretch = 4 * 4 * 24000; // four bars
    const Played first = play (*lanes, s.lanes, 0, stretch, 512);
    play (*lanes, s.lanes, stretch, stretch, 512); // keep going, rotations pile up
    const Played again = play (*lanes, s.lanes, 0, stretch, 512);
    // Lanes that hit at position 0 match from the first sample; the others
    // from their first hit, before which the old envelope is still fading.
    for (int j : { 0, 1, 3, 6, 7 })
        ASSERT_EQ (first.hits[j].front(), 0) << j;
    for (int j = 0; j < kNumBanor; ++j)
    {
        ASSERT_EQ (first.hits[j], again.hits[j]) << j;
        const size_t from = first.hits[j].empty() ? first.env[j].size() : static_cast<size_t> (first.hits[j].front());
        for (size_t i = from; i < first.env[j].size(); ++i)
            ASSERT_EQ (first.env[j][i], again.env[j][i]) << "lane " << j << " sample " << i;
    }
}

TEST (LanesJump, JumpingForwardPlaysAsIfStartedThere)
{
    const AllOff s = busySetup();
    auto jumped = std::make_unique<Lanes>();
    auto fresh = std::make_unique<Lanes>();
    play (*jumped, s.lanes, 0, 2 * 4 * 24000 + 700, 512);
    const int64_t target = 37 * 4 * 24000 + 12345; // bar 37, mid-tick
    const Played a = play (*jumped, s.lanes, target, 2 * 4 * 24000, 512);
    const Played b = play (*fresh, s.lanes, target, 2 * 4 * 24000, 512);
    for (int j = 0; j < kNumBanor; ++j)
    {
        ASSERT_EQ (a.hits[j], b.hits[j]) << j;
        if (a.hits[j].empty())
            continue;
        const auto from = static_cast<size_t> (a.hits[j].front() - target);
        for (size_t i = from; i < a.env[j].size(); ++i)
            ASSERT_EQ (a.env[j][i], b.env[j][i]) << "lane " << j << " sample " << i;
        EXPECT_EQ (jumped->display (j).rotation, fresh->display (j).rotation);
        EXPECT_EQ (jumped->display (j).tick, fresh->display (j).tick);
    }
}

TEST (LanesJump, OnlyAMoveOfMoreThanATwentiethOfAQuarterCountsAsAJump)
{
    // Lane 7 shifts lane 0 once per quarter note; the probes sit mid-quarter.
    AllOff s;
    s.lanes[7] = everyTick (BanaRoteraNasta, Bas, 3, 0.5f);
    s.lanes[0] = euclid (BanaFilter, 4, 1, 0, 3);
    const double bpm = 120.0, rate = 48000.0;
    Lanes lanes;
    play (lanes, s.lanes, 0, 5 * 24000 + 6000, 512);
    ASSERT_EQ (lanes.display (0).rotation, 6); // quarters 0..5

    Event none[kMaxEvents];
    const double next = (5 * 24000 + 6000) / 24000.0;
    lanes.process (s.lanes, next + 0.04, bpm, rate, 512, true, none, 0);
    EXPECT_EQ (lanes.display (0).rotation, 6);
    lanes.process (s.lanes, next + 0.04 + 512 / 24000.0 + 0.06, bpm, rate, 512, true, none, 0);
    EXPECT_EQ (lanes.display (0).rotation, 0);
    lanes.process (s.lanes, next - 1.5, bpm, rate, 512, true, none, 0); // and backwards
    EXPECT_EQ (lanes.display (0).rotation, 0);
}

TEST (LanesRotation, RoteraNastaShiftsTheNextLaneOncePerHitAndWraps)
{
    // Lane 8 (index 7) with 4 hits per 16-tick cycle shifts lane 1 by four
    // ticks per bar; the offset counts modulo 64.
    AllOff s;
    s.lanes[7] = euclid (BanaRoteraNasta, 16, 4, 0, 1);
    s.lanes[0] = euclid (BanaFilter, 16, 1, 0, 1);
    Lanes lanes;
    const int64_t bar = 4 * 24000;
    const Played first = play (lanes, s.lanes, 0, bar, 512);
    EXPECT_EQ (lanes.display (0).rotation, 4);
    const Played rest = play (lanes, s.lanes, bar, 15 * bar, 512);
    EXPECT_EQ (lanes.display (0).rotation, 0); // 16 bars x 4 = 64
    EXPECT_EQ (lanes.display (7).rotation, 0); // nobody shifts lane 8

    // Lane 8 hits on ticks 0, 4, 8, ...; at a shared tick lane 1 goes first, so
    // lane 1's offset at tick k is the number of those hits before k, and its
    // single hit per cycle lands where (k - offset) mod 16 == 0.
    std::vector<int64_t> expected;
    for (int64_t k = 0; k < 16 * 16; ++k)
        if ((k - (k + 3) / 4) % 16 == 0)
            expected.push_back (k * 6000);
    std::vector<int64_t> got = first.hits[0];
    got.insert (got.end(), rest.hits[0].begin(), rest.hits[0].end());
    EXPECT_EQ (got, expected);
}

TEST (LanesSplit, SubBlockSizeDoesNotChangeTheEnvelopes)
{
    // At 173 BPM, 44.1 kHz the lanes' tick grids come within a few samples of
    // each other, so a "Rotera nästa" hit and the next lane's tick often share
    // a 512-sample sub-block in either order.
    struct Tempo
    {
        double bpm, rate;
    };
    const AllOff s = busySetup();
    for (const Tempo tempo : { Tempo { 120.0, 48000.0 }, Tempo { 173.0, 44100.0 } })
    {
        auto big = std::make_unique<Lanes>();
        auto small = std::make_unique<Lanes>();
        const int64_t from = 3 * 24000 + 17, length = 8 * 4 * 24000;
        const Played a = play (*big, s.lanes, from, length, 512, tempo.bpm, tempo.rate);
        const Played b = play (*small, s.lanes, from, length, 37, tempo.bpm, tempo.rate);
        for (int j = 0; j < kNumBanor; ++j)
        {
            ASSERT_EQ (a.hits[j].size(), b.hits[j].size()) << tempo.bpm << " lane " << j;
            for (size_t h = 0; h < a.hits[j].size(); ++h)
                ASSERT_LE (std::llabs (a.hits[j][h] - b.hits[j][h]), 1) << tempo.bpm << " lane " << j << " hit " << h;
            for (size_t i = 1; i + 1 < a.env[j].size(); ++i)
            {
                const float v = a.env[j][i];
                const bool near = v == b.env[j][i] || v == b.env[j][i - 1] || v == b.env[j][i + 1];
                ASSERT_TRUE (near) << tempo.bpm << " lane " << j << " sample " << i;
            }
            EXPECT_EQ (big->display (j).rotation, small->display (j).rotation) << j;
            EXPECT_EQ (big->display (j).tick, small->display (j).tick) << j;
        }
    }
}

TEST (LanesStopped, EnvelopesFadeThenStateClearsAndNoHitsOccur)
{
    AllOff s;
    s.lanes[0] = everyTick (BanaFilter, Hat, 1, 1.0f, 1.0f);
    s.lanes[7] = everyTick (BanaRoteraNasta, Bas, 1, 1.0f);
    Lanes lanes;
    play (lanes, s.lanes, 0, 5 * 6000 + 100, 512);
    const float env = lanes.display (0).envelope;
    ASSERT_GT (env, 0.5f);
    ASSERT_GT (lanes.display (0).rotation, 0);

    // Stopped: the position keeps whatever the host reports; no ticks happen.
    const Played stopped = play (lanes, s.lanes, 0, 512 * 4, 512, 120.0, 48000.0, false);
    float expect = env;
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_NEAR (stopped.env[0][i], expect, 1e-6f) << i;
        expect *= 0.999f;
    }
    for (size_t i = 512; i < stopped.env[0].size(); ++i)
        ASSERT_EQ (stopped.env[0][i], 0.0f);
    for (int j = 0; j < kNumBanor; ++j)
    {
        EXPECT_TRUE (stopped.hits[j].empty());
        EXPECT_EQ (lanes.display (j).envelope, 0.0f);
        EXPECT_EQ (lanes.display (j).rotation, 0);
    }

    // Starting again anywhere plays as from a fresh start.
    Lanes fresh;
    const Played again = play (lanes, s.lanes, 6000 * 3 + 5, 6000 * 8, 512);
    const Played clean = play (fresh, s.lanes, 6000 * 3 + 5, 6000 * 8, 512);
    expectSameFrom (again, clean);
}

TEST (LanesStopped, NonPositiveTempoOrRateActsAsStopped)
{
    AllOff s;
    s.lanes[0] = everyTick (BanaFilter, Hat, 1, 1.0f);
    Lanes lanes;
    Event none[kMaxEvents];
    lanes.step (s.lanes, 0.0, 0.0, 48000.0, 512, true);
    EXPECT_EQ (lanes.hitCount (0), 0);
    lanes.step (s.lanes, 0.0, 1e-4, 0.0, 512, true);
    EXPECT_EQ (lanes.hitCount (0), 0);
    lanes.step (s.lanes, NAN, 1e-4, 48000.0, 512, true);
    EXPECT_EQ (lanes.hitCount (0), 0);
    EXPECT_EQ (lanes.applyToEvents (none, 0, 0.0, 48000.0), 0);
}

// ---------------------------------------------------------------------------

namespace
{
// One 512-sample sub-block at position 0, where every-tick lanes hit at sample 0.
struct FirstBlock : ::testing::Test
{
    AllOff s;
    Lanes lanes;
    Event events[kMaxEvents] {};
    int count = 0;

    void add (const Event& e) { events[count++] = e; }
    void run (double qn = 0.0, int n = 512, double bpm = 120.0, double rate = 48000.0)
    {
        count = lanes.process (s.lanes, qn, bpm, rate, n, true, events, count);
    }
};
} // namespace

using LanesTon = FirstBlock;

TEST_F (LanesTon, BassNoteAtAHitRisesBySixSemitonesAtHalfDepth)
{
    s.lanes[2] = everyTick (BanaTon, Bas, 3, 0.5f);
    add (makeEvent (0, Hat, 42));
    add (makeEvent (0, Bas, 43));
    add (makeEvent (0, Perc, 75));
    run();
    ASSERT_EQ (count, 3);
    EXPECT_EQ (events[0].note, 42);
    EXPECT_EQ (events[1].note, 49);
    EXPECT_EQ (events[2].note, 75);
    float semis = -1.0f;
    EXPECT_TRUE (lanes.pitchOffset (Hat, semis)); // no Ton lane: offset reset to 0
    EXPECT_EQ (semis, 0.0f);
    EXPECT_FALSE (lanes.pitchOffset (Bas, semis)); // notes carry the shift instead
}

TEST_F (LanesTon, AllTracksRoundHalvesToEvenAndDrumsTakeTheFirstEventsShift)
{
    struct Case
    {
        float depth;
        int shift; // 12 * depth, halves to even
    };
    for (const Case c :
         { Case { 0.125f, 2 }, Case { 0.375f, 4 }, Case { 0.625f, 8 }, Case { -0.375f, -4 }, Case { -0.125f, -2 } })
    {
        Lanes fresh;
        Event ev[kMaxEvents] { makeEvent (0, Kick, 36), makeEvent (0, Perc, 75), makeEvent (0, Stab, 125),
                               makeEvent (0, Bas, 2), makeEvent (300, Kick, 36) };
        AllOff set;
        set.lanes[4] = everyTick (BanaTon, kAllTracks, 3, c.depth);
        const int n = fresh.process (set.lanes, 0.0, 120.0, 48000.0, 512, true, ev, 5);
        ASSERT_EQ (n, 5);
        EXPECT_EQ (ev[1].note, 75 + c.shift) << c.depth;
        EXPECT_EQ (ev[2].note, std::min (125 + c.shift, 127)) << c.depth;
        EXPECT_EQ (ev[3].note, std::max (2 + c.shift, 0)) << c.depth;
        EXPECT_EQ (ev[0].note, 36); // drum notes stay
        float semis = 0.0f;
        ASSERT_TRUE (fresh.pitchOffset (Kick, semis));
        EXPECT_FLOAT_EQ (semis, 12.0f * c.depth);      // from the event at the hit, not the later one
        EXPECT_FALSE (fresh.pitchOffset (Hat, semis)); // a Ton lane but no HAT event: left as it is
    }
}

TEST_F (LanesTon, MatchingLanesAddUpAndOtherTracksAreUntouched)
{
    s.lanes[0] = everyTick (BanaTon, Perc, 3, 0.25f); // +3
    s.lanes[5] = everyTick (BanaTon, Perc, 3, 0.5f);  // +6
    s.lanes[6] = everyTick (BanaTon, Stab, 3, -1.0f); // STAB only
    add (makeEvent (0, Perc, 70));
    add (makeEvent (0, Bas, 43));
    run();
    EXPECT_EQ (events[0].note, 79);
    EXPECT_EQ (events[1].note, 43);
}

using LanesStutter = FirstBlock;

TEST_F (LanesStutter, RepeatCountFollowsDepthAThirtySecondApartEachQuieter)
{
    // 120 BPM at 48 kHz: a thirty-second note is 3000 samples.
    struct Case
    {
        float depth;
        int repeats;
    };
    for (const Case c : { Case { 0.0f, 2 }, Case { 0.2f, 2 }, Case { 0.25f, 2 }, Case { 0.5f, 3 }, Case { 0.75f, 4 },
                          Case { 1.0f, 4 }, Case { -1.0f, 4 } })
    {
        AllOff set;
        set.lanes[3] = everyTick (BanaStutter, Hat, 3, c.depth); // hits at sample 0 only
        Lanes fresh;
        Event ev[kMaxEvents] { makeEvent (0, Hat, 46, 0.8f, 5000, 1), makeEvent (10, Kick, 36) };
        std::vector<std::pair<int64_t, Event>> heard;
        int count = 2;
        for (int b = 0; b < 30; ++b)
        {
            count = fresh.process (set.lanes, b * 512 / 24000.0, 120.0, 48000.0, 512, true, ev, count);
            for (int e = 0; e < count; ++e)
                heard.emplace_back (b * 512 + ev[e].offset, ev[e]);
            count = 0;
        }
        std::vector<std::pair<int64_t, Event>> hats;
        for (const auto& h : heard)
            if (h.second.lane == Hat)
                hats.push_back (h);
        ASSERT_EQ (static_cast<int> (hats.size()), 1 + c.repeats) << c.depth;
        const float velocities[4] { 0.8f, 0.68f, 0.56f, 0.44f };
        for (int m = 0; m < c.repeats; ++m)
        {
            const Event& e = hats[1 + m].second;
            EXPECT_EQ (hats[1 + m].first, m * 3000) << c.depth << " repeat " << m;
            EXPECT_NEAR (e.velocity, velocities[m], 1e-6f);
            EXPECT_EQ (e.open, 0);
            EXPECT_EQ (e.length, 3000); // the note's 5000 cut to the spacing
            EXPECT_EQ (e.note, 46);
        }
    }
}

TEST_F (LanesStutter, SpacingFollowsTempoAndQuietNotesStayAudible)
{
    // 137 BPM at 44.1 kHz: 60 / 137 * 44100 / 8 = 2414.2 -> 2414 samples.
    s.lanes[0] = everyTick (BanaStutter, Perc, 3, 1.0f);
    add (makeEvent (0, Perc, 75, 0.06f, 100));
    std::vector<Event> reps;
    for (int b = 0; b < 20; ++b)
    {
        run (b * 512 * 137.0 / 60.0 / 44100.0, 512, 137.0, 44100.0);
        for (int e = (b == 0 ? 1 : 0); e < count; ++e) // skip the original note
        {
            reps.push_back (events[e]);
            reps.back().offset += b * 512;
        }
        count = 0;
    }
    ASSERT_EQ (reps.size(), 4u);
    for (int m = 0; m < 4; ++m)
    {
        EXPECT_EQ (reps[m].offset, m * 2414);
        EXPECT_EQ (reps[m].length, 100);
    }
    EXPECT_EQ (reps[3].velocity, 0.05f); // 0.55 * 0.06 is clamped up
}

TEST_F (LanesStutter, NoLastEventMeansNothingToRepeat)
{
    s.lanes[0] = everyTick (BanaStutter, kAllTracks, 3, 1.0f);
    run();
    EXPECT_EQ (count, 0);
    EXPECT_EQ (lanes.stutterPending(), 0);
}

TEST_F (LanesStutter, EventArrayNeverExceeds256AndTheQueueHolds128)
{
    for (auto& l : s.lanes)
        l = everyTick (BanaStutter, kAllTracks, 3, 1.0f);
    for (int i = 0; i < 250; ++i)
        add (makeEvent (i, i % kNumTracks, 60));
    run();
    // 8 lanes x 6 tracks x 4 repeats = 192 wanted; the queue takes the first
    // 128: lanes 0..4 whole (120) and tracks 0 and 1 of lane 5 (8). Of those,
    // the 32 first repeats (offset 0) are due now, but only 6 fit.
    EXPECT_EQ (count, kMaxEvents);
    EXPECT_EQ (lanes.stutterPending(), 128 - 32);
    for (int e = 1; e < count; ++e)
        EXPECT_LE (events[e - 1].offset, events[e].offset);

    count = 0;
    for (int b = 1; b < 30; ++b)
    {
        run (b * 512 / 24000.0);
        EXPECT_LE (count, kMaxEvents);
        count = 0;
    }
    EXPECT_EQ (lanes.stutterPending(), 0);
}

TEST_F (LanesStutter, SortIsStableWithRepeatsAfterSequencerEventsAtTheSameOffset)
{
    s.lanes[1] = everyTick (BanaStutter, Hat, 3, 0.0f);
    add (makeEvent (0, Perc, 75));
    add (makeEvent (100, Hat, 42));
    run();
    // The HAT at 100 is the track's last event; its first repeat lands at the
    // hit, sample 0, after the PERC note produced earlier.
    ASSERT_EQ (count, 3);
    EXPECT_EQ (events[0].lane, Perc);
    EXPECT_EQ (events[1].lane, Hat);
    EXPECT_EQ (events[1].offset, 0);
    EXPECT_EQ (events[2].lane, Hat);
    EXPECT_EQ (events[2].offset, 100);
    EXPECT_EQ (events[2].open, 1); // the original, not a repeat
}

TEST (LanesSort, MatchesAStableSortByOffset)
{
    AllOff s;
    Lanes lanes;
    Event events[kMaxEvents];
    std::vector<Event> ref;
    uint32_t x = 12345;
    for (int i = 0; i < kMaxEvents; ++i)
    {
        x = x * 1664525u + 1013904223u;
        events[i] = makeEvent (static_cast<int> ((x >> 16) % 40), i % kNumTracks, i % 128);
        ref.push_back (events[i]);
    }
    std::stable_sort (ref.begin(), ref.end(), [] (const Event& a, const Event& b) { return a.offset < b.offset; });
    ASSERT_EQ (lanes.process (s.lanes, 0.0, 120.0, 48000.0, 512, true, events, kMaxEvents), kMaxEvents);
    for (int i = 0; i < kMaxEvents; ++i)
    {
        EXPECT_EQ (events[i].offset, ref[i].offset);
        EXPECT_EQ (events[i].note, ref[i].note);
    }
}

using LanesMacros = FirstBlock;

TEST_F (LanesMacros, ContributionIsTakenMidBlockFromMatchingLanes)
{
    // Decay 0.5: T = 0.315 s; at sample 256 of 48 kHz the envelope is
    // exp(-6.9 * 256 / 15120).
    s.lanes[2] = everyTick (BanaM2, Bas, 3, 0.5f, 0.5f);
    s.lanes[5] = everyTick (BanaM2, kAllTracks, 3, -0.25f, 0.5f);
    s.lanes[6] = everyTick (BanaM4, Stab, 3, 1.0f, 0.5f);
    run();
    const double e = std::exp (-6.9 * 256.0 / 15120.0);
    EXPECT_NEAR (lanes.macroOffset (Bas, 1), 0.25 * e, 1e-5);
    EXPECT_NEAR (lanes.macroOffset (Hat, 1), -0.25 * e, 1e-5);
    EXPECT_NEAR (lanes.macroOffset (Stab, 3), e, 1e-5);
    EXPECT_EQ (lanes.macroOffset (Bas, 0), 0.0f);
    EXPECT_EQ (lanes.macroOffset (Bas, 3), 0.0f);
    // An odd sub-block of 37 samples reads sample 18.
    Lanes other;
    other.step (s.lanes, 0.0, 1.0 / 24000.0, 48000.0, 37, true);
    EXPECT_NEAR (other.macroOffset (Stab, 3), std::exp (-6.9 * 18.0 / 15120.0), 1e-5);
}

TEST_F (LanesMacros, RackSignalSumsLanesOfATargetForATrack)
{
    s.lanes[0] = everyTick (BanaFilter, Hat, 3, 0.5f);
    s.lanes[4] = everyTick (BanaFilter, kAllTracks, 3, 0.25f);
    s.lanes[5] = everyTick (BanaKross, Stab, 3, -1.0f);
    run();
    EXPECT_TRUE (lanes.trackHas (Hat, BanaFilter));
    EXPECT_TRUE (lanes.trackHas (Kick, BanaFilter));
    EXPECT_FALSE (lanes.trackHas (Hat, BanaKross));
    EXPECT_TRUE (lanes.trackHas (Stab, BanaKross));
    EXPECT_FALSE (lanes.trackHas (Stab, BanaHacka));
    EXPECT_FLOAT_EQ (lanes.signal (Hat, BanaFilter, 0), 0.75f);
    EXPECT_FLOAT_EQ (lanes.signal (Bas, BanaFilter, 0), 0.25f);
    EXPECT_FLOAT_EQ (lanes.signal (Stab, BanaKross, 0), -1.0f);
    EXPECT_EQ (lanes.signal (Hat, BanaHacka, 0), 0.0f);
}

// ---------------------------------------------------------------------------

namespace
{
// Plays back a scripted list of draws; records what was asked.
struct ScriptedRandom
{
    std::vector<double> draws; // nextInt takes the integer, nextFloat the value
    size_t next = 0;
    std::vector<int> asked; // bound of each nextInt, -1 for nextFloat

    int nextInt (int n)
    {
        asked.push_back (n);
        const int v = static_cast<int> (draws.at (next++));
        EXPECT_GE (v, 0);
        EXPECT_LT (v, n);
        return v;
    }
    float nextFloat()
    {
        asked.push_back (-1);
        return static_cast<float> (draws.at (next++));
    }
};

struct Lcg
{
    uint64_t state = 99;
    uint32_t raw()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t> (state >> 33);
    }
    int nextInt (int n) { return static_cast<int> (raw() % static_cast<uint32_t> (n)); }
    float nextFloat() { return static_cast<float> (raw() >> 8) / 8388608.0f; }
};
} // namespace

TEST (LanesDice, DrawOrderAndWeightBoundaries)
{
    // Filter: target draw 18..35. Track draw 11 -> the last of
    // HAT 3, STAB 3, BAS 3, PERC 2, ALLA 1 -> ALLA. Steps draw 2 -> 8; hits draw 3
    // of 4 -> 4; rate draw 101 -> the last entry, "5-del"; depth 0.35 + 0.55 * 0.5;
    // sign draw 0.2 < 0.35 -> negative; rotate draw 7 of 8; decay 0.1 + 0.5 * 0.4.
    ScriptedRandom r { { 18, 11, 2, 3, 101, 0.5, 0.2, 7, 0.4 } };
    const LaneSettings s = rollLane (r);
    EXPECT_EQ (s.target, BanaFilter);
    EXPECT_EQ (s.track, kAllTracks);
    EXPECT_EQ (s.steps, 8);
    EXPECT_EQ (s.hits, 4);
    EXPECT_EQ (s.rate, 8);
    EXPECT_FLOAT_EQ (s.depth, -0.625f);
    EXPECT_EQ (s.rotate, 7);
    EXPECT_FLOAT_EQ (s.decay, 0.3f);
    EXPECT_EQ (r.asked, (std::vector<int> { 96, 12, 10, 4, 102, -1, -1, 8, -1 }));

    // Eko-kast (draw 17) has no sign draw; steps 5 gives hits from 1 + nextInt(2);
    // rate draw 39 is still "1/16", 40 is "1/8".
    ScriptedRandom e { { 17, 0, 0, 1, 40, 0.0, 4, 0.99 } };
    const LaneSettings k = rollLane (e);
    EXPECT_EQ (k.target, BanaEkoKast);
    EXPECT_EQ (k.track, Stab);
    EXPECT_EQ (k.steps, 5);
    EXPECT_EQ (k.hits, 2);
    EXPECT_EQ (k.rate, 2);
    EXPECT_FLOAT_EQ (k.depth, 0.35f);
    EXPECT_EQ (k.rotate, 4);
    EXPECT_EQ (e.asked, (std::vector<int> { 96, 16, 10, 2, 102, -1, 5, -1 }));

    // The last target, Rotera nästa (draw 95), uses the macro track table.
    ScriptedRandom m { { 95, 9, 9, 0, 0, 0.9, 0, 0.0 } };
    const LaneSettings rn = rollLane (m);
    EXPECT_EQ (rn.target, BanaRoteraNasta);
    EXPECT_EQ (rn.track, Hat);
    EXPECT_EQ (rn.steps, 16);
    EXPECT_EQ (rn.rate, 1);
}

TEST (LanesDice, RolledLanesAreAlwaysPlayableAndBanorActivatesThreeToFive)
{
    Lcg r;
    int seen[6] {};
    int targets[kNumBanaTargets] {};
    for (int i = 0; i < 2000; ++i)
    {
        LaneSettings out[kNumBanor];
        const int n = rollLanes (r, out);
        ASSERT_GE (n, 3);
        ASSERT_LE (n, 5);
        ++seen[n];
        for (int j = 0; j < n; ++j)
        {
            const LaneSettings& s = out[j];
            ++targets[s.target];
            EXPECT_GE (s.target, 1);
            EXPECT_LE (s.target, 11);
            EXPECT_NE (s.track, Kick);
            if (s.track == kAllTracks)
                EXPECT_TRUE (s.target == BanaFilter || s.target == BanaKross || s.target == BanaHacka);
            EXPECT_NE (s.rate, 3);
            EXPECT_GE (s.hits, 1);
            EXPECT_LE (s.hits, std::max (s.steps / 2, 1));
            EXPECT_LT (s.rotate, s.steps);
            EXPECT_GE (std::fabs (s.depth), 0.35f);
            EXPECT_LE (std::fabs (s.depth), 0.9f);
            if (s.depth < 0.0f)
                EXPECT_TRUE (s.target == BanaFilter || s.target == BanaTon);
            EXPECT_GE (s.decay, 0.1f);
            EXPECT_LT (s.decay, 0.6f);
        }
    }
    EXPECT_GT (seen[3], 0);
    EXPECT_GT (seen[4], 0);
    EXPECT_GT (seen[5], 0);
    EXPECT_EQ (targets[BanaAv], 0);
    for (int t = 1; t < kNumBanaTargets; ++t)
        EXPECT_GT (targets[t], 0) << t;
}
