#pragma once
// The forge's synthesis toolkit: oscillators, filters, resonators, shapers,
// room and echo, all in double precision and all deterministic. Randomness
// only ever comes from an Rng seeded with an integer, so every build forges
// the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace forge
{

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buf = std::vector<float>;

// One forged sound at kRate; `r` empty for a mono sound.
struct Sound
{
    Buf l, r;

    static Sound mono (Buf b) { return Sound { std::move (b), {} }; }
    static Sound stereo (Buf a, Buf b) { return Sound { std::move (a), std::move (b) }; }
    bool isStereo() const { return ! r.empty(); }
};

inline int framesFor (double seconds)
{
    return std::max (1, (int) std::lround (seconds * kRate));
}
inline double timeOf (int frame)
{
    return frame / kRate;
}

// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
inline double hz (double midi)
{
    return 440.0 * std::pow (2.0, (midi - 69.0) / 12.0);
}

// Common roots: F1 29, F2 41, F3 53, F4 65, F5 77.
constexpr int kF1 = 29, kF2 = 41, kF3 = 53, kF4 = 65, kF5 = 77;

inline double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
inline double clamp01 (double x)
{
    return std::clamp (x, 0.0, 1.0);
}
inline double lerp (double a, double b, double t)
{
    return a + (b - a) * t;
}

// ---------------------------------------------------------------------------
// Random numbers: SplitMix64, seeded per sound.
struct Rng
{
    uint64_t state;
    explicit Rng (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double bi() { return 2.0 * uni() - 1.0; }                            // [-1, 1)
    double range (double a, double b) { return a + (b - a) * uni(); }
    int below (int n) { return (int) (uni() * n); }
    double gauss()
    {
        double s = 0.0;
        for (int i = 0; i < 4; ++i)
            s += uni();
        return (s - 2.0) * 1.7320508;
    }
};

// Pink-ish noise (Paul Kellet's economy filter) from a white source.
struct Pink
{
    double b0 = 0, b1 = 0, b2 = 0;
    double tick (double white)
    {
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        return (b0 + b1 + b2 + white * 0.1848) * 0.25;
    }
};

// Brown noise: leaky integral of white.
struct Brown
{
    double y = 0;
    double tick (double white)
    {
        y = 0.995 * y + 0.1 * white;
        return y * 0.6;
    }
};

// ---------------------------------------------------------------------------
// Oscillators. Each keeps its own phase in cycles so the frequency may change
// every sample without clicks.

inline double polyBlep (double t, double dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Sine
{
    double ph = 0.0;
    explicit Sine (double phase = 0.0) : ph (phase) {}
    double tick (double f)
    {
        const double v = std::sin (kTwoPi * ph);
        ph += f / kRate;
        ph -= std::floor (ph);
        return v;
    }
};

struct Saw
{
    double ph = 0.0;
    explicit Saw (double phase = 0.0) : ph (phase) {}
    double tick (double f)
    {
        const double dt = std::min (0.5, std::abs (f) / kRate);
        double v = 2.0 * ph - 1.0 - polyBlep (ph, dt);
        ph += f / kRate;
        ph -= std::floor (ph);
        return v;
    }
};

// A pulse of any width averages 2 * width - 1 over a cycle; that offset is
// taken out, so a narrow pulse under an envelope carries no sub-sonic swell.
struct Pulse
{
    double ph = 0.0;
    explicit Pulse (double phase = 0.0) : ph (phase) {}
    double tick (double f, double width = 0.5)
    {
        const double dt = std::min (0.5, std::abs (f) / kRate);
        double v = ph < width ? 1.0 : -1.0;
        v += polyBlep (ph, dt);
        double t2 = ph - width;
        if (t2 < 0.0)
            t2 += 1.0;
        v -= polyBlep (t2, dt);
        ph += f / kRate;
        ph -= std::floor (ph);
        return v - (2.0 * width - 1.0);
    }
};

struct Tri
{
    double ph = 0.0;
    explicit Tri (double phase = 0.0) : ph (phase) {}
    double tick (double f)
    {
        const double v = ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph;
        ph += f / kRate;
        ph -= std::floor (ph);
        return v;
    }
};

// Sum of the first harmonics of f with amplitudes 1/k^slope; band-limited by
// construction, used where a clean additive tone is wanted.
struct Additive
{
    std::vector<double> ph;
    explicit Additive (int partials) : ph ((size_t) partials, 0.0) {}
    template <typename AmpFn>
    double tick (double f, AmpFn amp)
    {
        double s = 0.0;
        for (size_t k = 0; k < ph.size(); ++k)
        {
            const double fk = f * (double) (k + 1);
            if (fk >= kRate * 0.45)
                break;
            s += amp ((int) k + 1) * std::sin (kTwoPi * ph[k]);
            ph[k] += fk / kRate;
            ph[k] -= std::floor (ph[k]);
        }
        return s;
    }
};

// ---------------------------------------------------------------------------
// Filters.

// Zero-delay-feedback state-variable filter; coefficients may change per sample.
struct Svf
{
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    double lp = 0, bp = 0, hp = 0;

    void set (double fc, double q)
    {
        fc = std::clamp (fc, 5.0, kRate * 0.49);
        const double g = std::tan (kPi * fc / kRate);
        k = 1.0 / std::max (0.05, q);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void tick (double x)
    {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
    double lowpass (double x)
    {
        tick (x);
        return lp;
    }
    double bandpass (double x)
    {
        tick (x);
        return bp;
    }
    double highpass (double x)
    {
        tick (x);
        return hp;
    }
    // Band-pass normalised to unity gain at the centre.
    double peak (double x)
    {
        tick (x);
        return bp * k;
    }
};

struct OnePole
{
    double z = 0;
    double lowpass (double x, double fc)
    {
        const double a = 1.0 - std::exp (-kTwoPi * fc / kRate);
        z += a * (x - z);
        return z;
    }
    double highpass (double x, double fc) { return x - lowpass (x, fc); }
};

// Four-pole transistor-ladder style low-pass with tanh saturation in the
// feedback path, run at twice the rate for a clean resonance.
struct Ladder
{
    double s[4] {};
    double tick (double x, double fc, double res)
    {
        const double rate = 2.0 * kRate;
        fc = std::clamp (fc, 10.0, rate * 0.2);
        const double g = 1.0 - std::exp (-kTwoPi * fc / rate);
        double out = 0.0;
        for (int pass = 0; pass < 2; ++pass)
        {
            const double in = std::tanh (x - res * 4.0 * s[3]);
            s[0] += g * (in - s[0]);
            s[1] += g * (s[0] - s[1]);
            s[2] += g * (s[1] - s[2]);
            s[3] += g * (s[2] - s[3]);
            out = s[3];
        }
        return out * (1.0 + res * 1.2);
    }
};

// ---------------------------------------------------------------------------
// Resonators. A mode is a decaying sinusoid; a bank of them driven by a short
// excitation gives struck bars, plates, membranes and bells.

struct Mode
{
    double freq;  // Hz
    double amp;   // level for a unit impulse
    double decay; // seconds to fall by 60 dB
};

// Complex one-pole resonator: its impulse response is r^n sin(w n).
struct Reson
{
    double re = 0, im = 0, c = 1, s = 0, r = 0;
    void set (double freq, double t60)
    {
        const double w = kTwoPi * std::clamp (freq, 1.0, kRate * 0.49) / kRate;
        c = std::cos (w);
        s = std::sin (w);
        r = std::exp (-6.9078 / std::max (1.0, t60 * kRate));
    }
    double tick (double x)
    {
        const double nre = r * (c * re - s * im) + x;
        const double nim = r * (s * re + c * im);
        re = nre;
        im = nim;
        return im;
    }
};

// Drives `modes` with `excitation` and returns the summed response of length n.
// `pitch` (optional) scales every mode frequency over time (re-tuned every
// 32 samples), for drums whose heads relax after the hit.
Buf modalBank (const Buf& excitation, const std::vector<Mode>& modes, int n,
               const std::function<double (double)>& pitch = {});

// A mallet: a raised-cosine pulse `width` seconds long, unit area.
Buf mallet (double width, int n);

// A burst of noise through a band, with its own decay.
Buf noiseBurst (Rng& rng, double seconds, double decay, double lowHz, double highHz, int n);

// ---------------------------------------------------------------------------
// Shapers.

inline double hardClip (double x, double lim = 1.0)
{
    return std::clamp (x, -lim, lim);
}
inline double fold (double x)
{
    // Reflect into [-1, 1].
    x = std::fmod (x + 1.0, 4.0);
    if (x < 0)
        x += 4.0;
    return x < 2.0 ? x - 1.0 : 3.0 - x;
}
inline double crush (double x, double bits)
{
    const double q = std::pow (2.0, bits - 1.0);
    return std::round (x * q) / q;
}
inline double asymSat (double x, double bias = 0.2)
{
    return std::tanh (x + bias) - std::tanh (bias);
}

// Sample-and-hold rate reduction.
struct Decimator
{
    double acc = 1.0, held = 0.0;
    double tick (double x, double ratio) // ratio = target rate / kRate (0..1]
    {
        acc += ratio;
        if (acc >= 1.0)
        {
            acc -= 1.0;
            held = x;
        }
        return held;
    }
};

// ---------------------------------------------------------------------------
// Buffer helpers.

inline Buf zeros (double seconds)
{
    return Buf ((size_t) framesFor (seconds), 0.0f);
}
inline void addInto (Buf& dst, const Buf& src, double gain = 1.0, int offset = 0)
{
    if (dst.size() < src.size() + (size_t) std::max (0, offset))
        dst.resize (src.size() + (size_t) std::max (0, offset), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[i + (size_t) offset] += (float) (gain * src[i]);
}
inline void gain (Buf& b, double g)
{
    for (auto& x : b)
        x = (float) (x * g);
}
inline double peakOf (const Buf& b)
{
    double p = 0;
    for (float x : b)
        p = std::max (p, (double) std::abs (x));
    return p;
}
inline void normalise (Buf& b, double to = 1.0)
{
    const double p = peakOf (b);
    if (p > 0)
        gain (b, to / p);
}
// Applies f(x, t) to every sample.
template <typename F>
inline void mapBuf (Buf& b, F f)
{
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = (float) f ((double) b[i], timeOf ((int) i));
}
// Fills n samples from g(t).
template <typename G>
inline Buf render (double seconds, G g)
{
    Buf b ((size_t) framesFor (seconds));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = (float) g (timeOf ((int) i));
    return b;
}
inline Buf reversed (Buf b)
{
    std::reverse (b.begin(), b.end());
    return b;
}
// Short linear fades at both ends.
void fadeEnds (Buf& b, double inSeconds, double outSeconds);

// ---------------------------------------------------------------------------
// Spaces.

// A Schroeder-Moorer room of eight combs and four all-passes per side.
struct RoomSettings
{
    double size = 0.8; // comb feedback, 0.7..0.98
    double damp = 0.3; // high-frequency loss in the combs, 0..1
    double wet = 0.3;
    double dry = 1.0;
    double width = 1.0;
    double preDelay = 0.0; // seconds
    double scale = 1.0;    // stretches the delay lengths (bigger space)
    double lowCut = 0.0;   // high-pass on the wet signal, Hz (0 = none)
    double highCut = 0.0;  // low-pass on the wet signal, Hz (0 = none)
};
// Stereo room over a mono or stereo input; the output is `seconds` long.
Sound room (const Buf& inL, const Buf& inR, const RoomSettings& s, double seconds);
inline Sound room (const Buf& in, const RoomSettings& s, double seconds)
{
    return room (in, in, s, seconds);
}

// Ping-pong echo with a band-limited feedback path.
struct EchoSettings
{
    double time = 0.3; // seconds per repeat
    double feedback = 0.5;
    double wet = 0.5;
    double lowCut = 300.0;
    double highCut = 3000.0;
    double drive = 1.0; // saturation in the loop
};
Sound pingPong (const Buf& inL, const Buf& inR, const EchoSettings& s, double seconds);
inline Sound pingPong (const Buf& in, const EchoSettings& s, double seconds)
{
    return pingPong (in, in, s, seconds);
}

// Chorus over a mono source: two modulated delay taps, one per side.
Sound chorus (const Buf& in, double depthMs, double rateHz, double mix);

// Dispersive chain of all-passes: turns a click into the chirp of a spring.
Buf spring (const Buf& in, int stages, double coeff, double feedback, double seconds);

} // namespace forge
