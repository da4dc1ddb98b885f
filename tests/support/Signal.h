#pragma once
// Level and spectrum measurements on rendered buffers.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace brux::test
{

// Sum of squares of x[from, to); the range is clipped to the buffer.
inline double energy (const std::vector<float>& x, int from, int to)
{
    double e = 0.0;
    for (int i = std::max (from, 0); i < to && i < static_cast<int> (x.size()); ++i)
        e += double (x[i]) * x[i];
    return e;
}

// Same samples bit for bit (NaNs and signed zeros included).
inline bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Largest magnitude in x[from, to); the range is clipped to the buffer.
inline double peakOf (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    double p = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        p = std::max (p, double (std::fabs (x[i])));
    return p;
}

// Magnitude of the Hann-windowed DFT of x[0..n) at frequency f. The window
// and the complex exponential advance by rotation (double precision keeps the
// drift far below what the checks resolve).
inline double magnitudeAt (const float* x, int n, double f, double rate)
{
    const double step = 2.0 * M_PI * f / rate, wstep = 2.0 * M_PI / n;
    const double cs = std::cos (step), sn = std::sin (step), cw = std::cos (wstep), sw = std::sin (wstep);
    double re = 0.0, im = 0.0, pr = 1.0, pi = 0.0, wr = 1.0, wi = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double v = x[i] * (0.5 - 0.5 * wr);
        re += v * pr;
        im -= v * pi;
        const double npr = pr * cs - pi * sn, nwr = wr * cw - wi * sw;
        pi = pr * sn + pi * cs;
        pr = npr;
        wi = wr * sw + wi * cw;
        wr = nwr;
    }
    return std::hypot (re, im);
}

} // namespace brux::test
