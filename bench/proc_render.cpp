// Render speed of the whole instrument through the processor, as a multiple
// of real time, at 48 kHz in 512-sample blocks: (a) default settings, (b) a
// worst case with every track on the acid voice, all eight lanes active,
// crush, skew and echo on.

#include "core/plugin/BruxProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

class RollingHead : public juce::AudioPlayHead
{
public:
    int64_t sample = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm (126.0);
        p.setIsPlaying (true);
        p.setTimeInSamples (sample);
        p.setPpqPosition ((double) sample / kRate * 126.0 / 60.0);
        return p;
    }
};

void worstCase (BruxProcessor& p)
{
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        p.core().rack().acid[(size_t) t]->select (t + 3, 7);
        p.core().rack().source[t] = brux::SourceAcid;
    }
    const int targets[8] { 1, 2, 3, 4, 5, 6, 7, 11 };
    for (int n = 1; n <= 8; ++n)
    {
        const auto id = [n] (const char* suffix) { return juce::String ("b") + juce::String (n) + suffix; };
        p.setParam (id ("mal").toRawUTF8(), (float) targets[n - 1]);
        p.setParam (id ("spar").toRawUTF8(), 6.0f);
        p.setParam (id ("slag").toRawUTF8(), 7.0f);
        p.setParam (id ("djup").toRawUTF8(), n % 2 ? 0.9f : -0.9f);
    }
    p.setParam ("kross", 1.0f);
    p.setParam ("skev", 1.0f);
    p.setParam ("ekoFb", 1.0f);
    p.setParam ("energiAuto", 0.0f);
    p.setParam ("energi", 1.0f);
    for (int t = 0; t < brux::kNumTracks; ++t)
        p.setParam (("eko" + std::to_string (t)).c_str(), 0.8f);
}

void render (benchmark::State& state, bool worst)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BruxProcessor proc;
    if (worst)
        worstCase (proc);
    proc.setPlayConfigDetails (0, 2, kRate, kBlock);
    proc.prepareToPlay (kRate, kBlock);
    RollingHead head;
    proc.setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    // Skip the intro so the measured bars are busy.
    head.sample = static_cast<int64_t> (32 * 4 * 60.0 / 126.0 * kRate);

    int64_t samples = 0;
    for (auto _ : state)
    {
        midi.clear();
        proc.processBlock (buffer, midi);
        head.sample += kBlock;
        samples += kBlock;
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) samples / kRate, benchmark::Counter::kIsRate);
}

void BM_RenderDefault (benchmark::State& state)
{
    render (state, false);
}
void BM_RenderWorstCase (benchmark::State& state)
{
    render (state, true);
}
} // namespace

BENCHMARK (BM_RenderDefault)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
BENCHMARK (BM_RenderWorstCase)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
BENCHMARK_MAIN();
