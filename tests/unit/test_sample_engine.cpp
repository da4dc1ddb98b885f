// The sampler: pitch rules per track, voices, channels, silence and the STAB
// track's echo. What every engine must do is checked for it in
// test_engine_contract.cpp.

#include "common/CoreTypes.h"
#include "sound/engines/SampleEngine.h"
#include "tests/support/EnginePlayer.h"
#include "tests/support/Pitch.h"
#include "tests/support/Samples.h"
#include "tests/support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace brux;
using brux::test::constantSample;
using brux::test::energy;
using brux::test::hz;
using brux::test::render;
using brux::test::Stereo;
using brux::test::zeroCrossingHz;

namespace
{
// Selects what sine() puts in the right channel; Mono adds nothing there, so the engine must
// supply the right side itself.
enum class Channels
{
    Mono,
    RightSilent,  // stereo, right channel all zeros
    RightInverted // stereo, right = -left
};

// A sine recorded at `rate`, with the trailing zero the library appends.
SampleData sine (double freq, double rate, double seconds, Channels ch = Channels::Mono, int root = -1)
{
    SampleData s;
    s.sampleRate = rate;
    s.rootPitchClass = root;
    // Frames truncate toward zero, e.g. 0.004 s at 48000 gives 192 frames, 193 entries with the
    // trailing zero.
    const int frames = static_cast<int> (seconds * rate);
    for (int i = 0; i < frames; ++i)
        s.left.push_back (0.5f * static_cast<float> (std::sin (2.0 * M_PI * freq * i / rate)));
    s.left.push_back (0.0f);
    // The right channel is built from left after the trailing zero is added, so both sides have
    // the same length.
    if (ch == Channels::RightSilent)
        s.right.assign (s.left.size(), 0.0f);
    else if (ch == Channels::RightInverted)
        for (float v : s.left)
            s.right.push_back (-v);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Pitch: the track rules, the transposition and the rate conversion, checked
// by measuring the frequency that comes out.

struct PitchCase
{
    // Label streamed into the failure message.
    const char* what;
    int track;
    double recordedHz;
    // Root pitch class stored in the sample, or -1 for none.
    int root;
    int note;
    // Value passed to setMacro(2).
    float m2;
    // Semitones passed to setPitchOffset.
    float offset;
    // Rate the sine is recorded at, while engineRate is the rate the engine is prepared and
    // measured at.
    double sampleRate;
    double engineRate;
    double expectedHz;
};

class SamplerPitch : public ::testing::TestWithParam<PitchCase>
{
};

TEST_P (SamplerPitch, SoundsAtTheExpectedFrequency)
{
    const PitchCase& c = GetParam();
    // One second of sine, which outlasts the measuring window.
    const SampleData data = sine (c.recordedHz, c.sampleRate, 1.0, Channels::Mono, c.root);
    SampleEngine e (c.track);
    e.prepare (c.engineRate, 512);
    e.setMacro (0, 1.0f); // long decay
    e.setMacro (2, c.m2);
    e.setMacro (1, 1.0f); // open filter
    e.setPitchOffset (c.offset);
    e.primary = &data;
    e.trigger (c.note, 0.8f, false, static_cast<int> (c.engineRate));

    // Stay clear of the onset and, on STAB, of the first echo repeat.
    const int from = static_cast<int> (0.02 * c.engineRate);
    // At 48000 the window runs from sample 960 to sample 14400.
    const int to = static_cast<int> (0.3 * c.engineRate);
    const Stereo out = render (e, to);
    const double f = zeroCrossingHz (out.left, c.engineRate, from, to);
    // Tolerance is 0.2% of the target, which is 0.88 Hz at 440 Hz.
    EXPECT_NEAR (f, c.expectedHz, c.expectedHz * 0.002) << c.what;
}

const double kF2 = hz (41), kC3 = hz (48), kA4 = 440.0;

// With a root, the BAS cases expect a shift of the note minus 41, clamped to -12..+19. Note 20 is
// 21 below and note 70 is 29 above, so they sound kF2/2 and 19 semitones up. The STAB cases expect
// a move to the nearest pitch class, with F# going down. The three rate cases expect the recorded
// pitch whatever the two rates, apart from the 12-semitone note shift in the last.
INSTANTIATE_TEST_SUITE_P (
    Rules, SamplerPitch,
    ::testing::Values (
        PitchCase { "BAS root F, note 48 plays C3", Bas, kF2, 5, 48, 0.5f, 0, 48000, 48000, hz (48) },
        PitchCase { "BAS root F, note 41 plays as recorded", Bas, kF2, 5, 41, 0.5f, 0, 48000, 48000, kF2 },
        PitchCase { "BAS root F, note 29 an octave down", Bas, kF2, 5, 29, 0.5f, 0, 48000, 48000, kF2 / 2 },
        PitchCase { "BAS root F, note 20 held at -12", Bas, kF2, 5, 20, 0.5f, 0, 48000, 48000, kF2 / 2 },
        PitchCase { "BAS root F, note 70 held at +19", Bas, kF2, 5, 70, 0.5f, 0, 48000, 48000,
                    kF2* std::pow (2.0, 19.0 / 12) },
        PitchCase { "BAS without root ignores the note", Bas, kF2, -1, 60, 0.0f, 0, 48000, 48000, kF2 },
        PitchCase { "STAB root C, G goes 5 down", Stab, kC3, 0, 55, 0.0f, 0, 48000, 48000,
                    kC3* std::pow (2.0, -5.0 / 12) },
        PitchCase { "STAB root C, F# goes 6 down", Stab, kC3, 0, 54, 0.0f, 0, 48000, 48000,
                    kC3* std::pow (2.0, -6.0 / 12) },
        PitchCase { "STAB root C, E goes 4 up", Stab, kC3, 0, 64, 0.0f, 0, 48000, 48000,
                    kC3* std::pow (2.0, 4.0 / 12) },
        PitchCase { "PERC root A, note 70 is 5 down", Perc, kA4, 9, 70, 0.5f, 0, 48000, 48000,
                    kA4* std::pow (2.0, -5.0 / 12) },
        PitchCase { "PERC no root, note 81, m2 0.5: 2 up", Perc, kA4, -1, 81, 0.5f, 0, 48000, 48000,
                    kA4* std::pow (2.0, 2.0 / 12) },
        PitchCase { "PERC no root, note 60, m2 1: 1 - 7/3", Perc, kA4, -1, 60, 1.0f, 0, 48000, 48000,
                    kA4* std::pow (2.0, (1.0 - 7.0 / 3.0) / 12) },
        PitchCase { "KICK tune +2 moves 1", Kick, 110.0, 5, 36, 1.0f, 0, 48000, 48000,
                    110.0 * std::pow (2.0, 1.0 / 12) },
        PitchCase { "HAT tune -2", Hat, kA4, -1, 42, 0.0f, 0, 48000, 48000, kA4* std::pow (2.0, -2.0 / 12) },
        PitchCase { "CLICK tune +1", Click, kA4, -1, 37, 0.75f, 0, 48000, 48000, kA4* std::pow (2.0, 1.0 / 12) },
        PitchCase { "transposition +12", Bas, kF2, 5, 41, 0.5f, 12.0f, 48000, 48000, 2 * kF2 },
        PitchCase { "transposition -7 on a drum", Click, kA4, -1, 37, 0.5f, -7.0f, 48000, 48000,
                    kA4* std::pow (2.0, -7.0 / 12) },
        PitchCase { "44.1 kHz sample at 48 kHz", Click, kA4, -1, 37, 0.5f, 0, 44100, 48000, kA4 },
        PitchCase { "48 kHz sample at 22.05 kHz", Perc, 300.0, -1, 75, 0.5f, 0, 48000, 22050, 300.0 },
        PitchCase { "22.05 kHz sample at 192 kHz", Bas, kF2, 5, 53, 0.5f, 0, 22050, 192000, 2 * kF2 }));

// ---------------------------------------------------------------------------
// Voices: stealing, choke, the hat's open sample, unplayable samples.

TEST (SamplerVoices, SeventhOverlappingNoteStealsTheOldest)
{
    // 48000 frames at 48 kHz is one second, so no voice ends during the test.
    const SampleData data = constantSample (0.3f, 48000);
    SampleEngine e (Click);
    e.prepare (48000.0, 512);
    e.primary = &data;
    std::vector<float> l (64), r (64);

    // After this loop voice k has been rendered kVoices - k times, for 10 samples each.
    for (int k = 0; k < SampleEngine::kVoices; ++k)
    {
        e.trigger (37, 0.8f, false, 0);
        e.render (l.data(), r.data(), 10);
    }
    for (int k = 0; k < SampleEngine::kVoices; ++k)
        ASSERT_TRUE (e.voices[k].active) << "voice " << k;
    // With the sample and engine both at 48 kHz a voice advances one frame per sample, so voice 0
    // has played 6 × 10 = 60 and voice 5 just 10.
    ASSERT_DOUBLE_EQ (e.voices[0].position, 60.0);
    ASSERT_DOUBLE_EQ (e.voices[5].position, 10.0);

    // The seventh note restarts voice 0, the first one started; the eighth
    // then takes voice 1, which has become the oldest.
    e.trigger (37, 0.8f, false, 0);
    EXPECT_EQ (e.voices[0].position, 0.0);
    // Voice 1 was started second and has played 5 × 10 = 50.
    EXPECT_DOUBLE_EQ (e.voices[1].position, 50.0);
    e.render (l.data(), r.data(), 5);
    e.trigger (37, 0.8f, false, 0);
    // Five more samples move voice 0 to 5 and voice 2 from 40 to 45 before the eighth note lands
    // on voice 1.
    EXPECT_DOUBLE_EQ (e.voices[0].position, 5.0);
    EXPECT_EQ (e.voices[1].position, 0.0);
    EXPECT_DOUBLE_EQ (e.voices[2].position, 45.0);
}

TEST (SamplerVoices, ChokeFadesOverAFewMillisecondsOnMonophonicTracksOnly)
{
    const SampleData data = constantSample (0.3f, 48000);
    // Which tracks expect the first voice to fade when a second note starts.
    struct Case
    {
        int track;
        bool chokes;
    };
    for (const Case c : { Case { Kick, true }, Case { Hat, true }, Case { Bas, true }, Case { Click, false },
                          Case { Perc, false }, Case { Stab, false } })
    {
        SampleEngine e (c.track);
        e.prepare (48000.0, 512);
        e.primary = &data;
        std::vector<float> l (512), r (512);
        e.trigger (40, 1.0f, false, 48000);
        e.render (l.data(), r.data(), 100);
        // The second note takes voice 1; on choking tracks voice 0 starts its fade here.
        e.trigger (40, 1.0f, false, 48000);

        // 3 ms at 48 kHz is 144 samples to -60 dB; the voice ends at -80 dB.
        e.render (l.data(), r.data(), 96);
        EXPECT_TRUE (e.voices[0].active) << "track " << c.track << ": a choke must fade, not cut";
        // If the fade is steady in dB, -80 dB comes at 144 × 80 / 60 = 192 samples, so 96 is too
        // early and 96 + 120 = 216 is past it.
        e.render (l.data(), r.data(), 120);
        EXPECT_EQ (e.voices[0].active, ! c.chokes) << "track " << c.track;
        // The new note must keep playing either way.
        EXPECT_TRUE (e.voices[1].active);
    }
}

TEST (SamplerVoices, HatNote46PlaysTheOpenSampleAndTheClosedOneChokesIt)
{
    // Distinct objects, so the voice's sample pointer shows which one a note picked.
    const SampleData closed = constantSample (0.2f, 4800);
    const SampleData open = sine (3000.0, 48000.0, 1.0);
    SampleEngine e (Hat);
    e.prepare (48000.0, 512);
    e.primary = &closed;

    // Without an open sample in the kit, note 46 plays the closed one.
    e.trigger (46, 1.0f, true, 0);
    EXPECT_EQ (e.voices[0].sample, &closed);

    // reset() clears the voices, so the next note lands in voice 0 again.
    e.reset();
    e.alternate = &open;
    e.trigger (46, 1.0f, true, 0);
    EXPECT_EQ (e.voices[0].sample, &open);
    std::vector<float> l (4800), r (4800);
    // Let the open hat ring for 10 ms before the closed note.
    e.render (l.data(), r.data(), 480);

    // A closed hat cuts the ringing open one within a few milliseconds.
    e.trigger (42, 1.0f, false, 0);
    EXPECT_EQ (e.voices[1].sample, &closed);
    e.render (l.data(), r.data(), 480);
    // 480 samples, 10 ms, is enough for the choke fade to end the open voice.
    EXPECT_FALSE (e.voices[0].active);

    // PERC takes its second sample for open steps; CLICK has no second sample.
    SampleEngine perc (Perc), click (Click);
    // Both get the same two samples and one open then one closed note, so only the track decides
    // which sample plays.
    for (SampleEngine* s : { &perc, &click })
    {
        s->prepare (48000.0, 512);
        s->primary = &closed;
        s->alternate = &open;
        s->trigger (75, 1.0f, true, 0);
        s->trigger (75, 1.0f, false, 0);
    }
    EXPECT_EQ (perc.voices[0].sample, &open);
    EXPECT_EQ (perc.voices[1].sample, &closed);
    EXPECT_EQ (click.voices[0].sample, &closed);
}

TEST (SamplerVoices, MissingOrTooShortSamplesNeverSound)
{
    const SampleData oneFrame = constantSample (0.9f, 1);
    const SampleData empty;
    const SampleData twoFrames = constantSample (0.9f, 2);
    // No sample, an empty one and a single frame each expect silence and no sounding voice right
    // after the trigger.
    for (const SampleData* data : { static_cast<const SampleData*> (nullptr), &empty, &oneFrame })
    {
        SampleEngine e (Click);
        e.prepare (48000.0, 512);
        e.primary = data;
        e.trigger (37, 1.0f, false, 0);
        EXPECT_FALSE (e.sounding());
        const Stereo out = render (e, 256);
        // Energy must be exactly zero, not just small.
        EXPECT_EQ (energy (out.left, 0, 256) + energy (out.right, 0, 256), 0.0);
    }
    // Two frames are enough to be heard.
    SampleEngine e (Click);
    e.prepare (48000.0, 512);
    e.primary = &twoFrames;
    e.trigger (37, 1.0f, false, 0);
    EXPECT_GT (energy (render (e, 64).left, 0, 64), 0.0);
}

// ---------------------------------------------------------------------------
// Channels and silence.

TEST (SamplerChannels, MonoPlaysOnBothSidesAndStereoKeepsItsSides)
{
    struct Case
    {
        Channels channels;
        float rightFactor; // expected right / left, exactly
    };
    for (const Case c : { Case { Channels::Mono, 1.0f }, Case { Channels::RightSilent, 0.0f },
                          Case { Channels::RightInverted, -1.0f } })
    {
        const SampleData data = sine (220.0, 48000.0, 0.2, c.channels);
        SampleEngine e (Perc);
        e.prepare (48000.0, 512);
        e.primary = &data;
        e.trigger (75, 1.0f, false, 0);
        const Stereo out = render (e, 4096);
        // Guards against the exact comparison below passing on silence.
        ASSERT_GT (energy (out.left, 0, 4096), 1.0);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (out.right[i], c.rightFactor * out.left[i]) << "sample " << i;
    }
}

TEST (SamplerSilence, NothingBeforeTheNoteAndNothingAfterItsEnd)
{
    const SampleData data = constantSample (0.5f, 1000);
    SampleEngine e (Click);
    e.prepare (48000.0, 512);
    e.setMacro (0, 1.0f);
    e.primary = &data;

    // Never triggered: the buffers are left exactly as they were.
    Stereo before = render (e, 1024, 512, 0.25f);
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE (before.left[i] == 0.25f && before.right[i] == 0.25f);

    e.trigger (37, 1.0f, false, 0);
    // In 64-sample blocks the 1000-frame sample ends at 999, inside the block from 960 to 1023, so
    // from 1024 on nothing may be written.
    Stereo out = render (e, 4096, 64, 0.25f);
    // The note must sound from its first sample.
    EXPECT_NE (out.left[0], 0.25f);
    // The sample is over well before 4096 samples.
    EXPECT_FALSE (e.sounding());
    // The sample ends after 999 samples; from the block after the one it
    // ended in, the buffers are untouched.
    for (int i = 1024; i < 4096; ++i)
        ASSERT_TRUE (out.left[i] == 0.25f && out.right[i] == 0.25f) << "sample " << i;
}

// ---------------------------------------------------------------------------
// The STAB sampler's ping-pong echo.

TEST (SamplerEcho, StabRepeatsLeftThenRightEveryDottedEighth)
{
    // 0.004 s at 48 kHz is a 192-frame burst, far shorter than any echo delay.
    const SampleData burst = sine (1000.0, 48000.0, 0.004);
    for (const double bpm : { 120.0, 97.0 })
    {
        SampleEngine e (Stab);
        e.prepare (48000.0, 512);
        e.setTempo (bpm);
        e.setMacro (2, 1.0f); // loudest echo
        e.primary = &burst;
        e.trigger (60, 1.0f, false, 48000);

        // Three quarters of a beat in samples: at 120 bpm 0.75 × 0.5 × 48000 = 18000, and at 97
        // bpm floor(22268.04) = 22268.
        const int d = static_cast<int> (std::floor (0.75f * static_cast<float> (60.0 / bpm) * 48000.0f));
        // Three repeats plus 1000 samples of margin.
        const Stereo out = render (e, 3 * d + 1000);
        EXPECT_FALSE (e.sounding()) << "the sample is long over when the echo plays";

        // Each window is the first 400 samples of a repeat.
        const double leftFirst = energy (out.left, d, d + 400);
        const double rightFirst = energy (out.right, d, d + 400);
        const double rightSecond = energy (out.right, 2 * d, 2 * d + 400);
        const double leftSecond = energy (out.left, 2 * d, 2 * d + 400);
        const double leftThird = energy (out.left, 3 * d, 3 * d + 400);
        EXPECT_GT (leftFirst, 0.01) << bpm;
        // The first repeat is left only: the right side must be under a millionth of it.
        EXPECT_LT (rightFirst, leftFirst * 1e-6) << bpm;
        // Repeats may get quieter, but each must keep more than 1% of the previous one.
        EXPECT_GT (rightSecond, leftFirst * 0.01) << bpm;
        EXPECT_LT (leftSecond, rightSecond * 1e-6) << bpm;
        EXPECT_GT (leftThird, rightSecond * 0.01) << bpm;
        // Nothing arrives early.
        EXPECT_LT (energy (out.left, 1000, d - 1), leftFirst * 1e-6) << bpm;
    }
}

TEST (SamplerEcho, UntriggeredStabRunsASilentEchoLine)
{
    SampleEngine e (Stab);
    e.prepare (48000.0, 512);
    // One 700-sample block; echoWrite advancing by 700 shows the echo line runs with no note.
    const Stereo out = render (e, 700, 700);
    EXPECT_EQ (e.echoWrite, 700);
    EXPECT_EQ (energy (out.left, 0, 700) + energy (out.right, 0, 700), 0.0);

    // The other tracks have no echo line at all.
    SampleEngine click (Click);
    click.prepare (48000.0, 512);
    EXPECT_TRUE (click.echoLeft.empty());
    // 2.5 s at 48 kHz plus 4 is 120004 entries.
    EXPECT_EQ (e.echoLeft.size(), static_cast<size_t> (2.5 * 48000) + 4);
}
