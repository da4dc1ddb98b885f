// Drum engines, checked on rendered audio: pitch by zero crossings, decay by
// the slope of the level envelope, placement by channel ratios. What every
// engine must do is checked for the drums too in test_engine_contract.cpp.

#include "sound/engines/ClickEngine.h"
#include "sound/engines/HatEngine.h"
#include "sound/engines/KickEngine.h"
#include "sound/engines/PercEngine.h"
#include "tests/support/EnginePlayer.h"
#include "tests/support/Pitch.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using brux::test::bitwiseEqual;
using brux::test::peakOf;
using brux::test::render;
using brux::test::Stereo;
using brux::test::zeroCrossingHz;

namespace
{

// Time to fall 60 dB, from a least-squares line through the RMS level (dB) of
// consecutive windows in [from, to). Works for tonal and noisy signals alike.
double decaySeconds (const std::vector<float>& x, double rate, double from, double to, double window)
{
    const size_t w = static_cast<size_t> (window * rate);
    std::vector<double> ts, dbs;
    for (size_t i = static_cast<size_t> (from * rate); i + w <= static_cast<size_t> (to * rate); i += w)
    {
        double sum = 0.0;
        for (size_t j = i; j < i + w; ++j)
            sum += double (x[j]) * x[j];
        ts.push_back ((i + 0.5 * w) / rate);
        dbs.push_back (10.0 * std::log10 (sum / w));
    }
    const double n = ts.size();
    double mt = 0, md = 0;
    for (size_t i = 0; i < ts.size(); ++i)
        mt += ts[i] / n, md += dbs[i] / n;
    double cov = 0, var = 0;
    for (size_t i = 0; i < ts.size(); ++i)
        cov += (ts[i] - mt) * (dbs[i] - md), var += (ts[i] - mt) * (ts[i] - mt);
    const double slope = cov / var; // dB per second
    return -60.0 / slope;
}

} // namespace

// ---------------------------------------------------------------- KICK

TEST (DrumKick, BodySettlesOnRestingPitch)
{
    for (const float m2 : { 0.0f, 0.5f, 1.0f })
    {
        brux::KickEngine kick;
        kick.prepare (48000.0, 512);
        kick.setMacro (0, 1.0f);
        kick.setMacro (2, m2);
        kick.trigger (36, 1.0f, false, 100);
        const Stereo out = render (kick, 48000);
        const double hz = zeroCrossingHz (out.left, 48000.0, 12000, 36000); // 0.25..0.75 s
        EXPECT_NEAR (hz, 42.0 + 12.0 * m2, 0.2) << "m2 " << m2;
    }
}

// The sweep adds 190 Hz * env^2 to the resting pitch, with env falling 6.9
// nepers per sweep time T, so by time t the sine has run through
//   phase(t) = base*t + 190*T/13.8 * (1 - exp(-13.8 t/T))
// cycles. Its k-th downward zero crossing sits at phase k + 0.5; checking every
// crossing against this curve checks both the depth and the time of the sweep.
TEST (DrumKick, PitchSweepFollowsSweepTime)
{
    for (const float m1 : { 0.0f, 0.5f, 1.0f })
    {
        const double sweep = 0.09 - 0.055 * m1;
        const double a = 13.8 / sweep;
        brux::KickEngine kick;
        kick.prepare (48000.0, 512);
        kick.setMacro (1, m1);
        kick.trigger (36, 1.0f, false, 100);
        const Stereo out = render (kick, 9600);

        int k = 0;
        // From 1 ms on, the sine is near its first peak and the click is faint.
        for (size_t i = 48; i < out.left.size(); ++i)
            if (out.left[i - 1] > 0.0f && out.left[i] <= 0.0f)
            {
                const double t = (double (i) + out.left[i - 1] / double (out.left[i - 1] - out.left[i])) / 48000.0;
                const double phase = 48.0 * t + 190.0 / a * (1.0 - std::exp (-a * t));
                EXPECT_NEAR (phase, k + 0.5, 0.03) << "m1 " << m1 << " crossing " << k;
                ++k;
            }
        EXPECT_GE (k, 9) << "m1 " << m1;
    }
}

TEST (DrumKick, DecayTimeFollowsFirstMacro)
{
    for (const float m0 : { 0.0f, 1.0f })
    {
        brux::KickEngine kick;
        kick.prepare (48000.0, 512);
        kick.setMacro (0, m0);
        kick.setMacro (3, 0.0f); // least drive, so the tail is in the clipper's linear range
        kick.trigger (36, 1.0f, false, 100);
        const double t = 0.22 + 0.33 * m0;
        const Stereo out = render (kick, 48000);
        // Windows of whole 48 Hz cycles (1000 samples), once the level is low.
        const double measured = decaySeconds (out.left, 48000.0, 0.5 * t, 1.2 * t, 1000.0 / 48000.0);
        EXPECT_NEAR (measured, t, 0.03 * t) << "m0 " << m0;
    }
}

TEST (DrumKick, MonoAndSoftClipped)
{
    brux::KickEngine kick;
    kick.prepare (44100.0, 512);
    kick.setMacro (3, 1.0f);
    kick.trigger (36, 1.0f, false, 100);
    const Stereo out = render (kick, 4410);
    EXPECT_TRUE (bitwiseEqual (out.left, out.right));
    // drive 3.2 pushes the body hard into tanh: close to, never above, 0.9
    EXPECT_GT (peakOf (out.left), 0.85);
    EXPECT_LE (peakOf (out.left), 0.9);
}

TEST (DrumKick, LandsEvenAtVelocityZero)
{
    brux::KickEngine kick;
    kick.prepare (48000.0, 512);
    kick.trigger (75, 0.0f, false, 100);
    EXPECT_GT (peakOf (render (kick, 4800).left), 0.3); // 0.35 of full level
}

TEST (DrumKick, SubSampleClickTimeStillDecays)
{
    // At 200 Hz the 4 ms click lasts under one sample: it must fall by
    // 6.9 nepers per sample rather than misbehave.
    brux::KickEngine kick;
    kick.prepare (200.0, 512);
    kick.trigger (36, 1.0f, false, 100);
    EXPECT_FLOAT_EQ (kick.clickDecay, std::exp (-6.9f));
    const Stereo out = render (kick, 400);
    EXPECT_LE (peakOf (out.left), 0.9);
}

// ---------------------------------------------------------------- HAT

TEST (DrumHat, DecayClosedAndOpen)
{
    struct Case
    {
        bool open;
        float m0;
        double seconds;
        double window;
    };
    for (const Case c : { Case { false, 0.5f, 0.0485, 0.001 }, Case { true, 0.5f, 0.30, 0.005 },
                          Case { false, 0.0f, 0.022, 0.0005 }, Case { true, 1.0f, 0.42, 0.005 } })
    {
        brux::HatEngine hat;
        hat.prepare (48000.0, 512);
        hat.setMacro (0, c.m0);
        hat.trigger (42, 1.0f, c.open, 100);
        const Stereo out = render (hat, 48000);
        const double measured = decaySeconds (out.right, 48000.0, 0.05 * c.seconds, 0.95 * c.seconds, c.window);
        EXPECT_NEAR (measured, c.seconds, 0.04 * c.seconds) << "open " << c.open << " m0 " << c.m0;
    }
}

TEST (DrumHat, LeansRightAtFourFifths)
{
    brux::HatEngine hat;
    hat.prepare (48000.0, 512);
    hat.trigger (42, 1.0f, false, 100);
    const Stereo out = render (hat, 2000);
    ASSERT_GT (peakOf (out.right), 0.05);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR (out.left[i], 0.8f * out.right[i], 1e-6f) << i;
}

// A hat is bright: nearly all of its energy lies above the high-pass.
TEST (DrumHat, EnergySitsAboveTheHighPass)
{
    for (const float m2 : { 0.0f, 1.0f })
    {
        brux::HatEngine hat;
        hat.prepare (48000.0, 512);
        hat.setMacro (2, m2);
        hat.trigger (42, 1.0f, true, 100);
        const Stereo out = render (hat, 9600);
        brux::Svf lowPass;
        lowPass.set (2500.0f, 0.7071f, 48000.0f);
        double total = 0.0, low = 0.0;
        for (const float x : out.right)
        {
            const float l = lowPass.process (x).low;
            total += double (x) * x;
            low += double (l) * l;
        }
        EXPECT_LT (low / total, 0.02) << "m2 " << m2;
    }
}

// ---------------------------------------------------------------- CLICK

TEST (DrumClick, PitchFromSecondMacroClamped)
{
    struct Case
    {
        float m1;
        double hz;
    };
    const double mid = 1400.0 * std::sqrt (5200.0 / 1400.0);
    for (const Case c : { Case { -1.0f, 1400.0 }, Case { 0.0f, 1400.0 }, Case { 0.5f, mid }, Case { 1.0f, 5200.0 },
                          Case { 2.0f, 5200.0 } })
    {
        brux::ClickEngine click;
        click.prepare (96000.0, 512);
        click.setMacro (0, 1.0f); // longest blip
        click.setMacro (1, c.m1);
        click.setMacro (3, 0.0f); // mostly tone
        click.trigger (60, 1.0f, false, 100);
        const Stereo out = render (click, 1152); // 12 ms
        EXPECT_NEAR (zeroCrossingHz (out.left, 96000.0, 0, 1152), c.hz, 0.01 * c.hz) << "m1 " << c.m1;
    }
}

TEST (DrumClick, DecayFromFirstMacro)
{
    for (const float m0 : { 0.0f, 0.5f, 1.0f })
    {
        brux::ClickEngine click;
        click.prepare (192000.0, 512);
        click.setMacro (0, m0);
        click.setMacro (3, 0.0f);
        click.trigger (60, 1.0f, false, 100);
        const double t = 0.004 + 0.012 * m0;
        const Stereo out = render (click, 9600);
        const double measured = decaySeconds (out.left, 192000.0, 0.05 * t, 0.95 * t, t / 20.0);
        EXPECT_NEAR (measured, t, 0.04 * t) << "m0 " << m0;
    }
}

TEST (DrumClick, LeansLeftAtSevenTenths)
{
    brux::ClickEngine click;
    click.prepare (48000.0, 512);
    click.trigger (60, 1.0f, false, 100);
    const Stereo out = render (click, 800);
    ASSERT_GT (peakOf (out.left), 0.05);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR (out.right[i], 0.7f * out.left[i], 1e-6f) << i;
}

// ---------------------------------------------------------------- PERC

TEST (DrumPerc, PitchFromNoteAndSecondMacro)
{
    struct Case
    {
        float m1;
        int note;
        double hz;
    };
    const double mid = 260.0 * std::sqrt (950.0 / 260.0);
    for (const Case c : { Case { 0.5f, 75, mid }, Case { 0.5f, 87, 2.0 * mid }, Case { 0.5f, 63, 0.5 * mid },
                          Case { 0.5f, 78, mid * std::pow (2.0, 0.25) }, Case { 0.0f, 75, 260.0 },
                          Case { 1.0f, 75, 950.0 }, Case { -3.0f, 75, 260.0 }, Case { 5.0f, 75, 950.0 } })
    {
        brux::PercEngine perc;
        perc.prepare (48000.0, 512);
        perc.setMacro (0, 1.0f);
        perc.setMacro (1, c.m1);
        perc.trigger (c.note, 1.0f, false, 100);
        const Stereo out = render (perc, 14400);
        // By 0.1 s the modulation has died away and the carrier sings alone.
        EXPECT_NEAR (zeroCrossingHz (out.left, 48000.0, 4800, 14400), c.hz, 0.002 * c.hz)
            << "m1 " << c.m1 << " note " << c.note;
    }
}

TEST (DrumPerc, NotesAlternateLeftAndRightAcrossReset)
{
    brux::PercEngine perc;
    perc.prepare (48000.0, 512);
    for (int note = 0; note < 5; ++note)
    {
        if (note == 2)
            perc.reset();
        if (note == 3)
            perc.prepare (48000.0, 512);
        perc.trigger (75, 1.0f, false, 100);
        const Stereo out = render (perc, 2400);
        const double ratio = peakOf (out.left) / peakOf (out.right);
        // 0.8 : 0.2 of the signal, first note to the left
        EXPECT_NEAR (ratio, note % 2 == 0 ? 4.0 : 0.25, 1e-3) << "note " << note;
    }
}

TEST (DrumPerc, DecayFromFirstMacro)
{
    for (const float m0 : { 0.0f, 1.0f })
    {
        brux::PercEngine perc;
        perc.prepare (48000.0, 512);
        perc.setMacro (0, m0);
        perc.trigger (75, 1.0f, false, 100);
        const double t = 0.05 + 0.17 * m0;
        const Stereo out = render (perc, 24000);
        const double measured = decaySeconds (out.left, 48000.0, 0.1 * t, 0.95 * t, 0.002);
        EXPECT_NEAR (measured, t, 0.03 * t) << "m0 " << m0;
    }
}

// The FM index envelope makes the attack rich and the tail a plain sine: the
// share of energy above 1 kHz (the carrier sits near 500 Hz, the sidebands
// above 1.1 kHz) is large in the first 10 ms and small 0.1 s later.
TEST (DrumPerc, ModulationBrightensOnlyTheAttack)
{
    brux::PercEngine perc;
    perc.prepare (48000.0, 512);
    perc.setMacro (0, 1.0f);
    perc.setMacro (3, 1.0f);
    perc.trigger (75, 1.0f, false, 100);
    const Stereo out = render (perc, 9600);
    brux::Svf highPass;
    highPass.set (1000.0f, 0.7071f, 48000.0f);
    std::vector<float> high (out.left.size());
    for (size_t i = 0; i < high.size(); ++i)
        high[i] = highPass.process (out.left[i]).high;
    const auto highShare = [&] (size_t from)
    {
        double total = 0.0, above = 0.0;
        for (size_t i = from; i < from + 480; ++i)
        {
            total += double (out.left[i]) * out.left[i];
            above += double (high[i]) * high[i];
        }
        return above / total;
    };
    EXPECT_GT (highShare (48), 0.3);
    EXPECT_LT (highShare (4800), 0.1);
}
