// The rack's effect stages: lane effects per track, the mix with the echo
// sends, master crusher, wobble, dub echo and the output stage.

#include "conductor/lanes/Lanes.h"
#include "sound/rack/Rack.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
constexpr float kLowPassDamping = 0.5555556f; // Q 1.8, the lane filter's low-pass
constexpr float kHighPassQ = 1.2f;            // the lane filter's high-pass

// Quantises a held value to steps of 1 / scale (halves away from zero) and
// mixes the result into x by `mix`.
inline float crushed (float x, float held, float scale, float mix) noexcept
{
    return x + (std::round (held * scale) / scale - x) * mix;
}
} // namespace

// Sum, in lane order, of the values of the lanes with this target that point
// at track t (or at all tracks), into laneSignal. False when no lane does.
bool Rack::fillLaneSignal (int t, int target, int n) noexcept
{
    bool has = false;
    float* sig = laneSignal.data();
    for (int j = 0; j < kNumBanor; ++j)
    {
        const LaneSettings& s = lanes->settings (j);
        if (s.target != target || ! lanes->matches (j, t))
            continue;
        const float* env = lanes->envelope (j);
        const float depth = s.depth;
        if (! has)
            for (int i = 0; i < n; ++i)
                sig[i] = env[i] * depth;
        else
            for (int i = 0; i < n; ++i)
                sig[i] += env[i] * depth;
        has = true;
    }
    return has;
}

void Rack::laneEffects (int n) noexcept
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        if (fillLaneSignal (t, BanaFilter, n))
            laneFilter (t, n);
        if (fillLaneSignal (t, BanaKross, n))
            laneKross (t, n);
        if (fillLaneSignal (t, BanaHacka, n))
            laneHacka (t, n);
    }
}

// Positive signals close a resonant low-pass from 19 kHz down to 350 Hz,
// negative ones open a high-pass from 20 Hz up to 2.5 kHz.
void Rack::laneFilter (int t, int n) noexcept
{
    Svf& fl = laneFilterLeft[t];
    Svf& fr = laneFilterRight[t];
    float* L = trackLeft[t].data();
    float* R = trackRight[t].data();
    const float* sig = laneSignal.data();

    for (int i = 0; i < n; ++i)
    {
        const float v = sig[i];
        // Tangents are costly: the cutoff follows the lane in 16-sample steps.
        if ((i & 15) == 0)
        {
            if (v > 1.0f)
            {
                fl.setDamping (350.0f, kLowPassDamping, sampleRateF);
                fr.setDamping (350.0f, kLowPassDamping, sampleRateF);
            }
            else if (v >= 0.0f)
            {
                const float fc = 19000.0f * std::pow (0.018421052f, v);
                fl.setDamping (fc, kLowPassDamping, sampleRateF);
                fr.setDamping (fc, kLowPassDamping, sampleRateF);
            }
            else
            {
                const float fc = v >= -1.0f ? 20.0f * std::pow (125.0f, -v) : 2500.0f;
                fl.set (fc, kHighPassQ, sampleRateF);
                fr.set (fc, kHighPassQ, sampleRateF);
            }
        }
        const Svf::Out ol = fl.process (L[i]);
        const Svf::Out orr = fr.process (R[i]);
        // The current sign decides, also between coefficient updates.
        if (v >= 0.0f)
        {
            L[i] = ol.low;
            R[i] = orr.low;
        }
        else
        {
            L[i] = ol.high;
            R[i] = orr.high;
        }
    }
}

// Sample-and-hold with fewer bits the stronger the lane: 12 bits and no hold
// near 0, 3 bits held for 25 samples at full strength.
void Rack::laneKross (int t, int n) noexcept
{
    CrushState& cs = laneCrush[t];
    float* L = trackLeft[t].data();
    float* R = trackRight[t].data();
    const float* sig = laneSignal.data();

    for (int i = 0; i < n; ++i)
    {
        float a = std::fabs (sig[i]);
        if (a < 0.01f)
            continue;
        float bits = 3.0f;
        float hold = 25.0f;
        if (a > 1.0f)
            a = 1.0f;
        else
        {
            bits = 12.0f - 9.0f * a;
            hold = 24.0f * a + 1.0f;
        }
        cs.counter += 1.0f;
        if (cs.counter >= hold)
        {
            cs.counter = 0.0f;
            cs.holdLeft = L[i];
            cs.holdRight = R[i];
        }
        const float scale = std::exp2 (bits);
        const float mix = std::min (2.0f * a, 1.0f);
        L[i] = crushed (L[i], cs.holdLeft, scale, mix);
        R[i] = crushed (R[i], cs.holdRight, scale, mix);
    }
}

void Rack::laneHacka (int t, int n) noexcept
{
    float* L = trackLeft[t].data();
    float* R = trackRight[t].data();
    const float* sig = laneSignal.data();
    for (int i = 0; i < n; ++i)
    {
        const float a = std::fabs (sig[i]);
        const float g = a > 1.0f ? 0.0f : 1.0f - a;
        L[i] *= g;
        R[i] *= g;
    }
}

void Rack::mixAndSend (int n) noexcept
{
    std::fill_n (kickLeft.begin(), n, 0.0f);
    std::fill_n (kickRight.begin(), n, 0.0f);
    std::fill_n (mainLeft.begin(), n, 0.0f);
    std::fill_n (mainRight.begin(), n, 0.0f);
    std::fill_n (echoIn.begin(), n, 0.0f);

    float* send = echoIn.data();
    const float* sig = laneSignal.data();
    for (int t = 0; t < kNumTracks; ++t)
    {
        const float* L = trackLeft[t].data();
        const float* R = trackRight[t].data();
        const float gain = trackGain[t];
        float* busL = t == Kick ? kickLeft.data() : mainLeft.data();
        float* busR = t == Kick ? kickRight.data() : mainRight.data();
        for (int i = 0; i < n; ++i)
        {
            busL[i] += gain * L[i];
            busR[i] += gain * R[i];
        }

        const bool has3 = lanes != nullptr && fillLaneSignal (t, BanaEkoKast, n);
        const float base = trackSend[t];
        if (! has3 && ! (base > 0.0001f))
            continue;
        for (int i = 0; i < n; ++i)
        {
            float s = base;
            if (has3)
                s += std::fabs (sig[i]);
            s = std::min (s, 1.5f);
            send[i] += (L[i] + R[i]) * 0.5f * gain * s;
        }
    }
}

// "KROSS": sample-and-hold with bit reduction on the main bus; the kick bus
// stays clean.
void Rack::masterCrush (int n) noexcept
{
    const float c = crushAmount;
    if (! (c > 0.001f))
        return;
    const float holdLength = 16.0f * c * c + 1.0f;
    const float scale = std::exp2 (14.0f - 10.0f * c);
    const float mix = std::min (1.6f * c, 1.0f);
    float* L = mainLeft.data();
    float* R = mainRight.data();
    for (int i = 0; i < n; ++i)
    {
        crushCounter += 1.0f;
        if (crushCounter >= holdLength)
        {
            crushCounter = 0.0f;
            crushHoldLeft = L[i];
            crushHoldRight = R[i];
        }
        L[i] = crushed (L[i], crushHoldLeft, scale, mix);
        R[i] = crushed (R[i], crushHoldRight, scale, mix);
    }
}

// "SKEV": a fully wet, slowly wobbling short delay (tape wow with a little
// flutter) on the main bus.
void Rack::wobble (int n) noexcept
{
    const float w = skewAmount;
    const int lineLength = static_cast<int> (skewLeft.size());
    if (! (w > 0.001f) || lineLength < 16)
        return;
    const float length = static_cast<float> (lineLength);
    const float slowStep = 0.55f / sampleRateF;
    const float fastStep = 5.3f / sampleRateF;
    const float depth = w * 0.0045f * sampleRateF;
    const float base = 0.0015f * sampleRateF + depth;
    float* L = mainLeft.data();
    float* R = mainRight.data();

    for (int i = 0; i < n; ++i)
    {
        advancePhase (skewPhaseSlow, slowStep);
        advancePhase (skewPhaseFast, fastStep);
        skewLeft[static_cast<size_t> (skewWrite)] = L[i];
        skewRight[static_cast<size_t> (skewWrite)] = R[i];

        const float lfo = 0.8f * sinCycle (skewPhaseSlow) + 0.2f * sinCycle (skewPhaseFast);
        float r = static_cast<float> (skewWrite) - (base + lfo * depth);
        while (r < 0.0f)
            r += length;
        int i0 = static_cast<int> (r);
        if (i0 >= lineLength)
            i0 = lineLength - 1;
        const int i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
        const float f = r - static_cast<float> (i0);
        const float l0 = skewLeft[static_cast<size_t> (i0)];
        const float r0 = skewRight[static_cast<size_t> (i0)];
        L[i] = l0 + (skewLeft[static_cast<size_t> (i1)] - l0) * f;
        R[i] = r0 + (skewRight[static_cast<size_t> (i1)] - r0) * f;

        if (++skewWrite >= lineLength)
            skewWrite = 0;
    }
}

// "EKO": ping-pong dub echo. The send enters line A (left) only; each line's
// return is high-passed, darkened, saturated and fed into the other line, so
// a sound repeats left after D, right after 2D, left after 3D, ...
void Rack::echo (int n) noexcept
{
    const int lineLength = static_cast<int> (echoA.size());
    if (lineLength < 16 || echoB.size() != echoA.size())
        return;

    float delay = echoBeats * secondsPerBeat * sampleRateF;
    if (! (delay >= 8.0f)) // also catches a NaN tempo
        delay = 8.0f;
    else if (delay > static_cast<float> (lineLength - 8))
        delay = static_cast<float> (lineLength - 8);

    echoHighA.set (220.0f, sampleRateF);
    echoHighB.set (220.0f, sampleRateF);
    const float u = std::clamp (echoTone, 0.0f, 1.0f);
    const float toneHz = 900.0f * std::pow (10.0f, u);
    echoLowA.set (toneHz, 0.8f, sampleRateF);
    echoLowB.set (toneHz, 0.8f, sampleRateF);

    const float lfoStep = 0.45f / sampleRateF;
    const float fb = echoFeedback;
    const float level = echoLevel;
    const double length = static_cast<double> (lineLength);
    float* L = mainLeft.data();
    float* R = mainRight.data();
    const float* in = echoIn.data();

    for (int i = 0; i < n; ++i)
    {
        advancePhase (echoLfoPhase, lfoStep);

        // The read position is kept in double: with seconds of line a float
        // index would quantise the slowly moving (wow) delay audibly.
        const double wow = 1.0 + 0.003 * static_cast<double> (sinCycle (echoLfoPhase));
        // At the longest delay the wow would reach past the oldest sample and
        // wrap round to a few milliseconds; it stays behind the write head.
        const double swing = std::min (wow * static_cast<double> (delay), length - 2.0);
        double r = static_cast<double> (echoWrite) - swing;
        while (r < 0.0)
            r += length;
        int i0 = static_cast<int> (r);
        if (i0 >= lineLength)
            i0 -= lineLength;
        const int i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
        const float f = static_cast<float> (r - static_cast<double> (static_cast<int> (r)));
        const float a0 = echoA[static_cast<size_t> (i0)];
        const float b0 = echoB[static_cast<size_t> (i0)];
        const float ra = a0 + (echoA[static_cast<size_t> (i1)] - a0) * f;
        const float rb = b0 + (echoB[static_cast<size_t> (i1)] - b0) * f;

        const float fromB = echoLowA.process (echoHighA.process (rb).high).low;
        const float fromA = echoLowB.process (echoHighB.process (ra).high).low;
        echoA[static_cast<size_t> (echoWrite)] = saturate (fromB * fb + in[i]);
        echoB[static_cast<size_t> (echoWrite)] = saturate (fromA * fb);
        if (++echoWrite >= lineLength)
            echoWrite = 0;

        L[i] += ra * level;
        R[i] += rb * level;
    }
}

// Kick plus the ducked main bus, soft-clipped below full scale. A value that
// is not finite is written as silence so it never reaches the host; the
// stage keeps count of such values and of the loudest mix it was handed, so
// the guard cannot hide a fault upstream (see outputStats()).
void Rack::output (float* outLeft, float* outRight, int n) noexcept
{
    const float* pump = pumpBuffer.data();
    const float* kickL = kickLeft.data();
    const float* kickR = kickRight.data();
    const float* mainL = mainLeft.data();
    const float* mainR = mainRight.data();
    long nonFinite = 0;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float g = 1.0f - 0.85f * pumpAmount * pump[i];
        const float mixL = kickL[i] + g * mainL[i];
        const float mixR = kickR[i] + g * mainR[i];
        // std::max keeps `peak` when handed a NaN; the count sees it instead
        // (an infinite mix makes the peak infinite as well).
        peak = std::max (peak, std::max (std::fabs (mixL), std::fabs (mixR)));
        const float l = 0.9f * saturate (mixL * masterGain * 1.2f);
        const float r = 0.9f * saturate (mixR * masterGain * 1.2f);
        const bool finiteL = std::isfinite (l);
        const bool finiteR = std::isfinite (r);
        if (! (finiteL && finiteR)) [[unlikely]]
            nonFinite += ! finiteL + ! finiteR;
        outLeft[i] = finiteL ? l : 0.0f;
        outRight[i] = finiteR ? r : 0.0f;
    }
    if (nonFinite != 0)
        outputNonFinite.store (outputNonFinite.load (std::memory_order_relaxed) + nonFinite, std::memory_order_relaxed);
    if (peak > outputPeakIn.load (std::memory_order_relaxed))
        outputPeakIn.store (peak, std::memory_order_relaxed);
}

Rack::OutputStats Rack::outputStats() const noexcept
{
    return { outputNonFinite.load (std::memory_order_relaxed), outputPeakIn.load (std::memory_order_relaxed) };
}

void Rack::resetOutputStats() noexcept
{
    outputNonFinite.store (0, std::memory_order_relaxed);
    outputPeakIn.store (0.0f, std::memory_order_relaxed);
}

} // namespace brux
