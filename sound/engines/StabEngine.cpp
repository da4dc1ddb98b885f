#include "sound/engines/StabEngine.h"

#include "common/StabChord.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
constexpr const int (&iv)[4] = kStabChord;

// Damping of the echo's band-limiting filters (Q 0.7).
constexpr float kEchoDamping = 1.4285715f;

// Phase step that stays within one cycle even when a transposed chord tone
// lies above the sample rate (increment >= 1), where a single wrap would let
// the phase, and with it the saw, grow without bound. Below that it is the
// plain single-subtraction step.
inline void advanceWithin (float& phase, float increment)
{
    advancePhase (phase, increment);
    if (phase >= 1.0f)
        phase -= std::floor (phase);
}
} // namespace

void StabEngine::setTempo (double bpm)
{
    // Clamped so the dotted eighth always fits the 2.5 s line and never collapses.
    if (bpm < 40.0)
        beatSeconds = 1.5f;
    else if (bpm > 300.0)
        beatSeconds = 0.2f;
    else
        beatSeconds = 60.0f / static_cast<float> (bpm);
}

void StabEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    // 2.5 s holds the longest dotted eighth (1.5 s beat) with room to spare.
    const auto length = static_cast<size_t> (std::floor (2.5f * sampleRate)) + 4;
    echoLeft.assign (length, 0.0f);
    echoRight.assign (length, 0.0f);
    reset();
}

void StabEngine::reset()
{
    amp = 0.0f;
    env = 0.0f;
    filterStep = 0;
    voiceFilter.clear();
    rightHighPass.clear();
    rightLowPass.clear();
    leftHighPass.clear();
    leftLowPass.clear();
    std::fill (echoLeft.begin(), echoLeft.end(), 0.0f);
    std::fill (echoRight.begin(), echoRight.end(), 0.0f);
    echoWrite = 0;
}

void StabEngine::trigger (int note, float velocity, bool, int length)
{
    for (int i = 0; i < 4; ++i)
    {
        const float f = noteToHz (static_cast<float> (note + iv[i]));
        increment[2 * i] = f * 1.004f / sampleRate;
        increment[2 * i + 1] = f * 0.996f / sampleRate;
    }
    amp = velocity;
    env = 1.0f;
    filterStep = 0;
    gate = length > 0 ? length : 1;
    ampRelease = decayCoefficient (0.12f + 0.33f * macro[3], sampleRate);
    envDecay = decayCoefficient (0.12f, sampleRate);
}

void StabEngine::render (float* left, float* right, int n)
{
    if (echoLeft.empty() || echoRight.empty())
        return;

    const int lineLength = static_cast<int> (echoLeft.size());
    int delay = static_cast<int> (std::floor (0.75f * beatSeconds * sampleRate)); // dotted eighth
    delay = delay > 0 ? std::min (lineLength - 2, delay) : 1;

    const float fb = 0.3f + 0.56f * macro[1];
    const float wet = 0.15f + 0.49999997f * macro[2];
    const float c = std::clamp (macro[0], 0.0f, 1.0f);
    const float cutBase = 350.0f * std::pow (12.857142f, c); // 350..4500 Hz

    rightHighPass.setDamping (280.0f, kEchoDamping, sampleRate);
    leftHighPass.setDamping (280.0f, kEchoDamping, sampleRate);
    rightLowPass.setDamping (2800.0f, kEchoDamping, sampleRate);
    leftLowPass.setDamping (2800.0f, kEchoDamping, sampleRate);

    for (int i = 0; i < n; ++i)
    {
        float v = 0.0f;
        float dry = 0.0f;
        if (amp > kSilence)
        {
            float sum = 0.0f;
            for (int s = 0; s < 8; ++s)
            {
                advanceWithin (phase[s], increment[s]);
                sum += polyBlepSaw (phase[s], increment[s]);
            }
            // Tangents are costly, so the envelope moves the cutoff in 16-sample
            // steps, counted from the chord's start so block boundaries never
            // move them.
            if (filterStep == 0)
                voiceFilter.set (cutBase * (1.0f + 3.0f * env), 1.4f, sampleRate);
            filterStep = (filterStep + 1) & 15;
            v = voiceFilter.process (0.2f * sum).low * amp;

            if (gate > 0)
                --gate;
            else
                amp *= ampRelease;
            env *= envDecay;
            dry = 0.8f * v;
        }

        // Ping-pong: the chord enters the left line only; each line's return
        // is band-limited and fed into the other line, so the repeats
        // alternate left, right, left, ... every `delay` samples.
        int r = echoWrite - delay;
        if (r < 0)
            r += lineLength;
        const float rl = echoLeft[static_cast<size_t> (r)];
        const float rr = echoRight[static_cast<size_t> (r)];

        // A silent stretch of a line lets its filters settle on zeros; once
        // settled, a line that reads silence returns silence without running
        // them (most of the time, between chords).
        float fromRight = 0.0f;
        if (rr != 0.0f || ! rightHighPass.settled() || ! rightLowPass.settled())
        {
            fromRight = rightLowPass.process (rightHighPass.process (rr).high).low;
            if (rr == 0.0f)
            {
                rightHighPass.settle();
                rightLowPass.settle();
            }
        }
        float fromLeft = 0.0f;
        if (rl != 0.0f || ! leftHighPass.settled() || ! leftLowPass.settled())
        {
            fromLeft = leftLowPass.process (leftHighPass.process (rl).high).low;
            if (rl == 0.0f)
            {
                leftHighPass.settle();
                leftLowPass.settle();
            }
        }
        const float intoLeft = fb * fromRight + v;
        const float intoRight = fb * fromLeft;
        echoLeft[static_cast<size_t> (echoWrite)] = intoLeft != 0.0f ? flushTiny (saturate (intoLeft)) : 0.0f;
        echoRight[static_cast<size_t> (echoWrite)] = intoRight != 0.0f ? flushTiny (saturate (intoRight)) : 0.0f;

        if (++echoWrite >= lineLength)
            echoWrite = 0;

        left[i] += dry + wet * rl;
        right[i] += dry + wet * rr;
    }
}

} // namespace brux
