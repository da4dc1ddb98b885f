#pragma once
// Everything one block is rendered with, read from the parameter values
// once at the block's start, so a block never mixes two sets of settings.

#include "common/CoreTypes.h"
#include "conductor/lanes/LaneSettings.h"
#include "core/instrument/MidiOutput.h"
#include "core/params/ParameterTable.h"
#include "sound/rack/RackSettings.h"

#include <array>

namespace brux
{

struct InstrumentSettings
{
    // The composer's settings; the learned style and the pins are filled in
    // by whoever owns them (they are not parameters).
    ConductorSettings conductor;
    float swing = 0.15f;
    int keyChoice = 7; // ROT, 0..11 (C..B)
    RackSettings rack;
    std::array<LaneSettings, kNumBanor> lanes {};
    bool midiOut = true;
    MidiOutput::Layout midiLayout = MidiOutput::Layout::onePerTrack;
    double tempo = 126.0; // the TEMPO parameter, used when the host gives none
    bool play = false;    // SPELA, the stand-alone program's transport
};

InstrumentSettings readInstrumentSettings (const param::Values& values) noexcept;

// Only the lanes' part (the MIDI export replays the lanes too).
void readLaneSettings (const param::Values& values, std::array<LaneSettings, kNumBanor>& out) noexcept;

} // namespace brux
