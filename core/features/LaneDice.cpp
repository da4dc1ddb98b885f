/*
 * Writes a lane's settings into the parameters and rolls new settings for one lane or for a set of
 * lanes. writeLane is the single path from a LaneSettings to the host: each field goes through
 * ParameterAccess::set under the lane's parameter id, so values are clamped, snapped and recorded
 * as gestures. The two dice methods roll through rollLane or rollLanes, write the result and
 * report it as an Outcome.
 */
#include "core/features/LaneDice.h"

// GCC 12 reports a false overlap in std::string concatenation once the
// parameter-id helpers are inlined here (its bug 105329).
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "common/CoreTypes.h"
#include "conductor/lanes/Lanes.h"
#include "core/features/ParameterAccess.h"
#include "core/features/RandomSource.h"
#include "core/params/ParameterIds.h"

#include <cmath>

namespace brux
{

void writeLane (ParameterAccess& parameters, int lane, const LaneSettings& s)
{
    // Parameter ids number lanes from 1, so lane 0 writes laneParamId (1, field).
    const auto set = [&] (int field, float v) { parameters.set (param::laneParamId (lane + 1, field), v); };
    set (param::mal, static_cast<float> (s.target));
    set (param::spar, static_cast<float> (s.track));
    set (param::steg, static_cast<float> (s.steps));
    set (param::slag, static_cast<float> (s.hits));
    set (param::rotera, static_cast<float> (s.rotate));
    set (param::takt, static_cast<float> (s.rate));
    set (param::djup, s.depth);
    set (param::decay, s.decay);
}

// A stored 2.5 reads as 2, and 3.5 reads as 4.
int laneTarget (const ParameterAccess& parameters, int lane)
{
    // Nearest, halves to even, as the framework rounds a choice index.
    return static_cast<int> (
        std::nearbyint (static_cast<double> (parameters.value (param::laneParamId (lane + 1, param::mal)))));
}

Outcome LaneDice::randomizeBana (int lane, RandomSource& random)
{
    // An out-of-range lane gives OutcomeKind::none, which describe() words as empty text.
    if (lane < 0 || lane >= kNumBanor)
        return {};
    writeLane (params, lane, rollLane (random));
    Outcome o;
    o.kind = OutcomeKind::laneRolled;
    o.lane = lane;
    return o;
}

Outcome LaneDice::randomizeBanor (RandomSource& random)
{
    LaneSettings lanes[kNumBanor];
    const int n = rollLanes (random, lanes);
    for (int j = 0; j < n; ++j)
        writeLane (params, j, lanes[j]);
    // Only the target of the remaining lanes is written; 0 switches them off and leaves their
    // other fields as they were.
    for (int j = n; j < kNumBanor; ++j)
        params.set (param::laneParamId (j + 1, param::mal), 0.0f);
    Outcome o;
    o.kind = OutcomeKind::lanesRolled;
    o.count = n;
    return o;
}

} // namespace brux
