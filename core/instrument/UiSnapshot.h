#pragma once
// What the audio thread publishes for the interface at the end of each block
// (through a sequence lock: readers always get one whole block's values).

#include "common/CoreTypes.h"
#include "conductor/lanes/Lanes.h"
#include <type_traits>
#include <cstdint>

namespace brux
{

struct UiSnapshot
{
    uint32_t laneMask[kNumTracks] {};
    int32_t laneLength[kNumTracks] {};
    uint8_t laneActive[kNumTracks] {};
    int64_t position16 = 0;
    int64_t bar = -1;
    int32_t phase = 0;
    float energy = 0.0f;
    bool playing = false;
    int32_t rootNote = 43;    // the block's root key (MIDI note)
    int32_t displayRoot = 43; // the root key plus the bar's key drift
    int32_t style = 0;
    int32_t pendingStyle = -1;
    int32_t songId = 0;
    int64_t arcStartBar = 0;
    int32_t arcIndex = 0;
    int32_t arcBars = 1;
    int32_t density = 0;
    int32_t densityBudget = 0;
    float load = 0.0f;
    int32_t pinCount = 0;
    int32_t arcPhases[kMaxSections] {};
    int32_t arcStarts[kMaxSections] {};
    int32_t arcCount = 0;
    LaneDisplay lanes[kNumBanor] {};
};

static_assert (std::is_trivially_copyable_v<UiSnapshot>);

} // namespace brux
