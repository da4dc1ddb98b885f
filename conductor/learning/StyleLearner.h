#pragma once
// Learns a style from MIDI loops.
//
// Each file is read, its notes are sorted onto the six tracks, placed on the
// sixteenth grid and folded into one pattern per track; the loops' timing
// gives swing and micro timing, their tempo the bpm, their pitches the
// scale. Files that cannot be read, hold no notes or are larger than 2 MiB
// are skipped; when none is left the result is empty and the status text
// says so.
//
// Which notes go to which track:
//
//   Names (rules 1 and 2) count only for a MIDI track whose notes all use
//   one channel; a track with several channels, such as the one track of a
//   format 0 file, is taken to be named after the song.
//
//   1. A MIDI track named exactly KICK, HAT, CLICK, PERC, BAS or STAB (any
//      case; the names this program writes into its own exports) goes whole
//      to that track. In such a PERC track the interval of a note is taken
//      from note 75, the note this program gives an unshifted percussion hit.
//   2. Otherwise a track whose name says what it holds goes whole to one
//      track: kick/bd/bass drum -> KICK; hat/hihat/hh/ride/shaker/cymbal ->
//      HAT; snare/clap/rim/click/sd/cp -> CLICK; perc/tom/conga/bongo/
//      cowbell/clave -> PERC; stab/chord/pad/keys -> STAB; bass/bas/sub/
//      acid -> BAS.
//   3. Otherwise notes on MIDI channel 10, and tracks named drum(s)/beat/kit,
//      are General MIDI drums:
//        KICK  35 acoustic bass drum, 36 bass drum
//        HAT   42 closed hi-hat, 44 pedal hi-hat, 51 ride, 53 ride bell,
//              59 ride 2, 54 tambourine, 69 cabasa, 70 maracas, 82 shaker;
//              open hat ("O"): 46 open hi-hat, 49 and 57 crash, 52 china,
//              55 splash
//        CLICK 27-34 (clicks, sticks, slap), 37 side stick, 38 and 40 snare,
//              39 hand clap
//        PERC  everything else: toms, congas, bongos, timbales, cowbell,
//              claves, wood blocks, triangles, ...
//   4. Other pitched material is split per MIDI track and channel: a part
//      that plays chords (two or more notes together on at least 40 % of its
//      onsets) or whose median note is C4 (60) or higher goes to STAB, a
//      lower, single-note part to BAS.
//
// In a track named HAT, or found by name, notes 46, 49, 52, 55 and 57 are
// open hats. Pitches of PERC and BAS become the letters 3, 5, 7, o and b
// (+3, +7, +10, +12 and -2 semitones) relative to the part's most frequent
// note (PERC of a track named PERC: note 75); other intervals take the
// nearest of these, an octave counting as the same note except +12.

#include "conductor/learning/LearnedStyle.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brux
{

struct MidiLoopFile
{
    std::string name;               // file name (a path is fine); used for the name and origin texts
    std::span<const uint8_t> bytes; // the file's content
};

struct LearnOptions
{
    // The swing the player adds on top of every style (the svang
    // parameter's default). The loops' swing beyond it becomes the style's
    // own swing, so playing the learned style with this setting swings as
    // much as the loops did.
    float baseSwing = 0.15f;
};

struct LearnResult
{
    std::optional<LearnedStyle> style;
    std::string status;   // report for the status line (Swedish; translated where shown)
    int filesRead = 0;    // files that gave notes
    int filesSkipped = 0; // files that could not be read or held no notes
};

// The status text when no file could be read.
inline constexpr const char* kLearnNothingRead = "Kunde inte läsa någon MIDI-fil.";

LearnResult learnStyle (std::span<const MidiLoopFile> files, const LearnOptions& options = {});

} // namespace brux
