#pragma once
// Where hosted instruments plug into the instrument core. The core knows
// nothing of plug-in hosting: it hands the events and macro values of each
// sub-block to whatever implements this, and the rack plays the tracks it
// reports as hosted from the audio it wrote instead of their own engines.

#include "common/CoreTypes.h"

namespace brux
{

class HostedInstruments
{
public:
    virtual ~HostedInstruments() = default;

    // Audio thread, once per sub-block of n (<= kMaxSubBlock) samples, after
    // the lanes and the macros. `events` holds the sub-block's events of all
    // tracks, sorted by offset; `macros` the four macro values of each track.
    // For every track it plays, writes n samples into left[t] and right[t]
    // (cleared by the caller) and sets hosted[t]; other tracks stay false and
    // play their own engines. Never waits: a busy track is simply not hosted
    // for this sub-block.
    virtual void play (const Event* events, int count, const float (&macros)[kNumTracks][kNumMacros], int n,
                       float* const* left, float* const* right, bool (&hosted)[kNumTracks]) noexcept = 0;

    // Audio thread, when the transport stops, before that block's play():
    // every note a hosted instrument still holds ends at the start of it, as
    // BRUX's own MIDI output releases its notes, rather than when its gate
    // would have run out (a long note would otherwise ring on into the
    // silence). Never waits.
    virtual void releaseHeldNotes() noexcept {}
};

} // namespace brux
