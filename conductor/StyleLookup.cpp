#include "Style.h"
#include "Random.h"

namespace brux
{

namespace
{
    // One pattern letter -> the step it stands for (the letter table of the pattern language).
    // Every character other than '.' is a hit with probability 1.0; letters
    // not listed behave like 'x'.
    Step stepForLetter (char letter) noexcept
    {
        Step s;
        s.on = 1;
        s.open = 0;
        s.velocity = 100;
        s.probability = 1.0f;
        s.micro = 0.0f;
        s.interval = 0;

        switch (letter)
        {
            case 'X': s.velocity = 124; break;
            case 'O': s.velocity = 96; s.open = 1; break;
            case 'g': s.velocity = 66; break;
            case 'l': s.micro = 0.15f; break;
            case '3': s.interval = 3; break;
            case '5': s.interval = 7; break;
            case '7': s.interval = 10; break;
            case 'o': s.interval = 12; break;
            case 'b': s.interval = -2; break;
            default: break; // 'x' and any other letter
        }
        return s;
    }
} // namespace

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
    genome.length = n > kMaxSteps ? kMaxSteps : (n < kMinLength ? kMinLength : n);

    for (int i = 0; i < read; ++i)
        if (pattern[i] != '.')
            genome.steps[i] = stepForLetter (pattern[i]);
}

int automaticStyleIndex (uint32_t seed) noexcept
{
    return static_cast<int> (hashOf (seed, 87, 0) & 15u);
}

const Style& styleFor (int index, uint32_t seed, const Style* learned) noexcept
{
    if (index == -1)
        return kStyles[automaticStyleIndex (seed)];
    if (index >= 0 && index < kNumStyles)
        return kStyles[index];
    if (index == kLearnedStyleIndex && learned != nullptr)
        return *learned;
    return kStyles[0];
}

} // namespace brux
