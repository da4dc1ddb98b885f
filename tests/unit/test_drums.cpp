// Drum engines, checked on rendered audio: pitch by zero crossings, decay by
// the slope of the level envelope, placement by channel ratios.

#include "sound/ClickEngine.h"
#include "sound/HatEngine.h"
#include "sound/KickEngine.h"
#include "sound/PercEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using brux::IEngine;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Renders `samples` samples in blocks of `block` into buffers pre-filled with
// `fill`, the way the rack hands out sub-blocks.
Stereo renderFor(IEngine& engine, int samples, int block = 512, float fill = 0.0f)
{
    Stereo out { std::vector<float>(samples, fill), std::vector<float>(samples, fill) };
    for (int i = 0; i < samples; i += block)
    {
        const int n = std::min(block, samples - i);
        engine.render(out.left.data() + i, out.right.data() + i, n);
    }
    return out;
}

std::unique_ptr<IEngine> prepared(std::unique_ptr<IEngine> engine, double rate = 48000.0)
{
    engine->prepare(rate, 512);
    return engine;
}

struct EngineKind
{
    const char* label;
    std::function<std::unique_ptr<IEngine>()> make;
    bool silentAtZeroVelocity;
    float peakBound; // largest output the engine's gain staging allows
};

const EngineKind kEngines[] {
    { "KICK", [] { return std::make_unique<brux::KickEngine>(); }, false, 0.9f },   // tanh * 0.9
    { "HAT", [] { return std::make_unique<brux::HatEngine>(); }, true, 4.0f },
    { "CLICK", [] { return std::make_unique<brux::ClickEngine>(); }, true, 4.0f },
    { "PERC", [] { return std::make_unique<brux::PercEngine>(); }, true, 0.72f },  // 2 * 0.45 * 0.8
};

void PrintTo(const EngineKind& kind, std::ostream* os) { *os << kind.label; }

// Every envelope-like field of an engine, to look for subnormal values.
std::vector<float> envelopesOf(IEngine& e)
{
    if (auto* k = dynamic_cast<brux::KickEngine*>(&e))
        return { k->amp, k->pitchEnv, k->clickEnv };
    if (auto* h = dynamic_cast<brux::HatEngine*>(&e))
        return { h->amp, h->bandPass.ic1eq, h->bandPass.ic2eq, h->highPass.ic1eq, h->highPass.ic2eq };
    if (auto* c = dynamic_cast<brux::ClickEngine*>(&e))
        return { c->amp, c->bandPass.ic1eq, c->bandPass.ic2eq };
    if (auto* p = dynamic_cast<brux::PercEngine*>(&e))
        return { p->amp, p->modEnv };
    return {};
}

bool isSubnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

bool bitwiseEqual(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Frequency from interpolated upward zero crossings in [from, to).
double zeroCrossingHz(const std::vector<float>& x, double rate, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (count == 0)
                first = t;
            last = t;
            ++count;
        }
    return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

// Time to fall 60 dB, from a least-squares line through the RMS level (dB) of
// consecutive windows in [from, to). Works for tonal and noisy signals alike.
double decaySeconds(const std::vector<float>& x, double rate, double from, double to, double window)
{
    const size_t w = static_cast<size_t>(window * rate);
    std::vector<double> ts, dbs;
    for (size_t i = static_cast<size_t>(from * rate); i + w <= static_cast<size_t>(to * rate); i += w)
    {
        double sum = 0.0;
        for (size_t j = i; j < i + w; ++j)
            sum += double(x[j]) * x[j];
        ts.push_back((i + 0.5 * w) / rate);
        dbs.push_back(10.0 * std::log10(sum / w));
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

double peakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    double p = 0.0;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        p = std::max(p, double(std::fabs(x[i])));
    return p;
}

class DrumEngine : public ::testing::TestWithParam<EngineKind>
{
};

INSTANTIATE_TEST_SUITE_P(Drums, DrumEngine, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

TEST_P(DrumEngine, NameIsTheTrackLabel)
{
    EXPECT_STREQ(GetParam().make()->name(), GetParam().label);
}

TEST_P(DrumEngine, SilentBeforeFirstTriggerAndForEmptyBlocks)
{
    auto e = prepared(GetParam().make());
    const Stereo untouched = renderFor(*e, 2048, 512, 0.25f);
    const std::vector<float> fill(2048, 0.25f);
    EXPECT_TRUE(bitwiseEqual(untouched.left, fill));
    EXPECT_TRUE(bitwiseEqual(untouched.right, fill));

    e->trigger(75, 1.0f, true, 100);
    float l = 0.5f, r = 0.5f;
    e->render(&l, &r, 0);
    EXPECT_EQ(l, 0.5f);
    EXPECT_EQ(r, 0.5f);
}

TEST_P(DrumEngine, RenderAddsIntoTheBuffers)
{
    auto a = prepared(GetParam().make());
    auto b = prepared(GetParam().make());
    a->trigger(75, 0.9f, true, 100);
    b->trigger(75, 0.9f, true, 100);
    const int n = 4096;
    const Stereo alone = renderFor(*a, n);

    std::vector<float> left(n), right(n);
    for (int i = 0; i < n; ++i)
    {
        left[i] = 0.001f * float(i % 97) - 0.05f;
        right[i] = -left[i];
    }
    const std::vector<float> baseLeft = left, baseRight = right;
    for (int i = 0; i < n; i += 512)
        b->render(left.data() + i, right.data() + i, 512);

    ASSERT_GT(peakOf(alone.left), 0.01);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(left[i], baseLeft[i] + alone.left[i]) << i;
        ASSERT_EQ(right[i], baseRight[i] + alone.right[i]) << i;
    }
}

// Block boundaries must not show: 1-sample blocks, odd blocks and full blocks
// all give the same samples, and a fresh engine always gives the same sound.
TEST_P(DrumEngine, OutputIndependentOfBlockSize)
{
    Stereo reference;
    for (const int block : { 512, 1, 7, 333 })
    {
        auto e = prepared(GetParam().make());
        // Segments short enough that no voice reaches the silence threshold,
        // which is only looked at when a block starts.
        e->trigger(70, 0.8f, false, 64);
        Stereo out = renderFor(*e, 400, block);
        e->trigger(80, 0.6f, true, 64);
        const Stereo second = renderFor(*e, 600, block);
        out.left.insert(out.left.end(), second.left.begin(), second.left.end());
        out.right.insert(out.right.end(), second.right.begin(), second.right.end());
        if (reference.left.empty())
            reference = out;
        EXPECT_TRUE(bitwiseEqual(out.left, reference.left)) << "block " << block;
        EXPECT_TRUE(bitwiseEqual(out.right, reference.right)) << "block " << block;
    }
}

TEST_P(DrumEngine, SingleSampleBlockWritesOneSample)
{
    auto e = prepared(GetParam().make());
    e->trigger(75, 1.0f, false, 10);
    float left[4] { 0.0f, 0.0f, 0.0f, 0.0f }, right[4] { 0.0f, 0.0f, 0.0f, 0.0f };
    // Skip past the very first sample, which may sit on a zero of the sine.
    e->render(left, right, 1);
    e->render(left + 1, right + 1, 1);
    EXPECT_NE(left[1], 0.0f);
    EXPECT_EQ(left[2], 0.0f);
    EXPECT_EQ(right[2], 0.0f);
    EXPECT_EQ(left[3], 0.0f);
}

TEST_P(DrumEngine, FallsSilentAfterDecayAndOnReset)
{
    for (const bool useReset : { false, true })
    {
        auto e = prepared(GetParam().make());
        e->setMacro(0, 1.0f); // longest decay
        e->trigger(75, 1.0f, true, 100);
        if (useReset)
        {
            renderFor(*e, 1000);
            e->reset();
        }
        else
        {
            const Stereo ring = renderFor(*e, 96000); // 2 s, longer than any decay
            EXPECT_GT(peakOf(ring.left), 0.01);
        }
        const Stereo after = renderFor(*e, 4096, 512, -0.5f);
        EXPECT_TRUE(bitwiseEqual(after.left, std::vector<float>(4096, -0.5f))) << "reset " << useReset;
        EXPECT_TRUE(bitwiseEqual(after.right, std::vector<float>(4096, -0.5f))) << "reset " << useReset;
    }
}

TEST_P(DrumEngine, PrepareSilencesASoundingVoice)
{
    auto e = prepared(GetParam().make());
    e->trigger(75, 1.0f, true, 100);
    renderFor(*e, 300);
    e->prepare(96000.0, 512);
    const Stereo after = renderFor(*e, 1024);
    EXPECT_EQ(peakOf(after.left), 0.0);
    EXPECT_EQ(peakOf(after.right), 0.0);
}

TEST_P(DrumEngine, VelocityZero)
{
    auto e = prepared(GetParam().make());
    e->trigger(75, 0.0f, false, 100);
    const Stereo out = renderFor(*e, 4800);
    if (GetParam().silentAtZeroVelocity)
        EXPECT_EQ(peakOf(out.left) + peakOf(out.right), 0.0);
    else
        EXPECT_GT(peakOf(out.left), 0.3); // a kick still lands at 0.35 level
}

// Out-of-range macro indices change nothing; base tempo and pitch offsets do
// nothing for drums. A real macro change is the positive control.
TEST_P(DrumEngine, IgnoresBadMacroIndicesTempoAndPitchOffset)
{
    const auto play = [&](const std::function<void(IEngine&)>& tweak) {
        auto e = prepared(GetParam().make());
        tweak(*e);
        e->trigger(75, 1.0f, true, 100);
        return renderFor(*e, 4800).left;
    };
    const auto plain = play([](IEngine&) {});
    const auto ignored = play([](IEngine& e) {
        e.setMacro(4, 0.0f);
        e.setMacro(-1, 0.0f);
        e.setMacro(1000, 1.0f);
        e.setTempo(174.0);
        e.setPitchOffset(7.0f);
    });
    EXPECT_TRUE(bitwiseEqual(plain, ignored));

    for (int index = 0; index < 4; ++index)
    {
        const auto changed = play([index](IEngine& e) { e.setMacro(index, 0.0f); });
        EXPECT_FALSE(bitwiseEqual(plain, changed)) << "macro " << index;
    }
}

TEST_P(DrumEngine, MacroChangeOnlyAffectsTheNextNote)
{
    auto a = prepared(GetParam().make());
    auto b = prepared(GetParam().make());
    a->trigger(75, 1.0f, true, 100);
    b->trigger(75, 1.0f, true, 100);
    for (int i = 0; i < 4; ++i)
        b->setMacro(i, i % 2 ? 0.0f : 1.0f);
    EXPECT_TRUE(bitwiseEqual(renderFor(*a, 4800).left, renderFor(*b, 4800).left));
}

// Every corner of the macro space at every supported rate: finite, within the
// gain staging, audible at full velocity.
TEST_P(DrumEngine, FiniteAndBoundedAtExtremes)
{
    for (const double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
        for (int corner = 0; corner < 16; ++corner)
        {
            auto e = prepared(GetParam().make(), rate);
            for (int i = 0; i < 4; ++i)
                e->setMacro(i, (corner >> i) & 1 ? 1.0f : 0.0f);
            const int samples = static_cast<int>(rate * 0.25);
            e->trigger(corner % 2 ? 40 : 110, 1.0f, corner & 4, 100);
            const Stereo out = renderFor(*e, samples);
            bool finite = true;
            for (int i = 0; i < samples; ++i)
                finite = finite && std::isfinite(out.left[i]) && std::isfinite(out.right[i]);
            SCOPED_TRACE(::testing::Message() << "rate " << rate << " corner " << corner);
            EXPECT_TRUE(finite);
            EXPECT_LE(peakOf(out.left), GetParam().peakBound);
            EXPECT_LE(peakOf(out.right), GetParam().peakBound);
            EXPECT_GT(peakOf(out.left) + peakOf(out.right), 0.01);
        }
}

// Without flush-to-zero, envelopes that keep shrinking would sink into the
// subnormal range; neither the state nor the output may ever be subnormal.
TEST_P(DrumEngine, NoSubnormalsInTheTail)
{
    auto e = prepared(GetParam().make());
    e->setMacro(0, 1.0f);
    e->setMacro(1, 1.0f);
    e->trigger(75, 1.0f, true, 100);
    int subnormalOut = 0, subnormalState = 0;
    for (int i = 0; i < 96000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        e->render(&l, &r, 1);
        subnormalOut += isSubnormal(l) + isSubnormal(r);
        for (const float v : envelopesOf(*e))
            subnormalState += isSubnormal(v);
    }
    EXPECT_EQ(subnormalOut, 0);
    EXPECT_EQ(subnormalState, 0);
}

// ---------------------------------------------------------------- KICK

TEST(DrumKick, BodySettlesOnRestingPitch)
{
    for (const float m2 : { 0.0f, 0.5f, 1.0f })
    {
        brux::KickEngine kick;
        kick.prepare(48000.0, 512);
        kick.setMacro(0, 1.0f);
        kick.setMacro(2, m2);
        kick.trigger(36, 1.0f, false, 100);
        const Stereo out = renderFor(kick, 48000);
        const double hz = zeroCrossingHz(out.left, 48000.0, 12000, 36000); // 0.25..0.75 s
        EXPECT_NEAR(hz, 42.0 + 12.0 * m2, 0.2) << "m2 " << m2;
    }
}

// The sweep adds 190 Hz * env^2 to the resting pitch, with env falling 6.9
// nepers per sweep time T, so by time t the sine has run through
//   phase(t) = base*t + 190*T/13.8 * (1 - exp(-13.8 t/T))
// cycles. Its k-th downward zero crossing sits at phase k + 0.5; checking every
// crossing against this curve checks both the depth and the time of the sweep.
TEST(DrumKick, PitchSweepFollowsSweepTime)
{
    for (const float m1 : { 0.0f, 0.5f, 1.0f })
    {
        const double sweep = 0.09 - 0.055 * m1;
        const double a = 13.8 / sweep;
        brux::KickEngine kick;
        kick.prepare(48000.0, 512);
        kick.setMacro(1, m1);
        kick.trigger(36, 1.0f, false, 100);
        const Stereo out = renderFor(kick, 9600);

        int k = 0;
        // From 1 ms on, the sine is near its first peak and the click is faint.
        for (size_t i = 48; i < out.left.size(); ++i)
            if (out.left[i - 1] > 0.0f && out.left[i] <= 0.0f)
            {
                const double t = (double(i) + out.left[i - 1] / double(out.left[i - 1] - out.left[i])) / 48000.0;
                const double phase = 48.0 * t + 190.0 / a * (1.0 - std::exp(-a * t));
                EXPECT_NEAR(phase, k + 0.5, 0.03) << "m1 " << m1 << " crossing " << k;
                ++k;
            }
        EXPECT_GE(k, 9) << "m1 " << m1;
    }
}

TEST(DrumKick, DecayTimeFollowsFirstMacro)
{
    for (const float m0 : { 0.0f, 1.0f })
    {
        brux::KickEngine kick;
        kick.prepare(48000.0, 512);
        kick.setMacro(0, m0);
        kick.setMacro(3, 0.0f); // least drive, so the tail is in the clipper's linear range
        kick.trigger(36, 1.0f, false, 100);
        const double t = 0.22 + 0.33 * m0;
        const Stereo out = renderFor(kick, 48000);
        // Windows of whole 48 Hz cycles (1000 samples), once the level is low.
        const double measured = decaySeconds(out.left, 48000.0, 0.5 * t, 1.2 * t, 1000.0 / 48000.0);
        EXPECT_NEAR(measured, t, 0.03 * t) << "m0 " << m0;
    }
}

TEST(DrumKick, MonoAndSoftClipped)
{
    brux::KickEngine kick;
    kick.prepare(44100.0, 512);
    kick.setMacro(3, 1.0f);
    kick.trigger(36, 1.0f, false, 100);
    const Stereo out = renderFor(kick, 4410);
    EXPECT_TRUE(bitwiseEqual(out.left, out.right));
    // drive 3.2 pushes the body hard into tanh: close to, never above, 0.9
    EXPECT_GT(peakOf(out.left), 0.85);
    EXPECT_LE(peakOf(out.left), 0.9);
}

TEST(DrumKick, SubSampleClickTimeStillDecays)
{
    // At 200 Hz the 4 ms click lasts under one sample: it must fall by
    // 6.9 nepers per sample rather than misbehave.
    brux::KickEngine kick;
    kick.prepare(200.0, 512);
    kick.trigger(36, 1.0f, false, 100);
    EXPECT_FLOAT_EQ(kick.clickDecay, std::exp(-6.9f));
    const Stereo out = renderFor(kick, 400);
    EXPECT_LE(peakOf(out.left), 0.9);
}

// ---------------------------------------------------------------- HAT

TEST(DrumHat, DecayClosedAndOpen)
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
        hat.prepare(48000.0, 512);
        hat.setMacro(0, c.m0);
        hat.trigger(42, 1.0f, c.open, 100);
        const Stereo out = renderFor(hat, 48000);
        const double measured = decaySeconds(out.right, 48000.0, 0.05 * c.seconds, 0.95 * c.seconds, c.window);
        EXPECT_NEAR(measured, c.seconds, 0.04 * c.seconds) << "open " << c.open << " m0 " << c.m0;
    }
}

TEST(DrumHat, LeansRightAtFourFifths)
{
    brux::HatEngine hat;
    hat.prepare(48000.0, 512);
    hat.trigger(42, 1.0f, false, 100);
    const Stereo out = renderFor(hat, 2000);
    ASSERT_GT(peakOf(out.right), 0.05);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR(out.left[i], 0.8f * out.right[i], 1e-6f) << i;
}

// A hat is bright: nearly all of its energy lies above the high-pass.
TEST(DrumHat, EnergySitsAboveTheHighPass)
{
    for (const float m2 : { 0.0f, 1.0f })
    {
        brux::HatEngine hat;
        hat.prepare(48000.0, 512);
        hat.setMacro(2, m2);
        hat.trigger(42, 1.0f, true, 100);
        const Stereo out = renderFor(hat, 9600);
        brux::Svf lowPass;
        lowPass.set(2500.0f, 0.7071f, 48000.0f);
        double total = 0.0, low = 0.0;
        for (const float x : out.right)
        {
            const float l = lowPass.process(x).low;
            total += double(x) * x;
            low += double(l) * l;
        }
        EXPECT_LT(low / total, 0.02) << "m2 " << m2;
    }
}

// ---------------------------------------------------------------- CLICK

TEST(DrumClick, PitchFromSecondMacroClamped)
{
    struct Case
    {
        float m1;
        double hz;
    };
    const double mid = 1400.0 * std::sqrt(5200.0 / 1400.0);
    for (const Case c : { Case { -1.0f, 1400.0 }, Case { 0.0f, 1400.0 }, Case { 0.5f, mid }, Case { 1.0f, 5200.0 },
                          Case { 2.0f, 5200.0 } })
    {
        brux::ClickEngine click;
        click.prepare(96000.0, 512);
        click.setMacro(0, 1.0f); // longest blip
        click.setMacro(1, c.m1);
        click.setMacro(3, 0.0f); // mostly tone
        click.trigger(60, 1.0f, false, 100);
        const Stereo out = renderFor(click, 1152); // 12 ms
        EXPECT_NEAR(zeroCrossingHz(out.left, 96000.0, 0, 1152), c.hz, 0.01 * c.hz) << "m1 " << c.m1;
    }
}

TEST(DrumClick, DecayFromFirstMacro)
{
    for (const float m0 : { 0.0f, 0.5f, 1.0f })
    {
        brux::ClickEngine click;
        click.prepare(192000.0, 512);
        click.setMacro(0, m0);
        click.setMacro(3, 0.0f);
        click.trigger(60, 1.0f, false, 100);
        const double t = 0.004 + 0.012 * m0;
        const Stereo out = renderFor(click, 9600);
        const double measured = decaySeconds(out.left, 192000.0, 0.05 * t, 0.95 * t, t / 20.0);
        EXPECT_NEAR(measured, t, 0.04 * t) << "m0 " << m0;
    }
}

TEST(DrumClick, LeansLeftAtSevenTenths)
{
    brux::ClickEngine click;
    click.prepare(48000.0, 512);
    click.trigger(60, 1.0f, false, 100);
    const Stereo out = renderFor(click, 800);
    ASSERT_GT(peakOf(out.left), 0.05);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR(out.right[i], 0.7f * out.left[i], 1e-6f) << i;
}

// ---------------------------------------------------------------- PERC

TEST(DrumPerc, PitchFromNoteAndSecondMacro)
{
    struct Case
    {
        float m1;
        int note;
        double hz;
    };
    const double mid = 260.0 * std::sqrt(950.0 / 260.0);
    for (const Case c : { Case { 0.5f, 75, mid }, Case { 0.5f, 87, 2.0 * mid }, Case { 0.5f, 63, 0.5 * mid },
                          Case { 0.5f, 78, mid * std::pow(2.0, 0.25) }, Case { 0.0f, 75, 260.0 },
                          Case { 1.0f, 75, 950.0 }, Case { -3.0f, 75, 260.0 }, Case { 5.0f, 75, 950.0 } })
    {
        brux::PercEngine perc;
        perc.prepare(48000.0, 512);
        perc.setMacro(0, 1.0f);
        perc.setMacro(1, c.m1);
        perc.trigger(c.note, 1.0f, false, 100);
        const Stereo out = renderFor(perc, 14400);
        // By 0.1 s the modulation has died away and the carrier sings alone.
        EXPECT_NEAR(zeroCrossingHz(out.left, 48000.0, 4800, 14400), c.hz, 0.002 * c.hz)
            << "m1 " << c.m1 << " note " << c.note;
    }
}

TEST(DrumPerc, NotesAlternateLeftAndRightAcrossReset)
{
    brux::PercEngine perc;
    perc.prepare(48000.0, 512);
    for (int note = 0; note < 5; ++note)
    {
        if (note == 2)
            perc.reset();
        if (note == 3)
            perc.prepare(48000.0, 512);
        perc.trigger(75, 1.0f, false, 100);
        const Stereo out = renderFor(perc, 2400);
        const double ratio = peakOf(out.left) / peakOf(out.right);
        // 0.8 : 0.2 of the signal, first note to the left
        EXPECT_NEAR(ratio, note % 2 == 0 ? 4.0 : 0.25, 1e-3) << "note " << note;
    }
}

TEST(DrumPerc, DecayFromFirstMacro)
{
    for (const float m0 : { 0.0f, 1.0f })
    {
        brux::PercEngine perc;
        perc.prepare(48000.0, 512);
        perc.setMacro(0, m0);
        perc.trigger(75, 1.0f, false, 100);
        const double t = 0.05 + 0.17 * m0;
        const Stereo out = renderFor(perc, 24000);
        const double measured = decaySeconds(out.left, 48000.0, 0.1 * t, 0.95 * t, 0.002);
        EXPECT_NEAR(measured, t, 0.03 * t) << "m0 " << m0;
    }
}

// The FM index envelope makes the attack rich and the tail a plain sine: the
// share of energy above 1 kHz (the carrier sits near 500 Hz, the sidebands
// above 1.1 kHz) is large in the first 10 ms and small 0.1 s later.
TEST(DrumPerc, ModulationBrightensOnlyTheAttack)
{
    brux::PercEngine perc;
    perc.prepare(48000.0, 512);
    perc.setMacro(0, 1.0f);
    perc.setMacro(3, 1.0f);
    perc.trigger(75, 1.0f, false, 100);
    const Stereo out = renderFor(perc, 9600);
    brux::Svf highPass;
    highPass.set(1000.0f, 0.7071f, 48000.0f);
    std::vector<float> high(out.left.size());
    for (size_t i = 0; i < high.size(); ++i)
        high[i] = highPass.process(out.left[i]).high;
    const auto highShare = [&](size_t from) {
        double total = 0.0, above = 0.0;
        for (size_t i = from; i < from + 480; ++i)
        {
            total += double(out.left[i]) * out.left[i];
            above += double(high[i]) * high[i];
        }
        return above / total;
    };
    EXPECT_GT(highShare(48), 0.3);
    EXPECT_LT(highShare(4800), 0.1);
}
