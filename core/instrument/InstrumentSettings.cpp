/*
 * Turns one block's parameter values into an InstrumentSettings record. Choice parameters become
 * indices, some of them looked up in a table. Toggles become bools by comparing with 0.5, and
 * levels pass through or are scaled. readInstrumentSettings fills the lanes through
 * readLaneSettings, which can also be called on its own.
 */
#include "core/instrument/InstrumentSettings.h"

namespace brux
{
using namespace param;

void readLaneSettings (const Values& v, std::array<LaneSettings, kNumBanor>& out) noexcept
{
    for (int n = 0; n < kNumBanor; ++n)
    {
        auto& l = out[(size_t) n];
        l.target = indexOf (v[laneRow (n, mal)], 0, 11);
        l.track = indexOf (v[laneRow (n, spar)], 0, 6);
        l.steps = indexOf (v[laneRow (n, steg)], 1, 32);
        l.hits = indexOf (v[laneRow (n, slag)], 0, 32);
        l.rotate = indexOf (v[laneRow (n, rotera)], 0, 31);
        l.rate = indexOf (v[laneRow (n, takt)], 0, 8);
        l.depth = v[laneRow (n, djup)];
        l.decay = v[laneRow (n, decay)];
    }
}

InstrumentSettings readInstrumentSettings (const Values& v) noexcept
{
    InstrumentSettings s;
    auto& c = s.conductor;
    c.seed = static_cast<uint32_t> (indexOf (v[rSeed], kMinSeed, kMaxSeed));
    // Subtracting 1 makes the first choice a style of -1 and shifts every later choice down by
    // one.
    c.style = indexOf (v[rStil], 0, kStyleChoiceLearned) - 1;
    c.phrase = kPhraseBars[indexOf (v[rFras], 0, 3)];
    c.arcLength = kArcBars[indexOf (v[rLangd], 0, 4)];
    c.chaos = v[rKaos];
    c.autoEnergy = v[rEnergiAuto] > 0.5f;
    c.energy = v[rEnergi];
    c.endless = v[rEvighet] > 0.5f;
    c.styleDrift = v[rStilVandring] > 0.5f;
    c.keyDrift = v[rTonVandring] > 0.5f;
    for (int t = 0; t < kNumTracks; ++t)
        c.locks[t] = v[trackRow (t, las)] > 0.5f;

    s.swing = v[rSvang];
    s.keyChoice = indexOf (v[rRot], 0, 11);

    auto& r = s.rack;
    for (int t = 0; t < kNumTracks; ++t)
    {
        r.trackGain[t] = v[trackRow (t, lvl)];
        r.trackSend[t] = v[trackRow (t, eko)];
    }
    r.pumpAmount = v[rPump];
    r.echoBeats = kEchoBeats[indexOf (v[rEkoTid], 0, 6)];
    // Scaled so that a value of 1 gives a feedback of 0.92.
    r.echoFeedback = v[rEkoFb] * 0.92f;
    r.echoTone = v[rEkoTon];
    r.echoLevel = v[rEkoNiv];
    r.crushAmount = v[rKross];
    r.skewAmount = v[rSkev];
    // Scaled so that a value of 1 gives a gain of 1.2.
    r.masterGain = v[rVolym] * 1.2f;

    readLaneSettings (v, s.lanes);

    s.midiOut = v[rMidiUt] > 0.5f;
    // A value above 0.5 selects one channel per track; anything else selects the General MIDI
    // layout.
    s.midiLayout = v[rKanaler] > 0.5f ? MidiOutput::Layout::onePerTrack : MidiOutput::Layout::generalMidi;
    s.tempo = v[rTempo];
    s.play = v[rSpela] > 0.5f;
    return s;
}

} // namespace brux
