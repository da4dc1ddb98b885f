/*
 * Drives a Sequencer the way a block renderer would and checks what comes out. Player splits an
 * absolute sample range into sub-blocks, works out each block's quarter-note position from its
 * start sample, and stamps every returned event with an absolute sample time. Tests compare these
 * Hit lists across fresh players, block sizes and jumps back in time. A fully locked style 0 keeps
 * the patterns fixed for checks on swing, polymeter, notes and lengths. A player with checkpoints
 * turned off replays from bar 0 and serves as the reference for checkpoint jumps.
 */
#include "conductor/style/PatternCodec.h"
#include "conductor/compose/Sequencer.h"
#include "conductor/style/Style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

using namespace brux;

namespace
{
// One event at its absolute sample. Equality covers every field, so whole runs can be compared
// with EXPECT_EQ; velocity is compared exactly, so two runs must produce identical floats.
struct Hit
{
    int64_t sample;
    int lane, note, length, open;
    float velocity;
    bool operator== (const Hit& o) const
    {
        return std::tie (sample, lane, note, length, open, velocity)
            == std::tie (o.sample, o.lane, o.note, o.length, o.open, o.velocity);
    }
};

// Plays a sequencer like the block driver does: sub-blocks of n samples from
// absolute sample `from` up to `to`, position derived from the sample index.
struct Player
{
    Sequencer seq;
    ConductorSettings settings;
    double rate = 48000.0, bpm = 126.0;
    int root = 43;
    float swing = 0.15f;
    // Reused by each run call, which returns how many leading entries are valid; each offset is
    // counted from the start of its sub-block.
    Event events[kMaxEvents];

    std::vector<Hit> play (int64_t from, int64_t to, int n = 512)
    {
        std::vector<Hit> hits;
        for (int64_t pos = from; pos < to; pos += n)
        {
            // The last block may be short: 0 to 1000 with n = 512 gives blocks of 512 and 488
            // samples.
            const int m = static_cast<int> (std::min<int64_t> (n, to - pos));
            // Worked out from the sample index instead of being accumulated, so no block's
            // position depends on earlier splits; sample 48000 at 126 BPM and 48 kHz gives 48000 *
            // 126 / 60 / 48000 = 2.1 quarters.
            const double qn = static_cast<double> (pos) * bpm / 60.0 / rate;
            const int count = seq.run (qn, bpm, rate, m, settings, root, swing, events);
            for (int i = 0; i < count; ++i)
                hits.push_back ({ pos + events[i].offset, events[i].lane, events[i].note, events[i].length,
                                  events[i].open, events[i].velocity });
        }
        return hits;
    }

    // Four quarters per bar, truncated to a whole sample: at 120 BPM and 48 kHz, bar 1 is 4 * 60 /
    // 120 * 48000 = 96000.
    int64_t sampleOfBar (double bar) const { return static_cast<int64_t> (bar * 4.0 * 60.0 / bpm * rate); }
};

// Keeps hits with from <= sample < to, so a longer run can be cut down to the stretch a replay
// covers.
std::vector<Hit> between (const std::vector<Hit>& hits, int64_t from, int64_t to)
{
    std::vector<Hit> out;
    for (const auto& h : hits)
        if (h.sample >= from && h.sample < to)
            out.push_back (h);
    return out;
}

// Style 0 with every track locked, fixed energy: the patterns never change.
ConductorSettings frozenStyle0()
{
    ConductorSettings s;
    s.style = 0;
    s.autoEnergy = false;
    s.energy = 1.0f;
    s.chaos = 0.0f;
    s.styleDrift = false;
    s.keyDrift = false;
    for (bool& l : s.locks)
        l = true;
    return s;
}
} // namespace

// Two fresh players must agree exactly, and the same player jumping back must reproduce its own
// earlier output. The size check keeps the comparison from passing on an almost empty run.
TEST (Sequencer, SameSettingsSameEventsAndScrubbingReplays)
{
    Player a, b;
    const auto first = a.play (0, a.sampleOfBar (8));
    EXPECT_EQ (first, b.play (0, b.sampleOfBar (8)));
    ASSERT_GT (first.size(), 20u);

    // Jump back to bar 3 and play on: bars 3..7 repeat exactly.
    const auto again = a.play (a.sampleOfBar (3), a.sampleOfBar (8));
    EXPECT_EQ (again, between (first, a.sampleOfBar (3), a.sampleOfBar (8)));
}

TEST (Sequencer, EventsDoNotDependOnTheSubBlockSplit)
{
    Player a, b;
    const auto big = a.play (0, a.sampleOfBar (6), 512);
    const auto small = b.play (0, b.sampleOfBar (6), 37);
    ASSERT_EQ (big.size(), small.size());
    for (size_t i = 0; i < big.size(); ++i)
    {
        // The two splits place block starts differently, so a whole-sample offset may round
        // differently by one sample; lane and note order must match exactly.
        EXPECT_LE (std::llabs (big[i].sample - small[i].sample), 1) << i;
        EXPECT_EQ (big[i].lane, small[i].lane);
        EXPECT_EQ (big[i].note, small[i].note);
    }
}

TEST (Sequencer, PolymeterRunsOnAbsoluteSixteenths)
{
    Player p;
    p.settings = frozenStyle0(); // PERC "x...." is five steps long
    p.bpm = 120.0;               // one sixteenth = 6000 samples at 48 kHz
    const auto hits = p.play (0, p.sampleOfBar (4));
    std::vector<int64_t> perc;
    for (const auto& h : hits)
        if (h.lane == Perc)
            perc.push_back (h.sample);
    ASSERT_GE (perc.size(), 12u);
    for (size_t i = 0; i < perc.size(); ++i)
    {
        // Every fifth sixteenth regardless of bar lines, swung on odd ones.
        const int64_t step = static_cast<int64_t> (i) * 5;
        const double micro = 0.0;
        double expected = static_cast<double> (step) + micro;
        if (step % 2 == 1)
            expected = -1; // checked below
        if (expected >= 0)
            EXPECT_NEAR (static_cast<double> (perc[i]), expected * 6000.0, 1.0) << i;
        else
            EXPECT_GT (perc[i], step * 6000) << i; // swung late, never early
    }
}

TEST (Sequencer, SwingClampsAtAQuarterSixteenthAndNeverMovesTheKick)
{
    Player p;
    p.settings = frozenStyle0();
    p.bpm = 120.0;
    p.swing = 1.5f; // swing sum above 1: the delay stops at 0.25 sixteenth
    const auto hits = p.play (0, p.sampleOfBar (2));
    bool sawOddHat = false;
    for (const auto& h : hits)
    {
        // Offsets are whole samples, so a hit may sit up to one sample early.
        const double sixteenths = h.sample / 6000.0;
        const double grid = std::round (sixteenths);
        if (h.lane == Kick)
            EXPECT_NEAR (sixteenths, grid, 1e-3);
        if (h.lane != Hat)
            continue;
        if (std::abs (sixteenths - grid) < 1e-3)
        {
            EXPECT_EQ (static_cast<int64_t> (grid) % 2, 0) << "an odd hat step was not swung";
        }
        else
        {
            // Subtracting the 0.25 delay before rounding recovers the step: a swung hit at 13.25
            // sixteenths gives round(13.0) = 13, which must be odd.
            const double step = std::round (sixteenths - 0.25);
            EXPECT_NEAR (sixteenths - step, 0.25, 1e-3);
            EXPECT_EQ (static_cast<int64_t> (step) % 2, 1);
            sawOddHat = true;
        }
    }
    EXPECT_TRUE (sawOddHat); // style 0's hat has a hit on step 13
}

// At 120 BPM, 6000 samples is one sixteenth, 1800 is 0.3 and 4800 is 0.8 of one; the stab's 52 is
// 12 above the root of 40.
TEST (Sequencer, NotesAndLengthsPerTrack)
{
    Player p;
    p.settings = frozenStyle0();
    p.bpm = 120.0;
    p.root = 40;
    const auto hits = p.play (0, p.sampleOfBar (2));
    std::map<int, int> seen;
    for (const auto& h : hits)
    {
        ++seen[h.lane];
        switch (h.lane)
        {
            case Kick:
                EXPECT_EQ (h.note, 36);
                EXPECT_EQ (h.length, 6000);
                break;
            case Hat:
                EXPECT_EQ (h.note, h.open ? 46 : 42);
                EXPECT_EQ (h.length, h.open ? 6000 : 1800);
                break;
            case Click:
                EXPECT_EQ (h.note, 37);
                EXPECT_EQ (h.length, 1500);
                break;
            case Perc:
                EXPECT_GE (h.note, 40);
                EXPECT_EQ (h.length, 1500);
                break;
            case Bas:
                EXPECT_EQ (h.length, 4800);
                EXPECT_GE (h.note, 24);
                EXPECT_LE (h.note, 72);
                break;
            case Stab:
                EXPECT_EQ (h.note, 52);
                EXPECT_EQ (h.length, 6000);
                break;
            default: ADD_FAILURE();
        }
        EXPECT_GE (h.velocity, 0.05f);
        EXPECT_LE (h.velocity, 1.0f);
    }
    // Every lane must sound at least once in the two bars.
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_GT (seen[t], 0) << t;
}

TEST (Sequencer, AtMost256EventsInProductionOrder)
{
    // A very low rate packs many sixteenths into one sub-block.
    Player p;
    p.settings = frozenStyle0();
    // Here a sixteenth is 60 / 400 / 4 * 40 = 1.5 samples, so 512 samples span about 341
    // sixteenths. That is more than enough to reach kMaxEvents, and the offsets must still ascend.
    p.rate = 40.0;
    p.bpm = 400.0;
    const int count = p.seq.run (0.0, p.bpm, p.rate, 512, p.settings, 43, 0.0f, p.events);
    EXPECT_EQ (count, kMaxEvents);
    for (int i = 1; i < count; ++i)
        EXPECT_LE (p.events[i - 1].offset, p.events[i].offset);
}

TEST (Sequencer, TheFirstHitOfTheSongIsInTheFirstSubBlock)
{
    Player p;
    p.settings = frozenStyle0();
    // A 64-sample first block must already hold the song's opening kick at offset 0.
    const int count = p.seq.run (0.0, 126.0, 48000.0, 64, p.settings, 43, 0.15f, p.events);
    ASSERT_GE (count, 1);
    EXPECT_EQ (p.events[0].lane, Kick);
    EXPECT_EQ (p.events[0].offset, 0);
}

// Jumps through the stored conductor copies must give exactly what a replay
// from bar 0 gives, whatever happened to the settings on the way.
TEST (Sequencer, CheckpointJumpsEqualFullReplays)
{
    Player fast, slow;
    // With checkpoints off, every jump replays from the start, which makes this player the
    // reference.
    slow.seq.setCheckpointsEnabled (false);
    struct Move
    {
        double bar;
        double bars;
        float chaos;
        bool lockHat;
    };
    // Jumps go far forward, back, and one bar back from 4000 to 3999, while chaos and the hat lock
    // change between moves.
    const Move moves[] { { 0, 2, 0.35f, false },  { 700, 3, 0.35f, false }, { 130, 2, 0.35f, false },
                         { 131, 1, 0.9f, false }, { 2000, 2, 0.9f, false }, { 40, 2, 0.9f, true },
                         { 4000, 2, 0.2f, true }, { 3999, 1, 0.2f, true },  { 12, 2, 0.2f, false } };
    for (const auto& m : moves)
    {
        for (Player* p : { &fast, &slow })
        {
            p->settings.chaos = m.chaos;
            p->settings.locks[Hat] = m.lockHat;
        }
        // The fast player also fills copies ahead between moves.
        for (int i = 0; i < 40; ++i)
            fast.seq.prepareAhead (fast.settings, 128);
        const auto a = fast.play (fast.sampleOfBar (m.bar), fast.sampleOfBar (m.bar + m.bars));
        const auto b = slow.play (slow.sampleOfBar (m.bar), slow.sampleOfBar (m.bar + m.bars));
        ASSERT_EQ (a, b) << "jump to bar " << m.bar;
        // The state exposed through shown() must match too: its bar and every lane's encoded
        // pattern.
        EXPECT_EQ (fast.seq.shown().bar, slow.seq.shown().bar);
        for (int t = 0; t < kNumTracks; ++t)
            EXPECT_EQ (encodePattern (fast.seq.shown().lanes[t]), encodePattern (slow.seq.shown().lanes[t]));
    }
    // Checkpoints must have been stored, and jumping through them must take under a quarter of the
    // reference player's advances.
    EXPECT_GT (fast.seq.storedCheckpoints(), 50);
    EXPECT_LT (fast.seq.advancesSoFar(), slow.seq.advancesSoFar() / 4);
}

TEST (Sequencer, ChangingAResetSettingDropsCheckpoints)
{
    Player p;
    p.play (0, 512);
    for (int i = 0; i < 10; ++i)
        p.seq.prepareAhead (p.settings, 128);
    EXPECT_GT (p.seq.storedCheckpoints(), 10);
    p.settings.chaos = 0.9f;
    p.seq.prepareAhead (p.settings, 0);
    // The old copies are gone; only the replay to bar 300 under the new
    // settings has stored new ones (bars 0, 64, 128, 192, 256).
    p.play (p.sampleOfBar (300), p.sampleOfBar (300) + 512);
    EXPECT_EQ (p.seq.storedCheckpoints(), 5);
}

TEST (Sequencer, UnusableTempoOrRateGivesNothing)
{
    Player p;
    // A 1 BPM tempo, a zero rate and a NaN position each produce no events.
    EXPECT_EQ (p.seq.run (0.0, 1.0, 48000.0, 512, p.settings, 43, 0.15f, p.events), 0);
    EXPECT_EQ (p.seq.run (0.0, 126.0, 0.0, 512, p.settings, 43, 0.15f, p.events), 0);
    EXPECT_EQ (p.seq.run (std::nan (""), 126.0, 48000.0, 512, p.settings, 43, 0.15f, p.events), 0);
}
