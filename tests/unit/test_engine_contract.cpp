// The contract every voice behind brux::IEngine keeps, checked once for every
// engine the rack can play: silence until a note, render adds and never
// overwrites, every note falls to exact silence, reset and prepare silence a
// sounding voice, out-of-range macro indices are ignored, block boundaries do
// not show, extremes stay finite and within the engine's gain staging, no
// subnormals in a tail and no allocation outside prepare(). What sets one
// voice apart (pitch, decay times, spectra, panning) is tested in its own file.

#include "common/CoreTypes.h"
#include "sound/engines/AcidEngine.h"
#include "sound/engines/BassEngine.h"
#include "sound/engines/ClickEngine.h"
#include "sound/engines/HatEngine.h"
#include "sound/engines/KickEngine.h"
#include "sound/engines/PercEngine.h"
#include "sound/engines/SampleEngine.h"
#include "sound/engines/StabEngine.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EnginePlayer.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace brux;
using brux::test::AllocationCounter;
using brux::test::bitwiseEqual;
using brux::test::Note;
using brux::test::peakOf;
using brux::test::play;
using brux::test::playInto;
using brux::test::render;
using brux::test::Stereo;

namespace
{
constexpr double kRate = 48000.0;

// What one engine promises beyond the shared contract, as the engine's own
// header documents it.
struct EngineCase
{
    const char* label;                              // test name
    const char* name;                               // what name() returns
    std::function<std::unique_ptr<IEngine>()> make; // fresh and unprepared
    int note;                                       // a typical note of the track
    float peakBound;                                // largest output the engine's gain staging allows
    bool silentAtZeroVelocity;
    bool holdsGate; // the length is a gate (<= 0 held as 1); otherwise ignored
    bool followsTempo;
    bool followsPitchOffset;
    unsigned usedMacros;    // bit m: macro m changes the sound
    unsigned latchedMacros; // bit m: macro m is read only when a note starts
    double tailSeconds;     // exact silence this long after the last gate, whatever the macros
    std::function<std::vector<float> (IEngine&)> state; // envelopes and filter states
};

void PrintTo (const EngineCase& c, std::ostream* os)
{
    *os << c.label;
}

std::vector<float> svfState (const Svf& f)
{
    return { f.ic1eq, f.ic2eq };
}

template <typename... Parts>
std::vector<float> joined (std::vector<float> first, Parts... rest)
{
    (first.insert (first.end(), rest.begin(), rest.end()), ...);
    return first;
}

// A recorded one-shot for the sampler: a decaying 220 Hz tone with some
// harmonics, recorded at 44.1 kHz so the rate conversion runs too, starting
// off zero so its very first frames sound.
const SampleData& recordedTone()
{
    static const SampleData tone = []
    {
        SampleData s;
        s.sampleRate = 44100.0;
        s.rootPitchClass = 9; // A
        for (int i = 0; i < 22050; ++i)
        {
            const double t = i / 44100.0;
            const double x = std::sin (2.0 * M_PI * 220.0 * t + 0.3) + 0.3 * std::sin (2.0 * M_PI * 660.0 * t + 0.1);
            s.left.push_back (static_cast<float> (0.7 * x * std::exp (-4.0 * t)));
        }
        s.left.push_back (0.0f);
        return s;
    }();
    return tone;
}

std::function<std::unique_ptr<IEngine>()> sampler (int track)
{
    return [track]
    {
        auto e = std::make_unique<SampleEngine> (track);
        e->primary = &recordedTone();
        return e;
    };
}

std::vector<float> samplerState (IEngine& e)
{
    auto& s = dynamic_cast<SampleEngine&> (e);
    std::vector<float> out = joined (svfState (s.lowPassLeft), svfState (s.lowPassRight), svfState (s.leftHighPass),
                                     svfState (s.leftLowPass), svfState (s.rightHighPass), svfState (s.rightLowPass));
    for (const auto& v : s.voices)
        if (v.active)
            out.push_back (v.env);
    return out;
}

constexpr unsigned kAll = 0b1111;

// Tails: the drums and the sampler's one-shots fall below their thresholds
// within their longest decay, the gated voices release soon after the gate;
// the STAB echoes at full feedback (126 BPM) take 37 s on the synth and 16 s
// on the sampler to let go of their last sample. Each figure is the measured
// time with a margin.
const EngineCase kEngines[] {
    { "KICK", "KICK", [] { return std::make_unique<KickEngine>(); }, 36, 0.9f, // tanh * 0.9
      false, false, false, false, kAll, kAll, 2.0,
      [] (IEngine& e)
      {
          auto& k = dynamic_cast<KickEngine&> (e);
          return std::vector<float> { k.amp, k.pitchEnv, k.clickEnv };
      } },
    { "HAT", "HAT", [] { return std::make_unique<HatEngine>(); }, 42, 4.0f, true, false, false, false, kAll, kAll, 2.0,
      [] (IEngine& e)
      {
          auto& h = dynamic_cast<HatEngine&> (e);
          return joined (std::vector<float> { h.amp }, svfState (h.bandPass), svfState (h.highPass));
      } },
    { "CLICK", "CLICK", [] { return std::make_unique<ClickEngine>(); }, 37, 4.0f, true, false, false, false, kAll, kAll,
      2.0,
      [] (IEngine& e)
      {
          auto& c = dynamic_cast<ClickEngine&> (e);
          return joined (std::vector<float> { c.amp }, svfState (c.bandPass));
      } },
    { "PERC", "PERC", [] { return std::make_unique<PercEngine>(); }, 75, 0.72f, // 2 * 0.45 * 0.8
      true, false, false, false, kAll, kAll, 2.0,
      [] (IEngine& e)
      {
          auto& p = dynamic_cast<PercEngine&> (e);
          return std::vector<float> { p.amp, p.modEnv };
      } },
    // tanh saturates at 1, the drive make-up never gains, amp <= 1.
    { "BAS", "BAS", [] { return std::make_unique<BassEngine>(); }, 45, 0.8f, false, true, false, false, kAll, 0b1000,
      2.0,
      [] (IEngine& e)
      {
          auto& b = dynamic_cast<BassEngine&> (e);
          return joined (std::vector<float> { b.amp, b.env }, svfState (b.lowPass1), svfState (b.lowPass2));
      } },
    // Eight saws into the filter and the echo returns on top.
    { "STAB", "STAB", [] { return std::make_unique<StabEngine>(); }, 60, 3.0f, true, true, true, false, kAll, 0b1000,
      45.0,
      [] (IEngine& e)
      {
          auto& s = dynamic_cast<StabEngine&> (e);
          return joined (std::vector<float> { s.amp, s.env }, svfState (s.voiceFilter), svfState (s.leftHighPass),
                         svfState (s.leftLowPass), svfState (s.rightHighPass), svfState (s.rightLowPass));
      } },
    // The drive is level-normalised: 0.85 / tanh(1) at the least drive.
    { "SAMPEL_Click", "SAMPEL", sampler (Click), 37, 1.117f, false, false, false, true, kAll, 0b0101, 2.0,
      samplerState },
    // M3 tunes only the drum tracks.
    { "SAMPEL_Bas", "SAMPEL", sampler (Bas), 45, 1.117f, false, true, false, true, 0b1011, 0b0001, 2.0, samplerState },
    // The echo adds up to 0.5 of a saturated line.
    { "SAMPEL_Stab", "SAMPEL", sampler (Stab), 60, 1.617f, false, true, true, true, kAll, 0b0001, 25.0, samplerState },
};

// The acid voice once per recipe: the recipes span the widest range of
// resonance, drive and folding of all voices.
std::vector<EngineCase> allEngines()
{
    std::vector<EngineCase> all (std::begin (kEngines), std::end (kEngines));
    for (int recipe = 0; recipe < kAcidRecipeCount; ++recipe)
    {
        static const std::string labels[kAcidRecipeCount] { "ACID_0", "ACID_1", "ACID_2", "ACID_3", "ACID_4",
                                                            "ACID_5", "ACID_6", "ACID_7", "ACID_8", "ACID_9" };
        all.push_back ({ labels[recipe].c_str(), "BRUX",
                         [recipe]
                         {
                             auto acid = std::make_unique<AcidEngine>();
                             acid->select (recipe, 77);
                             return acid;
                         },
                         // Self-oscillating ladder included: tanh stages cap the output
                         // at 0.8 x the largest accent factor (1 + 1.6 x 0.9).
                         45, 0.8f * (1.0f + 1.6f * 0.9f), false, true, false, true, kAll, 0, 2.0,
                         [] (IEngine& e)
                         {
                             auto& a = dynamic_cast<AcidEngine&> (e);
                             return std::vector<float> { a.amp, a.env, a.stage[0], a.stage[1], a.stage[2], a.stage[3] };
                         } });
    }
    return all;
}

std::unique_ptr<IEngine> prepared (const EngineCase& c, double rate = kRate)
{
    auto e = c.make();
    e->prepare (rate, 512);
    return e;
}

bool untouched (const Stereo& s, float fill)
{
    const std::vector<float> expected (s.left.size(), fill);
    return bitwiseEqual (s.left, expected) && bitwiseEqual (s.right, expected);
}

bool isSubnormal (float x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}

class Engine : public ::testing::TestWithParam<EngineCase>
{
};

INSTANTIATE_TEST_SUITE_P (Every, Engine, ::testing::ValuesIn (allEngines()),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace

TEST_P (Engine, NameIsAFixedUpperCaseLabel)
{
    const char* name = GetParam().make()->name();
    EXPECT_STREQ (name, GetParam().name);
    for (const char* c = name; *c != 0; ++c)
        EXPECT_TRUE (*c >= 'A' && *c <= 'Z') << name;
}

TEST_P (Engine, SilentUntilANoteAndForEmptyBlocks)
{
    auto e = prepared (GetParam());
    EXPECT_TRUE (untouched (render (*e, static_cast<int> (2.0 * kRate), 512, 0.25f), 0.25f));

    e->trigger (GetParam().note, 1.0f, true, 100);
    float l = 0.5f, r = 0.5f;
    e->render (&l, &r, 0);
    EXPECT_EQ (l, 0.5f);
    EXPECT_EQ (r, 0.5f);
}

// Two fresh engines playing the same notes, one into silence and one on top
// of a signal: the second must be the signal plus the first, sample for
// sample. Also shows that a fresh engine always gives the same sound.
TEST_P (Engine, RenderAddsIntoTheBuffers)
{
    const EngineCase& c = GetParam();
    const int total = static_cast<int> (1.5 * kRate);
    const std::vector<Note> notes { { 300, c.note, 0.9f, true, 2000 }, { 9000, c.note + 7, 0.5f, false, 0 } };
    auto a = prepared (c);
    auto b = prepared (c);
    const Stereo alone = play (*a, total, notes);

    Stereo base { std::vector<float> (static_cast<size_t> (total)), std::vector<float> (static_cast<size_t> (total)) };
    for (int i = 0; i < total; ++i)
    {
        base.left[i] = 0.001f * float (i % 97) - 0.05f;
        base.right[i] = -base.left[i];
    }
    Stereo mixed = base;
    playInto (*b, mixed, notes);

    EXPECT_GT (peakOf (alone.left, 300, 2300) + peakOf (alone.right, 300, 2300), 0.01);
    for (int i = 0; i < total; ++i)
    {
        ASSERT_EQ (mixed.left[i], base.left[i] + alone.left[i]) << i;
        ASSERT_EQ (mixed.right[i], base.right[i] + alone.right[i]) << i;
    }
}

// At the engine's own settings and with every macro at 1 (the longest
// decays, the most echo feedback) the last note ends in exact zeros: the
// engine stops adding anything.
TEST_P (Engine, EveryNoteFallsToExactSilence)
{
    const EngineCase& c = GetParam();
    for (const bool longest : { false, true })
    {
        auto e = prepared (c);
        if (longest)
            for (int m = 0; m < 4; ++m)
                e->setMacro (m, 1.0f);
        const int gateEnd = 300 + 2000;
        const int silentFrom = gateEnd + static_cast<int> (c.tailSeconds * kRate);
        const int total = silentFrom + static_cast<int> (kRate);
        const Stereo out = play (*e, total, { { 0, c.note, 1.0f, true, 100 }, { 300, c.note, 0.9f, true, 2000 } },
                                 -0.5f);
        EXPECT_GT (peakOf (out.left, 0, 2300) + peakOf (out.right, 0, 2300), 0.01);
        const Stereo tail { { out.left.begin() + silentFrom, out.left.end() },
                            { out.right.begin() + silentFrom, out.right.end() } };
        EXPECT_TRUE (untouched (tail, -0.5f)) << (longest ? "every macro at 1" : "own settings");
    }
}

TEST_P (Engine, ResetAndPrepareSilenceASoundingVoice)
{
    for (const bool byPrepare : { false, true })
    {
        auto e = prepared (GetParam());
        // Long enough that delay lines hold echoes too.
        const Stereo sounding = play (*e, static_cast<int> (kRate), { { 0, GetParam().note, 1.0f, true, 20000 } });
        ASSERT_GT (peakOf (sounding.left) + peakOf (sounding.right), 0.01);
        if (byPrepare)
            e->prepare (96000.0, 512);
        else
            e->reset();
        EXPECT_TRUE (untouched (render (*e, 8192, 512, -0.5f), -0.5f)) << (byPrepare ? "prepare" : "reset");
    }
}

TEST_P (Engine, ZeroVelocity)
{
    auto e = prepared (GetParam());
    const Stereo out = play (*e, 4800, { { 0, GetParam().note, 0.0f, false, 2400 } });
    const double peak = peakOf (out.left) + peakOf (out.right);
    if (GetParam().silentAtZeroVelocity)
        EXPECT_EQ (peak, 0.0);
    else
        EXPECT_GT (peak, 0.01);
}

// Engines that hold a gate hold a length of 0 or less for exactly one
// sample; the others ignore the length altogether.
TEST_P (Engine, NoteLength)
{
    const auto sound = [&] (int length)
    {
        auto e = prepared (GetParam());
        return play (*e, 9600, { { 0, GetParam().note, 0.9f, false, length } }).left;
    };
    const auto one = sound (1);
    EXPECT_EQ (sound (0), one);
    EXPECT_EQ (sound (-5), one);
    if (GetParam().holdsGate)
        EXPECT_NE (sound (2), one);
    else
    {
        EXPECT_EQ (sound (2), one);
        EXPECT_EQ (sound (100000), one);
    }
}

// Out-of-range macro indices change nothing; tempo and transposition change
// nothing for the engines that do not follow them and something for those
// that do. Every macro an engine uses is its own positive control.
TEST_P (Engine, MacroIndicesTempoAndTransposition)
{
    const EngineCase& c = GetParam();
    // Long enough for the echoes' first repeats at the default tempo.
    const int total = static_cast<int> (1.5 * kRate);
    const auto sound = [&] (const std::function<void (IEngine&)>& tweak)
    {
        auto e = prepared (c);
        tweak (*e);
        return play (*e, total, { { 0, c.note, 1.0f, true, 4800 } }).left;
    };
    const auto plain = sound ([] (IEngine&) {});
    EXPECT_TRUE (bitwiseEqual (plain,
                               sound (
                                   [] (IEngine& e)
                                   {
                                       e.setMacro (4, 0.0f);
                                       e.setMacro (-1, 0.0f);
                                       e.setMacro (1000, 1.0f);
                                   })));
    const auto retimed = sound ([] (IEngine& e) { e.setTempo (60.0); });
    const auto transposed = sound ([] (IEngine& e) { e.setPitchOffset (7.0f); });
    EXPECT_EQ (bitwiseEqual (plain, retimed), ! c.followsTempo) << "tempo";
    EXPECT_EQ (bitwiseEqual (plain, transposed), ! c.followsPitchOffset) << "transposition";

    for (int m = 0; m < 4; ++m)
    {
        const auto low = sound ([m] (IEngine& e) { e.setMacro (m, 0.0f); });
        const auto high = sound ([m] (IEngine& e) { e.setMacro (m, 1.0f); });
        EXPECT_EQ (bitwiseEqual (low, high), ((c.usedMacros >> m) & 1) == 0) << "macro " << m;
    }
}

// A macro read when a note starts leaves the sounding note alone; one read
// on every render call moves it.
TEST_P (Engine, LatchedMacrosWaitForTheNextNote)
{
    const EngineCase& c = GetParam();
    const int total = static_cast<int> (1.5 * kRate);
    for (int m = 0; m < 4; ++m)
    {
        if (((c.usedMacros >> m) & 1) == 0)
            continue;
        std::vector<float> outs[2];
        for (const bool change : { false, true })
        {
            auto e = prepared (c);
            e->setMacro (m, 0.0f);
            e->trigger (c.note, 1.0f, true, total);
            Stereo out = render (*e, 512);
            if (change)
                e->setMacro (m, 1.0f);
            const Stereo rest = render (*e, total - 512);
            out.left.insert (out.left.end(), rest.left.begin(), rest.left.end());
            outs[change] = out.left;
        }
        EXPECT_EQ (bitwiseEqual (outs[0], outs[1]), ((c.latchedMacros >> m) & 1) != 0) << "macro " << m;
    }
}

// Block boundaries must not show: 1-sample blocks, odd blocks and full blocks
// all give the same samples.
TEST_P (Engine, OutputIndependentOfBlockSize)
{
    const EngineCase& c = GetParam();
    // Segments short enough that no voice reaches the silence threshold,
    // which is only looked at when a block starts.
    const std::vector<Note> notes { { 0, c.note - 5, 0.8f, false, 64 }, { 400, c.note + 5, 0.6f, true, 64 } };
    Stereo reference;
    for (const int block : { 512, 1, 7, 16, 333 })
    {
        auto e = prepared (c);
        const Stereo out = play (*e, 1000, notes, 0.0f, block);
        if (reference.left.empty())
            reference = out;
        EXPECT_TRUE (bitwiseEqual (out.left, reference.left)) << "block " << block;
        EXPECT_TRUE (bitwiseEqual (out.right, reference.right)) << "block " << block;
    }
}

TEST_P (Engine, SingleSampleBlockWritesOneSample)
{
    auto e = prepared (GetParam());
    e->trigger (GetParam().note, 1.0f, false, 10);
    float left[4] {}, right[4] {};
    // Skip past the very first sample, which may sit on a zero of the wave.
    e->render (left, right, 1);
    e->render (left + 1, right + 1, 1);
    EXPECT_NE (left[1], 0.0f);
    EXPECT_EQ (left[2], 0.0f);
    EXPECT_EQ (right[2], 0.0f);
    EXPECT_EQ (left[3], 0.0f);
}

// Every corner of the macro space at every supported rate and at both ends
// of the tempo range, with low, high and extreme notes, ties, accents,
// zero-length gates and a silent velocity: finite, within the gain staging,
// audible.
TEST_P (Engine, FiniteAndBoundedAtTheExtremes)
{
    const EngineCase& c = GetParam();
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const double bpm : { 20.0, 400.0 })
        {
            if (bpm > 20.0 && ! c.followsTempo)
                continue;
            const int total = static_cast<int> (1.0 * rate);
            const int gap = total / 10;
            const std::vector<Note> notes {
                { 0, 24, 1.0f, true, gap + 10 },       { gap, 96, 1.0f, true, gap },
                { 2 * gap, 127, 1.0f, false, gap },    { 3 * gap, 0, 1.0f, true, 0 },
                { 4 * gap, 60, 0.0f, false, gap * 2 }, { 5 * gap, 36, 1.0f, true, gap },
                { 6 * gap, 48, 1.0f, true, gap },      { 7 * gap, 110, 1.0f, true, gap },
                { 8 * gap, 40, 1.0f, false, gap },
            };
            for (int corner = 0; corner < 16; ++corner)
            {
                auto e = prepared (c, rate);
                e->setTempo (bpm);
                for (int m = 0; m < 4; ++m)
                    e->setMacro (m, (corner >> m) & 1 ? 1.0f : 0.0f);
                const Stereo out = play (*e, total, notes);
                bool finite = true;
                for (int i = 0; i < total; ++i)
                    finite = finite && std::isfinite (out.left[i]) && std::isfinite (out.right[i]);
                SCOPED_TRACE (::testing::Message() << "rate " << rate << " bpm " << bpm << " corner " << corner);
                ASSERT_TRUE (finite);
                EXPECT_LE (peakOf (out.left), c.peakBound);
                EXPECT_LE (peakOf (out.right), c.peakBound);
                EXPECT_GT (peakOf (out.left) + peakOf (out.right), 0.01);
            }
        }
}

// Without flush-to-zero, envelopes and filter states that keep shrinking
// would sink into the subnormal range; neither the state nor the output may
// ever be subnormal, at the engine's own settings or with every macro at 1.
TEST_P (Engine, NoSubnormalsInTheTail)
{
    const EngineCase& c = GetParam();
    for (const bool longest : { false, true })
    {
        auto e = prepared (c);
        if (longest)
            for (int m = 0; m < 4; ++m)
                e->setMacro (m, 1.0f);
        e->trigger (c.note, 1.0f, true, 100);
        int subnormalOut = 0, subnormalState = 0;
        const int total = static_cast<int> ((c.tailSeconds + 1.0) * kRate);
        for (int i = 0; i < total; i += 16)
        {
            float l[16] {}, r[16] {};
            e->render (l, r, 16);
            for (int k = 0; k < 16; ++k)
                subnormalOut += isSubnormal (l[k]) + isSubnormal (r[k]);
            for (const float v : c.state (*e))
                subnormalState += isSubnormal (v);
        }
        SCOPED_TRACE (longest ? "every macro at 1" : "own settings");
        EXPECT_EQ (subnormalOut, 0);
        EXPECT_EQ (subnormalState, 0);
    }
}

TEST_P (Engine, OnlyPrepareAllocates)
{
    if (! AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    auto e = GetParam().make();
    e->prepare (kRate, 512);
    std::vector<float> l (512), r (512);
    const size_t n = AllocationCounter::count (
        [&]
        {
            for (int b = 0; b < 400; ++b)
            {
                e->setMacro (b % 4, (b % 7) / 6.0f);
                e->setTempo (20.0 + b);
                e->setPitchOffset (static_cast<float> (b % 5));
                if (b % 10 == 0)
                    e->trigger (36 + b % 24, 0.8f, b % 20 == 0, 3000);
                e->render (l.data(), r.data(), 512);
            }
            e->reset();
            e->render (l.data(), r.data(), 512);
        });
    EXPECT_EQ (n, 0u);
}
