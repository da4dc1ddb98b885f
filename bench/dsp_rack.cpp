// Render cost of the whole rack: 512-sample sub-blocks at 48 kHz and 126 BPM
// with the note events, lane envelopes and macros the sequencer and the lanes
// really produce. One bar of sub-blocks is prepared before timing and then
// played in a loop, so the timed part is the driver's macro hand-over plus
// Rack::render.
//
// "Default": the parameter defaults — all six tracks on their synthesis
// engines, lanes 1-4 at their default settings.
// "Worst": every track on the acid voice, all eight lanes on different
// targets and all tracks, crush and skew at 1, echo feedback at its maximum
// (0.92) and every send up.
//
// The counter "xRealTime" is seconds of audio rendered per second of CPU.

#include "conductor/lanes/Lanes.h"
#include "conductor/compose/Sequencer.h"
#include "sound/rack/Rack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBpm = 126.0;
constexpr int kBlock = 512;
constexpr int kBlocksPerBar = 180; // 4 beats at 126 BPM and 48 kHz, rounded up
constexpr int kStartBar = 64;      // well into the arc, past the intro

void flushDenormals()
{
#if defined(__SSE__)
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
#endif
}

// One sub-block as the block driver hands it to the rack.
struct Block
{
    std::vector<brux::Event> events;
    float macros[brux::kNumTracks][brux::kNumMacros] {};
    bool pitchSet[brux::kNumTracks] {};
    float pitch[brux::kNumTracks] {};
};

struct Scenario
{
    std::vector<Block> blocks;
    std::vector<brux::Lanes> lanes; // the lane block after each sub-block
    long events = 0;
};

brux::LaneSettings laneOf (int target, int track, int steps, int hits, int rotate, int rate, float depth, float decay)
{
    brux::LaneSettings s;
    s.target = target;
    s.track = track;
    s.steps = steps;
    s.hits = hits;
    s.rotate = rotate;
    s.rate = rate;
    s.depth = depth;
    s.decay = decay;
    return s;
}

Scenario build (const brux::LaneSettings (&laneSettings)[brux::kNumBanor])
{
    Scenario s;
    auto sequencer = std::make_unique<brux::Sequencer>();
    brux::ConductorSettings settings;
    brux::Lanes lanes;
    std::array<brux::Event, brux::kMaxEvents> events {};
    const double qnPerBlock = kBlock * kBpm / 60.0 / kRate;
    double qn = kStartBar * 4.0;

    s.blocks.resize (kBlocksPerBar);
    s.lanes.reserve (kBlocksPerBar);
    for (Block& b : s.blocks)
    {
        int count = sequencer->run (qn, kBpm, kRate, kBlock, settings, 43, 0.15f, events.data());
        count = lanes.process (laneSettings, qn, kBpm, kRate, kBlock, true, events.data(), count);
        b.events.assign (events.begin(), events.begin() + count);
        s.events += count;
        const brux::BarState& bar = sequencer->shown();
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            for (int k = 0; k < brux::kNumMacros; ++k)
                b.macros[t][k] = std::clamp (bar.macros[t][k] + lanes.macroOffset (t, k), 0.0f, 1.0f);
            b.pitchSet[t] = lanes.pitchOffset (t, b.pitch[t]);
        }
        s.lanes.push_back (lanes);
        qn += qnPerBlock;
    }
    return s;
}

void setTempo (brux::Rack& rack)
{
    const double beat = 60.0 / kBpm;
    rack.secondsPerBeat = static_cast<float> (beat);
    rack.pumpCoef = static_cast<float> (std::exp (-6.9 / (kRate * beat / 2.0)));
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        rack.synth[static_cast<size_t> (t)]->setTempo (kBpm);
        rack.sampler[static_cast<size_t> (t)]->beatSeconds = static_cast<float> (beat);
    }
}

void runRack (benchmark::State& state, brux::Rack& rack, const Scenario& scenario)
{
    std::vector<float> left (kBlock), right (kBlock);
    size_t b = 0;
    for (auto _ : state)
    {
        const Block& block = scenario.blocks[b];
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            const auto i = static_cast<size_t> (t);
            for (int k = 0; k < brux::kNumMacros; ++k)
            {
                const float m = block.macros[t][k];
                rack.synth[i]->setMacro (k, m);
                rack.sampler[i]->macro[k] = m;
                rack.acid[i]->macro[k] = m;
            }
            if (block.pitchSet[t])
            {
                rack.sampler[i]->setPitchOffset (block.pitch[t]);
                rack.acid[i]->setPitchOffset (block.pitch[t]);
            }
        }
        rack.lanes = &scenario.lanes[b];
        rack.render (block.events.data(), static_cast<int> (block.events.size()), left.data(), right.data(), kBlock,
                     nullptr, nullptr);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        b = (b + 1) % scenario.blocks.size();
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
    state.counters["xRealTime"] = benchmark::Counter (static_cast<double> (state.iterations()) * kBlock / kRate,
                                                      benchmark::Counter::kIsRate);
    state.counters["eventsPerBar"] = static_cast<double> (scenario.events);
}

void BM_RackDefault (benchmark::State& state)
{
    flushDenormals();
    // Lanes 1-4 at their parameter defaults, 5-8 off.
    brux::LaneSettings lanes[brux::kNumBanor] {};
    lanes[0] = laneOf (brux::BanaEkoKast, brux::Stab, 8, 3, 2, 1, 0.8f, 0.35f);
    lanes[1] = laneOf (brux::BanaFilter, brux::Hat, 16, 5, 0, 1, 0.6f, 0.25f);
    lanes[2] = laneOf (brux::BanaStutter, brux::Perc, 13, 2, 0, 1, 0.5f, 0.2f);
    lanes[3] = laneOf (brux::BanaM1, brux::Bas, 7, 3, 0, 2, 0.4f, 0.5f);
    for (int j = 4; j < brux::kNumBanor; ++j)
        lanes[j] = laneOf (brux::BanaAv, j, 16, 4, 0, 1, 0.7f, 0.3f);
    const Scenario scenario = build (lanes);

    brux::Rack rack;
    rack.prepare (kRate);
    setTempo (rack);
    brux::RackSettings settings; // parameter defaults
    settings.pumpAmount = 0.55f;
    settings.masterGain = 0.75f * 1.2f;
    settings.trackSend[brux::Click] = 0.08f;
    settings.trackSend[brux::Perc] = 0.08f;
    settings.trackSend[brux::Stab] = 0.15f;
    settings.echoFeedback = 0.55f * 0.92f;
    rack.applySettings (settings);
    runRack (state, rack, scenario);
}

void BM_RackWorstCase (benchmark::State& state)
{
    flushDenormals();
    const int targets[brux::kNumBanor] { brux::BanaFilter, brux::BanaTon,     brux::BanaEkoKast, brux::BanaKross,
                                         brux::BanaHacka,  brux::BanaStutter, brux::BanaM1,      brux::BanaM2 };
    brux::LaneSettings lanes[brux::kNumBanor] {};
    for (int j = 0; j < brux::kNumBanor; ++j)
        lanes[j] = laneOf (targets[j], brux::kAllTracks, 16, 5 + j, j, 1, j % 2 ? -0.8f : 0.8f, 0.3f);
    const Scenario scenario = build (lanes);

    brux::Rack rack;
    rack.prepare (kRate);
    setTempo (rack);
    brux::RackSettings settings;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        settings.trackSend[t] = 1.0f;
        settings.trackGain[t] = 1.5f;
        rack.source[t] = brux::SourceAcid;
        rack.acid[static_cast<size_t> (t)]->select (t, 7 * t + 1);
    }
    settings.crushAmount = 1.0f;
    settings.skewAmount = 1.0f;
    settings.echoFeedback = 1.0f * 0.92f;
    settings.echoLevel = 1.0f;
    settings.pumpAmount = 1.0f;
    rack.applySettings (settings);
    runRack (state, rack, scenario);
}
} // namespace

BENCHMARK (BM_RackDefault);
BENCHMARK (BM_RackWorstCase);
