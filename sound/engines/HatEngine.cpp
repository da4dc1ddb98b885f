/*
 * Plays the hi-hat voice: trigger() turns the four macros and the open mark into a decay factor,
 * six oscillator increments, two filter settings and a noise share, and render() mixes six square
 * waves with white noise, passes them through a band-pass then a high-pass and applies the falling
 * envelope. prepare() must run first so trigger() has the right rate.
 */
#include "sound/engines/HatEngine.h"

namespace brux
{

namespace
{
// Inharmonic partials of the metallic tone, in Hz before the tone scale.
constexpr float kOscillatorHz[HatEngine::kOscillators] { 205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f };
} // namespace

void HatEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    reset();
}

void HatEngine::reset()
{
    amp = 0.0f;
    for (float& p : phase)
        p = 0.0f;
    bandPass.clear();
    highPass.clear();
}

void HatEngine::trigger (int, float velocity, bool open, int)
{
    amp = velocity;
    const float m0 = macro[0];
    // With M1 at 0.5 a closed hat decays in 0.022 + 0.0265 = 0.0485 s.
    const float seconds = open ? 0.18f + 0.24f * m0 : 0.022f + 0.053f * m0;
    ampDecay = decayCoefficient (seconds, sampleRate);

    // M2 at 0.5 gives scale 1.175, moving the 205.3 Hz partial to about 241 Hz.
    const float scale = 0.85f + 0.65f * macro[1];
    for (int i = 0; i < kOscillators; ++i)
        increment[i] = scale * kOscillatorHz[i] / sampleRate;

    bandPass.setDamping (8000.0f + 3500.0f * macro[1], 0.8333333f, sampleRate); // Q 1.2
    highPass.setDamping (6000.0f + 2500.0f * macro[2], 1.4285715f, sampleRate); // Q 0.7
    noiseMix = 0.15f + 0.45f * macro[3];
    // Phases run on from the previous note so repeated hats are not identical.
}

void HatEngine::render (float* left, float* right, int n)
{
    if (amp < kSilence || n < 1)
        return;

    const float toneShare = 1.0f - noiseMix;
    for (int i = 0; i < n; ++i)
    {
        float sum = 0.0f;
        for (int o = 0; o < kOscillators; ++o)
        {
            advancePhase (phase[o], increment[o]);
            // Each square is ±1, so the sum lies in -6..6 and is divided by six below.
            sum += phase[o] < 0.5f ? 1.0f : -1.0f;
        }
        const float metal = sum * (1.0f / 6.0f) * toneShare;
        const float x = metal + nextNoise (rng) * noiseMix;
        const float b = 2.0f * bandPass.process (x).band;
        const float y = highPass.process (b).high;
        const float out = y * amp * 0.55f;
        // Left sits at 0.8 of right, leaning the hat slightly right.
        left[i] += 0.8f * out;
        right[i] += out;
        amp *= ampDecay;
    }
}

} // namespace brux
