#include "sound/engines/PercEngine.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
// The index envelope decays much faster than the amplitude; stop it at a level
// whose effect on the carrier phase is far below one float step instead of
// letting it sink into the slow subnormal range.
constexpr float kModFloor = 1e-20f;
} // namespace

void PercEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    reset();
}

void PercEngine::reset()
{
    // pan is kept on purpose: the left/right alternation carries on.
    amp = 0.0f;
    carrierPhase = 0.0f;
    modPhase = 0.0f;
}

void PercEngine::trigger (int note, float velocity, bool, int)
{
    amp = velocity;
    modEnv = 1.0f;
    carrierPhase = 0.0f;
    modPhase = 0.0f;
    const float c = std::clamp (macro[1], 0.0f, 1.0f);
    freq = 260.0f * std::pow (3.653846f, c) * std::exp2 (static_cast<float> (note - 75) / 12.0f);
    ratio = 1.0f + 2.73f * macro[2];
    ampDecay = decayCoefficient (0.05f + 0.17f * macro[0], sampleRate);
    modDecay = decayCoefficient (0.03f, sampleRate);
    index = 1.5f + 4.5f * macro[3];
    pan = -pan;
}

void PercEngine::render (float* left, float* right, int n)
{
    if (amp < kSilence)
        return;

    const float gl = 0.5f - 0.3f * pan;
    const float gr = 0.5f + 0.3f * pan;
    const float modIncrement = freq * ratio / sampleRate;
    const float carrierIncrement = freq / sampleRate;
    for (int i = 0; i < n; ++i)
    {
        advancePhase (modPhase, modIncrement);
        advancePhase (carrierPhase, carrierIncrement);
        const float m = sinCycle (modPhase) * index * modEnv;
        const float s = std::sin (m + kTwoPi * carrierPhase) * amp * 0.45f;
        left[i] += 2.0f * s * gl;
        right[i] += 2.0f * s * gr;
        amp *= ampDecay;
        modEnv *= modDecay;
        if (modEnv < kModFloor)
            modEnv = 0.0f;
    }
}

} // namespace brux
