/*
 * Turns one sub-block's events into raw MIDI for one slot. build first sends or counts down the
 * carried note-offs, then adds a note-on and a note-off for each event on the track. A note-off
 * past the sub-block goes into pendingOffs, whose count persists between calls. releaseAll sets
 * every countdown to zero, so the next build sends them all at sample 0. sendSoonestEarly makes
 * room when the list is full.
 */
#include "hosting/NoteFeed.h"

#include "common/StabChord.h"

#include <algorithm>
#include <cmath>

void NoteFeed::build (const brux::Event* events, int count, int track, int n, juce::MidiBuffer& midi) noexcept
{
    // Note-offs carried from earlier sub-blocks: those that fall here go out,
    // the rest move closer, in their order.
    midi.clear();
    int kept = 0;
    for (int i = 0; i < pendingCount; ++i)
    {
        const auto off = pendingOffs[i];
        // A countdown equal to n is kept as 0 and goes out at sample 0 next time. Compacting in
        // place keeps the order.
        if (off.samplesLeft >= n)
            pendingOffs[kept++] = { off.samplesLeft - n, off.note };
        else
            addNoteOff (midi, off.note, std::max (off.samplesLeft, 0));
    }
    pendingCount = kept;

    const bool chord = track == brux::Stab;
    for (int e = 0; e < count; ++e)
    {
        const auto& ev = events[e];
        if (ev.lane != track)
            continue;
        // Velocity is clamped to at least 1, because a MIDI note-on with velocity 0 counts as a
        // note-off. For example, 0.5 rounds to 64.
        const int velocity = std::clamp (static_cast<int> (std::lrint (ev.velocity * 127.0f)), 1, 127);
        const int offset = std::clamp (ev.offset, 0, n - 1);
        // The length is at least 1, so the note-off comes after the note-on. Offset 100, length
        // 300, n 256: end is 400, carried as 144.
        const int end = offset + std::max (ev.length, 1);
        for (int k = 0; k < (chord ? 4 : 1); ++k)
        {
            const int note = std::clamp (ev.note + (chord ? brux::kStabChord[k] : 0), 0, 127);
            // Room is made only when this note must be carried. The early note-off is added before
            // the new note-on at the same sample.
            if (end >= n && pendingCount == kMaxPending)
                sendSoonestEarly (midi, offset);
            addNoteOn (midi, note, velocity, offset);
            if (end < n)
                addNoteOff (midi, note, end);
            else
                pendingOffs[pendingCount++] = { end - n, note };
        }
    }
}

void NoteFeed::releaseAll() noexcept
{
    // At zero, the next build's samplesLeft < n test sends each of them at sample 0.
    for (int i = 0; i < pendingCount; ++i)
        pendingOffs[i].samplesLeft = 0;
}

void NoteFeed::sendSoonestEarly (juce::MidiBuffer& midi, int sample) noexcept
{
    int soonest = 0;
    // On a tie, the earliest entry in the list wins.
    for (int i = 1; i < pendingCount; ++i)
        if (pendingOffs[i].samplesLeft < pendingOffs[soonest].samplesLeft)
            soonest = i;
    addNoteOff (midi, pendingOffs[soonest].note, sample);
    // The others keep their order.
    std::copy (pendingOffs + soonest + 1, pendingOffs + pendingCount, pendingOffs + soonest);
    --pendingCount;
}

void NoteFeed::addNoteOn (juce::MidiBuffer& midi, int note, int velocity, int sample) noexcept
{
    // 0x90 and 0x80 are the note-on and note-off status bytes on MIDI channel 1.
    const juce::uint8 on[3] { 0x90, static_cast<juce::uint8> (note), static_cast<juce::uint8> (velocity) };
    midi.addEvent (on, 3, sample);
}

void NoteFeed::addNoteOff (juce::MidiBuffer& midi, int note, int sample) noexcept
{
    const juce::uint8 off[3] { 0x80, static_cast<juce::uint8> (note), 0 };
    midi.addEvent (off, 3, sample);
}
