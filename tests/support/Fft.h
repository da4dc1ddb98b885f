#pragma once

// A plain radix-2 FFT for the tests' spectrum checks. Sizes are powers of
// two; the inverse is not scaled.

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace brux::test
{
inline void fft (std::vector<std::complex<double>>& a, bool inverse = false)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    std::vector<std::complex<double>> twiddle (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        twiddle[k] = std::polar (1.0, (inverse ? 2.0 : -2.0) * M_PI * (double) k / (double) n);
    for (size_t len = 2; len <= n; len <<= 1)
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * twiddle[k * (n / len)];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
}
} // namespace brux::test
