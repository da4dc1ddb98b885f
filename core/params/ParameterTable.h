#pragma once
// The 107 host parameters as one table: id, name, kind, range, default and
// choice texts, in host order. The plug-in's parameter layout is built from
// it and the per-block read-out indexes into it, so a range or a choice list
// is written down exactly once. Plain C++: the framework only sees it when
// the plug-in turns each row into a parameter object.

#include "core/params/ParameterIds.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brux::param
{

enum class Kind
{
    floating,
    integer,
    choice,
    toggle
};

// How a floating parameter shows its value to the host.
enum class Text
{
    percent,
    bpm
};

struct Spec
{
    std::string id;
    std::string name; // UTF-8
    Kind kind = Kind::floating;
    float lo = 0.0f, hi = 1.0f, def = 0.0f;
    float interval = 0.0f;            // 0 = continuous (floating only)
    Text text = Text::percent;        // floating only
    std::vector<std::string> choices; // choice only, UTF-8
};

// Row numbers: the globals in host order, then eight fields for each of the
// eight lanes, then echo send, level and lock for each of the six tracks.
enum Row : int
{
    rSeed = 0,
    rStil,
    rKaos,
    rFras,
    rLangd,
    rEnergiAuto,
    rEnergi,
    rSvang,
    rPump,
    rRot,
    rVolym,
    rTempo,
    rSpela,
    rMidiUt,
    rKanaler,
    rEvighet,
    rStilVandring,
    rTonVandring,
    rKit,
    rKross,
    rSkev,
    rEkoTid,
    rEkoFb,
    rEkoTon,
    rEkoNiv,
    rFirstLane,
    rFirstTrack = rFirstLane + 8 * 8,
    rCount = rFirstTrack + 3 * 6
};
static_assert (rCount == kNumParameters);

constexpr int laneRow (int lane0to7, int field) noexcept
{
    return rFirstLane + lane0to7 * 8 + field;
}
constexpr int trackRow (int track0to5, TrackField field) noexcept
{
    return rFirstTrack + track0to5 * 3 + field;
}

// The seed's range, for the table and for everything that draws, steps
// through or clamps a seed.
inline constexpr int kMinSeed = 1;
inline constexpr int kMaxSeed = 9999;

// What the choices of a few parameters mean.
inline constexpr int kPhraseBars[4] { 4, 8, 16, 32 };                                        // FRAS
inline constexpr int kArcBars[5] { 64, 128, 192, 256, 512 };                                 // LÄNGD
inline constexpr float kEchoBeats[7] { 0.25f, 0.5f, 1.0f / 3.0f, 0.75f, 1.0f, 1.5f, 1.25f }; // EKO TID
inline constexpr const char* kNoteNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int kStyleChoiceLearned = 17; // STIL: 0 AUTO, 1..16 the styles, 17 the learned style

// All rows, built once.
const std::vector<Spec>& table();

// The row of an id, or -1.
int rowOf (std::string_view id) noexcept;

// A parameter value as an index: truncation toward zero, then a clamp.
// Non-finite values land on the low end.
int indexOf (float value, int lo, int hi) noexcept;

// One value per row, in table order: what a block reads at its start.
using Values = std::array<float, kNumParameters>;
Values defaults();

} // namespace brux::param
