// The STAB voice: its chord, its tempo-synced ping-pong echo and its release.
// What every engine must do is checked for it in test_engine_contract.cpp.

#include "sound/engines/StabEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EnginePlayer.h"
#include "tests/support/Pitch.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace brux;
using brux::test::AllocationCounter;
using brux::test::energy;
using brux::test::hz;
using brux::test::magnitudeAt;
using brux::test::play;
using brux::test::render;
using brux::test::Stereo;

namespace
{
// Renders `total` samples in 512-sample blocks after a chord at 0.
Stereo renderChord (StabEngine& stab, int total, int note, float velocity, int length, float fill = 0.0f)
{
    return play (stab, total, { { 0, note, velocity, false, length } }, fill);
}

int firstIndexWhere (int from, int to, const std::function<bool (int)>& test)
{
    for (int i = from; i < to; ++i)
        if (test (i))
            return i;
    return -1;
}

StabEngine* prepared (StabEngine& stab, double rate, double bpm)
{
    stab.prepare (rate, 512);
    stab.setTempo (bpm);
    return &stab;
}
} // namespace

TEST (StabVoice, ChordIsAMinorSeventhOfDetunedSawPairs)
{
    struct Case
    {
        int note;
        double rate;
    };
    for (const Case c : { Case { 60, 48000.0 }, Case { 57, 96000.0 }, Case { 67, 22050.0 } })
    {
        StabEngine stab;
        prepared (stab, c.rate, 126.0);
        stab.setMacro (0, 1.0f);
        stab.setMacro (2, 0.0f); // quietest echo returns
        // 3 s resolve the pairs: at 220 Hz they lie 5 analysis bins apart.
        const int n = static_cast<int> (3.0 * c.rate);
        const int start = static_cast<int> (0.2 * c.rate);
        const Stereo out = renderChord (stab, start + n, c.note, 1.0f, start + n);
        const float* x = out.left.data() + start;

        double weakestTone = 1e30;
        for (const int interval : { 0, 3, 7, 10 })
        {
            const double f = hz (c.note + interval);
            const double upper = magnitudeAt (x, n, f * 1.004, c.rate);
            const double lower = magnitudeAt (x, n, f * 0.996, c.rate);
            // Two saws 0.8 % apart, nothing in between.
            EXPECT_GT (std::min (upper, lower), 5.0 * magnitudeAt (x, n, f, c.rate)) << c.note << "+" << interval;
            weakestTone = std::min ({ weakestTone, upper, lower });
        }
        for (const int interval : { 1, 2, 4, 5, 6, 8, 9, 11 })
        {
            const double f = hz (c.note + interval);
            EXPECT_LT (magnitudeAt (x, n, f, c.rate), 0.01 * weakestTone) << "semitone " << interval;
        }
    }
}

TEST (StabVoice, EchoRepeatsAfterADottedEighthOfTheTempo)
{
    struct Case
    {
        double bpm;
        double rate;
        int delay; // 0.75 beats, with the beat held to 0.2..1.5 s
    };
    for (const Case c : { Case { 120.0, 48000.0, 18000 }, Case { 90.0, 44100.0, 22050 }, Case { 126.0, 96000.0, 34285 },
                          Case { 30.0, 48000.0, 54000 }, Case { 39.9, 48000.0, 54000 }, Case { 20.0, 192000.0, 216000 },
                          Case { 400.0, 48000.0, 7200 }, Case { 350.0, 48000.0, 7200 }, Case { 400.0, 22050.0, 3307 } })
    {
        StabEngine stab;
        prepared (stab, c.rate, c.bpm);
        stab.setMacro (3, 0.0f); // shortest chord: gone 0.2 s after its start
        const int total = 2 * c.delay + 1000;
        const Stereo out = renderChord (stab, total, 60, 1.0f, 0);

        // The dry chord is centred; the first return comes back on the left only.
        EXPECT_EQ (firstIndexWhere (0, total, [&] (int i) { return out.left[i] != out.right[i]; }), c.delay)
            << c.bpm << " BPM at " << c.rate;
        // The right line only hears the left return: its first repeat is one
        // delay later still.
        const int afterChord = static_cast<int> (0.25 * c.rate);
        EXPECT_EQ (firstIndexWhere (afterChord, total, [&] (int i) { return out.right[i] != 0.0f; }), 2 * c.delay)
            << c.bpm << " BPM at " << c.rate;
    }
}

TEST (StabVoice, TempoChangeMovesTheRepeatsWithoutClearingTheLines)
{
    StabEngine stab;
    prepared (stab, 48000.0, 120.0);
    stab.setMacro (3, 0.0f);
    Stereo out { std::vector<float> (40000), std::vector<float> (40000) };
    stab.trigger (60, 1.0f, false, 0);
    stab.render (out.left.data(), out.right.data(), 512);
    stab.setTempo (60.0); // 36000 samples instead of 18000 from the next call on
    for (int p = 512; p < 40000; p += 512)
        stab.render (out.left.data() + p, out.right.data() + p, std::min (512, 40000 - p));
    EXPECT_EQ (firstIndexWhere (0, 40000, [&] (int i) { return out.left[i] != out.right[i]; }), 36000);
}

TEST (StabVoice, EchoPingPongsBetweenChannelsAndFades)
{
    const double rate = 48000.0;
    const int d = 36000; // 60 BPM
    StabEngine stab;
    prepared (stab, rate, 60.0);
    stab.setMacro (3, 0.0f);
    const Stereo out = renderChord (stab, 4 * d + 1000, 60, 1.0f, 0);

    double previous = 1e30;
    for (int k = 1; k <= 3; ++k)
    {
        const bool onLeft = k % 2 == 1;
        const auto& loud = onLeft ? out.left : out.right;
        const auto& quiet = onLeft ? out.right : out.left;
        const double e = energy (loud, k * d, (k + 1) * d);
        EXPECT_GT (e, 1e-3) << "repeat " << k;
        EXPECT_LT (energy (quiet, k * d, (k + 1) * d), 1e-6 * e) << "repeat " << k;
        EXPECT_LT (e, previous) << "repeat " << k;
        previous = e;
    }
    // The first two repeats leave the other side entirely untouched.
    EXPECT_EQ (energy (out.right, d, 2 * d), 0.0);
    EXPECT_EQ (energy (out.left, 2 * d, 3 * d), 0.0);
}

TEST (StabVoice, ChordReleaseFollowsTheReleaseMacro)
{
    // The dry chord is identical with a short and a held gate except for its
    // amplitude, so the ratio of the two renders is the release envelope.
    // 30 BPM keeps the first echo out of the measured stretch.
    for (const double rate : { 48000.0, 22050.0 })
        for (const float m3 : { 0.0f, 0.4f, 1.0f })
        {
            const int gate = static_cast<int> (0.05 * rate);
            const int total = static_cast<int> (0.7 * rate);
            StabEngine released, held;
            for (StabEngine* s : { &released, &held })
            {
                prepared (*s, rate, 30.0);
                s->setMacro (3, m3);
            }
            const Stereo a = renderChord (released, total, 57, 0.8f, gate);
            const Stereo b = renderChord (held, total, 57, 0.8f, total);

            float heldPeak = 0.0f;
            for (float v : b.left)
                heldPeak = std::max (heldPeak, std::abs (v));
            const int crossing = firstIndexWhere (gate, total,
                                                  [&] (int i) {
                                                      return std::abs (b.left[i]) > 0.05f * heldPeak
                                                          && std::abs (a.left[i] / b.left[i]) <= 0.001f;
                                                  });
            const double expected = 0.12 + 0.33 * m3;
            EXPECT_NEAR ((crossing - gate) / rate, expected, 0.002) << "M4 " << m3 << " rate " << rate;
        }
}

// The echo lines are sized in prepare(): before it, a chord has nowhere to
// play and nothing is added.
TEST (StabVoice, UnpreparedAddsNothing)
{
    StabEngine unprepared;
    const Stereo none = renderChord (unprepared, 2048, 60, 1.0f, 1000, 0.25f);
    EXPECT_EQ (std::count (none.left.begin(), none.left.end(), 0.25f), 2048);
    EXPECT_EQ (std::count (none.right.begin(), none.right.end(), 0.25f), 2048);
}

TEST (StabVoice, ResetAndPrepareEmptyTheEchoLines)
{
    const double rate = 48000.0;
    for (const bool byPrepare : { false, true })
    {
        StabEngine stab;
        prepared (stab, rate, 126.0);
        stab.setMacro (1, 1.0f);
        // Longer than the 2.5 s line, so echoes sit all around it.
        renderChord (stab, static_cast<int> (2.7 * rate), 60, 1.0f, 4800);
        if (byPrepare)
            stab.prepare (44100.0, 512);
        else
            stab.reset();
        const Stereo after = render (stab, static_cast<int> (3.0 * rate));
        EXPECT_EQ (energy (after.left, 0, static_cast<int> (after.left.size())), 0.0);
        EXPECT_EQ (energy (after.right, 0, static_cast<int> (after.right.size())), 0.0);
    }

    // Control: left alone, the same echo keeps sounding.
    StabEngine stab;
    prepared (stab, rate, 126.0);
    stab.setMacro (1, 1.0f);
    renderChord (stab, static_cast<int> (2.7 * rate), 60, 1.0f, 4800);
    const Stereo after = render (stab, static_cast<int> (3.0 * rate));
    EXPECT_GT (energy (after.left, 0, static_cast<int> (after.left.size())), 1.0);
}

TEST (StabVoice, FullFeedbackEchoDiesAway)
{
    // M2 at 1 feeds back 0.86 of each band-limited repeat: loud for a while,
    // but every round trip loses energy until nothing is left to hear.
    const double rate = 48000.0;
    StabEngine stab;
    prepared (stab, rate, 126.0);
    stab.setMacro (1, 1.0f);
    stab.setMacro (2, 1.0f);
    const Stereo out = renderChord (stab, static_cast<int> (25.0 * rate), 60, 1.0f, 4800);
    const int second = static_cast<int> (rate);
    EXPECT_GT (energy (out.left, 2 * second, 3 * second), 1.0);
    for (int s = 3; s + 5 <= 24; s += 4)
        EXPECT_LT (energy (out.left, (s + 4) * second, (s + 5) * second),
                   energy (out.left, s * second, (s + 1) * second))
            << "second " << s;
    float tail = 0.0f;
    for (int i = 24 * second; i < 25 * second; ++i)
        tail = std::max ({ tail, std::abs (out.left[i]), std::abs (out.right[i]) });
    EXPECT_LT (tail, 1e-3f);
}

// The echo lines are the one thing prepare() allocates; the contract suite
// checks that nothing after it does.
TEST (StabVoice, PrepareAllocatesTheEchoLines)
{
    if (! AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    StabEngine stab;
    EXPECT_GT (AllocationCounter::count ([&] { stab.prepare (48000.0, 512); }), 0u);
}
