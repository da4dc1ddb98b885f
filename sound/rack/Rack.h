#pragma once

#include "common/CoreTypes.h"
#include "sound/engines/AcidEngine.h"
#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"
#include "sound/rack/RackSettings.h"
#include "sound/library/SampleData.h"
#include "sound/engines/SampleEngine.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace brux
{

class Lanes;

// Effect hook handed every track buffer after the lane effects (hosted
// effect plug-ins). It may change the n samples in place.
using FxHook = void (*) (void* context, int track, float* left, float* right, int n);

// Which engine a track's notes go to.
enum TrackSource : int
{
    SourceSynth = 0,
    SourceSampler = 1,
    SourceAcid = 2
};

// Turns one sub-block of note events into the instrument's stereo output.
//
// Every track plays its three engines (synthesis, sampler, acid) into a buffer
// of its own with sample-accurate note starts; hosted instrument audio is
// added, the modulation lanes' Filter, Kross and Hacka act per track and the
// hosted-effect hook sees each track. The kick goes to a bus of its own; the
// other five go to the main bus, which runs through the master crusher
// ("KROSS"), the wobble ("SKEV") and receives the ping-pong dub echo ("EKO")
// fed by the per-track sends. The main bus is ducked under the kick ("PUMP")
// and the sum is soft-clipped.
//
// prepare() is the only place that allocates; render() never allocates,
// locks or throws.
class Rack
{
public:
    static constexpr int kMaxBlock = kMaxSubBlock;

    // Builds the standard engines: KICK, HAT, CLICK, PERC, BAS and STAB
    // synthesis engines, a sampler per track and an acid voice per track.
    Rack();
    // The same with the given synthesis engines (one per track, none null).
    explicit Rack (std::array<std::unique_ptr<IEngine>, kNumTracks> synthEngines);
    ~Rack();

    Rack (const Rack&) = delete;
    Rack& operator= (const Rack&) = delete;

    // Sizes every buffer and line for the rate (<= 0 is taken as 44100),
    // prepares and resets every engine, clears all effect state, and points
    // the rack at the lane block and the hosted-effect hook.
    void prepare (double rate, const Lanes* laneBlock = nullptr, FxHook hook = nullptr, void* hookContext = nullptr);

    // Copies the mix and master-effect settings read from the parameters.
    void applySettings (const RackSettings& s) noexcept;

    // Gives track t's sampler its samples and picks the engine the track
    // plays: the sampler when the first sample can sound (two frames or more),
    // otherwise the synthesis engine. Called by the sound assignment.
    void assignSamples (int t, const SampleData* first, const SampleData* second) noexcept;

    // Renders n samples (cut to 512) and writes them to outLeft/outRight.
    // `events` holds `count` note events sorted by offset; hostLeft[t] and
    // hostRight[t] carry the hosted instrument's audio of track t when
    // hosted[t] is set (the arrays and their entries may be null). An
    // unprepared rack writes nothing.
    void render (const Event* events, int count, float* outLeft, float* outRight, int n, const float* const* hostLeft,
                 const float* const* hostRight) noexcept;

    bool prepared() const noexcept { return ! kickLeft.empty(); }
    IEngine& engineFor (int t, int src) noexcept;

    // What the output stage saw before its guard, summed over every render
    // since the last reset. The guard (scale, soft clip, non-finite to zero)
    // hides faults upstream; these figures show them: a sample that was not
    // finite, or a mix driven far past full scale, is a fault even though
    // the host never hears it.
    struct OutputStats
    {
        long nonFinite = 0;  // samples (left and right counted apart) that were not finite
        float peakIn = 0.0f; // largest magnitude of the mix arriving at the stage
                             // (kick bus plus ducked main bus, before the master gain)
    };

    // Written by render() on the audio thread and read with relaxed ordering:
    // exact when read on the rendering thread or while nothing renders.
    OutputStats outputStats() const noexcept;
    void resetOutputStats() noexcept;

    // ---- settings (written by the processor before every render) ----------
    float trackGain[kNumTracks] { 1, 1, 1, 1, 1, 1 };
    float trackSend[kNumTracks] {};
    bool hosted[kNumTracks] {};
    float pumpAmount = 0.5f;
    float masterGain = 0.8f;
    float crushAmount = 0.0f;
    float skewAmount = 0.0f;
    float echoBeats = 0.75f;
    float echoFeedback = 0.55f;
    float echoTone = 0.45f;
    float echoLevel = 0.7f;

    const Lanes* lanes = nullptr;
    FxHook fxHook = nullptr;
    void* fxContext = nullptr;

    // ---- engines ---------------------------------------------------------
    std::array<std::unique_ptr<IEngine>, kNumTracks> synth;
    std::array<std::unique_ptr<SampleEngine>, kNumTracks> sampler;
    std::array<std::unique_ptr<AcidEngine>, kNumTracks> acid;
    // 0 synth, 1 sampler, 2 acid. Stored by the sound assignment on the
    // message thread, read at each note on the audio thread.
    std::atomic<int> source[kNumTracks] {};

    // ---- buffers and effect state ------------------------------------------
    struct CrushState
    {
        float holdLeft = 0.0f;
        float holdRight = 0.0f;
        float counter = 0.0f;
    };

    std::vector<float> trackLeft[kNumTracks];
    std::vector<float> trackRight[kNumTracks];
    std::vector<float> kickLeft, kickRight;
    std::vector<float> mainLeft, mainRight;
    std::vector<float> echoIn;
    std::vector<float> pumpBuffer;
    std::vector<float> laneSignal; // one track's lane signal for one target
    Svf laneFilterLeft[kNumTracks];
    Svf laneFilterRight[kNumTracks];
    CrushState laneCrush[kNumTracks];
    float crushHoldLeft = 0.0f;
    float crushHoldRight = 0.0f;
    float crushCounter = 0.0f;
    std::vector<float> echoA; // feeds the left output
    std::vector<float> echoB; // feeds the right output
    int echoWrite = 0;
    float sampleRateF = 44100.0f;
    Svf echoHighA, echoHighB, echoLowA, echoLowB;
    float echoLfoPhase = 0.0f;
    std::vector<float> skewLeft, skewRight;
    int skewWrite = 0;
    float skewPhaseSlow = 0.0f;
    float skewPhaseFast = 0.0f;
    double sampleRate = 44100.0;
    int maxBlock = kMaxBlock;
    float pumpEnv = 0.0f;
    float pumpCoef = 0.999f;       // per-sample decay of the pump envelope
    float secondsPerBeat = 0.476f; // 60 / tempo
    bool kickHit = false;

private:
    // Single writer (render); see outputStats().
    std::atomic<long> outputNonFinite { 0 };
    std::atomic<float> outputPeakIn { 0.0f };

    void playTracks (const Event* events, int count, int n) noexcept;
    void laneEffects (int n) noexcept;
    bool fillLaneSignal (int t, int target, int n) noexcept;
    void laneFilter (int t, int n) noexcept;
    void laneKross (int t, int n) noexcept;
    void laneHacka (int t, int n) noexcept;
    void mixAndSend (int n) noexcept;
    void masterCrush (int n) noexcept;
    void wobble (int n) noexcept;
    void echo (int n) noexcept;
    void output (float* outLeft, float* outRight, int n) noexcept;
};

} // namespace brux
