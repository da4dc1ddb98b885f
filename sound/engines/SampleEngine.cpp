#include "sound/engines/SampleEngine.h"

#include "common/CoreTypes.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
constexpr float kVoiceEnd = 0.0001f; // envelope level at which a voice stops

// Samples are worked through in chunks so the voices can be summed voice by
// voice (tight loops) into a small stack buffer before the shared filter.
constexpr int kChunk = 128;

// Semitones from the sample's recorded pitch for a note on this track.
float semitonesFor (int track, int note, int root, float tune)
{
    switch (track)
    {
        case Kick: return 0.5f * tune;
        case Hat:
        case Click: return tune;
        case Perc:
        {
            const float played = static_cast<float> (std::clamp (note - 75, -7, 7));
            return root >= 0 ? played : 0.5f * tune + played / 3.0f;
        }
        case Bas: return root >= 0 ? static_cast<float> (std::clamp (note - (root + 36), -12, 19)) : 0.0f;
        case Stab:
        {
            if (root < 0)
                return 0.0f;
            // Chords move to the nearest transposition: -6..5 semitones.
            int d = (note - (root + 48)) % 12;
            if (d < 0)
                d += 12;
            return static_cast<float> (d >= 6 ? d - 12 : d);
        }
        default: return 0.0f;
    }
}

// Adds m samples of one voice into the sums; the voice may end on the way.
void playVoice (SampleEngine::Voice& v, float* sumL, float* sumR, int m)
{
    const SampleData& s = *v.sample;
    const float* L = s.left.data();
    // A right channel shorter than the left one would be read past its end;
    // such a sample is played as mono.
    const float* R = s.right.size() >= s.left.size() ? s.right.data() : L;
    const double last = static_cast<double> (s.frames() - 1);

    for (int i = 0; i < m; ++i)
    {
        // The last frame is only reached through interpolation.
        if (! (v.position < last))
        {
            v.active = false;
            return;
        }
        const int idx = static_cast<int> (v.position);
        const float f = static_cast<float> (v.position - idx);
        const float l = L[idx] + (L[idx + 1] - L[idx]) * f;
        const float r = R[idx] + (R[idx + 1] - R[idx]) * f;
        v.position += v.step;

        const float a = v.gain * v.env;
        sumL[i] += l * a;
        sumR[i] += r * a;

        if (v.choked)
            v.env *= v.release;
        else if (v.gate > 0)
        {
            v.env *= v.decay;
            --v.gate;
        }
        else if (v.gate < 0)
            v.env *= v.decay;
        else
            v.env *= v.gateRelease;

        if (v.env < kVoiceEnd)
        {
            v.active = false;
            return;
        }
    }
}
} // namespace

void SampleEngine::setTempo (double bpm)
{
    // Limited so the dotted eighth always fits the echo line.
    if (bpm < 40.0)
        beatSeconds = 1.5f;
    else if (bpm > 300.0)
        beatSeconds = 0.2f;
    else
        beatSeconds = 60.0f / static_cast<float> (bpm);
}

void SampleEngine::prepare (double rate, int)
{
    sampleRate = rate > 0.0 ? static_cast<float> (rate) : 44100.0f;
    if (track == Stab)
    {
        // 2.5 s holds the longest dotted eighth (1.5 s beat) with room to spare.
        const auto length = static_cast<size_t> (std::floor (2.5f * sampleRate)) + 4;
        echoLeft.assign (length, 0.0f);
        echoRight.assign (length, 0.0f);
    }
    reset();
}

void SampleEngine::reset()
{
    for (Voice& v : voices)
    {
        v.active = false;
        v.choked = false;
    }
    lowPassLeft.clear();
    lowPassRight.clear();
    rightHighPass.clear();
    rightLowPass.clear();
    leftHighPass.clear();
    leftLowPass.clear();
    std::fill (echoLeft.begin(), echoLeft.end(), 0.0f);
    std::fill (echoRight.begin(), echoRight.end(), 0.0f);
    echoWrite = 0;
}

bool SampleEngine::sounding() const noexcept
{
    for (const Voice& v : voices)
        if (v.active)
            return true;
    return false;
}

void SampleEngine::trigger (int note, float velocity, bool open, int length)
{
    // 1. Which sample: the hat's note 46 and an open PERC step take the second
    // sample when the kit has one.
    const SampleData* alt = alternate.load();
    const SampleData* chosen = primary.load();
    if (((track == Hat && note == 46) || (track == Perc && open)) && alt != nullptr)
        chosen = alt;
    if (chosen == nullptr || chosen->frames() < 2 || ! (chosen->sampleRate > 0.0))
        return;

    // 2. Monophonic tracks fade the sounding notes out over 3 ms instead of
    // cutting them (a cut would click).
    if (track == Kick || track == Hat || track == Bas)
        for (Voice& v : voices)
            if (v.active)
                v.choked = true;

    // 3. A free voice, else the oldest (lowest index on a tie).
    int pick = -1;
    for (int k = 0; k < kVoices && pick < 0; ++k)
        if (! voices[k].active)
            pick = k;
    if (pick < 0)
    {
        pick = 0;
        for (int k = 1; k < kVoices; ++k)
            if (voices[k].age > voices[pick].age)
                pick = k;
    }
    for (Voice& v : voices)
        ++v.age;

    Voice& v = voices[pick];
    v.age = 0;

    // 4. Start.
    v.sample = chosen;
    v.position = 0.0;
    v.active = true;
    v.choked = false;
    v.env = 1.0f;

    // 5. Pitch.
    const float tune = 4.0f * macro[2] - 2.0f;
    const float semis = semitonesFor (track, note, chosen->rootPitchClass, tune);
    v.step = (chosen->sampleRate / static_cast<double> (sampleRate))
        * std::pow (2.0, (static_cast<double> (pitchOffset) + static_cast<double> (semis)) / 12.0);

    // 6. Level.
    v.gain = 0.35f + 0.65f * velocity;
    if (open && track != Hat)
        v.gain *= 1.1f;

    // 7. Shape.
    const float m0 = macro[0];
    float decayTime = 0.07f + 2.43f * m0 * m0;
    float gateReleaseTime = 0.12f;
    v.gate = -1;
    switch (track)
    {
        case Kick: decayTime = 0.18f + 1.42f * m0; break;
        case Bas:
            v.gate = std::max (length, 1);
            decayTime = 0.12f + 1.08f * m0;
            gateReleaseTime = 0.04f;
            break;
        case Stab: v.gate = std::max (length, 1); break;
        default: break;
    }
    v.decay = decayCoefficient (decayTime, sampleRate);
    v.gateRelease = decayCoefficient (gateReleaseTime, sampleRate);
    v.release = decayCoefficient (0.003f, sampleRate);
}

void SampleEngine::render (float* left, float* right, int n)
{
    if (n <= 0)
        return;
    const bool echo = track == Stab && ! echoLeft.empty() && echoLeft.size() == echoRight.size();
    // Silent voices leave the filter and drive alone on every track; the echo
    // alone runs on. (A filter fed only zeros would decay into subnormals.)
    const bool dry = sounding();
    if (! echo && ! dry)
        return;

    const float c = std::clamp (0.3f + 0.7f * macro[1], 0.0f, 1.0f);
    const float cutoff = 700.0f * std::pow (28.571428f, c);
    lowPassLeft.set (cutoff, 0.707f, sampleRate);
    lowPassRight.set (cutoff, 0.707f, sampleRate);
    const float drive = 1.0f + 2.5f * macro[3];
    const float norm = 1.0f / saturate (drive);

    int lineLength = 0;
    int delay = 1;
    float fb = 0.0f;
    float wet = 0.0f;
    if (echo)
    {
        lineLength = static_cast<int> (echoLeft.size());
        delay = static_cast<int> (std::floor (0.75f * beatSeconds * sampleRate)); // dotted eighth
        delay = delay > 0 ? std::min (lineLength - 2, delay) : 1;
        fb = 0.25f + 0.45f * macro[2];
        wet = 0.12f + 0.38f * macro[2];
        rightHighPass.set (280.0f, 0.7f, sampleRate);
        leftHighPass.set (280.0f, 0.7f, sampleRate);
        rightLowPass.set (2800.0f, 0.7f, sampleRate);
        leftLowPass.set (2800.0f, 0.7f, sampleRate);
    }

    float sumL[kChunk];
    float sumR[kChunk];
    for (int start = 0; start < n; start += kChunk)
    {
        const int m = std::min (kChunk, n - start);
        std::fill (sumL, sumL + m, 0.0f);
        std::fill (sumR, sumR + m, 0.0f);
        for (Voice& v : voices)
            if (v.active)
                playVoice (v, sumL, sumR, m);

        float* outLeft = left + start;
        float* outRight = right + start;
        for (int i = 0; i < m; ++i)
        {
            float outL = 0.0f;
            float outR = 0.0f;
            if (dry)
            {
                outL = saturate (lowPassLeft.process (sumL[i]).low * drive) * norm * 0.85f;
                outR = saturate (lowPassRight.process (sumR[i]).low * drive) * norm * 0.85f;
            }

            if (echo)
            {
                // Ping-pong: the dry sum enters the left line only and each
                // line's band-limited return feeds the other line, so the
                // repeats alternate left, right, left every `delay` samples.
                int r = echoWrite - delay;
                if (r < 0)
                    r += lineLength;
                const float rl = echoLeft[static_cast<size_t> (r)];
                const float rr = echoRight[static_cast<size_t> (r)];
                const float fromRight = rightLowPass.process (rightHighPass.process (rr).high).low;
                const float fromLeft = leftLowPass.process (leftHighPass.process (rl).high).low;
                // A silent stretch of a line lets its filters settle on zeros.
                if (rl == 0.0f)
                {
                    leftHighPass.settle();
                    leftLowPass.settle();
                }
                if (rr == 0.0f)
                {
                    rightHighPass.settle();
                    rightLowPass.settle();
                }
                echoLeft[static_cast<size_t> (echoWrite)] = flushTiny (
                    saturate (fb * fromRight + 0.5f * (outL + outR)));
                echoRight[static_cast<size_t> (echoWrite)] = flushTiny (saturate (fb * fromLeft));
                if (++echoWrite >= lineLength)
                    echoWrite = 0;
                outL += wet * rl;
                outR += wet * rr;
            }

            outLeft[i] += outL;
            outRight[i] += outR;
        }
    }
}

} // namespace brux
