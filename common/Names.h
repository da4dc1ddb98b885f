#pragma once
// Display-name tables shared by the conductor, the parameters and the UI.
// Callers clamp their indices; out-of-range indices return "".

#include "common/CoreTypes.h"

namespace brux
{

constexpr int kNumBanaTargets = 12;
constexpr int kNumBanaRates = 9;

const char* laneName (int track) noexcept;
const char* phaseName (Phase phase) noexcept;
const char* banaTargetName (int target) noexcept;
const char* banaRateName (int rate) noexcept;
double banaRateSteps (int rate) noexcept; // length of one lane tick in sixteenths

} // namespace brux
