/*
 * Tests the rack that turns note events into a stereo mix. Each track's synthesis engine is a
 * Probe with exactly known output, so gain, routing, ducking, echo, crushing, wobble and lane
 * effects can be read back sample by sample. Harness acts as the block driver: it sets the
 * tempo-derived rack values, cuts events at absolute positions into sub-blocks, steps the Lanes
 * for each sub-block and then renders it. bus() undoes the soft clip and master gain, so most
 * checks are made on the mix before the clipper. The last tests drive a rack with its own engines
 * at extreme rates and tempos, checking for finite output, a bounded mix and no allocation inside
 * render.
 */
#include "conductor/lanes/Lanes.h"
#include "sound/rack/Rack.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Samples.h"
#include "tests/support/Signal.h"
#include "tests/support/Stereo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <set>
#include <vector>

using namespace brux;
using brux::test::AllocationCounter;
using brux::test::constantSample;
using brux::test::energy;
using brux::test::Stereo;

namespace
{
// A stand-in synthesis engine whose output is known exactly, so what the
// rack does to it can be read back from the rack's output.
struct Probe final : IEngine
{
    enum Mode
    {
        Hold,    // levelL/levelR from the first note on
        Impulse, // one sample of levelL/levelR per note
        Sine,    // levelL * sin(2 pi freq t) on both sides from the first note on
        Noise    // white noise of amplitude levelL on both sides
    };

    Mode mode = Hold;
    float levelL = 0.1f, levelR = 0.1f;
    double freq = 50.0, rate = 48000.0;
    bool on = false, pending = false;
    int triggers = 0, renderCalls = 0;
    // rendered counts every sample passed to render since prepare, whether the probe sounds or
    // not, so it is an absolute position; triggeredAt copies it at each trigger.
    long rendered = 0, triggeredAt = -1;
    // Holds the notes of the first 16 triggers, while triggers keeps counting past that.
    int notes[16] {};
    // Every probe starts from the same noise seed, so a noise run repeats exactly from one Harness
    // to the next.
    uint32_t rng = kNoiseSeed;

    const char* name() const override { return "PROBE"; }
    void prepare (double r, int) override
    {
        rate = r;
        rendered = 0;
    }
    void reset() override { on = pending = false; }
    void trigger (int note, float, bool, int) override
    {
        if (triggers < 16)
            notes[triggers] = note;
        ++triggers;
        on = pending = true;
        // rendered counts samples already produced, so this equals an event's offset only if the
        // rack renders up to the event before triggering; ANoteStartsSoundingOnItsOwnSample checks
        // this.
        triggeredAt = rendered;
    }
    void setMacro (int, float) override {}
    // Adds into l and r rather than overwriting them.
    void render (float* l, float* r, int n) override
    {
        ++renderCalls;
        for (int i = 0; i < n; ++i, ++rendered)
        {
            if (! on)
                continue;
            switch (mode)
            {
                case Hold:
                    l[i] += levelL;
                    r[i] += levelR;
                    break;
                case Impulse:
                    if (pending)
                    {
                        l[i] += levelL;
                        r[i] += levelR;
                    }
                    // Cleared on the first sample after a trigger, so Impulse gives exactly one
                    // nonzero sample per note.
                    pending = false;
                    break;
                case Sine:
                {
                    // The phase comes from the absolute sample count, so the sine runs on unbroken
                    // across blocks and notes.
                    const float v = levelL * static_cast<float> (std::sin (2.0 * M_PI * freq * rendered / rate));
                    l[i] += v;
                    r[i] += v;
                    break;
                }
                case Noise:
                {
                    const float v = levelL * nextNoise (rng);
                    l[i] += v;
                    r[i] += v;
                    break;
                }
            }
        }
    }
};

Event ev (int at, int track, int note = 60, float velocity = 1.0f, int length = 4000, bool open = false)
{
    Event e;
    e.offset = at; // absolute sample position until Harness::run cuts it into sub-blocks
    e.lane = track;
    e.note = note;
    e.velocity = velocity;
    e.open = open ? 1 : 0;
    e.length = length;
    return e;
}

LaneSettings lane (int target, int track, float depth, float decay = 1.0f)
{
    LaneSettings s;
    s.target = target;
    s.track = track;
    s.steps = 1; // every tick hits
    s.hits = 1;
    s.rate = 0; // 1/32
    s.depth = depth;
    s.decay = decay;
    return s;
}

// A rack driven the way the block driver drives it: lanes stepped per
// sub-block, then render, tempo values as the driver derives them.
struct Harness
{
    Probe* probe[kNumTracks] {}; // filled while `rack` is built, so declared first
    Rack rack;
    Lanes lanes;
    // One entry per lane, zero-initialised; tests fill only the lanes they use.
    LaneSettings laneSettings[kNumBanor] {};
    double rate, bpm, qn = 0.0;

    // Builds one Probe per track, records its raw pointer in out, and moves ownership into the
    // array passed to the rack's constructor.
    static std::array<std::unique_ptr<IEngine>, kNumTracks> probes (Probe* (&out)[kNumTracks])
    {
        std::array<std::unique_ptr<IEngine>, kNumTracks> engines;
        for (int t = 0; t < kNumTracks; ++t)
        {
            auto p = std::make_unique<Probe>();
            out[t] = p.get();
            engines[static_cast<size_t> (t)] = std::move (p);
        }
        return engines;
    }

    explicit Harness (double sampleRate = 48000.0, double tempo = 120.0)
        : rack (probes (probe)), rate (sampleRate), bpm (tempo)
    {
        rack.prepare (rate, &lanes);
        setTempo (tempo);
    }

    // The driver's tempo rule: tempo-derived values limited below 40 and above
    // 300 BPM, the pump falling by 60 dB in half a beat.
    void setTempo (double tempo)
    {
        bpm = tempo;
        // At 120 BPM the beat is 0.5 s and half a beat 0.25 s, or 12000 samples at 48 kHz.
        // pumpCoef = exp(-6.9 / 12000) raised to the 12000th power is e^-6.9, about 0.001, which
        // is 60 dB down.
        const double beat = tempo < 40.0 ? 1.5 : (tempo > 300.0 ? 0.2 : 60.0 / tempo);
        const double halfBeat = beat / 2.0;
        rack.secondsPerBeat = static_cast<float> (beat);
        // When half a beat is one sample or less, the coefficient is fixed at exp(-6.9) instead of
        // dividing by a tiny sample count.
        rack.pumpCoef = static_cast<float> (rate * halfBeat > 1.0 ? std::exp (-6.9 / (rate * halfBeat))
                                                                  : std::exp (-6.9));
        for (int t = 0; t < kNumTracks; ++t)
        {
            rack.synth[static_cast<size_t> (t)]->setTempo (tempo);
            rack.sampler[static_cast<size_t> (t)]->beatSeconds = static_cast<float> (beat);
        }
    }

    // Renders `total` samples; events carry absolute positions.
    Stereo run (int total, std::vector<Event> events = {}, int block = 512, const float* const* hostL = nullptr,
                const float* const* hostR = nullptr)
    {
        // A stable sort, so events at equal offsets reach the rack in the order they were given.
        std::stable_sort (events.begin(), events.end(),
                          [] (const Event& a, const Event& b) { return a.offset < b.offset; });
        Stereo out { std::vector<float> (static_cast<size_t> (total)),
                     std::vector<float> (static_cast<size_t> (total)) };
        std::vector<Event> sub;
        for (int p = 0; p < total; p += block)
        {
            // The last sub-block may be shorter than block; m is its real length.
            const int m = std::min (block, total - p);
            sub.clear();
            for (Event e : events)
                if (e.offset >= p && e.offset < p + m)
                {
                    e.offset -= p;
                    sub.push_back (e);
                }
            // The lanes are stepped for a sub-block before it is rendered. They start at the
            // quarter-note position qn of its first sample and advance by bpm / 60 / rate quarter
            // notes per sample.
            lanes.step (laneSettings, qn, bpm / 60.0 / rate, rate, m, true);
            rack.render (sub.data(), static_cast<int> (sub.size()), out.left.data() + p, out.right.data() + p, m, hostL,
                         hostR);
            // At 120 BPM and 48 kHz, a 512-sample sub-block advances qn by 512 x 2 / 48000, about
            // 0.0213.
            qn += m * bpm / 60.0 / rate;
        }
        return out;
    }

    // kick bus + ducked main bus, recovered from the soft-clipped output.
    double bus (float out) const { return std::atanh (double (out) / 0.9) / (double (rack.masterGain) * 1.2); }
};

// Ties keep the earliest index, and an empty range returns from.
int argmaxAbs (const std::vector<float>& x, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::fabs (x[i]) > std::fabs (x[best]))
            best = i;
    return best;
}

// Levels closer than 1e-6 count as one: x + (q - x) * 1 may land an ulp
// away from the quantised q.
int distinctValues (const std::vector<float>& x, int from, int to)
{
    // Rounding to millionths merges values that differ only by float rounding into one level.
    std::set<long> levels;
    for (int i = from; i < to; ++i)
        levels.insert (std::lround (double (x[i]) * 1e6));
    return static_cast<int> (levels.size());
}

struct Spectrum
{
    double centroid; // Hz, magnitude-weighted
    double lowShare; // share of the power below 300 Hz
};

// Spectrum summary of x[from, from + 2048), Hann-windowed so the block's
// edges do not leak power into the low bins.
Spectrum spectrum (const std::vector<float>& x, int from, double rate)
{
    // A direct O(N^2) DFT of 2048 points, which is enough for the few spectra each test takes.
    constexpr int N = 2048;
    std::vector<std::complex<double>> twiddle (N);
    std::vector<double> w (N);
    for (int k = 0; k < N; ++k)
    {
        twiddle[k] = std::polar (1.0, -2.0 * M_PI * k / N);
        w[k] = (0.5 - 0.5 * std::cos (2.0 * M_PI * k / N)) * x[from + k];
    }
    double weighted = 0.0, total = 0.0, low = 0.0, power = 0.0;
    // Uses bins 1..1023, leaving out DC and Nyquist. At 48 kHz each bin is 23.4 Hz wide, so bins 1
    // to 12 (up to about 281 Hz) count as low.
    for (int k = 1; k < N / 2; ++k)
    {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < N; ++i)
            sum += w[i] * twiddle[(static_cast<long> (k) * i) % N];
        const double mag = std::abs (sum);
        const double f = k * rate / N;
        weighted += mag * f;
        total += mag;
        power += mag * mag;
        if (f < 300.0)
            low += mag * mag;
    }
    return { weighted / total, low / power };
}

} // namespace

// ---------------------------------------------------------------------------
// Triggers and routing

TEST (RackTriggers, ANoteStartsSoundingOnItsOwnSample)
{
    // A constant 0.4 sample makes the sampler's first sample nonzero. The offsets include the
    // first and last samples of the first 512-sample block.
    const SampleData dc = constantSample (0.4f, 20000);
    for (const bool sampler : { false, true })
        for (const int k : { 0, 1, 37, 300, 511 })
        {
            Harness h;
            if (sampler)
                h.rack.assignSamples (Click, &dc, nullptr);
            // Every sample before k must be exactly zero, and sample k must already sound.
            const Stereo out = h.run (1024, { ev (k, Click) });
            for (int i = 0; i < k; ++i)
                ASSERT_EQ (out.left[i], 0.0f) << "k " << k << " sample " << i;
            EXPECT_NE (out.left[k], 0.0f) << "k " << k << (sampler ? " sampler" : " synth");
            if (! sampler)
                EXPECT_EQ (h.probe[Click]->triggeredAt, k);
        }
}

TEST (RackTriggers, LateEventsWaitAndSameOffsetEventsKeepTheirOrder)
{
    Harness h;
    std::vector<float> l (256), r (256);
    const Event late = ev (300, Click);
    // Offset 300 lies past this 256-sample block, so the event must not fire within it and nothing
    // sounds.
    h.rack.render (&late, 1, l.data(), r.data(), 256, nullptr, nullptr);
    EXPECT_EQ (h.probe[Click]->triggers, 0);
    EXPECT_EQ (energy (l, 0, 256), 0.0);

    Event pair[2] = { ev (40, Hat, 42), ev (40, Hat, 46) };
    pair[0].offset = pair[1].offset = 40;
    h.rack.render (pair, 2, l.data(), r.data(), 256, nullptr, nullptr);
    EXPECT_EQ (h.probe[Hat]->triggers, 2);
    EXPECT_EQ (h.probe[Hat]->notes[0], 42);
    EXPECT_EQ (h.probe[Hat]->notes[1], 46);
    // The probe had counted the 256 samples of the first block, so the shared offset 40 shows as
    // 296.
    EXPECT_EQ (h.probe[Hat]->triggeredAt, 256 + 40);

    // Blocks longer than 512 are cut to 512; nothing beyond is written.
    std::vector<float> big (1024, 7.0f), bigR (1024, 7.0f);
    // The buffers are filled with 7 first, so any sample render writes shows up; only the first
    // 512 may change.
    h.rack.render (nullptr, 0, big.data(), bigR.data(), 1024, nullptr, nullptr);
    EXPECT_NE (big[511], 7.0f);
    EXPECT_EQ (big[512], 7.0f);
}

TEST (RackTriggers, NotesGoToTheChosenEngineAndTailsSurviveASwitch)
{
    const SampleData dc = constantSample (0.3f, 48000);
    // Sampler note, then a synth note, then (optionally) an acid note.
    auto scenario = [&] (bool acidNote, int& synthTriggers)
    {
        Harness h;
        h.rack.assignSamples (Click, &dc, nullptr);
        h.rack.pumpAmount = 0.0f;
        h.run (512, { ev (0, Click) });
        // With a sample assigned, Click plays through the sampler and the probe never sees the
        // note.
        EXPECT_EQ (h.probe[Click]->triggers, 0);
        EXPECT_TRUE (h.rack.sampler[Click]->sounding());

        // Back to the synthesis engine while the sample rings: both are heard.
        h.rack.source[Click] = SourceSynth;
        const Stereo both = h.run (512, { ev (0, Click) });
        EXPECT_EQ (h.probe[Click]->triggers, 1);
        EXPECT_TRUE (h.rack.sampler[Click]->sounding());
        EXPECT_GT (h.bus (both.left[100]), 0.1 + 0.1); // probe 0.1 plus the sample's tail

        h.rack.source[Click] = SourceAcid;
        std::vector<Event> notes;
        if (acidNote)
            notes.push_back (ev (0, Click, 48));
        // 2048 samples with the acid voice chosen. The probe's trigger count must stay at the
        // single note it got while the synth was chosen.
        const Stereo out = h.run (2048, notes);
        synthTriggers = h.probe[Click]->triggers;
        return out.left;
    };
    int withAcid = 0, without = 0;
    const auto a = scenario (true, withAcid);
    const auto b = scenario (false, without);
    EXPECT_EQ (withAcid, 1) << "the synth gets no note while the acid voice is chosen";
    // The run with the acid note must carry clearly more energy than the run without it, showing
    // that the note reached the acid voice.
    EXPECT_GT (energy (a, 0, 2048), energy (b, 0, 2048) * 1.01 + 1e-3) << "the acid voice sounds";
}

TEST (RackTriggers, HostedTracksSkipTheirEnginesAndAddTheHostAudio)
{
    Harness h;
    h.rack.pumpAmount = 1.0f;
    h.rack.hosted[Click] = true;
    h.rack.hosted[Kick] = true;
    std::vector<float> hl (512, 0.2f), hr (512, -0.1f);
    const float* hostL[kNumTracks] {};
    const float* hostR[kNumTracks] {};
    hostL[Click] = hl.data();
    hostR[Click] = hr.data();
    // A hosted HAT without audio pointers adds nothing.
    h.rack.hosted[Hat] = true;
    hostL[Hat] = hl.data();

    // Click and Hat events at 10 and a Kick event at 300, all on hosted tracks.
    const Stereo out = h.run (512, { ev (10, Click), ev (10, Hat), ev (300, Kick) }, 512, hostL, hostR);
    for (const int t : { Kick, Hat, Click })
    {
        EXPECT_EQ (h.probe[t]->triggers, 0) << t;
        EXPECT_EQ (h.probe[t]->renderCalls, 0) << t;
    }
    // At sample 5 only Click's host audio is heard, 0.2 left and -0.1 right. Hat, lacking a right
    // pointer, adds nothing to either side.
    EXPECT_NEAR (h.bus (out.left[5]), 0.2, 1e-5);
    EXPECT_NEAR (h.bus (out.right[5]), -0.1, 1e-5);
    // The hosted kick still ducks the main bus.
    EXPECT_NEAR (h.bus (out.left[300]), 0.2 * 0.15, 1e-5);

    // No host audio arrays at all: nothing added, nothing breaks.
    const Stereo none = h.run (512, { ev (0, Click) });
    EXPECT_EQ (energy (none.left, 0, 512), 0.0);
}

TEST (RackSource, SamplerWithoutUsableSampleFallsBackToTheSynth)
{
    const SampleData good = constantSample (0.3f, 4800);
    const SampleData oneFrame = constantSample (0.3f, 1);
    const std::vector<Event> notes { ev (0, Perc, 75), ev (2000, Perc, 75) };

    // Reference: the real synthesis engine.
    Rack reference;
    // Rendered by hand in 512-sample blocks, without lanes, using the engines the rack builds for
    // itself.
    reference.prepare (48000.0);
    Stereo synth { std::vector<float> (4096), std::vector<float> (4096) };
    for (int p = 0; p < 4096; p += 512)
    {
        std::vector<Event> sub;
        for (Event e : notes)
            if (e.offset >= p && e.offset < p + 512)
                sub.push_back ((e.offset -= p, e));
        reference.render (sub.data(), static_cast<int> (sub.size()), synth.left.data() + p, synth.right.data() + p, 512,
                          nullptr, nullptr);
    }
    ASSERT_GT (energy (synth.left, 0, 4096), 0.1);

    for (const SampleData* first : { static_cast<const SampleData*> (nullptr), &oneFrame, &good })
    {
        Rack rack;
        rack.prepare (48000.0);
        // The second argument is the usable sample in every case; the first decides whether the
        // sampler is chosen.
        rack.assignSamples (Perc, first, &good);
        EXPECT_EQ (rack.source[Perc].load(), first == &good ? SourceSampler : SourceSynth);
        Stereo out { std::vector<float> (4096), std::vector<float> (4096) };
        for (int p = 0; p < 4096; p += 512)
        {
            std::vector<Event> sub;
            for (Event e : notes)
                if (e.offset >= p && e.offset < p + 512)
                    sub.push_back ((e.offset -= p, e));
            rack.render (sub.data(), static_cast<int> (sub.size()), out.left.data() + p, out.right.data() + p, 512,
                         nullptr, nullptr);
        }
        // A fallback must match the synth reference bit for bit, not merely sound alike.
        if (first == &good)
            EXPECT_NE (out.left, synth.left);
        else
            EXPECT_EQ (out.left, synth.left);
    }
}

// ---------------------------------------------------------------------------
// Mix

TEST (RackMix, TrackGainScalesEachTrackAndKeepsItsSides)
{
    // Two master gains check that bus() divides the master gain out exactly. The opposite signs on
    // left and right show that each side is scaled on its own.
    for (const float masterGain : { 0.5f, 1.2f })
        for (const int t : { Kick, Click, Stab })
            for (const float gain : { 0.0f, 0.5f, 1.0f, 1.5f })
            {
                Harness h;
                h.rack.masterGain = masterGain;
                h.rack.pumpAmount = 0.0f;
                // The other tracks get 0.3 but never sound, since only track t receives an event.
                for (int o = 0; o < kNumTracks; ++o)
                    h.rack.trackGain[o] = 0.3f;
                h.rack.trackGain[t] = gain;
                h.probe[t]->levelL = 0.1f;
                h.probe[t]->levelR = -0.04f;
                const Stereo out = h.run (512, { ev (0, t) });
                EXPECT_NEAR (h.bus (out.left[200]), gain * 0.1, 1e-5) << t << " " << gain;
                EXPECT_NEAR (h.bus (out.right[200]), gain * -0.04, 1e-5) << t << " " << gain;
            }
}

TEST (RackPump, KickDucksTheMainBusWhichRecoversInHalfABeat)
{
    for (const double bpm : { 120.0, 140.0 })
    {
        Harness h (48000.0, bpm);
        h.rack.pumpAmount = 1.0f;
        h.probe[Hat]->levelL = h.probe[Hat]->levelR = 0.1f;
        // The kick itself is silent, so only its ducking of Hat's 0.1 shows.
        h.probe[Kick]->levelL = h.probe[Kick]->levelR = 0.0f;
        const int kick = 300;
        // Half a beat in samples: 12000 at 120 BPM and 10285 at 140.
        const int halfBeat = static_cast<int> (30.0 / bpm * 48000.0);
        const Stereo out = h.run (kick + halfBeat + 600, { ev (0, Hat), ev (kick, Kick) });

        auto duck = [&] (int i) { return 1.0 - h.bus (out.left[i]) / 0.1; }; // 0.85 * envelope
        EXPECT_NEAR (duck (kick - 1), 0.0, 1e-5);
        EXPECT_NEAR (duck (kick), 0.85, 1e-5) << "main bus down to 0.15 on the kick's first sample";
        // 60 dB down after half a beat, 30 dB after a quarter.
        EXPECT_NEAR (duck (kick + halfBeat / 2) / 0.85, 0.031623, 0.031623 * 0.01) << bpm;
        // 30 dB down is 10^-1.5 = 0.031623, and 60 dB down is 0.001, each as a share of the full
        // 0.85 duck.
        EXPECT_NEAR (duck (kick + halfBeat) / 0.85, 0.001, 0.001 * 0.02) << bpm;
    }

    // The kick bus itself is never ducked.
    Harness h;
    h.rack.pumpAmount = 1.0f;
    h.probe[Kick]->levelL = h.probe[Kick]->levelR = 0.2f;
    const Stereo out = h.run (1024, { ev (100, Kick), ev (700, Kick) });
    // Two kicks; the second lands 600 samples after the first, and the kick's own level stays 0.2
    // at every sample checked.
    for (const int i : { 100, 101, 700, 900 })
        EXPECT_NEAR (h.bus (out.left[i]), 0.2, 1e-5);
}

// ---------------------------------------------------------------------------
// Echo

struct EchoCase
{
    double rate, bpm;
    float beats;
};

class RackEcho : public ::testing::TestWithParam<EchoCase>
{
};

TEST_P (RackEcho, RepeatsLeftAfterTheDelayThenRightAfterTwice)
{
    const EchoCase c = GetParam();
    Harness h (c.rate, c.bpm);
    h.rack.pumpAmount = 0.0f;
    h.rack.echoBeats = c.beats;
    h.rack.echoLevel = 1.0f;
    h.rack.trackSend[Click] = 1.0f;
    h.probe[Click]->mode = Probe::Impulse;
    h.probe[Click]->levelL = h.probe[Click]->levelR = 0.5f;

    // d is the delay in samples. The first case gives 0.25 x 0.5 s x 48000 = 6000. At 400 BPM the
    // beat is limited to 0.2 s, so the last case gives 1.5 x 0.2 x 22050 = 6615.
    const double d = c.beats * h.rack.secondsPerBeat * c.rate;
    const int D = static_cast<int> (d);
    const Stereo out = h.run (3 * D + 2000, { ev (0, Click) });

    // The search starts at sample 100, past the dry impulse on sample 0, and stops before the
    // second repeat.
    const int leftPeak = argmaxAbs (out.left, 100, 2 * D - D / 10);
    EXPECT_GE (leftPeak, D - 1);
    EXPECT_LE (leftPeak, d * 1.003 + 2);
    EXPECT_GT (std::fabs (out.left[leftPeak]), 0.1);

    // Nothing on the right before its first repeat at 2D.
    for (int i = 1; i < 2 * D - D / 50; ++i)
        ASSERT_EQ (out.right[i], 0.0f) << "sample " << i;
    // The right channel's first repeat comes near 2D, so the repeats alternate left, right, left.
    const int rightPeak = argmaxAbs (out.right, 2 * D - D / 50, 2 * D + D / 2);
    EXPECT_GE (rightPeak, 2 * D - 1);
    EXPECT_LE (rightPeak, 2 * d * 1.004 + 60);
    EXPECT_GT (std::fabs (out.right[rightPeak]), 0.01);

    // The left line is quiet until the third repeat.
    const double leftGap = energy (out.left, leftPeak + 400, 3 * D - D / 50);
    EXPECT_LT (leftGap, 1e-9);
    EXPECT_GT (energy (out.left, 3 * D - D / 50, 3 * D + 400), 1e-6);
}

// Rates from 22.05 to 96 kHz and delays of a quarter, three quarters, a third and one and a half
// beats; 400 BPM exercises the 0.2 s beat limit.
INSTANTIATE_TEST_SUITE_P (Times, RackEcho,
                          ::testing::Values (EchoCase { 48000.0, 120.0, 0.25f }, EchoCase { 44100.0, 97.0, 0.75f },
                                             EchoCase { 96000.0, 133.0, 1.0f / 3.0f },
                                             EchoCase { 22050.0, 400.0, 1.5f }));

TEST (RackEchoLimits, DelayStaysBetweenEightSamplesAndTheLineLength)
{
    struct Case
    {
        float beats;
        int expectedFrom, expectedTo;
    };
    // floor(3.2 x 48000) + 8 = 153608 samples.
    const int lineLength = static_cast<int> (std::floor (3.2f * 48000.0f)) + 8;
    // Zero beats must give the minimum delay of 8 samples. Twenty beats, 480000 samples at 120
    // BPM, must be held near the end of the line.
    for (const Case c : { Case { 0.0f, 8, 9 }, Case { 20.0f, lineLength - 8, lineLength - 1 } })
    {
        Harness h;
        h.rack.pumpAmount = 0.0f;
        h.rack.echoBeats = c.beats;
        h.rack.echoLevel = 1.0f;
        h.rack.trackSend[Click] = 1.0f;
        h.probe[Click]->mode = Probe::Impulse;
        const int total = c.expectedTo + 100;
        // Start the send late so the echo's wow is well away from zero.
        const int at = c.beats > 1.0f ? 0 : 20000;
        const Stereo out = h.run (at + total, { ev (at, Click) });
        // The search starts one sample after the impulse, so the dry hit is never taken as the
        // peak.
        const int peak = argmaxAbs (out.left, at + 1, at + total);
        EXPECT_GE (peak - at, c.expectedFrom) << c.beats;
        EXPECT_LE (peak - at, c.expectedTo) << c.beats;
    }
}

TEST (RackEchoLimits, FullFeedbackStaysBoundedAndDiesAway)
{
    Harness h;
    h.rack.echoFeedback = 0.92f;
    h.rack.echoTone = 1.0f;
    h.rack.echoLevel = 1.0f;
    h.rack.echoBeats = 0.25f;
    std::vector<Event> events;
    for (int t = 0; t < kNumTracks; ++t)
    {
        h.rack.trackSend[t] = 1.0f;
        h.rack.trackGain[t] = 1.5f;
        h.probe[t]->mode = Probe::Impulse;
        h.probe[t]->levelL = 0.8f;
        h.probe[t]->levelR = -0.6f;
        // Each track fires every 997 samples for one second, offset by 13 samples per track so
        // that tracks do not hit together.
        for (int p = 0; p < 48000; p += 997)
            events.push_back (ev (p + 13 * t, t));
    }
    // Six seconds: one second with hits, then five in which only the echo's feedback can sound.
    const Stereo out = h.run (6 * 48000, events);
    // Each impulse reaches the mix at 0.8 x 1.5; the echo's lines saturate,
    // so its return adds at most 1 at level 1. A line that ran away would
    // show here long before the output stage's clipper hid it.
    const Rack::OutputStats stats = h.rack.outputStats();
    EXPECT_EQ (stats.nonFinite, 0);
    EXPECT_LE (stats.peakIn, 1.2f + 1.0f);
    // At every position the two delay lines together stay within 2.
    for (size_t i = 0; i < h.rack.echoA.size(); ++i)
        ASSERT_LE (std::fabs (h.rack.echoA[i]) + std::fabs (h.rack.echoB[i]), 2.0f);

    const double justAfter = energy (out.left, 48000, 96000) + energy (out.right, 48000, 96000);
    const double late = energy (out.left, 5 * 48000, 6 * 48000) + energy (out.right, 5 * 48000, 6 * 48000);
    EXPECT_GT (justAfter, 1.0);
    // The last second must hold less than 1% of the energy of the second right after the hits.
    EXPECT_LT (late, justAfter * 0.01);
}

// ---------------------------------------------------------------------------
// Master crusher

TEST (RackCrush, CrusherHoldsAndQuantisesTheMainBusButNotTheKick)
{
    // Three cases: Hat uncrushed, Hat fully crushed, and Kick fully crushed. The Kick case must
    // come through untouched, because the crusher acts only on the main bus.
    struct Case
    {
        int track;
        float crush;
        bool crushed;
    };
    for (const Case c : { Case { Hat, 0.0f, false }, Case { Hat, 1.0f, true }, Case { Kick, 1.0f, false } })
    {
        Harness h;
        h.rack.crushAmount = c.crush;
        h.probe[c.track]->mode = Probe::Sine;
        h.probe[c.track]->levelL = 0.4f;
        h.probe[c.track]->freq = 47.3; // no two samples of a period mirror each other exactly
        const Stereo out = h.run (4096, { ev (0, c.track) });
        const int distinct = distinctValues (out.left, 0, 4096);
        if (! c.crushed)
        {
            EXPECT_GT (distinct, 2000) << c.track;
            continue;
        }
        // Four bits over +-0.4: at most 13 levels, each held for 17 samples.
        EXPECT_LE (distinct, 13);
        // Lengths of runs of equal consecutive samples. The final run is never pushed, and the
        // first is skipped below because it begins at the buffer's edge.
        std::vector<int> runs;
        int run = 1;
        for (int i = 1; i < 4096; ++i)
        {
            if (std::fabs (out.left[i] - out.left[i - 1]) < 1e-6f)
                ++run;
            else
            {
                runs.push_back (run);
                run = 1;
            }
        }
        ASSERT_GT (runs.size(), 20u);
        EXPECT_GE (*std::min_element (runs.begin() + 1, runs.end()), 17);
    }
}

TEST (RackSkew, WobbleDelaysTheMainBusFullyWetWithinItsRange)
{
    for (const float skew : { 0.25f, 1.0f })
    {
        Harness h;
        h.rack.skewAmount = skew;
        h.probe[Hat]->mode = Probe::Impulse;
        h.probe[Hat]->levelL = h.probe[Hat]->levelR = 0.5f;
        h.probe[Kick]->mode = Probe::Impulse;
        h.probe[Kick]->levelL = h.probe[Kick]->levelR = 0.5f;
        h.rack.pumpAmount = 0.0f;
        // Hits spread over the wobble's slow cycle (0.55 Hz).
        std::vector<Event> events;
        // Eleven Hat hits, 9000 samples apart, from sample 1000 to 91000.
        for (int at = 1000; at < 96000; at += 9000)
            events.push_back (ev (at, Hat));
        events.push_back (ev (500, Kick));
        const Stereo out = h.run (96000, events);

        EXPECT_NEAR (h.bus (out.left[500]), 0.5, 1e-5) << "the kick bus is not delayed";
        // The wet delay runs from 1.5 ms (72 samples at 48 kHz) up to 1.5 ms plus 9 ms times skew,
        // with two samples of slack.
        const int shortest = static_cast<int> (0.0015 * 48000.0);
        const int longest = static_cast<int> ((0.0015 + 0.009 * skew) * 48000.0) + 2;
        for (int at = 1000; at < 96000; at += 9000)
        {
            // Exactly zero on the hit's own sample, because the main bus is heard only through the
            // delay.
            EXPECT_EQ (out.left[at], 0.0f) << "no dry signal";
            const int peak = argmaxAbs (out.left, at, at + 700);
            EXPECT_GE (peak - at, shortest) << skew;
            EXPECT_LE (peak - at, longest) << skew;
            EXPECT_GT (std::fabs (out.left[peak]), 0.1);
        }
    }
}

// ---------------------------------------------------------------------------
// Lane effects

TEST (RackLanes, FilterLaneDarkensOrThinsOnlyItsTrack)
{
    struct Case
    {
        int laneTrack;
        float depth;
    };
    std::vector<Spectrum> spectra;
    for (const Case c :
         { Case { -1, 0.0f }, Case { Hat, 1.0f }, Case { Hat, -1.0f }, Case { Perc, 1.0f }, Case { kAllTracks, 1.0f } })
    {
        Harness h;
        h.probe[Hat]->mode = Probe::Noise;
        h.probe[Hat]->levelL = 0.3f;
        // laneTrack -1 means no lane at all, which gives the plain reference spectrum.
        if (c.laneTrack >= 0)
            h.laneSettings[2] = lane (BanaFilter, c.laneTrack, c.depth);
        const Stereo out = h.run (4096, { ev (0, Hat) });
        std::vector<float> mainBus (4096);
        // Measured on the bus before the clipper, so the clipper's distortion does not shift the
        // spectrum.
        for (int i = 0; i < 4096; ++i)
            mainBus[i] = static_cast<float> (h.bus (out.left[i]));
        spectra.push_back (spectrum (mainBus, 1024, 48000.0));
    }
    const Spectrum plain = spectra[0];
    EXPECT_GT (plain.centroid, 9000.0);
    EXPECT_LT (spectra[1].centroid, 0.3 * plain.centroid) << "low-pass";
    EXPECT_GT (spectra[1].lowShare, 5.0 * plain.lowShare) << "low-pass";
    EXPECT_LT (spectra[2].lowShare, 0.1 * plain.lowShare) << "high-pass";
    EXPECT_GT (spectra[2].centroid, plain.centroid) << "high-pass";
    // A lane on Perc must leave Hat's spectrum identical to the plain one, and a lane on all
    // tracks must match the Hat-only lane exactly.
    EXPECT_DOUBLE_EQ (spectra[3].centroid, plain.centroid) << "a lane on another track";
    EXPECT_DOUBLE_EQ (spectra[4].centroid, spectra[1].centroid) << "a lane on all tracks";
}

TEST (RackLanes, HackaGatesAndKrossCrushesWithSignalsBeyondOneActingAsOne)
{
    struct Run
    {
        Stereo out;
        std::vector<float> signal;
    };
    // Plays a 97 Hz sine on Click with one lane per given depth, all aimed at one target, and
    // records the combined lane signal for Click at each sample.
    auto play = [] (int target, std::vector<float> depths)
    {
        Harness h;
        h.probe[Click]->mode = Probe::Sine;
        h.probe[Click]->freq = 97.0;
        h.probe[Click]->levelL = 0.4f;
        for (size_t j = 0; j < depths.size(); ++j)
            h.laneSettings[j] = lane (target, Click, depths[j]);
        Run r;
        r.out = h.run (512, { ev (0, Click) });
        for (int i = 0; i < 512; ++i)
            r.signal.push_back (h.lanes.signal (Click, target, i));
        return r;
    };
    auto sineAt = [] (int i) { return 0.4 * std::sin (2.0 * M_PI * 97.0 * i / 48000.0); };

    // Hacka: 1 - |v| as a gain, silence beyond 1.
    const Run half = play (BanaHacka, { 0.5f });
    // A fresh harness gives bus() the same default master gain that the runs used.
    Harness ref;
    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR (ref.bus (half.out.left[i]), sineAt (i) * (1.0 - std::fabs (half.signal[i])), 1e-5) << i;
    // Depths 0.8 and 0.7 combine to more than 1 on every sample, and the track falls fully silent.
    const Run mute = play (BanaHacka, { 0.8f, 0.7f });
    ASSERT_GT (*std::min_element (mute.signal.begin(), mute.signal.end()), 1.0f);
    EXPECT_EQ (energy (mute.out.left, 0, 512), 0.0);

    // Kross: two lanes at full depth crush exactly as three do (3 bits, held
    // for 25 samples); a light lane leaves far finer steps.
    const Run two = play (BanaKross, { 1.0f, 1.0f });
    // Two positive lanes and three negative ones both go beyond 1, so both crush at the strongest
    // setting and must give identical output.
    const Run three = play (BanaKross, { -1.0f, -1.0f, -1.0f });
    const Run light = play (BanaKross, { 0.15f });
    ASSERT_GT (*std::min_element (two.signal.begin(), two.signal.end()), 1.0f);
    EXPECT_EQ (two.out.left, three.out.left);
    // At most 7 distinct output values over the 512 samples.
    EXPECT_LE (distinctValues (two.out.left, 0, 512), 7);
    EXPECT_GT (distinctValues (light.out.left, 0, 512), 60);
    // Below 0.01 the lane leaves the track alone.
    const Run off = play (BanaKross, { 0.005f });
    // The reference is a run whose only lane is BanaAv at depth zero.
    const Run none = play (BanaAv, { 0.0f });
    EXPECT_EQ (off.out.left, none.out.left);
}

TEST (RackLanes, EkoKastSendsATrackToTheEchoWithoutASend)
{
    struct Case
    {
        const char* what;
        float send;
        int laneTrack; // -1 no lane
        float depth;
    };
    auto echoReturn = [] (const Case& c)
    {
        Harness h;
        h.rack.echoBeats = 0.25f; // 6000 samples at 120 BPM and 48 kHz
        h.rack.echoLevel = 1.0f;
        h.rack.pumpAmount = 0.0f;
        h.rack.trackSend[Click] = c.send;
        h.probe[Click]->mode = Probe::Impulse;
        h.probe[Click]->levelL = h.probe[Click]->levelR = 0.3f;
        if (c.laneTrack >= 0)
            h.laneSettings[5] = lane (BanaEkoKast, c.laneTrack, c.depth);
        const Stereo out = h.run (6200, { ev (0, Click) });
        // Samples 5990 to 6099 bracket the first left repeat at 6000.
        std::vector<float> ret (out.left.begin() + 5990, out.left.begin() + 6100);
        return ret;
    };
    const std::vector<float> silent (110, 0.0f);
    EXPECT_EQ (echoReturn ({ "no send", 0.0f, -1, 0.0f }), silent);
    // A send of 0.0001 must still give exact silence.
    EXPECT_EQ (echoReturn ({ "send at threshold", 0.0001f, -1, 0.0f }), silent);
    EXPECT_EQ (echoReturn ({ "lane on another track", 0.0f, Hat, 1.0f }), silent);

    const auto fromSend = echoReturn ({ "send 1", 1.0f, -1, 0.0f });
    EXPECT_GT (energy (fromSend, 0, 110), 1e-3);
    // The lane's envelope is 1 at its hit on sample 0, so a full-depth lane
    // sends like a send of 1, and either sign counts.
    EXPECT_EQ (echoReturn ({ "lane", 0.0f, Click, 1.0f }), fromSend);
    EXPECT_EQ (echoReturn ({ "negative lane", 0.0f, kAllTracks, -1.0f }), fromSend);
    // Send plus lane is capped at 1.5.
    const auto capped = echoReturn ({ "send 1.5", 1.5f, -1, 0.0f });
    // Energy grows with the square of the send, so a send of 1.5 gives about 2.25 times the energy
    // of a send of 1, comfortably more than 1.5 times.
    EXPECT_GT (energy (capped, 0, 110), energy (fromSend, 0, 110) * 1.5);
    // A send of 1 plus a full lane would come to 2, and the cap must make it equal to the send-1.5
    // result exactly.
    EXPECT_EQ (echoReturn ({ "send and lane", 1.0f, Click, 1.0f }), capped);
}

// ---------------------------------------------------------------------------
// Silence, preparation and the extremes

TEST (RackSilence, NothingSoundingGivesExactZeros)
{
    Rack rack;
    Lanes lanes;
    rack.prepare (48000.0, &lanes);
    // The default lanes 1-4 run but have nothing to act on.
    LaneSettings defaults[kNumBanor] {};
    defaults[0] = { BanaEkoKast, Stab, 8, 3, 2, 1, 0.8f, 0.35f };
    defaults[1] = { BanaFilter, Hat, 16, 5, 0, 1, 0.6f, 0.25f };
    defaults[2] = { BanaStutter, Perc, 13, 2, 0, 1, 0.5f, 0.2f };
    defaults[3] = { BanaM1, Bas, 7, 3, 0, 2, 0.4f, 0.5f };
    // The buffers start at 1, so only an explicit write of zero passes.
    std::vector<float> l (512, 1.0f), r (512, 1.0f);
    double qn = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        // 40 blocks, 20480 samples at 126 BPM, with the lanes stepped before each render as the
        // driver does.
        lanes.step (defaults, qn, 126.0 / 60.0 / 48000.0, 48000.0, 512, true);
        rack.render (nullptr, 0, l.data(), r.data(), 512, nullptr, nullptr);
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (l[i] == 0.0f && r[i] == 0.0f) << "block " << b << " sample " << i;
        qn += 512 * 126.0 / 60.0 / 48000.0;
    }
}

TEST (RackSilence, AnUnpreparedRackWritesNothing)
{
    Rack rack;
    std::vector<float> l (512, 0.5f), r (512, 0.5f);
    const Event e = ev (0, Kick);
    // prepare was never called, so render must leave both buffers at 0.5, not even clearing them.
    rack.render (&e, 1, l.data(), r.data(), 512, nullptr, nullptr);
    EXPECT_EQ (l, std::vector<float> (512, 0.5f));
    EXPECT_EQ (r, std::vector<float> (512, 0.5f));
}

namespace
{
// Effect hook: counts calls per track in the int array passed as context, doubles the left side
// and silences the right.
void hookGain (void* context, int track, float* left, float* right, int n)
{
    auto* seen = static_cast<int*> (context);
    seen[track] += 1;
    for (int i = 0; i < n; ++i)
    {
        left[i] *= 2.0f;
        right[i] = 0.0f;
    }
}
} // namespace

TEST (RackMix, EffectHookSeesEveryTrackAndMayChangeIt)
{
    Harness h;
    h.rack.pumpAmount = 0.0f;
    int seen[kNumTracks] {};
    h.rack.fxHook = hookGain;
    h.rack.fxContext = seen;
    h.probe[Perc]->levelL = h.probe[Perc]->levelR = 0.1f;
    const Stereo out = h.run (512, { ev (0, Perc) });
    // One 512-sample block means one hook call per track, silent tracks included.
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_EQ (seen[t], 1);
    // Perc's 0.1 is doubled by the hook to 0.2, and the right side stays exactly zero through the
    // rest of the mix.
    EXPECT_NEAR (h.bus (out.left[10]), 0.2, 1e-5);
    EXPECT_EQ (out.right[10], 0.0f);
}

struct ExtremeCase
{
    double rate, bpm;
    float depth, macro;
};

class RackExtremes : public ::testing::TestWithParam<ExtremeCase>
{
};

// The largest mix reaching the output stage over these cases was 5.2 (96 kHz,
// 126 BPM, lanes at full depth: the resonant lane filters and the echo on
// top of six tracks at gain 1.5). The clipper is long saturated there, so only
// this figure can show a stage that gains too much or a loop that runs away;
// 8 leaves room for the engines' own spread.
constexpr float kMixBound = 8.0f;

TEST_P (RackExtremes, MixStaysFiniteAndWithinReachOfTheClipper)
{
    const ExtremeCase c = GetParam();
    // A 20000-frame sine at 44.1 kHz with every seventh frame louder, ending on a zero frame,
    // passed as both samples of every track.
    const SampleData sample = []
    {
        SampleData s;
        s.sampleRate = 44100.0;
        s.rootPitchClass = 5;
        for (int i = 0; i < 20000; ++i)
            s.left.push_back (static_cast<float> (std::sin (i * 0.05) * (i % 7 == 0 ? 1.0 : 0.8)));
        s.left.push_back (0.0f);
        return s;
    }();

    Rack rack;
    Lanes lanes;
    rack.prepare (c.rate, &lanes);
    const double beat = c.bpm < 40.0 ? 1.5 : (c.bpm > 300.0 ? 0.2 : 60.0 / c.bpm);
    rack.secondsPerBeat = static_cast<float> (beat);
    // The same tempo rule as Harness::setTempo, without its guard for a half beat of one sample or
    // less.
    rack.pumpCoef = static_cast<float> (std::exp (-6.9 / (c.rate * beat / 2.0)));
    rack.crushAmount = 1.0f;
    rack.skewAmount = 1.0f;
    rack.echoFeedback = 0.92f;
    rack.echoLevel = 1.0f;
    rack.echoTone = c.macro;
    rack.echoBeats = 0.25f;
    rack.pumpAmount = 1.0f;
    rack.masterGain = 1.2f;
    for (int t = 0; t < kNumTracks; ++t)
    {
        rack.trackGain[t] = 1.5f;
        rack.trackSend[t] = 1.0f;
        rack.synth[static_cast<size_t> (t)]->setTempo (c.bpm);
        rack.sampler[static_cast<size_t> (t)]->beatSeconds = static_cast<float> (beat);
        rack.assignSamples (t, &sample, &sample);
        // Tracks take sources 0, 1 and 2 in turn.
        rack.source[t] = t % 3; // synth, sampler and acid tracks
        for (int k = 0; k < 4; ++k)
        {
            rack.synth[static_cast<size_t> (t)]->setMacro (k, c.macro);
            rack.sampler[static_cast<size_t> (t)]->setMacro (k, c.macro);
            rack.acid[static_cast<size_t> (t)]->setMacro (k, c.macro);
        }
        // Pitch offsets of plus or minus 24 follow the sign of depth.
        rack.sampler[static_cast<size_t> (t)]->setPitchOffset (24.0f * c.depth);
        rack.acid[static_cast<size_t> (t)]->setPitchOffset (24.0f * c.depth);
    }
    // Every lane on, the rack's four targets twice, all tracks, full depth.
    LaneSettings settings[kNumBanor];
    const int targets[kNumBanor] { BanaFilter, BanaEkoKast, BanaKross, BanaHacka,
                                   BanaFilter, BanaEkoKast, BanaKross, BanaHacka };
    // The first four lanes act on all tracks and each later lane on track j mod kNumTracks; decay
    // rises by 0.1 per lane, starting from 0.
    for (int j = 0; j < kNumBanor; ++j)
        settings[j] = lane (targets[j], j < 4 ? kAllTracks : j % kNumTracks, c.depth, 0.1f * j);

    // One and a half seconds at the case's rate.
    const int total = static_cast<int> (c.rate * 1.5);
    // A sixteenth note in samples, at least 1: 0.375 s x 48000 = 18000 at 20 BPM, or 0.05 s x
    // 192000 = 9600 at 400 BPM.
    const int sixteenth = std::max (1, static_cast<int> (beat / 4.0 * c.rate));
    std::vector<float> l (512), r (512);
    std::vector<Event> sub;
    double qn = 0.0;
    float peak = 0.0f;
    size_t allocations = 0;
    for (int p = 0; p < total; p += 512)
    {
        sub.clear();
        // Starts at the first sixteenth boundary at or after p. With a sixteenth of 18000 and p =
        // 512, (512 + 17999) / 18000 x 18000 = 18000 lies past the block, so it gets no events.
        for (int s = (p + sixteenth - 1) / sixteenth * sixteenth; s < p + 512; s += sixteenth)
            for (int t = 0; t < kNumTracks; ++t)
                sub.push_back (ev (s - p, t, 30 + 13 * t + (s / sixteenth) % 24, 1.0f, sixteenth, (s / sixteenth) % 2));
        lanes.step (settings, qn, c.bpm / 60.0 / c.rate, c.rate, 512, true);
        // Only the render call is counted, so the test's own vectors do not add to the count.
        allocations += AllocationCounter::count (
            [&]
            { rack.render (sub.data(), static_cast<int> (sub.size()), l.data(), r.data(), 512, nullptr, nullptr); });
        // Checked after every block, so a non-finite sample is caught in the block where it first
        // appears.
        ASSERT_EQ (rack.outputStats().nonFinite, 0) << "block at " << p;
        for (int i = 0; i < 512; ++i)
            peak = std::max ({ peak, std::fabs (l[i]), std::fabs (r[i]) });
        qn += 512 * c.bpm / 60.0 / c.rate;
    }
    EXPECT_LE (rack.outputStats().peakIn, kMixBound);
    EXPECT_GT (peak, 0.05f) << "the extremes must actually sound";
    // Skipped where the counter cannot count allocations.
    if (AllocationCounter::countingWorks())
        EXPECT_EQ (allocations, 0u) << "render runs on the audio thread";
}

// Rates from 22.05 to 192 kHz. 20 and 400 BPM fall outside the tempo limits at both ends, and 126
// BPM is the case the mix-bound note refers to; depth is plus or minus 1 and macro is 0 or 1.
INSTANTIATE_TEST_SUITE_P (
    Settings, RackExtremes,
    ::testing::Values (ExtremeCase { 22050.0, 20.0, 1.0f, 1.0f }, ExtremeCase { 22050.0, 400.0, -1.0f, 0.0f },
                       ExtremeCase { 44100.0, 400.0, 1.0f, 0.0f }, ExtremeCase { 48000.0, 20.0, -1.0f, 1.0f },
                       ExtremeCase { 96000.0, 126.0, 1.0f, 1.0f }, ExtremeCase { 192000.0, 400.0, -1.0f, 1.0f },
                       ExtremeCase { 192000.0, 20.0, 1.0f, 0.0f }));
