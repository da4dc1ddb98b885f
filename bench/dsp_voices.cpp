// Render cost of the bass, acid and stab voices: 512-sample blocks at 48 kHz
// with a note every sixteenth at 126 BPM, the way the rack drives them.

#include "sound/engines/AcidEngine.h"
#include "sound/engines/BassEngine.h"
#include "sound/engines/StabEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#if defined(__SSE__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSixteenth = 5714; // 60 / 126 / 4 s at 48 kHz

// The processor flushes denormals for the whole audio callback; do the same
// so decaying tails cost what they cost in the plug-in.
void flushDenormals()
{
#if defined(__SSE__)
    _MM_SET_FLUSH_ZERO_MODE (_MM_FLUSH_ZERO_ON);
    _MM_SET_DENORMALS_ZERO_MODE (_MM_DENORMALS_ZERO_ON);
#endif
}

// A one-bar bass line: notes, accents on every third step, some ties.
void runVoice (benchmark::State& state, brux::IEngine& engine)
{
    flushDenormals();
    engine.prepare (kRate, kBlock);
    engine.setTempo (126.0);
    std::vector<float> left (kBlock), right (kBlock);
    static constexpr int line[16] = { 36, 36, 48, 39, 36, 43, 36, 46, 36, 36, 48, 41, 36, 43, 39, 34 };

    long sample = 0;
    long nextNote = 0;
    int step = 0;
    for (auto _ : state)
    {
        int p = 0;
        while (p < kBlock)
        {
            if (sample + p >= nextNote)
            {
                const bool tie = step % 8 == 7;
                engine.trigger (line[step % 16], 0.6f + 0.1f * (step % 4), step % 3 == 0,
                                tie ? kSixteenth + 600 : kSixteenth / 2);
                nextNote += kSixteenth;
                ++step;
            }
            const int q = static_cast<int> (std::min<long> (kBlock, nextNote - sample));
            engine.render (left.data() + p, right.data() + p, q - p);
            p = q;
        }
        sample += kBlock;
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
}

void BM_BassVoice (benchmark::State& state)
{
    brux::BassEngine bass;
    runVoice (state, bass);
}

void BM_AcidVoice (benchmark::State& state)
{
    brux::AcidEngine acid;
    acid.select (static_cast<int> (state.range (0)), 42);
    state.SetLabel (brux::acidRecipes[state.range (0)].name);
    runVoice (state, acid);
}

void BM_StabVoice (benchmark::State& state)
{
    brux::StabEngine stab;
    runVoice (state, stab);
}

// An idle stab still runs its echo line on every sample.
void BM_StabVoiceIdle (benchmark::State& state)
{
    flushDenormals();
    brux::StabEngine stab;
    stab.prepare (kRate, kBlock);
    std::vector<float> left (kBlock), right (kBlock);
    for (auto _ : state)
    {
        stab.render (left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
}
} // namespace

BENCHMARK (BM_BassVoice);
BENCHMARK (BM_AcidVoice)->DenseRange (0, brux::kAcidRecipeCount - 1);
BENCHMARK (BM_StabVoice);
BENCHMARK (BM_StabVoiceIdle);
