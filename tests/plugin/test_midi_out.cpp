// Notes sent out of BRUX's MIDI output, as a recording host receives them.

#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;

namespace
{
// At 126 BPM and 48 kHz one beat is 48000 * 60 / 126 ≈ 22857 samples; both the scripted play head
// and the sample arithmetic in bars and the gate check use these two values.
constexpr double kRate = 48000.0, kBpm = 126.0;

// One output MIDI message as play logs it: the status has its channel nibble masked off, so it is
// 0x90 or 0x80, and channel is the value getChannel reports, where lane 0 shows up as 1.
struct Received
{
    int64_t sample; // host timeline
    int status, channel, note, velocity;
};

// An event reported through the core's tap, with its sample already moved onto the host timeline
// by Recording::tap.
struct Tapped
{
    int64_t sample;
    brux::Event event;
};

// Holds both logs; play sets processorStart and hostStart before each block so that tap can map
// the processor's sample count onto the host timeline.
struct Recording
{
    std::vector<Received> midi;
    std::vector<Tapped> events;
    int64_t processorStart = 0, hostStart = 0;

    // A static function so it can be registered as a plain function pointer; ctx must be the
    // Recording passed to setEventTap. For example, in the block at host 1024 after 1024 processed
    // samples, a tapped sample 1100 is logged at 1024 + 76 = 1100.
    static void tap (void* ctx, int64_t sample, const brux::Event& e)
    {
        auto* r = static_cast<Recording*> (ctx);
        r->events.push_back ({ r->hostStart + (sample - r->processorStart), e });
    }
};

// Plays [from, to) of the host timeline, recording the MIDI output.
void play (ProcessorRig& rig, Recording& rec, int64_t& processed, int64_t from, int64_t to, int block,
           bool playing = true)
{
    // The last block is cut short so the range ends exactly at to; from 0 to 1000 in blocks of 256
    // gives 256, 256, 256, 232.
    for (int64_t pos = from; pos < to; pos += block)
    {
        const int n = static_cast<int> (std::min<int64_t> (block, to - pos));
        // The play head is given in quarter notes, so pos 48000 (one second) is 48000 * 126 / 60 /
        // 48000 = 2.1 quarters.
        rig.head.next = ScriptedPlayHead::playingAt (pos * kBpm / 60.0 / kRate, kBpm, playing);
        // Both offsets are set before rig.run, because the tap fires during the run and must see
        // this block's start.
        rec.hostStart = pos;
        rec.processorStart = processed;
        rig.run (n);
        processed += n;
        // Each output event must fall inside the block; its host sample is pos plus its offset. A
        // failed ASSERT here returns only from play, not from the test.
        for (const auto m : rig.lastOutput)
        {
            const auto msg = m.getMessage();
            ASSERT_GE (m.samplePosition, 0);
            ASSERT_LT (m.samplePosition, n);
            rec.midi.push_back ({ pos + m.samplePosition, msg.getRawData()[0] & 0xF0, msg.getChannel(),
                                  msg.getNoteNumber(), msg.getVelocity() });
        }
    }
}

// Assumes four beats a bar and truncates: bars (1) = 4 * 60 / 126 * 48000 ≈ 91428.57, giving
// 91428; bars (8) gives 731428.
int64_t bars (double b)
{
    return static_cast<int64_t> (b * 4.0 * 60.0 / kBpm * kRate);
}

// Every note-on is followed by exactly one note-off of the same channel/note.
void expectPaired (const std::vector<Received>& midi, bool allReleased)
{
    // Open count per (channel, note); operator[] also creates a zero entry for messages that are
    // then ignored.
    std::map<std::pair<int, int>, int> open;
    for (const auto& m : midi)
    {
        auto& n = open[{ m.channel, m.note }];
        // A note-on with velocity 0 matches neither branch, so it is skipped rather than counted
        // as a release.
        if (m.status == 0x90 && m.velocity > 0)
        {
            EXPECT_EQ (n, 0) << "note " << m.note << " on channel " << m.channel << " started twice";
            ++n;
        }
        else if (m.status == 0x80)
        {
            EXPECT_EQ (n, 1) << "note-off without note-on: " << m.note;
            --n;
        }
    }
    // Callers pass false when the render ends while notes may still be held.
    if (allReleased)
    {
        for (const auto& [key, n] : open)
            EXPECT_EQ (n, 0) << "hanging note " << key.second << " on channel " << key.first;
    }
}
} // namespace

TEST (MidiOut, OneChannelPerTrackMirrorsTheEvents)
{
    ProcessorRig rig (kRate, 256);
    // kanaler 1 is the layout with one channel per track, so every lane's notes go to channel lane
    // + 1.
    rig.set ("midiUt", 1.0f);
    rig.set ("kanaler", 1.0f); // "ETT PER SPÅR"
    Recording rec;
    int64_t processed = 0;
    // The tap logs every event the core produces, and the output notes are then checked against
    // that log.
    rig.proc.core().setEventTap (Recording::tap, &rec);
    play (rig, rec, processed, 0, bars (8), 256);
    // Over 40 events in 8 bars keeps the mirror check from passing on an almost empty log.
    ASSERT_GT (rec.events.size(), 40u);

    // Each event becomes a note-on at its sample on channel track + 1; STAB
    // sends its minor-seventh chord.
    std::multimap<int64_t, Received> ons;
    // A multimap, because several note-ons can start on the same sample.
    for (const auto& m : rec.midi)
        if (m.status == 0x90)
            ons.insert ({ m.sample, m });
    size_t expectedOns = 0;
    for (const auto& t : rec.events)
    {
        // A STAB event expands to four note-ons at 0, +3, +7 and +10 semitones (note 60 gives 60,
        // 63, 67, 70); every other lane sends one.
        const int notes = t.event.lane == brux::Stab ? 4 : 1;
        expectedOns += static_cast<size_t> (notes);
        const int offsets[4] { 0, 3, 7, 10 };
        for (int k = 0; k < notes; ++k)
        {
            bool found = false;
            auto range = ons.equal_range (t.sample);
            for (auto it = range.first; it != range.second; ++it)
                found |= it->second.channel == t.event.lane + 1 && it->second.note == t.event.note + offsets[k];
            EXPECT_TRUE (found) << "track " << t.event.lane << " note " << t.event.note << " at " << t.sample;
        }
    }
    // Exact equality also rules out any note-on that no tapped event accounts for.
    EXPECT_EQ (ons.size(), expectedOns);

    // The gate length: a kick's note-off comes one sixteenth after its note-on.
    for (const auto& m : rec.midi)
        if (m.status == 0x90 && m.channel == 1)
        {
            for (const auto& off : rec.midi)
                if (off.status == 0x80 && off.channel == 1 && off.sample > m.sample)
                {
                    // One sixteenth is 60 / 126 / 4 * 48000 ≈ 5714.3 samples, with 2 samples of
                    // slack. Only the first note-on on channel 1 is checked, against the first
                    // later note-off on that channel.
                    EXPECT_NEAR ((double) (off.sample - m.sample), 60.0 / kBpm / 4.0 * kRate, 2.0);
                    break;
                }
            break;
        }
    // The render stops while still playing, so notes may be held at the end.
    expectPaired (rec.midi, false);
}

TEST (MidiOut, GeneralMidiLayoutPutsDrumsOnChannelTen)
{
    ProcessorRig rig (kRate, 512);
    rig.set ("midiUt", 1.0f);
    // kanaler 0 is the General MIDI layout: drums on channel 10, and only channels 1 and 2 may
    // carry anything else.
    rig.set ("kanaler", 0.0f); // "GM (trummor 10)"
    rig.set ("energiAuto", 0.0f);
    rig.set ("energi", 1.0f);
    Recording rec;
    int64_t processed = 0;
    rig.proc.core().setEventTap (Recording::tap, &rec);
    play (rig, rec, processed, 0, bars (8), 512);

    std::map<int, std::set<int>> notesByChannel;
    for (const auto& m : rec.midi)
        if (m.status == 0x90)
            notesByChannel[m.channel].insert (m.note);
    for (const auto& [channel, notes] : notesByChannel)
        EXPECT_TRUE (channel == 10 || channel == 1 || channel == 2) << channel;
    // Indexing with [] creates channel 10 if no drums were sent; the count check below then fails
    // instead of passing with an empty set.
    for (int note : notesByChannel[10])
        EXPECT_TRUE (note == 36 || note == 42 || note == 46 || note == 37 || note == 75) << note;
    EXPECT_TRUE (notesByChannel[10].count (36));
    expectPaired (rec.midi, false);
}

TEST (MidiOut, OffSendsNothing)
{
    ProcessorRig rig (kRate, 512);
    // With midiUt at 0 no message may appear, not even a note-off.
    rig.set ("midiUt", 0.0f);
    Recording rec;
    int64_t processed = 0;
    play (rig, rec, processed, 0, bars (4), 512);
    EXPECT_TRUE (rec.midi.empty());
}

TEST (MidiOut, StopReleasesEverySoundingNote)
{
    ProcessorRig rig (kRate, 4096);
    rig.set ("midiUt", 1.0f);
    rig.set ("energiAuto", 0.0f);
    rig.set ("energi", 1.0f);
    Recording rec;
    int64_t processed = 0;
    // Stop in the middle of notes: blocks much longer than a note's gate.
    play (rig, rec, processed, 0, bars (3) + 1000, 4096);
    // Read after the playing part and before the stopped block, so it counts the notes the stop
    // must release.
    const int sounding = rig.proc.core().soundingMidiNotes();
    play (rig, rec, processed, bars (3) + 1000, bars (3) + 1000 + 4096, 4096, false);
    EXPECT_EQ (rig.proc.core().soundingMidiNotes(), 0);
    expectPaired (rec.midi, true);
    if (sounding > 0)
    {
        int offsAtStop = 0;
        for (const auto& m : rec.midi)
            offsAtStop += m.status == 0x80 && m.sample == bars (3) + 1000 ? 1 : 0;
        EXPECT_GE (offsAtStop, sounding);
    }
}

TEST (MidiOut, NoteOffsCarryAcrossTinyBlocks)
{
    // 37-sample blocks are far shorter than a gate of about 5714 samples, so each note-off is sent
    // many blocks after its note-on.
    ProcessorRig rig (kRate, 37);
    rig.set ("midiUt", 1.0f);
    Recording rec;
    int64_t processed = 0;
    play (rig, rec, processed, 0, bars (2), 37);
    // One stopped block at the end must release everything, so pairing is then checked with every
    // note released.
    play (rig, rec, processed, bars (2), bars (2) + 37, 37, false);
    expectPaired (rec.midi, true);
    int ons = 0;
    for (const auto& m : rec.midi)
        ons += m.status == 0x90 ? 1 : 0;
    // Requires more than five note-ons, so the pairing check is not passed by a near-silent
    // render.
    EXPECT_GT (ons, 5);
}
