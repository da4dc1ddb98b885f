// The built-in library as a techno mix needs it: nothing under any sample
// below 20 Hz (no offset, no sub-sonic swell or step), a low end that
// survives a club system playing the bass in mono, rides and crashes that
// stay bright for their whole tail, and 220 names that are 220 different
// sounds. Every check measures the samples as the library decodes them and
// names each one that fails, with its figure. The measures themselves are
// first shown to see each fault on small signals made to have it.

#include "sound/library/SampleLibrary.h"
#include "tests/support/Fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using brux::SampleData;
using brux::SampleLibrary;
using Complex = std::complex<double>;
using Signal = std::vector<double>;

// ---------------------------------------------------------------------------
// Thresholds, each with the reason it sits where it does.

// At most 1 % of a sample's energy below 20 Hz, over the whole sample and
// over its first 250 ms (where a step at the onset shows most). More is an
// offset or a thump that no club system reproduces but every limiter and
// the master's soft clip react to. A kick whose fundamental sits at 41 Hz
// keeps well under 1 % there; the 0 Hz bin counts, so an offset fails too.
constexpr double kMaxSubSonicShare = 0.01;
constexpr double kOnsetSeconds = 0.25;

// Where at least 5 % of a stereo sample's energy lies below 150 Hz, its two
// channels correlate there at 0.8 or more. Club systems play the low end in
// mono; at 0.8 the mono sum keeps 90 % of the band's power (-0.5 dB), while
// a low end that cancels loses its weight on the floor. Under 5 % the band
// holds nothing a listener would miss.
constexpr double kLowEndHz = 150.0;
constexpr double kRealLowEndShare = 0.05;
constexpr double kMinLowEndCorrelation = 0.8;

// A ride's or a crash's tail is a wash between 5 and 15 kHz for as long as
// it sounds: every 250 ms window of it (those within 40 dB of the loudest,
// the loudest itself left out) keeps at least 30 % of its energy above
// 5 kHz. A tail with less up there rings like a bell or a gong.
constexpr double kBrightHz = 5000.0;
constexpr double kMinBrightShare = 0.3;
constexpr double kTailWindowSeconds = 0.25;
constexpr double kTailRangeDb = 40.0;

// Two samples are near-copies when their waveforms, aligned at their onsets
// and searched over +-25 ms (one period of the lowest bass note), correlate
// at 0.9 or more over their first second: they then share at least 81 % of
// their energy (r squared) and are heard as the same sound.
constexpr double kMaxCopyCorrelation = 0.9;
constexpr double kCopyWindowSeconds = 1.0;
constexpr double kCopyLagSeconds = 0.025;

// ---------------------------------------------------------------------------
// Signals.

const SampleData& loaded (const std::string& name)
{
    const SampleData* s = SampleLibrary::get().load (name);
    if (s == nullptr)
        throw std::runtime_error ("cannot load " + name);
    return *s;
}

Signal channelOf (const SampleData& s, int c)
{
    const auto& src = c == 1 && s.isStereo() ? s.right : s.left;
    return Signal (src.begin(), src.begin() + s.frames());
}

Signal monoOf (const SampleData& s)
{
    Signal m = channelOf (s, 0);
    if (s.isStereo())
    {
        const Signal r = channelOf (s, 1);
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = 0.5 * (m[i] + r[i]);
    }
    return m;
}

SampleData sampleOf (const Signal& left, const Signal& right = {})
{
    SampleData s;
    s.left.assign (left.begin(), left.end());
    s.left.push_back (0.0f);
    if (! right.empty())
    {
        s.right.assign (right.begin(), right.end());
        s.right.push_back (0.0f);
    }
    return s;
}

double energyOf (const Signal& x)
{
    double e = 0.0;
    for (double v : x)
        e += v * v;
    return e;
}

// ---------------------------------------------------------------------------
// Spectra.

size_t pow2AtLeast (size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

using brux::test::fft;

// Share of the energy of x[from, to) that lies below hz (rectangular window,
// zero-padded to at least minSize; the 0 Hz bin counts as below).
double shareBelow (const Signal& x, size_t from, size_t to, double hz, double rate, size_t minSize = 0)
{
    to = std::min (to, x.size());
    const size_t len = to > from ? to - from : 0;
    std::vector<Complex> a (pow2AtLeast (std::max ({ len, minSize, size_t (2) })));
    for (size_t i = 0; i < len; ++i)
        a[i] = x[from + i];
    fft (a, false);
    const double binHz = rate / (double) a.size();
    double below = 0.0, all = 0.0;
    for (size_t k = 0; k <= a.size() / 2; ++k)
    {
        const double p = std::norm (a[k]) * (k == 0 || k == a.size() / 2 ? 1.0 : 2.0);
        all += p;
        if ((double) k * binHz < hz)
            below += p;
    }
    return all > 0.0 ? below / all : 0.0;
}

// ---------------------------------------------------------------------------
// The measures.

struct SubSonic
{
    double whole = 0.0, onset = 0.0;
};

SubSonic subSonicOf (const SampleData& s)
{
    const Signal x = monoOf (s);
    // The onset window is padded to a second so its bins are as fine as 1 Hz.
    return { shareBelow (x, 0, x.size(), 20.0, s.sampleRate),
             shareBelow (x, 0, (size_t) (kOnsetSeconds * s.sampleRate), 20.0, s.sampleRate, (size_t) s.sampleRate) };
}

// Fourth-order Butterworth low-pass (two bilinear biquads).
Signal lowPassed (const Signal& x, double fc, double rate)
{
    Signal y = x;
    const double w = 2.0 * M_PI * fc / rate, c = std::cos (w), sn = std::sin (w);
    for (const double q : { 0.54119610, 1.30656296 })
    {
        const double alpha = sn / (2.0 * q), a0 = 1.0 + alpha;
        const double b0 = (1.0 - c) / 2.0 / a0, b1 = (1.0 - c) / a0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double z1 = 0.0, z2 = 0.0;
        for (double& v : y)
        {
            const double out = b0 * v + z1;
            z1 = b1 * v - a1 * out + z2;
            z2 = b0 * v - a2 * out;
            v = out;
        }
    }
    return y;
}

struct LowEnd
{
    double share = 0.0;       // of all energy, below kLowEndHz
    double correlation = 1.0; // of the two channels there
};

LowEnd lowEndOf (const SampleData& s)
{
    const Signal l = channelOf (s, 0), r = channelOf (s, 1);
    const Signal ll = lowPassed (l, kLowEndHz, s.sampleRate), rl = lowPassed (r, kLowEndHz, s.sampleRate);
    const double el = energyOf (ll), er = energyOf (rl);
    double lr = 0.0;
    for (size_t i = 0; i < ll.size(); ++i)
        lr += ll[i] * rl[i];
    return { (el + er) / std::max (1e-30, energyOf (l) + energyOf (r)), lr / std::sqrt (std::max (1e-30, el * er)) };
}

// Share above kBrightHz of every window of the audible tail.
std::vector<double> tailBrightnessOf (const SampleData& s)
{
    const Signal x = monoOf (s);
    const size_t w = (size_t) (kTailWindowSeconds * s.sampleRate);
    std::vector<double> energy;
    for (size_t i = 0; i + w <= x.size(); i += w)
        energy.push_back (energyOf (Signal (x.begin() + (long) i, x.begin() + (long) (i + w))));
    std::vector<double> out;
    if (energy.empty())
        return out;
    const size_t loudest = (size_t) (std::max_element (energy.begin(), energy.end()) - energy.begin());
    const double floor = energy[loudest] * std::pow (10.0, -kTailRangeDb / 10.0);
    for (size_t k = 0; k < energy.size(); ++k)
        if (k != loudest && energy[k] >= floor)
            out.push_back (1.0 - shareBelow (x, k * w, (k + 1) * w, kBrightHz, s.sampleRate));
    return out;
}

// The first second of a sample from 5 ms before its onset (the first point
// within 20 dB of its peak), as a spectrum for the correlation search.
struct Print
{
    std::string name;
    std::vector<Complex> spectrum;
    std::vector<double> bands; // energy per group of bins, for a quick upper bound
    double energy = 0.0;
};

constexpr size_t kPrintSize = 1u << 16; // a second plus the lag range, without wrap-around
constexpr size_t kBandBins = 32;

Print printOf (const std::string& name, const SampleData& s)
{
    Print p;
    p.name = name;
    const Signal x = monoOf (s);
    double peak = 0.0;
    for (double v : x)
        peak = std::max (peak, std::abs (v));
    size_t onset = 0;
    while (onset < x.size() && std::abs (x[onset]) < 0.1 * peak)
        ++onset;
    const size_t pre = (size_t) (0.005 * s.sampleRate);
    const size_t from = onset > pre ? onset - pre : 0;
    const size_t to = std::min (x.size(), from + (size_t) (kCopyWindowSeconds * s.sampleRate));
    p.spectrum.assign (kPrintSize, Complex());
    for (size_t i = from; i < to; ++i)
    {
        p.spectrum[i - from] = x[i];
        p.energy += x[i] * x[i];
    }
    fft (p.spectrum, false);
    p.bands.assign (kPrintSize / kBandBins, 0.0);
    for (size_t k = 0; k < kPrintSize; ++k)
        p.bands[k / kBandBins] += std::norm (p.spectrum[k]);
    return p;
}

// An upper bound of the correlation at every lag: by Cauchy-Schwarz, no lag
// correlates better than the two magnitude spectra do, band by band.
double correlationBound (const Print& a, const Print& b)
{
    double s = 0.0, ea = 0.0, eb = 0.0;
    for (size_t g = 0; g < a.bands.size(); ++g)
    {
        s += std::sqrt (a.bands[g] * b.bands[g]);
        ea += a.bands[g];
        eb += b.bands[g];
    }
    return ea > 0.0 && eb > 0.0 ? s / std::sqrt (ea * eb) : 0.0;
}

// The largest |normalised cross-correlation| within the lag range.
double correlationOf (const Print& a, const Print& b, double rate)
{
    if (a.energy <= 0.0 || b.energy <= 0.0)
        return 0.0;
    std::vector<Complex> c (kPrintSize);
    for (size_t k = 0; k < kPrintSize; ++k)
        c[k] = std::conj (a.spectrum[k]) * b.spectrum[k];
    fft (c, true);
    const long lags = (long) (kCopyLagSeconds * rate), n = (long) kPrintSize;
    double best = 0.0;
    for (long lag = -lags; lag <= lags; ++lag)
        best = std::max (best, std::abs (c[(size_t) ((lag + n) % n)].real()) / (double) n);
    return best / std::sqrt (a.energy * b.energy);
}

// ---------------------------------------------------------------------------
// Small signals that carry each fault.

constexpr double kRate = 44100.0;

Signal render (double seconds, double (*f) (double t, int i))
{
    Signal x ((size_t) (seconds * kRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = f ((double) i / kRate, (int) i);
    return x;
}

// A decaying chord of narrow pulses, as a stab made from an oscillator whose
// pulses are not centred would be: its average follows the envelope down.
double offsetStab (double t, int)
{
    double v = 0.0;
    for (const double f : { 174.6, 207.7, 261.6 })
        v += std::fmod (t * f, 1.0) < 0.3 ? 1.0 : -1.0;
    return 0.2 * v * std::exp (-t / 0.12);
}
double centredStab (double t, int i)
{
    return offsetStab (t, i) + 0.2 * 3.0 * 0.4 * std::exp (-t / 0.12);
}

// Uncorrelated rumble on each side (two noises from different seeds).
double noiseAt (uint64_t seed, int i)
{
    uint64_t z = seed + (uint64_t) i * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (double) ((z ^ (z >> 31)) >> 11) / 9007199254740992.0 * 2.0 - 1.0;
}
double rumbleLeft (double t, int i)
{
    return noiseAt (1, i) * std::exp (-t);
}
double rumbleRight (double t, int i)
{
    return noiseAt (2, i) * std::exp (-t);
}

// A cymbal that hums on at 700 Hz after its bright hit, and one that stays bright.
double bellTail (double t, int i)
{
    return std::sin (2.0 * M_PI * 700.0 * t) * std::exp (-t / 0.8) + 0.3 * noiseAt (3, i) * std::exp (-t / 0.05);
}
double brightTail (double t, int i)
{
    const double x = noiseAt (4, i) - noiseAt (4, i - 1); // first difference: energy rises with frequency
    return x * std::exp (-t / 0.8);
}

double bassNote (double t, int)
{
    return std::sin (2.0 * M_PI * 87.31 * t) * std::exp (-t / 0.15);
}
// The same note a few milliseconds later and a touch quieter: a copy.
double bassNoteCopy (double t, int i)
{
    return t < 0.004 ? 0.0 : 0.8 * bassNote (t - 0.004, i);
}
// A fifth higher and struck differently: another sound.
double otherNote (double t, int)
{
    return std::sin (2.0 * M_PI * 130.81 * t) * std::exp (-t / 0.05) * (1.0 + 0.5 * std::sin (2.0 * M_PI * 392.4 * t));
}

// ===========================================================================

TEST (LibraryQualityMeasures, SeeEachFaultOnASignalMadeToHaveIt)
{
    const SampleData offset = sampleOf (render (0.6, offsetStab)), centred = sampleOf (render (0.6, centredStab));
    EXPECT_GT (subSonicOf (offset).whole, kMaxSubSonicShare);
    EXPECT_GT (subSonicOf (offset).onset, kMaxSubSonicShare);
    EXPECT_LT (subSonicOf (centred).whole, kMaxSubSonicShare);

    const Signal left = render (1.0, rumbleLeft), right = render (1.0, rumbleRight);
    const LowEnd wide = lowEndOf (sampleOf (left, right)), mono = lowEndOf (sampleOf (left, left));
    EXPECT_GT (wide.share, 0.0);
    EXPECT_LT (wide.correlation, kMinLowEndCorrelation);
    EXPECT_NEAR (mono.correlation, 1.0, 1e-9);

    const auto bell = tailBrightnessOf (sampleOf (render (2.0, bellTail)));
    const auto bright = tailBrightnessOf (sampleOf (render (2.0, brightTail)));
    ASSERT_FALSE (bell.empty());
    ASSERT_FALSE (bright.empty());
    EXPECT_LT (*std::min_element (bell.begin(), bell.end()), kMinBrightShare);
    EXPECT_GT (*std::min_element (bright.begin(), bright.end()), kMinBrightShare);

    const Print note = printOf ("note", sampleOf (render (0.8, bassNote)));
    const Print copy = printOf ("copy", sampleOf (render (0.8, bassNoteCopy)));
    const Print other = printOf ("other", sampleOf (render (0.8, otherNote)));
    EXPECT_GE (correlationOf (note, copy, kRate), kMaxCopyCorrelation);
    EXPECT_GE (correlationBound (note, copy), correlationOf (note, copy, kRate) - 1e-9);
    EXPECT_LT (correlationOf (note, other, kRate), kMaxCopyCorrelation);
}

TEST (LibraryQuality, NothingLivesBelow20Hz)
{
    std::ostringstream failures;
    for (const auto& name : SampleLibrary::get().names())
    {
        const SubSonic s = subSonicOf (loaded (name));
        if (s.whole > kMaxSubSonicShare || s.onset > kMaxSubSonicShare)
            failures << name << ": " << 100.0 * s.whole << " % of the energy below 20 Hz, " << 100.0 * s.onset
                     << " % in the first " << kOnsetSeconds * 1000.0 << " ms\n";
    }
    EXPECT_TRUE (failures.str().empty()) << failures.str();
}

TEST (LibraryQuality, LowEndSurvivesAMonoClubSystem)
{
    std::ostringstream failures;
    int stereoWithLowEnd = 0;
    for (const auto& name : SampleLibrary::get().names())
    {
        const SampleData& s = loaded (name);
        if (! s.isStereo())
            continue;
        const LowEnd low = lowEndOf (s);
        if (low.share < kRealLowEndShare)
            continue;
        ++stereoWithLowEnd;
        if (low.correlation < kMinLowEndCorrelation)
            failures << name << ": " << 100.0 * low.share << " % of the energy below " << kLowEndHz
                     << " Hz, left/right correlation there " << low.correlation << "\n";
    }
    EXPECT_TRUE (failures.str().empty()) << failures.str();
    // The check has something to check: kicks with rooms, rumble beds, drones.
    EXPECT_GE (stereoWithLowEnd, 5);
}

TEST (LibraryQuality, RidesAndCrashesStayBrightForTheirWholeTail)
{
    std::ostringstream failures;
    int cymbals = 0;
    for (const auto& name : SampleLibrary::get().names())
    {
        if (name.find ("Ride") == std::string::npos && name.find ("Crash") == std::string::npos)
            continue;
        ++cymbals;
        const auto tail = tailBrightnessOf (loaded (name));
        if (tail.size() < 3)
            failures << name << ": a tail of only " << tail.size() << " windows\n";
        for (size_t k = 0; k < tail.size(); ++k)
            if (tail[k] < kMinBrightShare)
            {
                failures << name << ": " << 100.0 * tail[k] << " % of the energy above " << kBrightHz
                         << " Hz in tail window " << k << "\n";
                break;
            }
    }
    EXPECT_EQ (cymbals, 8); // five rides, three crashes
    EXPECT_TRUE (failures.str().empty()) << failures.str();
}

TEST (LibraryQuality, NoTwoSamplesAreNearCopies)
{
    const auto& names = SampleLibrary::get().names();
    std::vector<Print> prints;
    prints.reserve (names.size());
    for (const auto& name : names)
        prints.push_back (printOf (name, loaded (name)));
    std::ostringstream failures;
    double closest = 0.0;
    std::string closestPair;
    for (size_t i = 0; i < prints.size(); ++i)
        for (size_t j = i + 1; j < prints.size(); ++j)
        {
            // Most pairs differ so plainly in spectrum that no lag could
            // make them alike; only the others are correlated lag by lag.
            if (correlationBound (prints[i], prints[j]) < kMaxCopyCorrelation)
                continue;
            const double c = correlationOf (prints[i], prints[j], loaded (names[i]).sampleRate);
            if (c > closest)
            {
                closest = c;
                closestPair = names[i] + " and " + names[j];
            }
            if (c >= kMaxCopyCorrelation)
                failures << names[i] << " and " << names[j] << " correlate at " << c << "\n";
        }
    EXPECT_TRUE (failures.str().empty()) << failures.str();
    std::cout << "closest pair: " << closestPair << " at " << closest << "\n";
}

} // namespace
