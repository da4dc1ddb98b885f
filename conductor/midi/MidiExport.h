#pragma once
// Writes a played song as a Standard MIDI File.
//
// The file is format 1 at 960 ticks per quarter note: a tempo track with the
// tempo and a 4/4 time signature, then one named track per instrument track,
// KICK, HAT, CLICK, PERC, BAS, STAB, always all six and in that order, even
// when a track has no notes. Every track ends exactly at the end of the last
// bar, so the file holds the chosen number of bars from bar 0 and a
// sequencer that loops or appends it keeps the bar grid.
//
// The notes come in with their times and lengths in quarter notes as the
// sequencer plays them (swing, micro timing and gate length already
// applied). Positions are rounded to the nearest tick. A note that starts at
// or after the end of the last bar (or before 0) is left out; a note that
// runs past it is cut there. When a note starts again on its channel while
// still sounding, the sounding one ends at that tick, so every note-on has
// exactly one matching note-off. At equal ticks note-offs come before
// note-ons.

#include "common/CoreTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brux
{

struct ExportNote
{
    double position = 0.0; // start in quarter notes from the start of bar 0
    int track = 0;         // 0..5, KICK..STAB
    int note = 60;         // MIDI note number, clamped to 0..127
    float velocity = 1.0f; // 0..1, written as 1..127
    double length = 0.25;  // gate length in quarter notes (at least one tick is written)
    int channel = 1;       // MIDI channel 1..16
};

constexpr int kExportTicksPerQuarter = 960;
constexpr int kExportMaxBars = 1 << 16;

// Builds the file bytes; the instrument tracks are named by laneName. bpm is clamped to 20..400 and written as a tempo
// event; bars must lie in 1..kExportMaxBars, otherwise nothing is returned.
// Notes with a track outside 0..5 or a non-finite position or length are
// left out.
std::optional<std::vector<uint8_t>> writeMidiExport (const std::vector<ExportNote>& notes, double bpm, int bars);

} // namespace brux
