#pragma once
// One modulation lane's settings as read from the parameters once per block.

#include <cstdint>

namespace brux
{

struct LaneSettings
{
    int32_t target = 0; // 0..11, see banaTargetName
    int32_t track = 0;  // 0..5, or 6 for all tracks
    int32_t steps = 16; // 1..32
    int32_t hits = 4;   // 0..32
    int32_t rotate = 0; // 0..31
    int32_t rate = 1;   // 0..8, see banaRateName
    float depth = 0.0f; // -1..1
    float decay = 0.3f; // 0..1
};

} // namespace brux
