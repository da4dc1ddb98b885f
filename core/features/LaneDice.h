#pragma once
// The lane dice: new random settings for one modulation lane or a fresh set
// of lanes, written through the parameters so the host records them. Not
// tied to the seed. Message thread.

#include "conductor/lanes/LaneSettings.h"
#include "core/features/Outcome.h"

namespace brux
{

class ParameterAccess;
class RandomSource;

// Writes all eight fields of lane 0..7, in the order of its parameters.
void writeLane (ParameterAccess& parameters, int lane, const LaneSettings& settings);

// The lane's target (0 "Av": the lane is off).
int laneTarget (const ParameterAccess& parameters, int lane);

class LaneDice
{
public:
    explicit LaneDice (ParameterAccess& parameters) : params (parameters) {}

    // New settings for lane 0..7 (a lane outside that range: nothing).
    Outcome randomizeBana (int lane, RandomSource& random);

    // 3..5 lanes from the first one on get new settings, the others are
    // switched off.
    Outcome randomizeBanor (RandomSource& random);

private:
    ParameterAccess& params;
};

} // namespace brux
