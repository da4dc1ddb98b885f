// Shared DSP routines and the state-variable filter, checked by measurement.

#include "sound/engines/Dsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using brux::Svf;

// Steady-state gain of each filter output for a unit sine at `hz`. The
// measurement window holds a whole number of cycles so its RMS is exact.
struct Gains
{
    // Amplitude gain of the low-pass output for a unit sine, so 1.0 means the sine passes at full
    // level and 0.7071 means it is 3 dB down.
    double low;
    double band;
    double high;
};

// The filter is taken by value, so every call starts from the state of the caller's filter. The
// first settle samples are thrown away so the start-up transient has died down. The gain is sqrt(2
// * mean square) because a unit sine has a mean square of 0.5. For example, an output of amplitude
// 0.7071 has a mean square of 0.25, and sqrt(2 * 0.25) gives back 0.7071.
Gains measureSvf (Svf filter, double hz, float sampleRate, int settle, int window)
{
    double sumLow = 0.0, sumBand = 0.0, sumHigh = 0.0;
    for (int i = 0; i < settle + window; ++i)
    {
        const float x = static_cast<float> (std::sin (2.0 * M_PI * hz * i / sampleRate));
        const Svf::Out o = filter.process (x);
        if (i >= settle)
        {
            sumLow += double (o.low) * o.low;
            sumBand += double (o.band) * o.band;
            sumHigh += double (o.high) * o.high;
        }
    }
    const auto gain = [&] (double sum) { return std::sqrt (2.0 * sum / window); };
    return { gain (sumLow), gain (sumBand), gain (sumHigh) };
}

// This converts an amplitude ratio, not a power ratio. A gain of 0 gives minus infinity.
double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

// The exact comparison checks that a clamped setting yields the very same coefficients as the
// limit itself, not merely close ones.
bool sameCoefficients (const Svf& a, const Svf& b)
{
    return a.a1 == b.a1 && a.a2 == b.a2 && a.a3 == b.a3 && a.k == b.k;
}

} // namespace

// 1 kHz Butterworth at 48 kHz. The expected figures come from the analogue
// prototype under the bilinear map (pre-warped at the cut-off): 8 kHz maps to
// tan(pi/6)/tan(pi/48) = 8.81 times the cut-off, where |H| = -37.8 dB.
TEST (DspSvf, LowAndHighPassSeparateAroundCutoff)
{
    Svf f;
    f.set (1000.0f, 0.70710678f, 48000.0f);
    // Settling for 24000 samples (0.5 s) and measuring over 4800 samples (0.1 s) gives whole
    // cycles at 100, 1000 and 8000 Hz.
    const Gains below = measureSvf (f, 100.0, 48000.0f, 24000, 4800);
    const Gains at = measureSvf (f, 1000.0, 48000.0f, 24000, 4800);
    const Gains above = measureSvf (f, 8000.0, 48000.0f, 24000, 4800);

    EXPECT_NEAR (below.low, 1.0, 0.01);
    EXPECT_NEAR (at.low, 0.7071, 0.005);
    // The bound of -35 dB leaves about 3 dB of margin under the predicted -37.8 dB.
    EXPECT_LT (toDb (above.low), -35.0);

    EXPECT_LT (toDb (below.high), -35.0);
    EXPECT_NEAR (at.high, 0.7071, 0.005);
    EXPECT_NEAR (above.high, 1.0, 0.02);
}

TEST (DspSvf, BandPassPeaksAtCutoffWithGainQ)
{
    for (const float q : { 0.7f, 2.0f, 6.0f })
    {
        Svf f;
        f.set (2000.0f, q, 48000.0f);
        // The settle time is longer here because at Q 6 the band-pass rings for longer before it
        // reaches steady state.
        const Gains at = measureSvf (f, 2000.0, 48000.0f, 48000, 4800);
        const Gains off = measureSvf (f, 500.0, 48000.0f, 48000, 4800);
        EXPECT_NEAR (at.band, q, 0.01 * q) << "q " << q;
        EXPECT_LT (off.band, at.band) << "q " << q;
    }
}

TEST (DspSvf, CutoffIsHeldBetween15HzAndFortyFivePercentOfRate)
{
    for (const float rate : { 22050.0f, 48000.0f, 192000.0f })
    {
        Svf low, floor, high, ceiling;
        // Here 10 Hz must clamp to the 15 Hz floor, and 0.49 of the rate must clamp to 0.45 of the
        // rate, which at 22050 Hz is 9922.5 Hz.
        low.set (10.0f, 0.7f, rate);
        floor.set (15.0f, 0.7f, rate);
        high.set (0.49f * rate, 0.7f, rate);
        ceiling.set (0.45f * rate, 0.7f, rate);
        EXPECT_TRUE (sameCoefficients (low, floor)) << rate;
        EXPECT_TRUE (sameCoefficients (high, ceiling)) << rate;

        Svf inside;
        inside.set (1000.0f, 0.7f, rate);
        // This is the positive control: it shows that sameCoefficients can fail, so the two clamp
        // checks above really test something.
        EXPECT_FALSE (sameCoefficients (inside, floor)) << rate;
    }
}

TEST (DspSvf, DampingFloorAtQ03)
{
    Svf a, b, c;
    a.set (1000.0f, 0.2f, 48000.0f);
    b.set (1000.0f, 0.3f, 48000.0f);
    c.set (1000.0f, 0.31f, 48000.0f);
    // A Q below 0.3 is raised to 0.3, so k, which is 1/Q, is held at the float nearest 1/0.3. The
    // exact EXPECT_EQ requires the clamp to land on that same float.
    EXPECT_EQ (a.k, 3.3333333f);
    EXPECT_EQ (b.k, 3.3333333f);
    EXPECT_FLOAT_EQ (c.k, 1.0f / 0.31f);

    Svf fixed;
    // The overload that takes no Q must behave as if Q were 0.7.
    fixed.set (1000.0f, 48000.0f);
    EXPECT_FLOAT_EQ (fixed.k, 1.0f / 0.7f);
}

TEST (DspSvf, RetuningKeepsStateAndClearKeepsCoefficients)
{
    Svf f;
    f.set (500.0f, 1.0f, 48000.0f);
    for (int i = 0; i < 100; ++i)
        f.process (1.0f);
    // These are the two integrator states. After 100 samples of a steady input they are nonzero,
    // so keeping them unchanged means something.
    const float s1 = f.ic1eq, s2 = f.ic2eq;
    ASSERT_NE (s2, 0.0f);
    // Retuning may change only the coefficients. The integrator states carry on, so the filter's
    // output continues without a jump.
    f.set (3000.0f, 2.0f, 48000.0f);
    EXPECT_EQ (f.ic1eq, s1);
    EXPECT_EQ (f.ic2eq, s2);

    // The copy keeps the coefficients so they can be compared after clear().
    const Svf before = f;
    f.clear();
    EXPECT_EQ (f.ic1eq, 0.0f);
    EXPECT_EQ (f.ic2eq, 0.0f);
    EXPECT_TRUE (sameCoefficients (f, before));
}

TEST (DspSvf, StableForExtremeSettings)
{
    // Each grid includes a cutoff below the 15 Hz floor, one far above Nyquist, and a Q below the
    // 0.3 floor. The clamps must keep every one of these settings stable.
    for (const float rate : { 22050.0f, 192000.0f })
        for (const float cutoff : { 1.0f, 1000.0f, 0.45f * rate, 1.0e6f })
            for (const float q : { 0.05f, 0.707f, 40.0f })
            {
                Svf f;
                f.set (cutoff, q, rate);
                // Starting from the fixed seed, every setting receives the same noise input on
                // every run.
                uint32_t rng = brux::kNoiseSeed;
                float peak = 0.0f;
                bool finite = true;
                for (int i = 0; i < 20000; ++i)
                {
                    const Svf::Out o = f.process (brux::nextNoise (rng));
                    finite = finite && std::isfinite (o.low) && std::isfinite (o.band) && std::isfinite (o.high);
                    // The band output is checked only for being finite; the peak is taken from the
                    // low and high outputs only.
                    peak = std::max ({ peak, std::fabs (o.low), std::fabs (o.high) });
                }
                EXPECT_TRUE (finite) << rate << " " << cutoff << " " << q;
                EXPECT_LT (peak, 100.0f) << rate << " " << cutoff << " " << q;
            }
}

// After T seconds the envelope must have fallen by 60 dB (6.9 nepers).
TEST (DspDecay, FallsSixtyDbInTheGivenTime)
{
    struct Case
    {
        float seconds;
        float rate;
    };
    for (const Case c :
         { Case { 0.5f, 48000.0f }, Case { 0.004f, 44100.0f }, Case { 0.05f, 22050.0f }, Case { 2.0f, 192000.0f } })
    {
        // decayCoefficient is a per-sample multiplier. After seconds * rate multiplications, env
        // should be exp(-6.9), which is about -59.9 dB. The case of 2 s at 192 kHz takes 384000
        // steps in float, so it also checks that rounding does not drift.
        const float k = brux::decayCoefficient (c.seconds, c.rate);
        float env = 1.0f;
        const int n = static_cast<int> (std::lround (double (c.seconds) * c.rate));
        for (int i = 0; i < n; ++i)
            env *= k;
        EXPECT_NEAR (toDb (env), -60.0, 0.3) << c.seconds << " s at " << c.rate;
    }
}

TEST (DspDecay, SubSampleTimesFallBackToOneStep)
{
    const float floor = std::exp (-6.9f);
    // Times of one sample or less fall back to a single step of 6.9 nepers. At 260 Hz, 0.004 s is
    // 1.04 samples, so the coefficient lies just above the floor.
    EXPECT_EQ (brux::decayCoefficient (0.004f, 200.0f), floor); // 0.8 samples
    EXPECT_EQ (brux::decayCoefficient (0.004f, 250.0f), floor); // exactly one sample
    EXPECT_EQ (brux::decayCoefficient (0.0f, 48000.0f), floor);
    EXPECT_GT (brux::decayCoefficient (0.004f, 260.0f), floor);
}

TEST (DspSmoothing, ReachesOneMinusInverseEAfterTau)
{
    for (const float tau : { 0.001f, 0.02f, 0.3f })
    {
        // This is a one-pole smoother. After tau seconds, starting from 0 and moving toward 1, it
        // should reach 1 - 1/e, which is about 0.632.
        const float s = brux::smoothingCoefficient (tau, 48000.0f);
        float y = 0.0f;
        const int n = static_cast<int> (std::lround (double (tau) * 48000.0));
        for (int i = 0; i < n; ++i)
            y += s * (1.0f - y);
        EXPECT_NEAR (y, 1.0 - std::exp (-1.0), 0.005) << tau;
    }
}

TEST (DspNoise, SequenceFromSeedIsFixed)
{
    // First draws of the 13/17/5 xorshift from the seed, worked out separately.
    uint32_t state = brux::kNoiseSeed;
    // Each draw is the state taken as a signed 32-bit integer and divided by 2^31, which puts it
    // in [-1, 1). That is why some expected values are negative.
    const double expected[] = { 1484629408.0, 1978903364.0, 335432233.0, -1914967564.0 };
    for (const double e : expected)
        EXPECT_FLOAT_EQ (brux::nextNoise (state), static_cast<float> (e / 2147483648.0));
}

TEST (DspNoise, UniformWhiteInRange)
{
    uint32_t state = brux::kNoiseSeed;
    const int n = 200000;
    double sum = 0.0, sumSq = 0.0, lag = 0.0;
    // The extremes start inverted, so the first draw replaces both of them.
    float prev = 0.0f, lo = 1.0f, hi = -1.0f;
    for (int i = 0; i < n; ++i)
    {
        const float x = brux::nextNoise (state);
        lo = std::min (lo, x);
        hi = std::max (hi, x);
        sum += x;
        sumSq += double (x) * x;
        // The lag sum multiplies each draw by the one before it. Because prev starts at 0, the
        // first draw adds nothing to it.
        lag += double (x) * prev;
        prev = x;
    }
    EXPECT_GE (lo, -1.0f);
    EXPECT_LT (hi, 1.0f);
    EXPECT_NEAR (sum / n, 0.0, 0.01);
    EXPECT_NEAR (sumSq / n, 1.0 / 3.0, 0.01); // variance of U(-1, 1)
    EXPECT_NEAR (lag / n, 0.0, 0.01);         // no correlation between draws
}

TEST (DspPhase, WrapsOncePerCycleAndStaysInRange)
{
    float phase = 0.0f;
    // With this step, 48000 samples run through exactly 441 cycles. A wrap is seen as the phase
    // going down, and the tolerance of 1 allows for float rounding in the accumulated phase.
    const float inc = 441.0f / 48000.0f;
    int wraps = 0;
    for (int i = 0; i < 48000; ++i)
    {
        const float before = phase;
        brux::advancePhase (phase, inc);
        if (phase < before)
            ++wraps;
        ASSERT_GE (phase, 0.0f);
        ASSERT_LT (phase, 1.0f);
    }
    EXPECT_NEAR (wraps, 441, 1);
    // sinCycle takes its phase in cycles, so a quarter cycle gives the peak, 1.
    EXPECT_NEAR (brux::sinCycle (0.25f), 1.0f, 1e-6f);
}

TEST (DspPitch, NoteToFrequency)
{
    struct Case
    {
        float note;
        float hz;
    };
    // These cases use equal temperament with note 69 at 440 Hz. For example, 69.5 gives 440 *
    // 2^(0.5/12), which is 452.893 Hz.
    for (const Case c : { Case { 69, 440.0f }, Case { 81, 880.0f }, Case { 57, 220.0f }, Case { 60, 261.62556f },
                          Case { 21, 27.5f }, Case { 69.5f, 452.89298f } })
        EXPECT_NEAR (brux::noteToHz (c.note), c.hz, c.hz * 1e-5f) << c.note;
}

// The polyBLEP saw must follow the ideal band-limited saw (its Fourier series
// up to Nyquist) much more closely than the naive ramp does.
TEST (DspPolyBlep, CloserToBandLimitedSawThanNaiveRamp)
{
    const double rate = 48000.0;
    for (const double hz : { 440.0, 1234.5, 3001.0 })
    {
        const float dt = static_cast<float> (hz / rate);
        float t = 0.0f;
        double errNaive = 0.0, errBlep = 0.0;
        // Only harmonics below Nyquist are summed. At 440 Hz that is 24000 / 440 = 54.5, so 54
        // harmonics.
        const int harmonics = static_cast<int> (rate / 2.0 / hz);
        for (int i = 0; i < 4800; ++i)
        {
            brux::advancePhase (t, dt);
            double ideal = 0.0;
            // Summing -(2/pi) * sin(2 pi h t) / h gives a saw rising from -1 to 1, the same
            // direction as the naive ramp 2t - 1.
            for (int h = 1; h <= harmonics; ++h)
                ideal -= (2.0 / M_PI) * std::sin (2.0 * M_PI * h * double (t)) / h;
            errNaive += std::pow (2.0 * t - 1.0 - ideal, 2);
            errBlep += std::pow (brux::polyBlepSaw (t, dt) - ideal, 2);
        }
        EXPECT_LT (errBlep, 0.5 * errNaive) << hz;
    }
    // Away from the reset it is the plain ramp.
    EXPECT_FLOAT_EQ (brux::polyBlepSaw (0.5f, 0.01f), 0.0f);
    // When t is more than dt away from the wrap, no correction applies, so 0.5 gives 2(0.5) - 1 =
    // 0 and 0.75 gives 0.5.
    EXPECT_FLOAT_EQ (brux::polyBlepSaw (0.75f, 0.01f), 0.5f);
}

// The fast saturator stands in for tanh everywhere audio is driven.
TEST (DspSaturate, MatchesTanhAndIsOddAndBounded)
{
    double worst = 0.0;
    for (int i = -200000; i <= 200000; ++i)
    {
        // Steps of 1e-4 give 400001 points across -20 to 20.
        const float x = static_cast<float> (i) * 1.0e-4f; // -20..20
        const float y = brux::saturate (x);
        worst = std::max (worst, std::abs (static_cast<double> (y) - std::tanh (static_cast<double> (x))));
        // The exact comparison requires the function to be odd bit for bit, not just within
        // rounding.
        ASSERT_EQ (brux::saturate (-x), -y) << x;
        ASSERT_LE (std::abs (y), 1.0f);
    }
    EXPECT_LT (worst, 5.0e-7); // a few float steps
    EXPECT_EQ (brux::saturate (0.0f), 0.0f);
    // Huge inputs must land exactly on 1, and a NaN input must come back as NaN rather than be
    // clamped.
    EXPECT_EQ (brux::saturate (1.0e30f), 1.0f);
    EXPECT_TRUE (std::isnan (brux::saturate (std::nanf (""))));
}
