#include "sound/StabEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace brux;

// Allocation counting shared with the bass and acid voice tests.
namespace voicesTest
{
long countAllocations(const std::function<void()>& work);
bool allocationCountingWorks();
} // namespace voicesTest

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

// Renders `total` samples in 512-sample blocks after an optional chord at 0.
Stereo renderChord(StabEngine& stab, int total, int note, float velocity, int length, float fill = 0.0f)
{
    Stereo out { std::vector<float>(static_cast<size_t>(total), fill),
                 std::vector<float>(static_cast<size_t>(total), fill) };
    if (note >= 0)
        stab.trigger(note, velocity, false, length);
    for (int p = 0; p < total; p += 512)
        stab.render(out.left.data() + p, out.right.data() + p, std::min(512, total - p));
    return out;
}

double hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Magnitude of the Hann-windowed DFT of x[0..n) at frequency f.
double magnitudeAt(const float* x, int n, double f, double rate)
{
    const double step = 2.0 * M_PI * f / rate, wstep = 2.0 * M_PI / n;
    const double cs = std::cos(step), sn = std::sin(step), cw = std::cos(wstep), sw = std::sin(wstep);
    double re = 0.0, im = 0.0, pr = 1.0, pi = 0.0, wr = 1.0, wi = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double v = x[i] * (0.5 - 0.5 * wr);
        re += v * pr;
        im -= v * pi;
        const double npr = pr * cs - pi * sn, nwr = wr * cw - wi * sw;
        pi = pr * sn + pi * cs;
        pr = npr;
        wi = wr * sw + wi * cw;
        wr = nwr;
    }
    return std::hypot(re, im);
}

double energy(const std::vector<float>& x, int from, int to)
{
    double e = 0.0;
    for (int i = from; i < to; ++i)
        e += double(x[i]) * x[i];
    return e;
}

int firstIndexWhere(int from, int to, const std::function<bool(int)>& test)
{
    for (int i = from; i < to; ++i)
        if (test(i))
            return i;
    return -1;
}

StabEngine* prepared(StabEngine& stab, double rate, double bpm)
{
    stab.prepare(rate, 512);
    stab.setTempo(bpm);
    return &stab;
}
} // namespace

TEST(StabVoice, ChordIsAMinorSeventhOfDetunedSawPairs)
{
    struct Case
    {
        int note;
        double rate;
    };
    for (const Case c : { Case { 60, 48000.0 }, Case { 57, 96000.0 }, Case { 67, 22050.0 } })
    {
        StabEngine stab;
        prepared(stab, c.rate, 126.0);
        stab.setMacro(0, 1.0f);
        stab.setMacro(2, 0.0f); // quietest echo returns
        // 3 s resolve the pairs: at 220 Hz they lie 5 analysis bins apart.
        const int n = static_cast<int>(3.0 * c.rate);
        const int start = static_cast<int>(0.2 * c.rate);
        const Stereo out = renderChord(stab, start + n, c.note, 1.0f, start + n);
        const float* x = out.left.data() + start;

        double weakestTone = 1e30;
        for (const int interval : { 0, 3, 7, 10 })
        {
            const double f = hz(c.note + interval);
            const double upper = magnitudeAt(x, n, f * 1.004, c.rate);
            const double lower = magnitudeAt(x, n, f * 0.996, c.rate);
            // Two saws 0.8 % apart, nothing in between.
            EXPECT_GT(std::min(upper, lower), 5.0 * magnitudeAt(x, n, f, c.rate)) << c.note << "+" << interval;
            weakestTone = std::min({ weakestTone, upper, lower });
        }
        for (const int interval : { 1, 2, 4, 5, 6, 8, 9, 11 })
        {
            const double f = hz(c.note + interval);
            EXPECT_LT(magnitudeAt(x, n, f, c.rate), 0.01 * weakestTone) << "semitone " << interval;
        }
    }
}

TEST(StabVoice, EchoRepeatsAfterADottedEighthOfTheTempo)
{
    struct Case
    {
        double bpm;
        double rate;
        int delay; // 0.75 beats, with the beat held to 0.2..1.5 s
    };
    for (const Case c : { Case { 120.0, 48000.0, 18000 }, Case { 90.0, 44100.0, 22050 },
                          Case { 126.0, 96000.0, 34285 }, Case { 30.0, 48000.0, 54000 },
                          Case { 39.9, 48000.0, 54000 }, Case { 20.0, 192000.0, 216000 },
                          Case { 400.0, 48000.0, 7200 }, Case { 350.0, 48000.0, 7200 },
                          Case { 400.0, 22050.0, 3307 } })
    {
        StabEngine stab;
        prepared(stab, c.rate, c.bpm);
        stab.setMacro(3, 0.0f); // shortest chord: gone 0.2 s after its start
        const int total = 2 * c.delay + 1000;
        const Stereo out = renderChord(stab, total, 60, 1.0f, 0);

        // The dry chord is centred; the first return comes back on the left only.
        EXPECT_EQ(firstIndexWhere(0, total, [&](int i) { return out.left[i] != out.right[i]; }), c.delay)
            << c.bpm << " BPM at " << c.rate;
        // The right line only hears the left return: its first repeat is one
        // delay later still.
        const int afterChord = static_cast<int>(0.25 * c.rate);
        EXPECT_EQ(firstIndexWhere(afterChord, total, [&](int i) { return out.right[i] != 0.0f; }), 2 * c.delay)
            << c.bpm << " BPM at " << c.rate;
    }
}

TEST(StabVoice, TempoChangeMovesTheRepeatsWithoutClearingTheLines)
{
    StabEngine stab;
    prepared(stab, 48000.0, 120.0);
    stab.setMacro(3, 0.0f);
    Stereo out { std::vector<float>(40000), std::vector<float>(40000) };
    stab.trigger(60, 1.0f, false, 0);
    stab.render(out.left.data(), out.right.data(), 512);
    stab.setTempo(60.0); // 36000 samples instead of 18000 from the next call on
    for (int p = 512; p < 40000; p += 512)
        stab.render(out.left.data() + p, out.right.data() + p, std::min(512, 40000 - p));
    EXPECT_EQ(firstIndexWhere(0, 40000, [&](int i) { return out.left[i] != out.right[i]; }), 36000);
}

TEST(StabVoice, EchoPingPongsBetweenChannelsAndFades)
{
    const double rate = 48000.0;
    const int d = 36000; // 60 BPM
    StabEngine stab;
    prepared(stab, rate, 60.0);
    stab.setMacro(3, 0.0f);
    const Stereo out = renderChord(stab, 4 * d + 1000, 60, 1.0f, 0);

    double previous = 1e30;
    for (int k = 1; k <= 3; ++k)
    {
        const bool onLeft = k % 2 == 1;
        const auto& loud = onLeft ? out.left : out.right;
        const auto& quiet = onLeft ? out.right : out.left;
        const double e = energy(loud, k * d, (k + 1) * d);
        EXPECT_GT(e, 1e-3) << "repeat " << k;
        EXPECT_LT(energy(quiet, k * d, (k + 1) * d), 1e-6 * e) << "repeat " << k;
        EXPECT_LT(e, previous) << "repeat " << k;
        previous = e;
    }
    // The first two repeats leave the other side entirely untouched.
    EXPECT_EQ(energy(out.right, d, 2 * d), 0.0);
    EXPECT_EQ(energy(out.left, 2 * d, 3 * d), 0.0);
}

TEST(StabVoice, ChordReleaseFollowsTheReleaseMacro)
{
    // The dry chord is identical with a short and a held gate except for its
    // amplitude, so the ratio of the two renders is the release envelope.
    // 30 BPM keeps the first echo out of the measured stretch.
    for (const double rate : { 48000.0, 22050.0 })
        for (const float m3 : { 0.0f, 0.4f, 1.0f })
        {
            const int gate = static_cast<int>(0.05 * rate);
            const int total = static_cast<int>(0.7 * rate);
            StabEngine released, held;
            for (StabEngine* s : { &released, &held })
            {
                prepared(*s, rate, 30.0);
                s->setMacro(3, m3);
            }
            const Stereo a = renderChord(released, total, 57, 0.8f, gate);
            const Stereo b = renderChord(held, total, 57, 0.8f, total);

            float heldPeak = 0.0f;
            for (float v : b.left)
                heldPeak = std::max(heldPeak, std::abs(v));
            const int crossing = firstIndexWhere(gate, total, [&](int i) {
                return std::abs(b.left[i]) > 0.05f * heldPeak && std::abs(a.left[i] / b.left[i]) <= 0.001f;
            });
            const double expected = 0.12 + 0.33 * m3;
            EXPECT_NEAR((crossing - gate) / rate, expected, 0.002) << "M4 " << m3 << " rate " << rate;
        }
}

TEST(StabVoice, ZeroLengthChordHoldsOneSample)
{
    auto sound = [](int length) {
        StabEngine stab;
        prepared(stab, 48000.0, 126.0);
        return renderChord(stab, 9600, 60, 0.9f, length).left;
    };
    const auto one = sound(1);
    EXPECT_EQ(sound(0), one);
    EXPECT_EQ(sound(-3), one);
    EXPECT_NE(sound(2), one);
}

TEST(StabVoice, RenderAddsAndAddsNothingWithoutAChord)
{
    const double rate = 48000.0;
    StabEngine silent;
    prepared(silent, rate, 126.0);
    const Stereo quiet = renderChord(silent, static_cast<int>(2.0 * rate), -1, 0.0f, 0, 0.25f);
    for (size_t i = 0; i < quiet.left.size(); ++i)
    {
        ASSERT_EQ(quiet.left[i], 0.25f) << i;
        ASSERT_EQ(quiet.right[i], 0.25f) << i;
    }

    StabEngine unprepared;
    const Stereo none = renderChord(unprepared, 2048, 60, 1.0f, 1000, 0.25f);
    EXPECT_EQ(std::count(none.left.begin(), none.left.end(), 0.25f), 2048);

    StabEngine a, b;
    prepared(a, rate, 126.0);
    prepared(b, rate, 126.0);
    const int total = static_cast<int>(1.5 * rate);
    const Stereo alone = renderChord(a, total, 62, 0.9f, 3000);
    const Stereo mixed = renderChord(b, total, 62, 0.9f, 3000, 0.25f);
    for (int i = 0; i < total; ++i)
    {
        ASSERT_EQ(mixed.left[i], 0.25f + alone.left[i]) << i;
        ASSERT_EQ(mixed.right[i], 0.25f + alone.right[i]) << i;
    }
}

TEST(StabVoice, ResetAndPrepareEmptyTheEchoLines)
{
    const double rate = 48000.0;
    for (const bool byPrepare : { false, true })
    {
        StabEngine stab;
        prepared(stab, rate, 126.0);
        stab.setMacro(1, 1.0f);
        // Longer than the 2.5 s line, so echoes sit all around it.
        renderChord(stab, static_cast<int>(2.7 * rate), 60, 1.0f, 4800);
        if (byPrepare)
            stab.prepare(44100.0, 512);
        else
            stab.reset();
        const Stereo after = renderChord(stab, static_cast<int>(3.0 * rate), -1, 0.0f, 0);
        EXPECT_EQ(energy(after.left, 0, static_cast<int>(after.left.size())), 0.0);
        EXPECT_EQ(energy(after.right, 0, static_cast<int>(after.right.size())), 0.0);
    }

    // Control: left alone, the same echo keeps sounding.
    StabEngine stab;
    prepared(stab, rate, 126.0);
    stab.setMacro(1, 1.0f);
    renderChord(stab, static_cast<int>(2.7 * rate), 60, 1.0f, 4800);
    const Stereo after = renderChord(stab, static_cast<int>(3.0 * rate), -1, 0.0f, 0);
    EXPECT_GT(energy(after.left, 0, static_cast<int>(after.left.size())), 1.0);
}

TEST(StabVoice, ExtremeMacrosTemposAndRatesStayFiniteAndBounded)
{
    for (const double rate : { 22050.0, 48000.0, 192000.0 })
        for (const double bpm : { 20.0, 400.0 })
            for (int combo = 0; combo < 16; ++combo)
            {
                StabEngine stab;
                prepared(stab, rate, bpm);
                for (int m = 0; m < 4; ++m)
                    stab.setMacro(m, (combo >> m) & 1 ? 1.0f : 0.0f);
                const int total = static_cast<int>(1.0 * rate);
                const int gap = total / 8;
                Stereo out { std::vector<float>(static_cast<size_t>(total)), std::vector<float>(static_cast<size_t>(total)) };
                for (int p = 0; p < total; p += 512)
                {
                    // Up to note 127, whose top chord tone lies above 22.05 kHz.
                    if (p % gap < 512)
                        stab.trigger(p % 3 == 0 ? 127 : 24 + (p / gap) * 7, 1.0f, false, gap / 2);
                    stab.render(out.left.data() + p, out.right.data() + p, std::min(512, total - p));
                }
                float peak = 0.0f;
                for (int i = 0; i < total; ++i)
                {
                    ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                        << "macros " << combo << " rate " << rate << " bpm " << bpm;
                    peak = std::max({ peak, std::abs(out.left[i]), std::abs(out.right[i]) });
                }
                EXPECT_LT(peak, 3.0f) << "macros " << combo << " rate " << rate << " bpm " << bpm;
            }
}

TEST(StabVoice, FullFeedbackEchoDiesAway)
{
    // M2 at 1 feeds back 0.86 of each band-limited repeat: loud for a while,
    // but every round trip loses energy until nothing is left to hear.
    const double rate = 48000.0;
    StabEngine stab;
    prepared(stab, rate, 126.0);
    stab.setMacro(1, 1.0f);
    stab.setMacro(2, 1.0f);
    const Stereo out = renderChord(stab, static_cast<int>(25.0 * rate), 60, 1.0f, 4800);
    const int second = static_cast<int>(rate);
    EXPECT_GT(energy(out.left, 2 * second, 3 * second), 1.0);
    for (int s = 3; s + 5 <= 24; s += 4)
        EXPECT_LT(energy(out.left, (s + 4) * second, (s + 5) * second), energy(out.left, s * second, (s + 1) * second))
            << "second " << s;
    float tail = 0.0f;
    for (int i = 24 * second; i < 25 * second; ++i)
        tail = std::max({ tail, std::abs(out.left[i]), std::abs(out.right[i]) });
    EXPECT_LT(tail, 1e-3f);
}

TEST(StabVoice, OnlyPrepareAllocates)
{
    if (!voicesTest::allocationCountingWorks())
        GTEST_SKIP() << "operator new is replaced elsewhere in this binary";
    StabEngine stab;
    EXPECT_GT(voicesTest::countAllocations([&] { stab.prepare(48000.0, 512); }), 0);
    std::vector<float> l(512), r(512);
    const long n = voicesTest::countAllocations([&] {
        for (int b = 0; b < 400; ++b)
        {
            stab.setMacro(b % 4, (b % 7) / 6.0f);
            stab.setTempo(20.0 + b);
            if (b % 10 == 0)
                stab.trigger(48 + b % 24, 0.8f, false, 3000);
            stab.render(l.data(), r.data(), 512);
        }
        stab.reset();
        stab.render(l.data(), r.data(), 512);
    });
    EXPECT_EQ(n, 0);
}
