#pragma once
// Pitch in the tests: the frequency a note should sound at, and the
// frequency a rendered signal does sound at.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace brux::test
{

// Equal-tempered frequency of a (possibly fractional) MIDI note, 69 = 440 Hz.
inline double hz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

// Distance of f from reference in cents.
inline double cents (double f, double reference)
{
    return 1200.0 * std::log2 (f / reference);
}

// Mean frequency of x[from, to) from its first to its last upward zero
// crossing, each placed by linear interpolation. 0 when fewer than two
// crossings were found, which no expected pitch matches.
inline double zeroCrossingHz (const std::vector<float>& x, double rate, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = std::max<size_t> (from, 1); i < std::min (to, x.size()); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = double (i - 1) + x[i - 1] / double (x[i - 1] - x[i]);
            if (count == 0)
                first = t;
            last = t;
            ++count;
        }
    return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

} // namespace brux::test
