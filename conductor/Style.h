#pragma once
// A rhythm grammar: constant data that the conductor composes inside.
// Patterns are written in the step-letter language read by parsePattern.

#include "CoreTypes.h"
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
    int32_t lengths[3][4];     // HAT, CLICK, PERC resize choices; entries below 3 are skipped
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

// Index -> record: -1 automatic by seed, 0..15 built in, 16 the learned
// style when present (else style 0). Out-of-range indices fall back to 0.
const Style& styleFor (int index, uint32_t seed, const Style* learned) noexcept;

} // namespace brux
