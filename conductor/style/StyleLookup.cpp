/*
 * Turns step-letter strings into lane genomes and maps a style setting, with the seed and an
 * optional learned style, to the index and record it plays. styleFor chains resolveStyleIndex into
 * styleAt, so a setting and an index share the same fallbacks.
 */
#include "conductor/style/Style.h"
#include "conductor/style/StepLetters.h"
#include "common/Random.h"

namespace brux
{

void parsePattern (const char* pattern, LaneGenome& genome) noexcept
{
    for (auto& step : genome.steps)
        step = Step {};

    if (pattern == nullptr || pattern[0] == '\0')
    {
        genome.length = kMinLength; // three silent steps
        return;
    }

    // Count at most kMaxSteps + 1 characters: enough to know whether to cut.
    int n = 0;
    while (n <= kMaxSteps && pattern[n] != '\0')
        ++n;

    const int read = n > kMaxSteps ? kMaxSteps : n;
    // Letters past kMaxSteps are dropped, and short patterns are padded with silent steps. For
    // example, "x." gives n = 2, so two steps are read but the length is kMinLength. A pattern of
    // kMaxSteps + 5 letters stops counting at kMaxSteps + 1 and gets length kMaxSteps.
    genome.length = n > kMaxSteps ? kMaxSteps : (n < kMinLength ? kMinLength : n);

    for (int i = 0; i < read; ++i)
        if (pattern[i] != '.')
            genome.steps[i] = stepForLetter (pattern[i]);
}

int automaticStyleIndex (uint32_t seed) noexcept
{
    // Masking with 15 picks one of the 16 built-in styles, so the automatic choice never lands on
    // the learned index.
    return static_cast<int> (hashOf (seed, 87, 0) & 15u);
}

int resolveStyleIndex (int setting, uint32_t seed, const Style* learned) noexcept
{
    if (setting == -1)
        return automaticStyleIndex (seed);
    if (setting >= 0 && setting < kNumStyles)
        return setting;
    if (setting == kLearnedStyleIndex && learned != nullptr)
        return kLearnedStyleIndex;
    return 0;
}

const Style& styleAt (int index, const Style* learned) noexcept
{
    if (index == kLearnedStyleIndex && learned != nullptr)
        return *learned;
    if (index >= 0 && index < kNumStyles)
        return kStyles[index];
    return kStyles[0];
}

const Style& styleFor (int setting, uint32_t seed, const Style* learned) noexcept
{
    return styleAt (resolveStyleIndex (setting, seed, learned), learned);
}

} // namespace brux
