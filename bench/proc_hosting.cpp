// The cost of hosted plug-ins, at 48 kHz in 512-sample blocks (budget
// 10.67 ms a block):
//  - BM_HostedFullRack: all six tracks on the fixture instrument and all six
//    effect slots loaded. Counters: the plug-ins' own processing per block
//    (the same instances called directly with the same kind of work), and
//    BRUX's own time per block beyond it, also as a share of the budget.
//  - BM_LongestBlockWhileLoading: an audio thread plays without pause while
//    the message thread loads and unloads plug-ins; the longest and the mean
//    processBlock call, in wall-clock time and in the audio thread's own CPU
//    time (on a busy machine the first also holds the time other threads ran).

#include "core/plugin/BruxProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <time.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBudgetUs = 1.0e6 * kBlock / kRate;

class HostingHead : public juce::AudioPlayHead
{
public:
    std::atomic<int64_t> sample { 0 };
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm (126.0);
        p.setIsPlaying (true);
        p.setTimeInSamples (sample.load());
        p.setPpqPosition ((double) sample.load() / kRate * 126.0 / 60.0);
        return p;
    }
};

juce::File fixture (const char* name)
{
    return juce::File (BRUX_FIXTURE_DIR).getChildFile (juce::String (name) + ".vst3");
}

// CPU time of the calling thread: what a block itself cost, without the
// time the scheduler gave other threads meanwhile.
double threadCpuMicroseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec / 1.0e3;
}

double microsecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
}

void BM_HostedFullRack (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BruxProcessor proc;
    auto& rack = proc.hostRack();
    for (int t = 0; t < brux::kNumTracks; ++t)
        if (rack.loadFile (t, fixture ("FixtureSynth"), false, HostRack::Favourite::skip).happened()
            || rack.loadFile (t, fixture ("FixtureFxStereo"), true, HostRack::Favourite::skip).happened())
        {
            state.SkipWithError ("the fixture plug-ins are not built");
            return;
        }
    HostingHead head;
    proc.setPlayConfigDetails (0, 2, kRate, kBlock);
    proc.prepareToPlay (kRate, kBlock);
    proc.setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;

    // The plug-ins alone: each instance called as the rack calls it, the
    // instruments with a note now and then.
    juce::AudioBuffer<float> work (2, kBlock);
    juce::MidiBuffer notes;
    notes.ensureSize (1024);
    double pluginsUs = 0.0;
    int pluginBlocks = 0;
    const auto pluginsOnce = [&] (int block)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            notes.clear();
            if ((block + t) % 4 == 0)
            {
                notes.addEvent (juce::MidiMessage::noteOn (1, 40 + t, (juce::uint8) 100), 10);
                notes.addEvent (juce::MidiMessage::noteOff (1, 40 + t), 400);
            }
            work.clear();
            rack.pluginIn (t, false)->processBlock (work, notes);
            notes.clear();
            rack.pluginIn (t, true)->processBlock (work, notes);
        }
        pluginsUs += microsecondsSince (start);
        ++pluginBlocks;
    };

    double totalUs = 0.0;
    int blocks = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        proc.processBlock (buffer, midi);
        totalUs += microsecondsSince (start);
        ++blocks;
        midi.clear();
        head.sample += kBlock;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        state.PauseTiming();
        pluginsOnce (blocks);
        state.ResumeTiming();
    }
    const double perBlock = totalUs / blocks;
    const double plugins = pluginsUs / std::max (1, pluginBlocks);
    state.counters["block_us"] = perBlock;
    state.counters["plugins_us"] = plugins;
    state.counters["brux_us"] = perBlock - plugins;
    state.counters["brux_budget_pct"] = 100.0 * (perBlock - plugins) / kBudgetUs;
}

void BM_LongestBlockWhileLoading (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BruxProcessor proc;
    auto& rack = proc.hostRack();
    juce::PluginDescription synth, effect;
    if (rack.describeFile (fixture ("FixtureSynth"), false, synth).happened()
        || rack.describeFile (fixture ("FixtureFxStereo"), true, effect).happened())
    {
        state.SkipWithError ("the fixture plug-ins are not built");
        return;
    }
    HostingHead head;
    proc.setPlayConfigDetails (0, 2, kRate, kBlock);
    proc.prepareToPlay (kRate, kBlock);
    proc.setPlayHead (&head);

    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        double longest = 0.0, longestCpu = 0.0, sum = 0.0;
        long blocks = 0;
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, kBlock);
                juce::MidiBuffer midi;
                while (! stop.load())
                {
                    const auto start = std::chrono::steady_clock::now();
                    const double cpuStart = threadCpuMicroseconds();
                    proc.processBlock (buffer, midi);
                    const double us = microsecondsSince (start);
                    longest = std::max (longest, us);
                    longestCpu = std::max (longestCpu, threadCpuMicroseconds() - cpuStart);
                    sum += us;
                    ++blocks;
                    midi.clear();
                    head.sample += kBlock;
                }
            });
        for (int i = 0; i < 60; ++i)
        {
            const int t = i % brux::kNumTracks;
            rack.loadDescription (t, synth, {}, false, HostRack::Favourite::skip);
            rack.loadDescription (t, effect, {}, true, HostRack::Favourite::skip);
            if (i % 3 == 2)
            {
                rack.unloadSlot (t, false);
                rack.unloadSlot (t, true);
            }
        }
        stop = true;
        audio.join();
        state.counters["longest_block_us"] = longest;
        state.counters["longest_block_cpu_us"] = longestCpu;
        state.counters["mean_block_us"] = blocks > 0 ? sum / (double) blocks : 0.0;
        state.counters["longest_budget_pct"] = 100.0 * longest / kBudgetUs;
        state.counters["blocks"] = (double) blocks;
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            rack.unloadSlot (t, false);
            rack.unloadSlot (t, true);
        }
    }
}
} // namespace

BENCHMARK (BM_HostedFullRack)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
BENCHMARK (BM_LongestBlockWhileLoading)->Unit (benchmark::kMillisecond)->Iterations (1);
