// Cost of a jump on the host's timeline: the sub-block that lands on a bar
// far from the one the conductor is at. With conductor copies filled ahead
// ("warm"), and for reference a full replay from bar 0 ("replay").

#include "conductor/compose/Sequencer.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace brux;

constexpr double kRate = 48000.0;
constexpr double kBpm = 126.0;

double qnOfBar (int64_t bar)
{
    return static_cast<double> (bar) * 4.0;
}

void jump (benchmark::State& state, bool warm)
{
    const int64_t target = state.range (0);
    Sequencer seq;
    seq.setCheckpointsEnabled (warm);
    ConductorSettings settings;
    Event events[kMaxEvents];
    seq.run (0.0, kBpm, kRate, 512, settings, 43, 0.15f, events);
    for (int i = 0; i < 400; ++i)
        seq.prepareAhead (settings, 128);

    int64_t away = 7;
    for (auto _ : state)
    {
        state.PauseTiming();
        seq.run (qnOfBar (away), kBpm, kRate, 512, settings, 43, 0.15f, events);
        away = away == 7 ? 11 : 7;
        state.ResumeTiming();
        benchmark::DoNotOptimize (seq.run (qnOfBar (target), kBpm, kRate, 512, settings, 43, 0.15f, events));
    }
    state.SetLabel (warm ? "with conductor copies" : "replay from bar 0");
}

void BM_JumpWarm (benchmark::State& state)
{
    jump (state, true);
}
void BM_JumpReplay (benchmark::State& state)
{
    jump (state, false);
}

// The per-block background work that fills the copies.
void BM_PrepareAhead128 (benchmark::State& state)
{
    Sequencer seq;
    ConductorSettings settings;
    Event events[kMaxEvents];
    seq.run (0.0, kBpm, kRate, 512, settings, 43, 0.15f, events);
    for (auto _ : state)
    {
        state.PauseTiming();
        settings.chaos = settings.chaos == 0.35f ? 0.36f : 0.35f; // restart the fill
        state.ResumeTiming();
        seq.prepareAhead (settings, 128);
    }
}
} // namespace

BENCHMARK (BM_JumpWarm)->Arg (100)->Arg (1000)->Arg (4000)->Arg (20000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_JumpReplay)->Arg (100)->Arg (1000)->Arg (4000)->Arg (20000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PrepareAhead128)->Unit (benchmark::kMicrosecond);
