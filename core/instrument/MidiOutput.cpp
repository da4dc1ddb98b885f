/*
 * Turns composed events into MIDI note-ons and note-offs, and remembers each sounding note in a
 * fixed array with its note-off sample counted from the current block's start. addEvents runs once
 * per sub-block. endBlock runs once per block: it sends the note-offs that fall due and shifts the
 * rest into the next block. releaseAll flushes everything. noteOff drops an entry by moving the
 * last entry into its slot, so loops that call it must look at the same index again.
 */
#include "core/instrument/MidiOutput.h"

#include "common/StabChord.h"

#include <algorithm>
#include <cmath>

namespace brux
{

int MidiOutput::notesFor (const Event& e, Layout layout, int& channel, int (&notes)[4]) noexcept
{
    // An out-of-range lane falls on the nearest track, and the note is held to 0..127.
    const int track = std::clamp (e.lane, 0, kNumTracks - 1);
    const int note = std::clamp (e.note, 0, 127);
    if (layout == Layout::generalMidi)
    {
        // GM drum notes: bass drum, closed/open hi-hat, side stick, claves.
        switch (track)
        {
            case Kick:
                channel = 10;
                notes[0] = 36;
                return 1;
            case Hat:
                channel = 10;
                notes[0] = e.open ? 46 : 42;
                return 1;
            case Click:
                channel = 10;
                notes[0] = 37;
                return 1;
            case Perc:
                channel = 10;
                notes[0] = 75;
                return 1;
            case Bas:
                channel = 1;
                notes[0] = note;
                return 1;
            // Any track not named above goes to channel 2 and falls through to the chord code
            // below.
            default: channel = 2; break;
        }
    }
    else
    {
        channel = track + 1;
        if (track != Stab)
        {
            notes[0] = note;
            return 1;
        }
    }
    // STAB: its chord on the event's note.
    for (int k = 0; k < 4; ++k)
        notes[k] = std::min (127, note + kStabChord[k]);
    return 4;
}

void MidiOutput::noteOff (int index, int sample, Sink sink, void* context) noexcept
{
    const Sounding& s = sounding[index];
    Message m { { static_cast<uint8_t> (0x80 | std::clamp (s.channel - 1, 0, 15)), static_cast<uint8_t> (s.note & 0x7F),
                  0 },
                sample };
    sink (context, m);
    sounding[index] = sounding[--count];
}

void MidiOutput::addEvents (const Event* events, int eventCount, int blockOffset, Layout layout, Sink sink,
                            void* context) noexcept
{
    for (int k = 0; k < eventCount; ++k)
    {
        const Event& e = events[k];
        int channel = 1;
        int notes[4] {};
        const int numNotes = notesFor (e, layout, channel, notes);
        const int at = blockOffset + std::max (0, e.offset);
        // Velocity 0..1 becomes 1..127; for example, 0.5 gives 64. A note-on with velocity 0 would
        // read as a note-off in MIDI.
        const int velocity = std::clamp (static_cast<int> (std::lround (e.velocity * 127.0f)), 1, 127);
        // The gate is at least one sample, so the note-off never lands on the note-on's sample.
        const int64_t offAt = static_cast<int64_t> (at) + std::max (1, e.length);

        for (int j = 0; j < numNotes; ++j)
        {
            // A note already sounding on this channel is ended first, so
            // every note-on has exactly one note-off.
            for (int i = 0; i < count; ++i)
                if (sounding[i].channel == channel && sounding[i].note == notes[j])
                {
                    noteOff (i, at, sink, context);
                    break;
                }
            if (count >= kMaxSounding)
                continue; // no room to remember its note-off: do not start it
            Message on { { static_cast<uint8_t> (0x90 | (channel - 1)), static_cast<uint8_t> (notes[j]),
                           static_cast<uint8_t> (velocity) },
                         at };
            sink (context, on);
            sounding[count++] = { channel, notes[j], offAt };
        }
    }
}

void MidiOutput::endBlock (int n, Sink sink, void* context) noexcept
{
    for (int i = 0; i < count;)
    {
        // With n = 512, a note-off at 600 stays and becomes 88 in the next block. One already
        // below 0 goes out at sample 0.
        if (sounding[i].offAt < n)
            noteOff (i, static_cast<int> (std::max<int64_t> (0, sounding[i].offAt)), sink, context);
        else
            ++i;
    }
    for (int i = 0; i < count; ++i)
        sounding[i].offAt -= n;
}

void MidiOutput::releaseAll (int sample, Sink sink, void* context) noexcept
{
    while (count > 0)
        noteOff (count - 1, sample, sink, context);
}

} // namespace brux
