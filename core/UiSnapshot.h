#pragma once
// What the audio thread publishes for the interface at the end of each block.
// Plain stores; the interface tolerates values one poll old.

#include "conductor/CoreTypes.h"
#include "conductor/Lanes.h"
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
    int32_t displayRoot = 43;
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

} // namespace brux
