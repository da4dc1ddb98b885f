#include "sound/engines/BassEngine.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
// Damping of the second low-pass: a fixed, gently peaked Q of 1/1.4144272.
constexpr float kSecondStageDamping = 1.4144272f;
} // namespace

void BassEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    reset();
}

void BassEngine::reset()
{
    // The oscillator phases run on: they are inaudible while silent and a
    // free-running phase is what a retrigger would find anyway.
    amp = 0.0f;
    level = 0.0f;
    gate = 0;
    filterStep = 0;
    lowPass1.clear();
    lowPass2.clear();
}

void BassEngine::trigger (int note, float velocity, bool open, int length)
{
    freq = noteToHz (static_cast<float> (note));
    level = 0.3f + 0.7f * velocity;
    gate = length > 0 ? length : 1;
    filterStep = 0;
    // An accented step opens the filter further on its first sample.
    env = open ? 1.4f : 1.0f;
    envDecay = decayCoefficient (0.08f + 0.27f * macro[3], sampleRate);
    release = decayCoefficient (0.03f, sampleRate);
    smooth = smoothingCoefficient (0.0015f, sampleRate);
}

void BassEngine::render (float* left, float* right, int n)
{
    if (amp < kSilence && gate <= 0)
        return;

    const float c = std::clamp (macro[0], 0.0f, 1.0f);
    const float cutBase = 90.0f * std::pow (17.777779f, c); // 90..1600 Hz
    const float q = std::max (0.3f, 0.7f + 4.8f * macro[1]);
    const float drive = 1.0f + 5.0f * macro[2];
    const float sqrtDrive = std::sqrt (drive); // divides out the drive's loudness gain
    const float inc = freq / sampleRate;

    for (int i = 0; i < n; ++i)
    {
        if (gate > 0)
        {
            --gate;
            amp += (level - amp) * smooth;
        }
        else
        {
            amp *= release;
        }

        advancePhase (sawPhase, inc);
        advancePhase (subPhase, inc * 0.5f);
        const float x = 0.7f * polyBlepSaw (sawPhase, inc) + 0.55f * sinCycle (subPhase);

        // Tangents are costly, so the envelope moves the cutoff in 16-sample
        // steps, counted from the note's start so block boundaries never move
        // them.
        if (filterStep == 0)
        {
            const float fc = cutBase * (1.0f + 6.0f * (env * env));
            lowPass1.set (fc, q, sampleRate);
            lowPass2.setDamping (fc, kSecondStageDamping, sampleRate);
        }
        filterStep = (filterStep + 1) & 15;

        const float y = lowPass2.process (lowPass1.process (x).low).low;
        const float out = saturate (y * drive) / sqrtDrive * amp * 0.8f;
        left[i] += out;
        right[i] += out;

        env *= envDecay;
    }
}

} // namespace brux
