#pragma once
// A rhythm grammar: constant data that the conductor composes inside.
// Patterns are written in the step-letter language read by parsePattern.

#include "common/CoreTypes.h"
#include <cstdint>

namespace brux
{

constexpr int kNumStyles = 16;
constexpr int kLearnedStyleIndex = 16;

struct Style
{
    const char* name;
    const char* description;
    int32_t bpm;
    float swing;
    float micro;
    const char* pat[kNumTracks];
    const char* slot[kNumTracks];
    int32_t lengths[3][4]; // HAT, CLICK, PERC resize choices; entries below 3 are skipped
    float weights[kNumTracks];
    float ops[6];
    float cut;
    float grit;
    float dub;
    float bright;
    float acid;
    int8_t scale[8];
    int32_t neighbours[4];
};

extern const Style kStyles[kNumStyles];

// Loads one pattern string into a genome (resetting all 32 steps first).
void parsePattern (const char* pattern, LaneGenome& genome) noexcept;

// The index an automatic style setting (-1) resolves to for a seed.
int automaticStyleIndex (uint32_t seed) noexcept;

// A style setting -> the style index it plays: -1 automatic by seed, 0..15
// built in, 16 the learned style when present (else style 0). Anything else
// falls back to 0.
int resolveStyleIndex (int setting, uint32_t seed, const Style* learned) noexcept;

// A style index (0..15, 16 learned) -> its record; the learned index without
// a learned style and out-of-range indices give style 0.
const Style& styleAt (int index, const Style* learned) noexcept;

// A style setting -> its record (resolveStyleIndex, then styleAt).
const Style& styleFor (int setting, uint32_t seed, const Style* learned) noexcept;

} // namespace brux
