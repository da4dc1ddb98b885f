#pragma once
// Values that depend on the tempo only and are recomputed when it moves.

#include <cmath>

namespace brux
{

struct TempoDerived
{
    double beatSeconds = 0.5; // one beat, limited for extreme tempos
    double pumpCoef = 0.0;    // per-sample release of the pump envelope
};

inline TempoDerived deriveTempo (double bpm, double sampleRate) noexcept
{
    TempoDerived d;
    d.beatSeconds = bpm < 40.0 ? 1.5 : (bpm > 300.0 ? 0.2 : 60.0 / bpm);
    const double halfBeat = bpm < 40.0 ? 0.75 : (bpm > 300.0 ? 0.1 : 30.0 / bpm);
    const double samples = sampleRate * halfBeat;
    d.pumpCoef = samples <= 1.0 ? std::exp (-6.9) : std::exp (-6.9 / samples);
    return d;
}

} // namespace brux
