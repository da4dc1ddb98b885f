/*
 * Looks up display names for lanes, phases and bana targets and rates in fixed tables, plus the
 * length in sixteenths of one tick at each bana rate. Every lookup checks its index, so an index
 * out of range gives an empty name or, for the rate steps, a tick of one sixteenth.
 */
#include "common/Names.h"

namespace brux
{
namespace
{
constexpr const char* kLaneNames[kNumTracks] { "KICK", "HAT", "CLICK", "PERC", "BAS", "STAB" };
constexpr const char* kPhaseNames[5] { "INTRO", "GROOVE", "SPÄNNING", "DROPP", "SLÄPP" };
constexpr const char* kTargetNames[kNumBanaTargets] { "Av",      "Filter", "Ton", "Eko-kast", "Kross", "Hacka",
                                                      "Stutter", "M1",     "M2",  "M3",       "M4",    "Rotera nästa" };
constexpr const char* kRateNames[kNumBanaRates] {
    "1/32", "1/16", "1/8", "1/4", "1/16T", "1/8T", "3/16", "5/16", "5-del"
};
// Parallel to kRateNames index for index, e.g. "1/8T" at index 5 is 4/3 sixteenths.
constexpr double kRateSteps[kNumBanaRates] { 0.5, 1.0, 2.0, 4.0, 2.0 / 3.0, 4.0 / 3.0, 3.0, 5.0, 0.8 };

template <int N>
const char* pick (const char* const (&table)[N], int i) noexcept
{
    // N is deduced from the array, so the bound always matches the table.
    return (i >= 0 && i < N) ? table[i] : "";
}
} // namespace

const char* laneName (int track) noexcept
{
    return pick (kLaneNames, track);
}
const char* phaseName (Phase phase) noexcept
{
    return pick (kPhaseNames, static_cast<int> (phase));
}
const char* banaTargetName (int target) noexcept
{
    return pick (kTargetNames, target);
}
const char* banaRateName (int rate) noexcept
{
    return pick (kRateNames, rate);
}

double banaRateSteps (int rate) noexcept
{
    return (rate >= 0 && rate < kNumBanaRates) ? kRateSteps[rate] : 1.0;
}

} // namespace brux
