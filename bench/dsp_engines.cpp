// Cost of rendering each drum engine in the rack's 512-sample sub-blocks at
// 48 kHz, with a new note every 12 blocks (about a sixteenth at 120 BPM) so the
// measurement covers attack, body and the free silent stretch after the decay.

#include "sound/engines/ClickEngine.h"
#include "sound/engines/HatEngine.h"
#include "sound/engines/KickEngine.h"
#include "sound/engines/PercEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{

constexpr int kBlock = 512;
constexpr int kBlocksPerNote = 12;

template <typename EngineT>
void renderEngine (benchmark::State& state)
{
    const bool open = state.range (0) != 0;
    EngineT engine;
    engine.prepare (48000.0, kBlock);
    for (int i = 0; i < 4; ++i)
        engine.setMacro (i, 0.5f);

    float left[kBlock];
    float right[kBlock];
    int block = 0;
    int note = 0;
    for (auto _ : state)
    {
        if (block % kBlocksPerNote == 0)
        {
            engine.trigger (70 + (note % 8), 0.6f + 0.05f * (note % 8), open, 2400);
            ++note;
        }
        ++block;
        std::fill (left, left + kBlock, 0.0f);
        std::fill (right, right + kBlock, 0.0f);
        engine.render (left, right, kBlock);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
}

} // namespace

BENCHMARK_TEMPLATE (renderEngine, brux::KickEngine)->Arg (0);
BENCHMARK_TEMPLATE (renderEngine, brux::HatEngine)->Arg (0)->Arg (1); // closed, open
BENCHMARK_TEMPLATE (renderEngine, brux::ClickEngine)->Arg (0);
BENCHMARK_TEMPLATE (renderEngine, brux::PercEngine)->Arg (0);
