// What the transport follower makes of the positions real hosts report, block
// by block: the quarter-note position a block starts at must be the exact one
// wherever the host's report allows it, whatever the host rounds or leaves out.

#include "core/instrument/TransportFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
using brux::HostPosition;
using brux::TransportFollower;
using brux::TransportState;

constexpr double kRate = 48000.0;
constexpr double kBpm = 126.0;

double exactPpq (int64_t sample)
{
    return static_cast<double> (sample) / kRate * kBpm / 60.0;
}

double roundedToTicks (double ppq)
{
    return std::round (ppq * 1920.0) / 1920.0;
}

// One block as a host hands it over: where it starts, how long it is, and
// what the host says about it (nothing at all for some LV2 hosts).
struct Block
{
    int64_t start;
    int length;
    std::optional<HostPosition> report;
};

std::vector<TransportState> follow (const std::vector<Block>& blocks)
{
    TransportFollower follower;
    std::vector<TransportState> states;
    for (const auto& b : blocks)
    {
        states.push_back (follower.beginBlock (b.report, kBpm, kRate));
        follower.endBlock (states.back(), b.length, kRate);
    }
    return states;
}

HostPosition report (std::optional<double> ppq, std::optional<int64_t> samples, bool playing,
                     std::optional<double> bpm = kBpm)
{
    HostPosition p;
    p.ppq = ppq;
    p.timeInSamples = samples;
    p.isPlaying = playing;
    p.bpm = bpm;
    return p;
}

// Blocks of a transport rolling from `from` for `count` blocks of `length`,
// reported by `make` (or not at all when it returns nothing).
template <typename Make>
void roll (std::vector<Block>& blocks, int64_t from, int length, int count, Make make)
{
    for (int i = 0; i < count; ++i)
    {
        const int64_t start = from + static_cast<int64_t> (i) * length;
        blocks.push_back ({ start, length, make (start) });
    }
}

struct HostStyle
{
    std::string name;
    std::vector<Block> blocks;
};

// Hosts whose transport has rolled at a steady tempo from bar 0: every block
// from bar 0 on must start at its exact position.
std::vector<HostStyle> steadyHosts()
{
    std::vector<HostStyle> hosts;

    {
        HostStyle h { "exact position every block", {} };
        roll (h.blocks, 0, 512, 400, [] (int64_t s) { return report (exactPpq (s), s, true); });
        hosts.push_back (h);
    }
    {
        // Quarter notes rounded to ticks, the sample position exact; stopped
        // a little after the start, then its export's pre-roll ends at bar 0
        // (the wrapper reports the negative sample time as 0) and its
        // 1024-sample cycle is split there.
        HostStyle h { "rounded to 1/1920 with a pre-roll", {} };
        roll (h.blocks, 256, 1024, 20, [] (int64_t) { return report (roundedToTicks (exactPpq (256)), 256, false); });
        h.blocks.push_back ({ -768, 768, report (roundedToTicks (exactPpq (-768)), 0, true) });
        h.blocks.push_back ({ 0, 256, report (0.0, 0, true) });
        roll (h.blocks, 256, 1024, 400, [] (int64_t s) { return report (roundedToTicks (exactPpq (s)), s, true); });
        hosts.push_back (h);
    }
    {
        // The same host stopped exactly at the start before its pre-roll.
        HostStyle h { "rounded to 1/1920, stopped at 0", {} };
        roll (h.blocks, 0, 1024, 20, [] (int64_t) { return report (0.0, 0, false); });
        h.blocks.push_back ({ -1000, 1000, report (roundedToTicks (exactPpq (-1000)), 0, true) });
        roll (h.blocks, 0, 1024, 400, [] (int64_t s) { return report (roundedToTicks (exactPpq (s)), s, true); });
        hosts.push_back (h);
    }
    {
        // One sample position with tempo and no quarter notes when the
        // transport starts, nothing afterwards.
        HostStyle h { "frame at the start only", {} };
        roll (h.blocks, 0, 512, 400,
              [] (int64_t s) -> std::optional<HostPosition>
              {
                  if (s == 0)
                      return report (std::nullopt, 0, true);
                  return std::nullopt;
              });
        hosts.push_back (h);
    }
    {
        // A sample position (no quarter notes) every block, as a host that
        // reports its frame whenever anything changed.
        HostStyle h { "frame every block", {} };
        roll (h.blocks, 0, 1024, 400, [] (int64_t s) { return report (std::nullopt, s, true); });
        hosts.push_back (h);
    }
    return hosts;
}

TEST (TransportFollowerInHosts, BlocksFromBarZeroStartAtTheirExactPosition)
{
    for (const auto& host : steadyHosts())
    {
        SCOPED_TRACE (host.name);
        const auto states = follow (host.blocks);
        int checked = 0;
        for (size_t i = 0; i < states.size(); ++i)
        {
            const Block& b = host.blocks[i];
            const bool hostStopped = b.report.has_value() && ! b.report->isPlaying;
            if (b.start < 0 || hostStopped)
                continue;
            ASSERT_TRUE (states[i].playing) << "block at " << b.start;
            // Carried positions add up block lengths in floating point.
            EXPECT_NEAR (states[i].ppq, exactPpq (b.start), 1.0e-9) << "block at " << b.start;
            ++checked;
        }
        EXPECT_GE (checked, 400);
    }
}

// A pre-roll position rounded to ticks must not reach the music: it would be
// carried into bar 0 by the composer's continuity between blocks.
TEST (TransportFollowerInHosts, ARoundedPreRollIsNotPlayed)
{
    for (const auto& host : steadyHosts())
    {
        if (host.name.find ("rounded") == std::string::npos)
            continue;
        SCOPED_TRACE (host.name);
        const auto states = follow (host.blocks);
        for (size_t i = 0; i < states.size(); ++i)
            if (host.blocks[i].start < 0)
                EXPECT_FALSE (states[i].playing);
    }
}

// A host with exact positions and a count-in whose block runs across bar 0
// must play that block from its own (negative) position, or the first beat
// would be lost.
TEST (TransportFollowerInHosts, AnExactCountInBlockAcrossBarZeroPlays)
{
    std::vector<Block> blocks;
    roll (blocks, 0, 512, 20, [] (int64_t) { return report (0.0, 0, false); });
    roll (blocks, -512 * 40 - 300, 512, 41,
          [] (int64_t s) { return report (exactPpq (s), std::max<int64_t> (0, s), true); });
    const auto states = follow (blocks);
    const Block& across = blocks.back();
    ASSERT_LT (across.start, 0);
    ASSERT_GT (across.start + across.length, 0);
    EXPECT_TRUE (states.back().playing);
    EXPECT_DOUBLE_EQ (states.back().ppq, exactPpq (across.start));
}

// Where the sample position does not match the quarter notes at the current
// tempo (the song changed tempo earlier, or the host's timeline does not
// start at bar 0), the host's quarter notes are the position.
TEST (TransportFollowerInHosts, QuarterNotesWinWhereTheSampleClockDisagrees)
{
    struct Case
    {
        const char* name;
        double ppq;
        int64_t samples;
    } cases[] = {
        { "slower tempo before this point", 300.0, 7000000 },
        { "timeline starting before bar 0", 8.0, 96000 + 48000 },
        { "position a few ms away", exactPpq (48000) + 0.01, 48000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransportFollower follower;
        const auto s = follower.beginBlock (report (c.ppq, c.samples, true), kBpm, kRate);
        EXPECT_TRUE (s.playing);
        EXPECT_DOUBLE_EQ (s.ppq, c.ppq);
    }
}
} // namespace
