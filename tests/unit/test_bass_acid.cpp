// The BAS voice and the acid voice: pitch by spectrum and zero crossings,
// releases by comparing a released note with a held one, the acid's glides,
// accents and recipe draws. What every engine must do is checked for both in
// test_engine_contract.cpp.

#include "sound/engines/AcidEngine.h"
#include "sound/engines/BassEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EnginePlayer.h"
#include "tests/support/Pitch.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace brux;
using brux::test::AllocationCounter;
using brux::test::cents;
using brux::test::hz;
using brux::test::magnitudeAt;
using brux::test::Note;
using brux::test::peakOf;
using brux::test::play;
using brux::test::Stereo;

namespace
{
// Frequency of the strongest spectral peak between lo and hi (quarter-bin scan
// refined by a parabola through the neighbouring log magnitudes).
double peakBetween (const float* x, int n, double lo, double hi, double rate)
{
    const double step = rate / n / 4.0;
    double best = lo, bestMag = -1.0;
    for (double f = lo; f <= hi; f += step)
    {
        const double m = magnitudeAt (x, n, f, rate);
        if (m > bestMag)
        {
            bestMag = m;
            best = f;
        }
    }
    const double a = std::log (magnitudeAt (x, n, best - step, rate) + 1e-30);
    const double b = std::log (bestMag + 1e-30);
    const double c = std::log (magnitudeAt (x, n, best + step, rate) + 1e-30);
    const double denom = a - 2.0 * b + c;
    return denom < 0.0 ? best + 0.5 * step * (a - c) / denom : best;
}

// Instantaneous frequency from upward zero crossings: (time, frequency) pairs.
std::vector<std::pair<double, double>> zeroCrossingTrack (const std::vector<float>& x, int from, int to, double rate)
{
    std::vector<double> crossings;
    for (int i = from + 1; i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back (i - 1 + x[i - 1] / (x[i - 1] - x[i]));
    std::vector<std::pair<double, double>> track;
    for (size_t k = 1; k < crossings.size(); ++k)
        track.emplace_back (0.5 * (crossings[k] + crossings[k - 1]) / rate, rate / (crossings[k] - crossings[k - 1]));
    return track;
}

// Frequency of the track at time t, interpolated between the two estimates
// whose midpoints surround t.
double frequencyAt (const std::vector<std::pair<double, double>>& track, double t)
{
    for (size_t k = 1; k < track.size(); ++k)
        if (track[k].first >= t)
        {
            const auto& [t0, f0] = track[k - 1];
            const auto& [t1, f1] = track[k];
            return f0 + (f1 - f0) * (t - t0) / (t1 - t0);
        }
    return track.empty() ? 0.0 : track.back().second;
}

// Time from `gateEnd` until a released note is 60 dB below a copy of the same
// note whose gate is still open. Everything but the amplitude is identical in
// the two renders, so their ratio is the release envelope itself.
double releaseTimeTo60dB (const std::vector<float>& released, const std::vector<float>& held, int gateEnd, double rate)
{
    float heldPeak = 0.0f;
    for (int i = gateEnd; i < static_cast<int> (held.size()); ++i)
        heldPeak = std::max (heldPeak, std::abs (held[i]));
    for (int i = gateEnd; i < static_cast<int> (held.size()); ++i)
    {
        if (std::abs (held[i]) < 0.05f * heldPeak)
            continue; // too close to a zero crossing for a clean ratio
        if (std::abs (released[i] / held[i]) <= 0.001)
            return (i - gateEnd) / rate;
    }
    return -1.0;
}

double brightness (const std::vector<float>& x, int from, int to)
{
    double energy = 0.0, slope = 0.0;
    for (int i = from + 1; i < to; ++i)
    {
        energy += double (x[i]) * x[i];
        slope += double (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    }
    return std::sqrt (slope / std::max (energy, 1e-30));
}

std::unique_ptr<AcidEngine> makeAcid (int recipe, unsigned variant, double rate)
{
    auto e = std::make_unique<AcidEngine>();
    e->prepare (rate, 512);
    e->build (recipe, variant);
    e->rebuild = false;
    return e;
}

// An acid voice reduced to one plain saw through a non-resonant 4-pole
// low-pass at 400 Hz with no envelope, drive or fold: its output has one
// upward zero crossing per period, so its pitch can be tracked sample-exactly.
std::unique_ptr<AcidEngine> plainAcid (double rate)
{
    auto e = makeAcid (1, 1, rate);
    e->osc2Level = 0.0f;
    e->subLevel = 0.0f;
    e->morph = 0.0f;
    e->pwmDepth = 0.0f;
    e->fold = 0.0f;
    e->resonance = 0.0f;
    e->envMod = 0.0f;
    e->drive = 0.0f;
    e->filterMode = 0;
    e->cutoff = 1000.0f; // x 0.4 at M1 = 0
    e->setMacro (0, 0.0f);
    e->setMacro (1, 0.5f); // resonance as drawn (0)
    e->setMacro (2, 0.5f); // envelope depth as drawn (0)
    e->setMacro (3, 0.5f); // drive as drawn (0, gain 1)
    return e;
}

} // namespace

// ---------------------------------------------------------------------------
// BAS

TEST (BassVoice, PlaysAtItsNotesFrequencyWithASubOctave)
{
    struct Case
    {
        int note;
        double rate;
    };
    for (const Case c : { Case { 45, 48000.0 }, Case { 33, 22050.0 }, Case { 57, 44100.0 }, Case { 40, 96000.0 },
                          Case { 50, 192000.0 } })
    {
        BassEngine bass;
        bass.prepare (c.rate, 512);
        const int n = static_cast<int> (0.5 * c.rate);
        const Stereo out = play (bass, n + 4096, { { 0, c.note, 0.8f, false, n + 4096 } });
        const float* x = out.left.data() + 4096; // past the filter envelope's opening
        const double f = hz (c.note);
        EXPECT_NEAR (cents (peakBetween (x, n, f * 0.84, f * 1.19, c.rate), f), 0.0, 2.0) << c.note;
        EXPECT_NEAR (cents (peakBetween (x, n, f * 0.42, f * 0.595, c.rate), f / 2), 0.0, 2.0) << c.note;
        // The sub is a main component, not a by-product of the drive.
        EXPECT_GT (magnitudeAt (x, n, f / 2, c.rate), 0.5 * magnitudeAt (x, n, f, c.rate)) << c.note;
    }
}

TEST (BassVoice, ReleaseFallsBy60dBIn30ms)
{
    for (const double rate : { 48000.0, 22050.0, 192000.0 })
        for (const int gate : { 2000, 4000 })
        {
            BassEngine released, held;
            released.prepare (rate, 512);
            held.prepare (rate, 512);
            const int total = static_cast<int> (0.2 * rate) + gate;
            const Stereo a = play (released, total, { { 0, 57, 0.7f, false, gate } });
            const Stereo b = play (held, total, { { 0, 57, 0.7f, false, total } });
            EXPECT_NEAR (releaseTimeTo60dB (a.left, b.left, gate, rate), 0.030, 0.0002)
                << "rate " << rate << " gate " << gate;
        }
}

TEST (BassVoice, AccentAndCutoffMacroOpenTheFilter)
{
    const double rate = 48000.0;
    auto firstMs = [&] (bool open, float cutoffMacro)
    {
        BassEngine bass;
        bass.prepare (rate, 512);
        bass.setMacro (0, cutoffMacro);
        const Stereo out = play (bass, 4800, { { 0, 45, 0.8f, open, 4800 } });
        return brightness (out.left, 0, 480);
    };
    EXPECT_GT (firstMs (true, 0.2f), 1.2 * firstMs (false, 0.2f));
    EXPECT_GT (firstMs (false, 1.0f), 1.5 * firstMs (false, 0.0f));

    // The cutoff macro is read on every render call, so it sweeps a held note.
    BassEngine swept, steady;
    for (BassEngine* b : { &swept, &steady })
    {
        b->prepare (rate, 512);
        b->setMacro (0, 0.0f);
        b->trigger (45, 0.8f, false, 48000);
    }
    std::vector<float> l1 (24000), r1 (24000), l2 (24000), r2 (24000);
    swept.render (l1.data(), r1.data(), 12000);
    steady.render (l2.data(), r2.data(), 12000);
    swept.setMacro (0, 1.0f);
    swept.render (l1.data() + 12000, r1.data() + 12000, 12000);
    steady.render (l2.data() + 12000, r2.data() + 12000, 12000);
    EXPECT_EQ (brightness (l1, 0, 12000), brightness (l2, 0, 12000));
    EXPECT_GT (brightness (l1, 12000, 24000), 1.5 * brightness (l2, 12000, 24000));
}

// ---------------------------------------------------------------------------
// Acid voice

TEST (AcidVoice, EveryRecipePlaysAtItsNotesFrequency)
{
    const double rate = 48000.0;
    for (int recipe = 0; recipe < kAcidRecipeCount; ++recipe)
    {
        AcidEngine acid;
        acid.prepare (rate, 512);
        acid.select (recipe, 17 + recipe);
        const int n = 24000;
        const Stereo out = play (acid, n + 2400, { { 0, 45, 0.8f, false, n + 2400 } });
        const double f = hz (45);
        // Oscillator 2 may sit a few cents above in unison, hence the margin.
        EXPECT_NEAR (cents (peakBetween (out.left.data() + 2400, n, f * 0.84, f * 1.19, rate), f), 0.0, 10.0)
            << acidRecipes[recipe].name;
    }
}

TEST (AcidVoice, PitchOffsetTransposesFromTheNextNote)
{
    struct Case
    {
        int note;
        float offset;
        double rate;
    };
    for (const Case c : { Case { 45, 0.0f, 48000.0 }, Case { 45, 12.0f, 48000.0 }, Case { 57, -7.0f, 44100.0 },
                          Case { 50, 0.5f, 22050.0 }, Case { 38, 5.0f, 96000.0 } })
    {
        auto acid = plainAcid (c.rate);
        acid->setPitchOffset (c.offset);
        const int total = static_cast<int> (0.4 * c.rate);
        const int change = total / 2;
        Stereo out { std::vector<float> (total), std::vector<float> (total) };
        acid->trigger (c.note, 0.8f, false, total);
        acid->render (out.left.data(), out.right.data(), change);
        acid->setPitchOffset (c.offset + 3.0f); // must not bend the sounding note
        acid->render (out.left.data() + change, out.right.data() + change, total - change);

        const double expected = 440.0 * std::pow (2.0, (c.note + c.offset - 69) / 12.0);
        const auto track = zeroCrossingTrack (out.left, static_cast<int> (0.02 * c.rate), total, c.rate);
        ASSERT_GT (track.size(), 10u);
        for (const auto& [t, f] : track)
            ASSERT_NEAR (cents (f, expected), 0.0, 3.0) << "note " << c.note << " offset " << c.offset << " at " << t;
    }
}

TEST (AcidVoice, TiedNoteGlidesWithA60msTimeConstant)
{
    const double rate = 48000.0;
    const int slideAt = 14400; // 0.3 s
    auto acid = plainAcid (rate);
    const Stereo out = play (*acid, 36000, { { 0, 45, 0.8f, false, 30000 }, { slideAt, 57, 0.8f, false, 20000 } });
    const auto track = zeroCrossingTrack (out.left, 2400, 36000, rate);

    const double from = hz (45), to = hz (57);
    EXPECT_NEAR (frequencyAt (track, 0.25), from, from * 0.005);
    for (const double after : { 0.02, 0.06, 0.12, 0.2 })
    {
        const double expected = to + (from - to) * std::exp (-after / 0.06);
        EXPECT_NEAR (frequencyAt (track, slideAt / rate + after), expected, expected * 0.02) << after;
    }
    EXPECT_NEAR (frequencyAt (track, 0.72), to, to * 0.005);
}

TEST (AcidVoice, OnlyANoteUnderAnOpenGateSlides)
{
    // The second note lands 10 ms after the first note's gate (still loud),
    // or while the gate is still open. Only the latter may glide.
    const double rate = 48000.0;
    for (const bool tied : { true, false })
    {
        auto acid = plainAcid (rate);
        const int secondAt = 9600;
        const int firstGate = tied ? 12000 : secondAt - 480;
        const Stereo out = play (*acid, 24000,
                                 { { 0, 45, 0.8f, false, firstGate }, { secondAt, 57, 0.8f, false, 14000 } });
        const auto track = zeroCrossingTrack (out.left, secondAt, 24000, rate);
        const double at10ms = frequencyAt (track, secondAt / rate + 0.01);
        if (tied)
            EXPECT_LT (at10ms, hz (57) * 0.95);
        else
            EXPECT_NEAR (at10ms, hz (57), hz (57) * 0.005);
    }
}

TEST (AcidVoice, TiedNoteKeepsTheFilterEnvelopeUnlessAccented)
{
    const double rate = 48000.0;
    const int secondAt = 14400;
    auto brightAfterSecond = [&] (bool tied, bool accented)
    {
        auto acid = plainAcid (rate);
        acid->envMod = 1.0f;   // the envelope sweeps 6 octaves above a 100 Hz base
        acid->decayMs = 30.0f; // and has long faded when the second note comes
        acid->cutoff = 250.0f;
        const int firstGate = tied ? 20000 : 4800;
        const Stereo out = play (*acid, 20000,
                                 { { 0, 45, 0.8f, false, firstGate }, { secondAt, 57, 0.8f, accented, 5000 } });
        return brightness (out.left, secondAt, secondAt + 480);
    };
    const double tiedPlain = brightAfterSecond (true, false);
    EXPECT_GT (brightAfterSecond (true, true), 3.0 * tiedPlain);
    EXPECT_GT (brightAfterSecond (false, false), 3.0 * tiedPlain);
}

TEST (AcidVoice, AccentsBuildUpAndPlainNotesHalveTheMemory)
{
    struct Case
    {
        std::vector<bool> accents;
        std::vector<float> expected;
    };
    for (const Case& c :
         { Case { { true, true, true }, { 1.0f, 1.6f, 1.6f } }, Case { { true, false, true }, { 1.0f, 0.0f, 1.3f } },
           Case { { true, false, false, true }, { 1.0f, 0.0f, 0.0f, 1.15f } } })
    {
        auto acid = makeAcid (4, 1, 48000.0);
        std::vector<float> l (2400), r (2400);
        for (size_t i = 0; i < c.accents.size(); ++i)
        {
            acid->trigger (45, 0.8f, c.accents[i], 2000);
            acid->render (l.data(), r.data(), 2400);
            EXPECT_NEAR (acid->accent, c.expected[i], 1e-6f) << i;
        }
    }

    // An accent is heard: the same note comes out louder.
    auto peakOfNote = [] (bool accented)
    {
        auto acid = plainAcid (48000.0);
        const Stereo out = play (*acid, 4800, { { 0, 45, 0.8f, accented, 4800 } });
        return peakOf (out.left, 0, 4800);
    };
    EXPECT_GT (peakOfNote (true), 1.3f * peakOfNote (false));
}

TEST (AcidVoice, ReleaseFallsBy60dBIn242ms)
{
    // A 35 ms time constant reaches -60 dB after 35 ms * ln(1000).
    const double expected = 0.035 * std::log (1000.0);
    for (const double rate : { 48000.0, 22050.0 })
        for (const int gate : { 3000, 9000 })
        {
            auto released = makeAcid (0, 3, rate);
            auto held = makeAcid (0, 3, rate);
            const int total = static_cast<int> (0.4 * rate) + gate;
            const Stereo a = play (*released, total, { { 0, 45, 0.7f, false, gate } });
            const Stereo b = play (*held, total, { { 0, 45, 0.7f, false, total } });
            EXPECT_NEAR (releaseTimeTo60dB (a.left, b.left, gate, rate), expected, 0.0005)
                << "rate " << rate << " gate " << gate;
        }
}

TEST (AcidVoice, RecipeAndVariantGiveTheSameSoundEveryTime)
{
    const double rate = 48000.0;
    const std::vector<Note> line { { 0, 45, 0.9f, true, 3000 },
                                   { 4000, 52, 0.6f, false, 6000 },
                                   { 8000, 40, 0.8f, true, 4000 } };
    auto sound = [&] (int recipe, int variant)
    {
        AcidEngine acid;
        acid.prepare (rate, 512);
        acid.select (recipe, variant);
        return play (acid, 16000, line).left;
    };
    EXPECT_EQ (sound (4, 7), sound (4, 7));
    EXPECT_NE (sound (4, 0), sound (4, 1));
    EXPECT_NE (sound (3, 1), sound (4, 1));
    // Out-of-range choices: recipe 12 is KNAS (9), variant -4 is 0.
    EXPECT_EQ (sound (12, -4), sound (9, 0));
    AcidEngine clamped;
    clamped.select (12, -4);
    EXPECT_EQ (clamped.recipe.load(), 9);
    EXPECT_EQ (clamped.variant.load(), 0u);

    // A new sound chosen while a note rings takes effect at the next note.
    AcidEngine changed, unchanged;
    Stereo a { std::vector<float> (8000), std::vector<float> (8000) };
    Stereo b = a;
    for (AcidEngine* e : { &changed, &unchanged })
    {
        e->prepare (rate, 512);
        e->select (4, 7);
        e->trigger (45, 0.9f, false, 8000);
    }
    changed.render (a.left.data(), a.right.data(), 4000);
    unchanged.render (b.left.data(), b.right.data(), 4000);
    changed.select (8, 99);
    changed.render (a.left.data() + 4000, a.right.data() + 4000, 4000);
    unchanged.render (b.left.data() + 4000, b.right.data() + 4000, 4000);
    EXPECT_EQ (a.left, b.left);
    changed.trigger (45, 0.9f, false, 2000);
    unchanged.trigger (45, 0.9f, false, 2000);
    std::fill (a.left.begin(), a.left.end(), 0.0f);
    std::fill (b.left.begin(), b.left.end(), 0.0f);
    changed.render (a.left.data(), a.right.data(), 4000);
    unchanged.render (b.left.data(), b.right.data(), 4000);
    EXPECT_NE (a.left, b.left);
}

TEST (AcidVoice, VariantDrawsFollowTheKeyedGenerator)
{
    // The variant generator written out longhand: a SplitMix64 finaliser of
    // the seed starts an xorshift64* whose top 24 bits are the draws.
    auto firstDraws = [] (int recipe, unsigned variant)
    {
        uint64_t s = 0x9E3779B97F4A8CA7ull + 1009ull * recipe + uint64_t (uint32_t (7919u * variant));
        uint64_t z = (s ^ (s >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        uint64_t x = (z ^ (z >> 31)) | 1ull;
        std::vector<float> u;
        for (int i = 0; i < 2; ++i)
        {
            x ^= x >> 12;
            x ^= x << 25;
            x ^= x >> 27;
            u.push_back (float ((x * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f);
        }
        return u;
    };
    for (const auto& [recipe, variant] :
         { std::pair { 4, 1u }, std::pair { 0, 0u }, std::pair { 9, 999u }, std::pair { 3, 4000000000u } })
    {
        auto acid = makeAcid (recipe, variant, 48000.0);
        const AcidRecipe& R = acidRecipes[recipe];
        const auto u = firstDraws (recipe, variant);
        EXPECT_NEAR (acid->cutoff, R.cutoff.low * std::pow (R.cutoff.high / R.cutoff.low, u[0]), 1e-3f);
        EXPECT_NEAR (acid->resonance, R.resonance.low + (R.resonance.high - R.resonance.low) * u[1], 1e-6f);
    }
}

TEST (AcidVoice, DrawnParametersStayWithinTheirRecipe)
{
    for (int recipe = 0; recipe < kAcidRecipeCount; ++recipe)
    {
        const AcidRecipe& R = acidRecipes[recipe];
        for (unsigned variant = 0; variant < 200; ++variant)
        {
            auto acid = makeAcid (recipe, variant, 48000.0);
            auto within = [] (float v, AcidRange r) { return v >= r.low && v <= r.high * 1.000001f; };
            ASSERT_TRUE (within (acid->cutoff, R.cutoff)) << recipe << "/" << variant;
            ASSERT_TRUE (within (acid->resonance, R.resonance));
            ASSERT_TRUE (within (acid->envMod, R.envMod));
            ASSERT_TRUE (within (acid->decayMs, R.decayMs));
            ASSERT_TRUE (within (acid->subLevel, R.subLevel));
            ASSERT_TRUE (within (acid->osc2Level, R.osc2Level));
            ASSERT_TRUE (within (acid->drive, R.drive));
            ASSERT_TRUE (acid->fold >= 0.0f && acid->fold <= R.foldMax);
            ASSERT_TRUE (acid->pwmDepth >= 0.0f && acid->pwmDepth <= R.pwmMax);
            ASSERT_TRUE (acid->morph >= 0.0f && acid->morph < 1.0f);
            ASSERT_TRUE (acid->accentAmount >= 0.4f && acid->accentAmount < 0.9f);
            ASSERT_EQ (acid->filterMode, R.filterMode);
            // Oscillator 2: one of the intervals, 3..18 cents sharp.
            const double semis = 12.0 * std::log2 (acid->osc2Ratio);
            const double interval = std::floor (semis + 0.5);
            ASSERT_TRUE (interval == 0 || interval == 7 || interval == 12 || interval == -12 || interval == 5
                         || interval == -5 || interval == 3);
            ASSERT_GE ((semis - interval) * 100.0, 2.99);
            ASSERT_LE ((semis - interval) * 100.0, 18.01);
        }
    }
}

TEST (AcidVoice, WaveFolderStaysOffAtOnePercent)
{
    // With M4 at 0 the fold amount is half the drawn fold: 0.02 gives 0.01,
    // which is not above the threshold; 0.03 gives 0.015, which folds.
    auto sound = [] (float fold)
    {
        auto acid = makeAcid (9, 5, 48000.0);
        acid->fold = fold;
        acid->setMacro (3, 0.0f);
        return play (*acid, 6000, { { 0, 45, 0.9f, true, 5000 } }).left;
    };
    EXPECT_EQ (sound (0.02f), sound (0.0f));
    EXPECT_NE (sound (0.03f), sound (0.0f));
}

TEST (AcidVoice, PitchesAboveTheSampleRateKeepThePhasesInOneCycle)
{
    // Note 127 raised three octaves at 22.05 kHz: both oscillators run faster
    // than one cycle per sample. The phases must still wrap into [0, 1), or
    // the next, normal note would start from a runaway phase.
    auto acid = makeAcid (2, 9, 22050.0);
    acid->osc2Ratio = 2.0f;
    acid->setPitchOffset (36.0f);
    play (*acid, 22050, { { 0, 127, 1.0f, true, 11025 } });
    for (const float phase : { acid->phase1, acid->phase2, acid->subPhase })
    {
        EXPECT_GE (phase, 0.0f);
        EXPECT_LT (phase, 1.0f);
    }
}

// Choosing another sound while notes play rebuilds the voice at its next
// note, on the audio thread: that must not allocate either.
TEST (AcidVoice, ChangingTheSoundDoesNotAllocate)
{
    if (! AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    AcidEngine acid;
    acid.prepare (48000.0, 512);
    std::vector<float> l (512), r (512);
    EXPECT_EQ (AllocationCounter::count (
                   [&]
                   {
                       for (int k = 0; k < 10; ++k)
                       {
                           acid.select (k, 100 + k);
                           acid.trigger (45, 0.8f, true, 400);
                           acid.render (l.data(), r.data(), 512);
                       }
                   }),
               0u);
}
