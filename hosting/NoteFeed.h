#pragma once
// The MIDI one hosted instrument gets for one sub-block: the note-offs
// carried from earlier sub-blocks that fall in it, then a note-on for every
// event of its track (four for a STAB chord) at the event's offset, with its
// note-off in the same sub-block when it fits and carried otherwise. One per
// instrument slot, so a slot's carried note-offs stay its own.
//
// Audio thread. Allocation-free: the carried note-offs are a fixed list, and
// the MIDI goes into a buffer the caller reserved for mostMessages().

#include <juce_audio_basics/juce_audio_basics.h>

#include "common/CoreTypes.h"

class NoteFeed
{
public:
    // Note-offs that can be carried at once: 128 notes still ringing is
    // already far past anything the conductor plays. A note that does not fit
    // into a full list takes the place of the carried note that ends soonest,
    // whose note-off goes out early, just before the new note-on: no note-off
    // is ever lost (an instrument that never hears one holds its note for
    // good), and the note cut short is the one with the least left to sound.
    static constexpr int kMaxPending = 128;

    // The most messages one sub-block can bring: every event a STAB chord
    // with its note-offs, plus every carried note-off.
    static constexpr int kMostMessages = brux::kMaxEvents * 4 * 2 + kMaxPending;

    // Clears `midi` and fills it with the sub-block of n samples (1..512) of
    // `track` out of `events` (all tracks' events of the sub-block).
    void build (const brux::Event* events, int count, int track, int n, juce::MidiBuffer& midi) noexcept;

    // Forgets the carried note-offs (a new plug-in, or one prepared anew).
    void reset() noexcept { pendingCount = 0; }

    // Every carried note-off falls on the first sample of the next sub-block:
    // the notes end now (the transport stopped, or the instrument is about to
    // be prepared anew or removed).
    void releaseAll() noexcept;

    // How many note-offs are carried into the next sub-block.
    int pending() const noexcept { return pendingCount; }

private:
    // A note-off that falls after the sub-block its note-on was sent in.
    struct PendingOff
    {
        int samplesLeft = 0;
        int note = 0;
    };

    // Makes room in a full list: the carried note-off due soonest goes out
    // at `sample` of this sub-block.
    void sendSoonestEarly (juce::MidiBuffer& midi, int sample) noexcept;

    static void addNoteOn (juce::MidiBuffer& midi, int note, int velocity, int sample) noexcept;
    static void addNoteOff (juce::MidiBuffer& midi, int note, int sample) noexcept;

    PendingOff pendingOffs[kMaxPending];
    int pendingCount = 0;
};
