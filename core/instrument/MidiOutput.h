#pragma once
// Sends the notes BRUX plays out of its MIDI output: a note-on at each
// event's sample with a matching note-off after its gate length. Note-offs
// that fall after the current block are carried into later blocks; every
// sounding note is remembered, so a transport stop can release them all.
//
// Channel layouts: one channel per track (KICK..STAB on 1..6), or General
// MIDI with the four drum tracks on channel 10 as GM drum notes and BAS and
// STAB on channels 1 and 2. STAB sends its minor-seventh chord.

#include "common/CoreTypes.h"

#include <cstdint>

namespace brux
{

class MidiOutput
{
public:
    static constexpr int kMaxSounding = 256;

    enum class Layout
    {
        generalMidi = 0,
        onePerTrack = 1
    };

    struct Message
    {
        uint8_t bytes[3];
        int sample; // position in the host block
    };

    // Receives the messages of one block, in time order per call site.
    using Sink = void (*) (void* context, const Message& m);

    // The events of one sub-block that starts at `blockOffset` in the block.
    void addEvents (const Event* events, int count, int blockOffset, Layout layout, Sink sink, void* context) noexcept;

    // Ends a block of n samples: sends the note-offs due inside it and
    // carries the rest into the next block.
    void endBlock (int n, Sink sink, void* context) noexcept;

    // Note-offs for everything still sounding, at `sample`, and forget them.
    void releaseAll (int sample, Sink sink, void* context) noexcept;

    int soundingCount() const noexcept { return count; }

    // Which channel (1..16) and notes an event becomes; returns the number of
    // notes (1, or 4 for the STAB chord).
    static int notesFor (const Event& e, Layout layout, int& channel, int (&notes)[4]) noexcept;

private:
    struct Sounding
    {
        int32_t channel; // 1..16
        int32_t note;
        int64_t offAt; // sample of the note-off, counted from the current block start
    };

    void noteOff (int index, int sample, Sink sink, void* context) noexcept;

    Sounding sounding[kMaxSounding] {};
    int count = 0;
};

} // namespace brux
