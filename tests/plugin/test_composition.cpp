// The processor composes through the sequencer and lanes: events follow the
// host's timeline, and scrubbing replays what was played there before.

#include "tests/support/ProcessorRig.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <vector>

using brux::test::ProcessorRig;
using brux::test::Recorder;
using brux::test::ScriptedPlayHead;
using brux::test::Tapped;

namespace
{
// Sample rate and tempo of the test timeline; barSample and play both use them, so sample
// positions and the ppq handed to the play head stay in step.
constexpr double kRate = 48000.0, kBpm = 126.0;
int64_t barSample (double bar)
{
    // A bar is four beats of 60 / kBpm seconds, truncated to whole samples: at 126 BPM and 48 kHz
    // one bar is 91428.57, so barSample (1) is 91428 and barSample (8) is 731428.
    return static_cast<int64_t> (bar * 4.0 * 60.0 / kBpm * kRate);
}

// Plays the host timeline from `from` to `to` in blocks of `block`.
void play (ProcessorRig& rig, Recorder& rec, int64_t& processorCount, int64_t from, int64_t to, int block = 512)
{
    // The last block is cut short to end exactly at `to`: from 0 to 1000 with blocks of 512 gives
    // blocks of 512 and 488.
    for (int64_t pos = from; pos < to; pos += block)
    {
        const int n = static_cast<int> (std::min<int64_t> (block, to - pos));
        // The ppq is the block start in seconds times beats per second: sample 48000 at 126 BPM is
        // 2.1 quarter notes.
        rig.head.next = ScriptedPlayHead::playingAt (pos * kBpm / 60.0 / kRate, kBpm);
        // The recorder is told, before each block, where that block sits on the host timeline and
        // how many samples the processor has run in all.
        rec.hostBlockStart = pos;
        rec.processorSample = processorCount;
        rig.run (n);
        // processorCount only grows, even when the next call jumps the host position back or far
        // ahead, so it is passed by reference and shared across calls.
        processorCount += n;
    }
}

// Keeps the events whose position lies in the half-open range [from, to), in their original order.
std::vector<Tapped> within (const std::vector<Tapped>& all, int64_t from, int64_t to)
{
    std::vector<Tapped> out;
    for (const auto& e : all)
        if (e.position >= from && e.position < to)
            out.push_back (e);
    return out;
}
} // namespace

// One rig plays bars 0 to 8, then plays bars 3 to 8 again; the second pass must match the first
// pass's events in that range exactly.
TEST (Composition, ScrubbingTheHostTimelineReplaysTheSameEvents)
{
    ProcessorRig rig (kRate);
    Recorder first, second;
    int64_t count = 0;
    rig.proc.core().setEventTap (Recorder::tap, &first);
    play (rig, first, count, 0, barSample (8));
    // Requiring more than 30 events keeps the comparisons below from passing on two empty lists.
    ASSERT_GT (first.events.size(), 30u);

    rig.proc.core().setEventTap (Recorder::tap, &second);
    // Same rig and same running sample count, but a fresh recorder and a host position that jumps
    // back to bar 3.
    play (rig, second, count, barSample (3), barSample (8));
    EXPECT_EQ (second.events, within (first.events, barSample (3), barSample (8)));

    // A far jump and back again changes nothing either.
    Recorder third;
    rig.proc.core().setEventTap (Recorder::tap, &third);
    // Bar 900 lies far beyond anything composed so far; only what is recorded in bars 5 to 7
    // afterwards is compared.
    play (rig, third, count, barSample (900), barSample (901));
    play (rig, third, count, barSample (5), barSample (7));
    EXPECT_EQ (within (third.events, barSample (5), barSample (7)),
               within (first.events, barSample (5), barSample (7)));
}

// The same four bars are played on fresh rigs with host blocks of 512 and 1300 samples.
TEST (Composition, SameEventsWhateverTheHostBlockSize)
{
    std::vector<Tapped> runs[2];
    const int blocks[2] { 512, 1300 };
    for (int i = 0; i < 2; ++i)
    {
        // A new rig for each run, so nothing composed in the first run carries over into the
        // second.
        ProcessorRig rig (kRate, blocks[i]);
        Recorder rec;
        int64_t count = 0;
        rig.proc.core().setEventTap (Recorder::tap, &rec);
        play (rig, rec, count, 0, barSample (4), blocks[i]);
        runs[i] = rec.events;
    }
    ASSERT_EQ (runs[0].size(), runs[1].size());
    for (size_t k = 0; k < runs[0].size(); ++k)
    {
        // Block boundaries fall in different places, so positions may differ by one sample; the
        // lane and note must match exactly.
        EXPECT_LE (std::llabs (runs[0][k].position - runs[1][k].position), 1) << k;
        EXPECT_EQ (runs[0][k].lane, runs[1][k].lane);
        EXPECT_EQ (runs[0][k].note, runs[1][k].note);
    }
}

TEST (Composition, StoppedTransportMakesNoEventsAndKeepsTheBar)
{
    ProcessorRig rig (kRate);
    Recorder rec;
    int64_t count = 0;
    rig.proc.core().setEventTap (Recorder::tap, &rec);
    play (rig, rec, count, 0, barSample (2));
    // After playing up to bar 2 the snapshot shows bar 1.
    const auto shownBar = rig.proc.getUiSnapshot().bar;
    EXPECT_EQ (shownBar, 1);
    rec.events.clear();
    for (int i = 0; i < 50; ++i)
    {
        // The false argument reports a stopped transport at ppq 8, held for 50 blocks of 512
        // samples.
        rig.head.next = ScriptedPlayHead::playingAt (8.0, kBpm, false);
        rig.run (512);
    }
    EXPECT_TRUE (rec.events.empty());
    EXPECT_EQ (rig.proc.getUiSnapshot().bar, shownBar);
    EXPECT_FALSE (rig.proc.getUiSnapshot().playing);
}

TEST (Composition, RootNoteFromMidiReachesTheBass)
{
    ProcessorRig rig (kRate);
    Recorder plain, moved;
    int64_t count = 0;
    rig.proc.core().setEventTap (Recorder::tap, &plain);
    play (rig, plain, count, 0, barSample (16));

    ProcessorRig rig2 (kRate);
    int64_t count2 = 0;
    // This note-on lowers the root by 5, from 43 to 38, so every bass note below is expected to be
    // 5 lower.
    rig2.midi.addEvent (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 0); // D: root 38 instead of 43
    rig2.proc.core().setEventTap (Recorder::tap, &moved);
    play (rig2, moved, count2, 0, barSample (16));

    // Equal counts let the two runs be paired event by event.
    ASSERT_EQ (plain.events.size(), moved.events.size());
    int basses = 0;
    for (size_t i = 0; i < plain.events.size(); ++i)
        if (plain.events[i].lane == brux::Bas)
        {
            ++basses;
            // Stab notes are left out of every check; each other non-bass lane must be unchanged.
            EXPECT_EQ (plain.events[i].note - moved.events[i].note, 5);
        }
        else if (plain.events[i].lane != brux::Stab)
        {
            EXPECT_EQ (plain.events[i].note, moved.events[i].note);
        }
    EXPECT_GT (basses, 0);
}

TEST (Composition, SnapshotFollowsTheConductor)
{
    ProcessorRig rig (kRate);
    Recorder rec;
    int64_t count = 0;
    // No event tap is set; only the snapshot after one bar is checked.
    play (rig, rec, count, 0, barSample (1));
    const auto& s = rig.proc.getUiSnapshot();
    EXPECT_EQ (s.bar, 0);
    EXPECT_GE (s.arcCount, 2);
    EXPECT_EQ (s.arcStarts[0], 0);
    EXPECT_EQ (s.arcPhases[0], 0); // the first arc opens with an intro
    EXPECT_GE (s.arcBars, 64);
    EXPECT_EQ (s.style, rig.proc.core().shownState().style);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_EQ (s.laneLength[t], rig.proc.core().shownState().lanes[t].length);
    EXPECT_NE (s.laneMask[0], 0u); // the kick has hits
}

TEST (Composition, ChaosKeepsCachedBarsButSeedRecomposes)
{
    ProcessorRig rig (kRate);
    Recorder rec;
    int64_t count = 0;
    // Half-way into bar 2, so bar 2 is already composed when chaos changes.
    play (rig, rec, count, 0, barSample (2.5));
    const auto advances = rig.proc.core().sequencer().advancesSoFar();
    const auto seedBefore = rig.proc.core().sequencer().conductor().settings.seed;

    rig.set ("kaos", 0.95f);
    play (rig, rec, count, barSample (2.5), barSample (2.75));
    // A chaos change inside a bar composes nothing new.
    EXPECT_EQ (rig.proc.core().sequencer().advancesSoFar(), advances); // the cached bar was used
    // It reaches the conductor with the next bar it composes.
    play (rig, rec, count, barSample (2.75), barSample (3.1));
    EXPECT_FLOAT_EQ (rig.proc.core().sequencer().conductor().settings.chaos, 0.95f);
    const auto afterChaos = rig.proc.core().sequencer().advancesSoFar();

    rig.set ("seed", 4321.0f);
    play (rig, rec, count, barSample (3.1), barSample (3.2));
    // A new seed composes again from bar 0 up to the current bar, so the advance count rises even
    // within bar 3.
    EXPECT_GT (rig.proc.core().sequencer().advancesSoFar(), afterChaos); // recomposed from bar 0
    EXPECT_NE (rig.proc.core().sequencer().conductor().settings.seed, seedBefore);
    EXPECT_EQ (rig.proc.core().sequencer().conductor().state.bar, 3);
}
