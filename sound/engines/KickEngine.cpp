#include "sound/engines/KickEngine.h"

#include <cmath>

namespace brux
{

namespace
{
// The sweep and click envelopes keep decaying long after they stop mattering.
// Below these levels their contribution is far under one float step of the
// audible signal, so they are set to zero before they reach the subnormal
// range (where multiplies are slow when the host does not flush denormals).
// pitchEnv is squared, hence its higher floor.
constexpr float kPitchFloor = 1e-18f;
constexpr float kClickFloor = 1e-20f;
} // namespace

void KickEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    reset();
}

void KickEngine::reset()
{
    amp = 0.0f;
    pitchEnv = 0.0f;
    clickEnv = 0.0f;
    phase = 0.0f;
}

void KickEngine::trigger (int, float velocity, bool, int)
{
    pitchEnv = 1.0f;
    clickEnv = 1.0f;
    phase = 0.0f;
    // A kick always lands: even velocity 0 keeps 0.35 of full level.
    amp = 0.35f + 0.65f * velocity;
    ampDecay = decayCoefficient (0.22f + 0.33f * macro[0], sampleRate);
    pitchDecay = decayCoefficient (0.09f - 0.055f * macro[1], sampleRate);
    clickDecay = decayCoefficient (0.004f, sampleRate);
    baseHz = 42.0f + 12.0f * macro[2];
    drive = 1.2f + 2.0f * macro[3];
}

void KickEngine::render (float* left, float* right, int n)
{
    if (amp < kSilence || n < 1)
        return;

    for (int i = 0; i < n; ++i)
    {
        advancePhase (phase, (baseHz + 190.0f * (pitchEnv * pitchEnv)) / sampleRate);
        const float s = sinCycle (phase) * amp + nextNoise (rng) * clickEnv * 0.25f;
        const float out = saturate (s * drive) * 0.9f;
        left[i] += out;
        right[i] += out;

        amp *= ampDecay;
        pitchEnv *= pitchDecay;
        clickEnv *= clickDecay;
        if (pitchEnv < kPitchFloor)
            pitchEnv = 0.0f;
        if (clickEnv < kClickFloor)
            clickEnv = 0.0f;
    }
}

} // namespace brux
