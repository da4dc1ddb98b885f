#pragma once

// Small signal-processing routines shared by all sound engines. Everything is
// single precision, header-inline and allocation-free so it can sit in the
// innermost loops of the audio thread.

#include <cmath>
#include <cstdint>

namespace brux
{

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Amplitude below which a voice counts as silent and render() returns at once.
constexpr float kSilence = 0.00001f;

// Every engine's noise generator starts from this state and is never reseeded,
// so the noise sequence of a freshly built engine is the same on every run.
constexpr uint32_t kNoiseSeed = 0x1234567u;

// Per-sample factor of an exponential envelope that falls by 60 dB in
// `seconds`. Times shorter than one sample fall back to exp(-6.9) per sample.
inline float decayCoefficient (float seconds, float sampleRate) noexcept
{
    const float samples = seconds * sampleRate;
    if (samples > 1.0f)
        return std::exp (-6.9f / samples);
    return std::exp (-6.9f);
}

// One-pole smoothing coefficient for time constant tau (seconds):
// y += s * (target - y).
inline float smoothingCoefficient (float tau, float sampleRate) noexcept
{
    return 1.0f - std::exp (-1.0f / (tau * sampleRate));
}

// 32-bit xorshift white noise in [-1, 1). Advances `state` once per call.
inline float nextNoise (uint32_t& state) noexcept
{
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return static_cast<float> (static_cast<int32_t> (x)) * 4.656613e-10f;
}

// Band-limited saw by polyBLEP: phase t in [0, 1) advancing by dt per sample.
// The polynomial residual smooths the reset discontinuity over one sample on
// either side, which removes most of the audible aliasing of a naive ramp.
inline float polyBlepSaw (float t, float dt) noexcept
{
    float value = 2.0f * t - 1.0f;
    if (t < dt)
    {
        const float u = t / dt;
        value -= 2.0f * u - u * u - 1.0f;
    }
    else if (t > 1.0f - dt)
    {
        const float u = (t - 1.0f) / dt;
        value -= u * u + 2.0f * u + 1.0f;
    }
    return value;
}

// Phase accumulator step with a single subtraction: exact for increments
// below one cycle per sample. A voice whose increment can reach a cycle
// (a very high note at a low rate) must wrap fully after this step; the stab
// and acid voices do.
inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase >= 1.0f)
        phase -= 1.0f;
}

// For what a feedback loop writes back into itself: values below -160 dB,
// far under the quietest step of a 24-bit output, become exact zeros.
// Rounding in the loop's filters can otherwise keep a tiny offset circling
// for ever, or let the tail sink into slow subnormal numbers, and the loop
// would never fall silent.
inline float flushTiny (float x) noexcept
{
    return std::fabs (x) < 1e-8f ? 0.0f : x;
}

// sin(2*pi*phase) for a phase in cycles.
inline float sinCycle (float phase) noexcept
{
    return std::sin (kTwoPi * phase);
}

// Hyperbolic tangent for the saturators, which run it for every sample of
// every voice; the C library's tanhf is several times slower. Small inputs
// use a continued-fraction approximation (error below 1e-7 for |x| < 2.5),
// larger ones one exponential. The curve is exactly odd, like tanh.
inline float saturate (float x) noexcept
{
    const float ax = std::fabs (x);
    if (ax < 2.5f)
    {
        const float x2 = x * x;
        return x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)))
            / (135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2)));
    }
    if (x != x)
        return x;
    if (ax > 9.0f)
        return x < 0.0f ? -1.0f : 1.0f;
    const float e = std::exp (2.0f * ax);
    const float t = (e - 1.0f) / (e + 1.0f);
    return x < 0.0f ? -t : t;
}

// Equal-tempered pitch: MIDI 69 = 440 Hz. Takes a float so fractional
// transpositions pass straight through.
inline float noteToHz (float note) noexcept
{
    return 440.0f * std::exp2 ((note - 69.0f) / 12.0f);
}

// Trapezoidal (zero-delay-feedback) state-variable filter. One update yields
// low-, band- and high-pass together, so a user picks whichever it needs.
struct Svf
{
    float ic1eq = 0.0f; // first integrator state
    float ic2eq = 0.0f; // second integrator state
    float a1 = 0.0f;    // 1 / ((g + k) * g + 1)
    float a2 = 0.0f;    // g * a1
    float a3 = 0.0f;    // g * a2
    float k = 1.0f;     // damping, 1 / Q

    struct Out
    {
        float low;
        float band;
        float high;
    };

    // Angular argument of the cutoff, kept inside 15 Hz .. 0.45 * rate so the
    // tangent never blows up near Nyquist nor collapses to zero.
    static float warpArgument (float cutoffHz, float sampleRate) noexcept
    {
        if (cutoffHz < 15.0f)
            return 47.12389f; // 15 * pi
        if (cutoffHz > 0.45f * sampleRate)
            return 0.45f * sampleRate * kPi;
        return cutoffHz * kPi;
    }

    // Cutoff and resonance; q at or below 0.3 is held at damping 1/0.3.
    // The states are left alone, so the cutoff can move while the filter runs.
    void set (float cutoffHz, float q, float sampleRate) noexcept
    {
        setDamping (cutoffHz, q > 0.3f ? 1.0f / q : 3.3333333f, sampleRate);
    }

    // The fixed-Q (0.7) form.
    void set (float cutoffHz, float sampleRate) noexcept { setDamping (cutoffHz, 1.4285714f, sampleRate); }

    // Coefficients for a given damping k (= 1/Q), same cutoff rule as set().
    void setDamping (float cutoffHz, float damping, float sampleRate) noexcept
    {
        const float g = std::tan (warpArgument (cutoffHz, sampleRate) / sampleRate);
        k = damping;
        a1 = 1.0f / ((g + k) * g + 1.0f);
        a2 = g * a1;
        a3 = g * a2;
    }

    // Clears the integrators and keeps the coefficients.
    void clear() noexcept
    {
        ic1eq = 0.0f;
        ic2eq = 0.0f;
    }

    // Zeroes integrators that have decayed below -160 dB (see flushTiny), so
    // a filter fed silence settles on exact zeros instead of subnormals.
    // True once every integrator is an exact zero: fed zeros it stays silent.
    bool settled() const noexcept { return ic1eq == 0.0f && ic2eq == 0.0f; }

    void settle() noexcept
    {
        ic1eq = flushTiny (ic1eq);
        ic2eq = flushTiny (ic2eq);
    }

    // One sample step.
    Out process (float x) noexcept
    {
        const float d = x - ic2eq;
        const float band = a1 * ic1eq + a2 * d;
        const float low = ic2eq + a2 * ic1eq + a3 * d;
        ic1eq = 2.0f * band - ic1eq;
        ic2eq = 2.0f * low - ic2eq;
        return { low, band, x - k * band - low };
    }
};

} // namespace brux
