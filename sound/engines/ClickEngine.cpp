/*
 * Each trigger restarts a click whose pitch, decay, band-pass and noise share come from the
 * macros. Render then adds the decaying sine blended with band-passed noise into both channels,
 * and returns early once the amplitude drops below kSilence.
 */
#include "sound/engines/ClickEngine.h"

#include <algorithm>
#include <cmath>

namespace brux
{

void ClickEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    reset();
}

void ClickEngine::reset()
{
    amp = 0.0f;
    phase = 0.0f;
    bandPass.clear();
}

// Note, accent and length are ignored. Velocity sets the starting amplitude, and the phase
// restarts so every hit begins alike.
void ClickEngine::trigger (int, float velocity, bool, int)
{
    amp = velocity;
    phase = 0.0f;
    // The pitch is exponential in the macro, so it is clamped first to keep
    // the blip inside 1400..5200 Hz whatever the macro holds.
    const float c = std::clamp (macro[1], 0.0f, 1.0f);
    freq = 1400.0f * std::pow (3.7142856f, c);
    ampDecay = decayCoefficient (0.004f + 0.012f * macro[0], sampleRate);
    // The noise band sits at 1.3 times the blip's pitch, so its colour follows M2.
    bandPass.set (1.3f * freq, 2.0f + 7.0f * macro[2], sampleRate);
    noiseMix = 0.1f + 0.6f * macro[3];
}

void ClickEngine::render (float* left, float* right, int n)
{
    if (amp < kSilence || n < 1)
        return;

    const float increment = freq / sampleRate;
    for (int i = 0; i < n; ++i)
    {
        advancePhase (phase, increment);
        const float tone = sinCycle (phase);
        const float band = bandPass.process (nextNoise (rng)).band;
        const float out = 0.5f * amp * ((1.0f - noiseMix) * tone + noiseMix * band * 3.0f);
        left[i] += out;
        // The right channel gets only 70 percent of the click, which places it slightly to the
        // left.
        right[i] += 0.7f * out;
        amp *= ampDecay;
    }
}

} // namespace brux
