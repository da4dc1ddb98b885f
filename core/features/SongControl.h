#pragma once
// What the idea buttons and the spark need of the running song besides its
// parameters and sounds. The processor implements it; every call comes from
// the message thread and must not read audio-thread state except through
// copies the processor hands over.

#include "common/CoreTypes.h"
#include "core/features/MusicInPlay.h"

namespace brux
{

class SongControl : public MusicInPlaySource
{
public:
    // A copy of the bar on show: its number (-1 before the first bar), its
    // patterns and which tracks play.
    virtual BarState shownBar() const = 0;

    // The settings the song is composed under now, without pins: the pin
    // list belongs to the audio thread, and pins replace patterns but never
    // move the styles a conductor mutates in.
    virtual ConductorSettings composingSettings() const = 0;

    virtual int pinCount() const = 0;

    // Pins the given patterns from the bar after the one on show.
    virtual void requestPinLanes (const LaneGenome (&lanes)[kNumTracks]) = 0;

    // Drops every pin at the audio thread's next block.
    virtual void requestClearPins() = 0;

    // The audio thread forgets a key played on the MIDI input with its next
    // settings read, so the key choice plays again.
    virtual void forgetPlayedKey() = 0;
};

} // namespace brux
