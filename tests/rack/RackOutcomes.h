#pragma once
// What the rack's loading and restoring tests compare its results with: a
// load that leaves the user's favourites alone, the outcome of a load that
// worked, and an outcome's Swedish words.

#include "core/features/OutcomeText.h"
#include "hosting/HostRack.h"

namespace brux::test
{
inline constexpr auto kSkip = HostRack::Favourite::skip;
inline const brux::Outcome kLoaded {};

inline juce::String wordsOf (const brux::Outcome& outcome)
{
    return juce::String::fromUTF8 (brux::describe (outcome).c_str());
}
} // namespace brux::test
