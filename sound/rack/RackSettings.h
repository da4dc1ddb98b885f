#pragma once
// Mix and master-effect settings of the rack, read from the parameters once
// per block.

#include "common/CoreTypes.h"

namespace brux
{

struct RackSettings
{
    float trackGain[kNumTracks] { 1, 1, 1, 1, 1, 1 };
    float trackSend[kNumTracks] {};
    float pumpAmount = 0.5f;
    float echoBeats = 0.75f;
    float echoFeedback = 0.55f;
    float echoTone = 0.45f;
    float echoLevel = 0.7f;
    float crushAmount = 0.0f;
    float skewAmount = 0.0f;
    float masterGain = 0.8f;
};

} // namespace brux
