#pragma once
// The step-letter language of the patterns: what each letter plays. The
// style table is written in it, the pattern reader reads it and the style
// learner writes it, all from this one table.
//
//   .  rest          x  hit          X  accent       g  ghost
//   l  laid back     O  open (hats)  3 5 7 o b  pitch: minor third, fifth,
//                                                 minor seventh, octave, a tone down
//
// Every character other than '.' is a hit; letters not listed play like 'x'.

#include "common/CoreTypes.h"

#include <cstdint>

namespace brux
{

struct StepLetter
{
    char letter;
    uint8_t velocity;
    uint8_t open;
    float micro;     // delay in sixteenths
    int8_t interval; // semitones
};

inline constexpr StepLetter kStepLetters[] {
    { 'x', 100, 0, 0.0f, 0 },  { 'X', 124, 0, 0.0f, 0 },  { 'O', 96, 1, 0.0f, 0 },  { 'g', 66, 0, 0.0f, 0 },
    { 'l', 100, 0, 0.15f, 0 }, { '3', 100, 0, 0.0f, 3 },  { '5', 100, 0, 0.0f, 7 }, { '7', 100, 0, 0.0f, 10 },
    { 'o', 100, 0, 0.0f, 12 }, { 'b', 100, 0, 0.0f, -2 },
};

// The step one letter stands for.
constexpr Step stepForLetter (char letter) noexcept
{
    Step s;
    s.on = 1;
    for (const auto& l : kStepLetters)
        if (l.letter == letter)
        {
            s.velocity = l.velocity;
            s.open = l.open;
            s.micro = l.micro;
            s.interval = l.interval;
            return s;
        }
    return s; // 'x' and any other letter
}

// The letter of a pitch offset: the nearest offset the language has, an
// octave down or up (beyond +12) counting as the same note; ties go to the
// offset nearer the root. 'x' is the root itself.
constexpr char letterForInterval (int interval) noexcept
{
    while (interval > 14)
        interval -= 12;
    while (interval < -6)
        interval += 12;
    char best = 'x';
    int bestDistance = 1 << 30;
    int bestMagnitude = 0;
    for (const auto& l : kStepLetters)
    {
        if (l.velocity != 100 || l.open != 0 || l.micro != 0.0f)
            continue; // not a pitch letter
        const int d = l.interval > interval ? l.interval - interval : interval - l.interval;
        const int magnitude = l.interval < 0 ? -l.interval : l.interval;
        if (d < bestDistance || (d == bestDistance && magnitude < bestMagnitude))
        {
            best = l.letter;
            bestDistance = d;
            bestMagnitude = magnitude;
        }
    }
    return best;
}

constexpr uint8_t velocityOfLetter (char letter) noexcept
{
    return stepForLetter (letter).velocity;
}
constexpr float microOfLetter (char letter) noexcept
{
    return stepForLetter (letter).micro;
}

} // namespace brux
