/*
 * Builds each track's three engines and runs one render pass. The pass clears the track buffers,
 * plays note events with sample-accurate starts, adds hosted audio, applies the lane effects and
 * the effect hook, then runs the mix, crusher, wobble, echo and output stages. prepare() must run
 * first: until it does, prepared() is false because kickLeft is empty, and render() returns
 * without writing. source[t] picks which engine of track t is triggered, but all three engines
 * render, so a tail keeps sounding. assignSamples stores source[t], and playTracks reads it at
 * each note.
 */
#include "sound/rack/Rack.h"

#include "conductor/lanes/Lanes.h"
#include "sound/engines/BassEngine.h"
#include "sound/engines/ClickEngine.h"
#include "sound/engines/HatEngine.h"
#include "sound/engines/KickEngine.h"
#include "sound/engines/PercEngine.h"
#include "sound/engines/StabEngine.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
// Array order is track order: element t becomes synth[t].
std::array<std::unique_ptr<IEngine>, kNumTracks> standardSynths()
{
    return { std::make_unique<KickEngine>(), std::make_unique<HatEngine>(),  std::make_unique<ClickEngine>(),
             std::make_unique<PercEngine>(), std::make_unique<BassEngine>(), std::make_unique<StabEngine>() };
}
} // namespace

Rack::Rack() : Rack (standardSynths())
{
}

Rack::Rack (std::array<std::unique_ptr<IEngine>, kNumTracks> synthEngines) : synth (std::move (synthEngines))
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        // Each sampler is told the index of the track it belongs to.
        sampler[static_cast<size_t> (t)] = std::make_unique<SampleEngine> (t);
        acid[static_cast<size_t> (t)] = std::make_unique<AcidEngine>();
        // Every track starts on the synthesis engine until assignSamples finds a playable first
        // sample.
        source[t].store (SourceSynth);
    }
}

Rack::~Rack() = default;

// Any src other than sampler or acid falls through to the synthesis engine. t is not
// range-checked, so callers must pass 0..kNumTracks-1.
IEngine& Rack::engineFor (int t, int src) noexcept
{
    const auto i = static_cast<size_t> (t);
    if (src == SourceSampler)
        return *sampler[i];
    if (src == SourceAcid)
        return *acid[i];
    return *synth[i];
}

void Rack::prepare (double rate, const Lanes* laneBlock, FxHook hook, void* hookContext)
{
    // The negated test also catches a NaN rate, which also becomes 44100.
    if (! (rate > 0.0))
        rate = 44100.0;
    sampleRate = rate;
    // render() cuts n to maxBlock, so it never runs past buffers sized kMaxBlock.
    maxBlock = kMaxBlock;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = static_cast<size_t> (t);
        synth[i]->prepare (rate, kMaxBlock);
        sampler[i]->prepare (rate, kMaxBlock);
        acid[i]->prepare (rate, kMaxBlock);
    }

    const auto block = static_cast<size_t> (kMaxBlock);
    for (int t = 0; t < kNumTracks; ++t)
    {
        trackLeft[t].assign (block, 0.0f);
        trackRight[t].assign (block, 0.0f);
    }
    kickLeft.assign (block, 0.0f);
    kickRight.assign (block, 0.0f);
    mainLeft.assign (block, 0.0f);
    mainRight.assign (block, 0.0f);
    echoIn.assign (block, 0.0f);
    pumpBuffer.assign (block, 0.0f);
    laneSignal.assign (block, 0.0f);

    // The wobble line holds 50 ms plus 8 spare samples. For example, 48000 Hz gives 2400 + 8 =
    // 2408 samples.
    const auto skewLength = static_cast<size_t> (std::floor (0.05 * rate)) + 8;
    skewLeft.assign (skewLength, 0.0f);
    skewRight.assign (skewLength, 0.0f);

    sampleRateF = static_cast<float> (rate);
    // The echo line holds 3.2 s plus 8 samples, about 141128 at 44100 Hz. echo() caps the delay 8
    // samples below this length.
    const auto echoLength = static_cast<size_t> (std::floor (3.2f * sampleRateF)) + 8;
    echoA.assign (echoLength, 0.0f);
    echoB.assign (echoLength, 0.0f);

    echoWrite = 0;
    echoHighA.clear();
    echoHighB.clear();
    echoLowA.clear();
    echoLowB.clear();
    for (int t = 0; t < kNumTracks; ++t)
    {
        laneFilterLeft[t].clear();
        laneFilterRight[t].clear();
        laneCrush[t] = CrushState {};
    }
    crushHoldLeft = 0.0f;
    crushHoldRight = 0.0f;
    crushCounter = 0.0f;
    skewWrite = 0;
    pumpEnv = 0.0f;
    // Engines are reset after their own prepare, so no voice carries state from the previous rate.
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = static_cast<size_t> (t);
        synth[i]->reset();
        sampler[i]->reset();
        acid[i]->reset();
    }

    // lanes may be null; render() then skips the lane effects.
    lanes = laneBlock;
    fxHook = hook;
    fxContext = hookContext;
}

void Rack::applySettings (const RackSettings& s) noexcept
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        trackGain[t] = s.trackGain[t];
        trackSend[t] = s.trackSend[t];
    }
    pumpAmount = s.pumpAmount;
    masterGain = s.masterGain;
    crushAmount = s.crushAmount;
    skewAmount = s.skewAmount;
    echoBeats = s.echoBeats;
    echoFeedback = s.echoFeedback;
    echoTone = s.echoTone;
    echoLevel = s.echoLevel;
}

void Rack::assignSamples (int t, const SampleData* first, const SampleData* second) noexcept
{
    if (t < 0 || t >= kNumTracks)
        return;
    SampleEngine& s = *sampler[static_cast<size_t> (t)];
    s.primary.store (first);
    s.alternate.store (second);
    // A first sample with fewer than two frames is still stored, but the track stays on synthesis.
    const bool playable = first != nullptr && first->frames() >= 2;
    source[t].store (playable ? SourceSampler : SourceSynth);
}

void Rack::render (const Event* events, int count, float* outLeft, float* outRight, int n, const float* const* hostLeft,
                   const float* const* hostRight) noexcept
{
    if (! prepared())
        return;
    n = std::min (n, maxBlock);
    if (n <= 0)
        return;
    // Null events are treated as an empty list, so count is never used to index a null pointer.
    if (events == nullptr)
        count = 0;

    for (int t = 0; t < kNumTracks; ++t)
    {
        // Engines and hosted audio add into these buffers, so they must start at zero each pass.
        std::fill_n (trackLeft[t].begin(), n, 0.0f);
        std::fill_n (trackRight[t].begin(), n, 0.0f);
    }

    playTracks (events, count, n);

    if (hostLeft != nullptr && hostRight != nullptr)
    {
        for (int t = 0; t < kNumTracks; ++t)
        {
            // Host audio is added only for tracks marked hosted whose two channel pointers are
            // both present.
            if (! hosted[t] || hostLeft[t] == nullptr || hostRight[t] == nullptr)
                continue;
            for (int i = 0; i < n; ++i)
            {
                trackLeft[t][static_cast<size_t> (i)] += hostLeft[t][i];
                trackRight[t][static_cast<size_t> (i)] += hostRight[t][i];
            }
        }
    }

    if (lanes != nullptr)
        laneEffects (n);

    // The hook sees each track after the lane effects and before the track gain is applied.
    if (fxHook != nullptr)
        for (int t = 0; t < kNumTracks; ++t)
            fxHook (fxContext, t, trackLeft[t].data(), trackRight[t].data(), n);

    // mixAndSend fills the buses that the crusher and wobble then change. The echo return is added
    // after both, so neither acts on it.
    mixAndSend (n);
    masterCrush (n);
    wobble (n);
    echo (n);
    output (outLeft, outRight, n);
}

// Engines render between note starts only, so every note begins on its own
// sample without splitting the engines' loops per sample.
void Rack::playTracks (const Event* events, int count, int n) noexcept
{
    int p = 0;
    int e = 0;
    while (p < n)
    {
        // Every event at or before p fires now. An event whose offset is already behind p fires
        // late, at p.
        while (e < count && events[e].offset <= p)
        {
            const Event& ev = events[e];
            const int t = ev.lane;
            if (t >= 0 && t < kNumTracks)
            {
                if (! hosted[t])
                    engineFor (t, source[t].load (std::memory_order_relaxed))
                        .trigger (ev.note, ev.velocity, ev.open != 0, ev.length);
                if (t == Kick)
                    kickHit = true; // the pump follows the kick even when a plug-in plays it
            }
            ++e;
        }

        // q is the next event's offset, kept at least p + 1 so the loop always advances. For
        // example, p = 0 with the next event at 40 renders samples 0..39.
        const int q = e < count ? std::clamp (events[e].offset, p + 1, n) : n;

        int i = p;
        // A kick puts 1.0 on its start sample, then the envelope decays by pumpCoef per sample:
        // 0.999, about 0.998, and so on.
        if (kickHit)
        {
            kickHit = false;
            pumpBuffer[static_cast<size_t> (i++)] = 1.0f;
            pumpEnv = pumpCoef;
        }
        for (; i < q; ++i)
        {
            pumpBuffer[static_cast<size_t> (i)] = pumpEnv;
            pumpEnv *= pumpCoef;
        }

        // All three engines of a track render even though one was triggered,
        // so a tail rings on after the track changes engine.
        for (int t = 0; t < kNumTracks; ++t)
        {
            // Hosted tracks skip their engines; their audio comes only from the host buffers.
            if (hosted[t])
                continue;
            const auto k = static_cast<size_t> (t);
            float* l = trackLeft[t].data() + p;
            float* r = trackRight[t].data() + p;
            synth[k]->render (l, r, q - p);
            sampler[k]->render (l, r, q - p);
            acid[k]->render (l, r, q - p);
        }
        p = q;
    }
}

} // namespace brux
