// Long renders with every setting at its extremes, at every sample rate BRUX
// supports. The rack's output stage would turn any fault into silence or a
// clipped sample, so the checks look at what reaches it: no sample that is
// not finite, and a mix that stays within reach of the soft clipper.

#include "core/params/ParameterIds.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using brux::test::ProcessorRig;
using brux::test::rackOf;
using brux::test::ScriptedPlayHead;

namespace
{
void extremeSettings (BruxProcessor& p)
{
    p.setParam ("kross", 1.0f);
    p.setParam ("skev", 1.0f);
    p.setParam ("ekoFb", 1.0f);
    p.setParam ("ekoNiv", 1.0f);
    p.setParam ("ekoTid", 5.0f);
    p.setParam ("pump", 1.0f);
    p.setParam ("volym", 1.0f);
    p.setParam ("kaos", 1.0f);
    p.setParam ("svang", 1.0f);
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        p.setParam (brux::param::trackParamId (t, brux::param::eko).c_str(), 1.0f);
        p.setParam (brux::param::trackParamId (t, brux::param::lvl).c_str(), 1.5f);
    }
    // Half the tracks on the acid voice, the others on their own engines.
    for (int t : { 1, 3, 4 })
    {
        rackOf (p).acid[(size_t) t]->select (t * 3, 500 + t);
        rackOf (p).source[t] = brux::SourceAcid;
    }
}

// Every minute the lanes move to other targets, alternating full positive and
// full negative depth, so over the render every target is driven both ways.
void laneRound (BruxProcessor& p, int round)
{
    for (int n = 1; n <= 8; ++n)
    {
        const auto id = [n] (const char* suffix)
        {
            std::string s ("b");
            s += std::to_string (n);
            return s += suffix;
        };
        p.setParam (id ("mal").c_str(), (float) ((n + round) % 12));
        p.setParam (id ("spar").c_str(), (float) ((n + round) % 7));
        p.setParam (id ("steg").c_str(), (float) (1 + (n * 5 + round) % 32));
        p.setParam (id ("slag").c_str(), (float) ((n * 3 + round) % 33));
        p.setParam (id ("takt").c_str(), (float) ((n + round) % 9));
        p.setParam (id ("djup").c_str(), (round + n) % 2 ? 1.0f : -1.0f);
        p.setParam (id ("decay").c_str(), (float) (round % 2));
    }
}

// Ten minutes at every extreme hand the output stage a mix of at most 4.2
// (at 22.05 kHz; 3.7 to 3.9 at the other rates), which the clipper flattens
// to full scale without a trace. 6 leaves room for the engines' spread and
// still fails a stage that gains half as much again or a loop that runs away.
constexpr float kMixBound = 6.0f;

class ExtremeRender : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P (ExtremeRender, TenMinutesKeepTheMixFiniteAndWithinReachOfTheClipper)
{
    const double rate = GetParam();
    ProcessorRig rig (rate, 512);
    extremeSettings (rig.proc);
    brux::Rack& rack = rackOf (rig.proc);
    rack.resetOutputStats();

    const int block = 512;
    const int64_t total = static_cast<int64_t> (600.0 * rate);
    const int64_t minute = static_cast<int64_t> (60.0 * rate);
    double ppq = 0.0;
    float peak = 0.0f;
    int round = -1;
    for (int64_t pos = 0; pos < total; pos += block)
    {
        if (pos / minute != round)
        {
            round = static_cast<int> (pos / minute);
            laneRound (rig.proc, round);
        }
        // Tempo alternates between the extremes every half minute.
        const double bpm = (pos / (minute / 2)) % 2 == 0 ? 20.0 : 400.0;
        rig.head.next = ScriptedPlayHead::playingAt (ppq, bpm);
        rig.run (block);
        ppq += block / rate * bpm / 60.0;
        ASSERT_EQ (rack.outputStats().nonFinite, 0) << "in the block at sample " << pos;
        peak = std::max (peak, rig.buffer.getMagnitude (0, block));
    }
    EXPECT_LE (rack.outputStats().peakIn, kMixBound);
    EXPECT_GT (peak, 0.01f); // and it did play
}

INSTANTIATE_TEST_SUITE_P (Rates, ExtremeRender, testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const testing::TestParamInfo<double>& rate)
                          { return std::to_string (static_cast<int> (rate.param)); });
