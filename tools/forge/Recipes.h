#pragma once
// One recipe per sample, named exactly like the sample, plus the small
// helpers the recipes share.

#include "Models.h"

namespace forge
{

namespace recipes
{
#define FORGE_SAMPLE(name) Sound name (Rng& rng);
#include "Catalogue.def"
#undef FORGE_SAMPLE
} // namespace recipes

// ---------------------------------------------------------------------------
// Helpers shared by the recipes.

inline Buf lowpassed (Buf b, double fc, double q = 0.707)
{
    Svf f;
    f.set (fc, q);
    for (auto& x : b)
        x = (float) f.lowpass (x);
    return b;
}
inline Buf highpassed (Buf b, double fc, double q = 0.707)
{
    Svf f;
    f.set (fc, q);
    for (auto& x : b)
        x = (float) f.highpass (x);
    return b;
}
inline Buf bandpassed (Buf b, double fc, double q)
{
    Svf f;
    f.set (fc, q);
    for (auto& x : b)
        x = (float) f.peak (x);
    return b;
}
// Normalises, then saturates with gain d.
inline Buf driven (Buf b, double d, int shaper = 0)
{
    normalise (b, 1.0);
    for (auto& x : b)
    {
        const double v = x * d;
        x = (float) (shaper == 1       ? hardClip (v)
                         : shaper == 2 ? fold (v)
                         : shaper == 3 ? asymSat (v, 0.3)
                                       : std::tanh (v));
    }
    return b;
}
// Normalises, then reduces bit depth and (optionally) the sample rate.
inline Buf crushed (Buf b, double bits, double rateRatio = 1.0)
{
    normalise (b, 0.95);
    Decimator d;
    for (auto& x : b)
    {
        double v = bits > 0 ? crush (x, bits) : x;
        if (rateRatio < 1.0)
            v = d.tick (v, rateRatio);
        x = (float) v;
    }
    return b;
}
inline Buf delayed (const Buf& b, double seconds)
{
    Buf out ((size_t) framesFor (seconds) + b.size(), 0.0f);
    addInto (out, b, 1.0, framesFor (seconds));
    return out;
}
inline Buf monoOf (const Sound& s)
{
    if (! s.isStereo())
        return s.l;
    Buf m (std::max (s.l.size(), s.r.size()), 0.0f);
    addInto (m, s.l, 0.5);
    addInto (m, s.r, 0.5);
    return m;
}
inline Buf concat (Buf a, const Buf& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
// Adds a mono buffer into a stereo sound with constant-power panning (-1..1).
inline void addPanned (Sound& s, const Buf& b, double level, double pan, double atSeconds = 0.0)
{
    const double a = (pan + 1.0) * kPi / 4.0;
    const int at = (int) (atSeconds * kRate);
    addInto (s.l, b, level * std::cos (a), at);
    addInto (s.r, b, level * std::sin (a), at);
    if (s.l.size() < s.r.size())
        s.l.resize (s.r.size(), 0.0f);
    if (s.r.size() < s.l.size())
        s.r.resize (s.l.size(), 0.0f);
}
inline Sound stereoOf (const Buf& l, const Buf& r)
{
    Sound s { l, r };
    const size_t n = std::max (l.size(), r.size());
    s.l.resize (n, 0.0f);
    s.r.resize (n, 0.0f);
    return s;
}
// Dry sound plus a room, mixed to stereo.
inline Sound inRoom (const Buf& dry, RoomSettings rs, double seconds)
{
    return room (dry, rs, seconds);
}

// Sparse crackle: random clicks through a high-pass, `density` per second.
Buf crackle (Rng& rng, double seconds, double density, double hpHz);

// Band-limited noise of given length.
Buf noise (Rng& rng, double seconds, double lowHz, double highHz);

} // namespace forge
