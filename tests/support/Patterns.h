#pragma once
// Lane genomes and styles made by hand for the conductor tests: genomes
// written as pattern text and compared field by field, a style that stays quiet.

#include "common/CoreTypes.h"
#include "conductor/style/Style.h"

namespace brux::test
{

// Field by field: the records have padding, so no memcmp.
inline bool sameStep (const Step& a, const Step& b)
{
    return a.on == b.on && a.open == b.open && a.velocity == b.velocity && a.probability == b.probability
        && a.micro == b.micro && a.interval == b.interval;
}

inline bool sameLane (const LaneGenome& a, const LaneGenome& b)
{
    if (a.length != b.length)
        return false;
    for (int i = 0; i < a.length; ++i)
        if (! sameStep (a.steps[i], b.steps[i]))
            return false;
    return true;
}

inline LaneGenome laneOf (const char* pattern)
{
    LaneGenome g;
    parsePattern (pattern, g);
    return g;
}

// A grammar that does nothing unless a test switches something on: silent
// patterns, no slots, no weights, no operations.
inline Style quietStyle()
{
    Style s {};
    s.name = "TEST";
    s.description = "";
    s.bpm = 128;
    s.micro = 0.1f;
    for (int t = 0; t < kNumTracks; ++t)
    {
        s.pat[t] = "................";
        s.slot[t] = "";
    }
    return s;
}

inline int hitsOf (const LaneGenome& g)
{
    int n = 0;
    for (int i = 0; i < g.length; ++i)
        n += g.steps[i].on;
    return n;
}

} // namespace brux::test
