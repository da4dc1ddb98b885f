#pragma once
// The chord STAB plays on every note, wherever it is voiced: its own engine,
// the MIDI output and hosted instruments. A minor seventh: root, minor third,
// fifth and minor seventh.

namespace brux
{
inline constexpr int kStabChord[4] { 0, 3, 7, 10 };
} // namespace brux
