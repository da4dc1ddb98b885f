// The hosted instrument feed and the effect path of the host rack, against
// plug-ins made in code that record what they were given.

#include "FakePlugins.h"
#include "FeedRig.h"
#include "HostRackProbe.h"
#include "hosting/HostRack.h"
#include "tests/rack/RackOutcomes.h"
#include "tests/support/Events.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using brux::test::CountingParameter;
using brux::test::FakeLayout;
using brux::test::FakePlugin;
using brux::test::FeedRig;
using brux::test::kLoaded;
using brux::test::kSkip;
using brux::test::noteEvent;
using brux::test::ReceivedMidi;

namespace
{
constexpr int kOn = 0x90;
constexpr int kOff = 0x80;
} // namespace

// Note-ons at their offsets, note-offs at offset + length: in the same
// sub-block when they fit, carried into later sub-blocks (of any size) when
// they do not.
struct NoteTimingCase
{
    // Used only as the test name, through the name generator at the end of the instantiation.
    const char* name;
    // The single event, fed only in the first sub-block; its lane is the track that gets loaded.
    brux::Event event;
    // One play call per entry, with that many samples.
    std::vector<int> subBlocks;
    // Every message the plug-in should record, as { call, sample in that call, status, note,
    // velocity }.
    std::vector<ReceivedMidi> expected;
};

class NoteTiming : public testing::TestWithParam<NoteTimingCase>
{
};

TEST_P (NoteTiming, NotesArriveOnTheirSamples)
{
    const auto& c = GetParam();
    FeedRig rig;
    auto& plugin = rig.load (c.event.lane);
    // Later sub-blocks get no events, so anything they receive can only be a carried note-off.
    for (size_t i = 0; i < c.subBlocks.size(); ++i)
        rig.play (i == 0 ? std::vector<brux::Event> { c.event } : std::vector<brux::Event> {}, c.subBlocks[i]);
    EXPECT_EQ (plugin.received, c.expected);
    // Each play call reaches the plug-in as exactly one call of the same size.
    EXPECT_EQ (plugin.blockSizes, c.subBlocks);
}

// Worked numbers for the cases below: 100 + 900 = 1000 lands at 1000 − 512 = 488 in call 1, or at
// 1000 − 512 − 300 = 188 in call 2. A velocity of 0.5 gives 63.5, which rounds to the even 64, and
// 0.0 is raised to 1. The STAB chord 120, 123, 127, 130 sends its top note as 127, and 3 + 4 = 7
// ends all four notes. Offset 500 + 12 = 512 falls on sample 0 of the next call.
INSTANTIATE_TEST_SUITE_P (
    Feed, NoteTiming,
    testing::Values (
        // 900 samples from offset 100: the note-off lands 488 samples into the next full sub-block.
        NoteTimingCase { "KickAcrossSubBlocks",
                         noteEvent (brux::Kick, 36, 100, 900),
                         { 512, 512 },
                         { { 0, 100, kOn, 36, 127 }, { 1, 488, kOff, 36, 0 } } },
        // The same note-off through shorter sub-blocks: 1000 = 512 + 300 + 188.
        NoteTimingCase { "KickAcrossShortSubBlocks",
                         noteEvent (brux::Kick, 36, 100, 900),
                         { 512, 300, 300 },
                         { { 0, 100, kOn, 36, 127 }, { 2, 188, kOff, 36, 0 } } },
        NoteTimingCase { "InsideOneSubBlock",
                         noteEvent (brux::Hat, 42, 10, 200, 0.5f),
                         { 512 },
                         { { 0, 10, kOn, 42, 64 }, { 0, 210, kOff, 42, 0 } } },
        // A gate of 0 still lasts one sample.
        NoteTimingCase { "ZeroLength",
                         noteEvent (brux::Perc, 50, 7, 0),
                         { 512 },
                         { { 0, 7, kOn, 50, 127 }, { 0, 8, kOff, 50, 0 } } },
        // Ending exactly at the sub-block's end: the first sample of the next.
        NoteTimingCase { "EndsOnTheBoundary",
                         noteEvent (brux::Bas, 40, 500, 12),
                         { 512, 64 },
                         { { 0, 500, kOn, 40, 127 }, { 1, 0, kOff, 40, 0 } } },
        // A minor seventh on every STAB note, each note clamped on its own.
        NoteTimingCase { "StabChordClamped",
                         noteEvent (brux::Stab, 120, 3, 4),
                         { 512 },
                         { { 0, 3, kOn, 120, 127 },
                           { 0, 3, kOn, 123, 127 },
                           { 0, 3, kOn, 127, 127 },
                           { 0, 3, kOn, 127, 127 },
                           { 0, 7, kOff, 120, 0 },
                           { 0, 7, kOff, 123, 0 },
                           { 0, 7, kOff, 127, 0 },
                           { 0, 7, kOff, 127, 0 } } },
        // Velocities: nearest integer of v * 127, ties to even, within 1..127.
        NoteTimingCase { "QuietestVelocityIsOne",
                         noteEvent (brux::Click, 60, 0, 1, 0.0f),
                         { 512 },
                         { { 0, 0, kOn, 60, 1 }, { 0, 1, kOff, 60, 0 } } },
        NoteTimingCase { "LoudVelocityClamped",
                         noteEvent (brux::Click, 60, 0, 1, 1.5f),
                         { 512 },
                         { { 0, 0, kOn, 60, 127 }, { 0, 1, kOff, 60, 0 } } }),
    [] (const testing::TestParamInfo<NoteTimingCase>& p) { return std::string (p.param.name); });

TEST (Feed, OnlyTheTracksOwnEventsAndOnlyLoadedTracksAreHosted)
{
    FeedRig rig;
    auto& bas = rig.load (brux::Bas);
    // Three events on three tracks, with only Bas loaded.
    rig.play (
        { noteEvent (brux::Kick, 36, 0, 10), noteEvent (brux::Bas, 40, 20, 10), noteEvent (brux::Hat, 42, 30, 10) },
        256);
    // Only the Bas note-on at 20 and its note-off at 20 + 10 = 30; the Kick and Hat events never
    // reach this plug-in.
    ASSERT_EQ (bas.received.size(), 2u);
    EXPECT_EQ (bas.received[0], (ReceivedMidi { 0, 20, kOn, 40, 127 }));
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_EQ (rig.hosted[t], t == brux::Bas) << "track " << t;
    // The plug-in's audio (0.25 on both channels) is what the track plays.
    EXPECT_EQ (rig.left[brux::Bas][0], 0.25f);
    EXPECT_EQ (rig.right[brux::Bas][255], 0.25f);
    // Kick has no plug-in, so its hosted output stays silent.
    EXPECT_EQ (rig.left[brux::Kick][0], 0.0f);
}

TEST (Feed, ABusySlotIsSkippedAndKeepsItsCarriedNoteOffs)
{
    FeedRig rig;
    auto& kick = rig.load (brux::Kick);
    // The note-off, due at 100 + 900 = 1000, is carried into the next sub-block.
    rig.play ({ noteEvent (brux::Kick, 36, 100, 900) }, 512);
    {
        // Holding the slot's lock makes the rack see the slot as busy for this one play call.
        const juce::SpinLock::ScopedLockType held (rig.probe.busy (brux::Kick, false));
        // This note-on is dropped, because the slot is skipped.
        rig.play ({ noteEvent (brux::Kick, 38, 0, 10) }, 512);
        EXPECT_FALSE (rig.hosted[brux::Kick]);
    }
    rig.play ({}, 512);
    ASSERT_EQ (kick.received.size(), 2u);
    // The skipped sub-block did not call the plug-in and did not move the carried note-off on. The
    // note-off still arrives at 488, now in the plug-in's second call, and note 38 never arrives.
    EXPECT_EQ (kick.received[1], (ReceivedMidi { 1, 488, kOff, 36, 0 }));
}

TEST (Feed, MacrosMoveLinkedParametersPastTheThresholdOnly)
{
    FeedRig rig;
    // The third argument gives the plug-in three parameters. Parameter 0 is linked to nothing.
    auto& plugin = rig.load (brux::Bas, {}, 3);
    // Each link takes a parameter index and the values at macro 0 and macro 1. Link i follows
    // macro i, so macro 0 at 0.5 gives 0.2 + 0.5 × 0.6 = 0.5.
    rig.probe.link (brux::Bas, 0).set ({ 1, 0.2f, 0.8f, -1.0f });
    // Macro 1 at 0.25 gives 0.9 + 0.25 × (0.1 − 0.9) = 0.7.
    rig.probe.link (brux::Bas, 1).set ({ 2, 0.9f, 0.1f, -1.0f }); // runs backwards
    rig.probe.link (brux::Bas, 2).set ({ 7, 0.0f, 1.0f, -1.0f }); // no such parameter: ignored

    auto& target = *plugin.parameters[1];
    auto& backwards = *plugin.parameters[2];
    // Counts the values actually sent to parameter 1.
    const auto sets = [&] { return target.sets.load(); };

    rig.macros[brux::Bas][0] = 0.5f;
    rig.macros[brux::Bas][1] = 0.25f;
    rig.macros[brux::Bas][2] = 1.0f;
    rig.play ({}, 64);
    EXPECT_FLOAT_EQ (target.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (backwards.getValue(), 0.7f);
    // One send for the first move. The link to parameter 7 sent nothing and threw nothing.
    EXPECT_EQ (sets(), 1);

    // 0.6 * 0.0025 = 0.0015 of a move: below the threshold, not sent.
    rig.macros[brux::Bas][0] = 0.5025f;
    rig.play ({}, 64);
    EXPECT_EQ (sets(), 1);
    // 0.6 * 0.005 = 0.003: sent.
    rig.macros[brux::Bas][0] = 0.505f;
    rig.play ({}, 64);
    EXPECT_EQ (sets(), 2);
    // 0.2 + 0.505 × 0.6 = 0.503.
    EXPECT_NEAR (target.getValue(), 0.503f, 1e-6f);
    // Macros beyond 0..1 are clamped.
    rig.macros[brux::Bas][0] = 7.0f;
    rig.play ({}, 64);
    // 7 is clamped to 1, which gives the link's top value of 0.8.
    EXPECT_FLOAT_EQ (target.getValue(), 0.8f);
    EXPECT_EQ (plugin.parameters[0]->sets.load(), 0);
}

TEST (Feed, NoMacroMovesWhileALearnIsPending)
{
    FeedRig rig;
    auto& plugin = rig.load (brux::Kick, {}, 1);
    rig.probe.link (brux::Kick, 0).set ({ 0, 0.0f, 1.0f, -1.0f });
    // Starts a learn on this slot. While it is pending, linked parameters must not follow the
    // macros.
    rig.rack.beginLearn (brux::Kick, 2);
    rig.macros[brux::Kick][0] = 0.9f;
    rig.play ({}, 64);
    // The macro moved, yet nothing was sent.
    EXPECT_EQ (plugin.parameters[0]->sets.load(), 0);
    // Clears the pending learn directly through the probe.
    rig.probe.learnTarget (brux::Kick).store (-1);
    rig.play ({}, 64);
    // The next sub-block sends the waiting move: 0 + 0.9 × 1.
    EXPECT_FLOAT_EQ (plugin.parameters[0]->getValue(), 0.9f);
}

TEST (Feed, NonFiniteSamplesAddNothingAndMonoIsHeardOnBothSides)
{
    FeedRig rig;
    auto& nan = rig.load (brux::Hat);
    // The left channel alternates 0.5 with infinity, and the right channel is all NaN.
    nan.process = [] (juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            b.setSample (0, i, i % 2 == 0 ? 0.5f : std::numeric_limits<float>::infinity());
            b.setSample (1, i, std::numeric_limits<float>::quiet_NaN());
        }
    };
    // Layout { inputs, outputs }: no inputs and one output.
    auto& mono = rig.load (brux::Perc, { 0, 1 });
    mono.outputValue = -0.125f;
    rig.play ({}, 32);
    for (int i = 0; i < 32; ++i)
    {
        // Each infinite sample adds 0, while the finite 0.5 samples pass through.
        EXPECT_EQ (rig.left[brux::Hat][(size_t) i], i % 2 == 0 ? 0.5f : 0.0f);
        EXPECT_EQ (rig.right[brux::Hat][(size_t) i], 0.0f);
        EXPECT_EQ (rig.left[brux::Perc][(size_t) i], -0.125f);
        // The single output channel is copied to the right side as well.
        EXPECT_EQ (rig.right[brux::Perc][(size_t) i], -0.125f);
    }
}

// The work buffer: max(2, outputs) channels below three inputs, else
// max(inputs, outputs); every call sees it cleared beyond the inputs.
struct ChannelCase
{
    // { inputs, outputs } of the plug-in.
    FakeLayout layout;
    // The work buffer's expected channel count. For example { 1, 1 } has fewer than three inputs,
    // so it gets max(2, 1) = 2; { 4, 2 } gets max(4, 2) = 4.
    int channels;
};

class WorkBuffer : public testing::TestWithParam<ChannelCase>
{
};

TEST_P (WorkBuffer, HasTheChannelsThePluginNeeds)
{
    const auto c = GetParam();
    FeedRig rig;
    // Slot 2 on the effect side (the final true), with no parameters.
    auto& plugin = rig.load (2, c.layout, 0, true);
    EXPECT_EQ (rig.probe.workChannels (2, true), c.channels);
    EXPECT_EQ (plugin.warmUps, 0); // effects get no MIDI
    float l[64], r[64];
    std::fill_n (l, 64, 0.1f);
    std::fill_n (r, 64, 0.2f);
    rig.rack.processFx (2, l, r, 64);
    // The plug-in is handed the whole work buffer, not only the two track channels.
    EXPECT_EQ (plugin.channelsSeen, c.channels);
}

INSTANTIATE_TEST_SUITE_P (Rack, WorkBuffer,
                          testing::Values (ChannelCase { { 0, 2 }, 2 }, ChannelCase { { 1, 1 }, 2 },
                                           ChannelCase { { 2, 2 }, 2 }, ChannelCase { { 2, 6 }, 6 },
                                           ChannelCase { { 0, 8 }, 8 }, ChannelCase { { 4, 2 }, 4 },
                                           ChannelCase { { 3, 8 }, 8 }));

TEST (Effect, SixOutputsGetClearedExtraChannelsEveryCall)
{
    FeedRig rig;
    // Two inputs and six outputs, so a six-channel work buffer.
    auto& plugin = rig.load (1, { 2, 6 }, 0, true);
    std::vector<bool> extraWasClear;
    plugin.process = [&] (juce::AudioBuffer<float>& b)
    {
        bool clear = true;
        for (int ch = 2; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                clear &= b.getSample (ch, i) == 0.0f;
        extraWasClear.push_back (clear);
        // Dirtying channels 2–5 makes the next call's check meaningful: they read clear only if
        // the rack cleared them again.
        for (int ch = 2; ch < b.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 9.0f, b.getNumSamples());
        // Swap left and right.
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float a = b.getSample (0, i);
            b.setSample (0, i, b.getSample (1, i));
            b.setSample (1, i, a);
        }
    };
    float l[100], r[100];
    for (int call = 0; call < 3; ++call)
    {
        std::fill_n (l, 100, 0.1f);
        std::fill_n (r, 100, -0.3f);
        rig.rack.processFx (1, l, r, 100);
        // After the swap, left holds the old right input, and the extra channels never reach the
        // track.
        EXPECT_EQ (l[99], -0.3f);
        EXPECT_EQ (r[0], 0.1f);
    }
    EXPECT_EQ (extraWasClear, (std::vector<bool> { true, true, true }));
}

TEST (Effect, MonoPluginFeedsBothSidesAndNonFiniteBecomesSilence)
{
    FeedRig rig;
    // A one-in, one-out effect on slot 0.
    auto& mono = rig.load (0, { 1, 1 }, 0, true);
    mono.process = [] (juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, i == 3 ? std::numeric_limits<float>::quiet_NaN() : -2.0f * b.getSample (0, i));
    };
    float l[8], r[8];
    // Only the left side feeds the mono input: −2 × 0.25 = −0.5 on both sides, while the 0.75 on
    // the right is never heard.
    std::fill_n (l, 8, 0.25f);
    std::fill_n (r, 8, 0.75f);
    rig.rack.processFx (0, l, r, 8);
    for (int i = 0; i < 8; ++i)
    {
        // The NaN at sample 3 becomes silence on both sides.
        EXPECT_EQ (l[i], i == 3 ? 0.0f : -0.5f) << i;
        EXPECT_EQ (r[i], l[i]) << i;
    }
}

TEST (Effect, EmptyOrBusySlotsPassTheTrackUnchanged)
{
    FeedRig rig;
    float l[16], r[16];
    std::fill_n (l, 16, 0.5f);
    std::fill_n (r, 16, -0.5f);
    // Slot 4 is empty, so the track passes unchanged.
    rig.rack.processFx (4, l, r, 16);
    EXPECT_EQ (l[15], 0.5f);
    auto& plugin = rig.load (4, { 2, 2 }, 0, true);
    {
        // A busy slot is skipped as well: the plug-in is not called, and r keeps −0.5.
        const juce::SpinLock::ScopedLockType held (rig.probe.busy (4, true));
        rig.rack.processFx (4, l, r, 16);
    }
    EXPECT_EQ (plugin.calls, 0);
    EXPECT_EQ (r[0], -0.5f);
    rig.rack.processFx (4, l, r, 16);
    EXPECT_EQ (plugin.calls, 1);
    // Once the lock is released, the plug-in's 0.25 output replaces the track's audio.
    EXPECT_EQ (r[0], 0.25f);
}

TEST (Rack, LoadingRestoresStateBeforeAudioAndResetsTheSlot)
{
    FeedRig rig;
    // The plug-in before: a note-off carried, a link, a learn pending.
    rig.load (3);
    rig.play ({ noteEvent (3, 50, 0, 5000) }, 512);
    ASSERT_EQ (rig.probe.notes (3).pending(), 1);
    rig.probe.link (3, 1).set ({ 1, 0.1f, 0.2f, 0.3f });
    rig.rack.beginLearn (3, 1);

    auto plugin = std::make_unique<FakePlugin> (FakeLayout {}, 2);
    auto* raw = plugin.get();
    juce::PluginDescription d;
    raw->fillInPluginDescription (d);
    // sizeof counts the terminating nul, so the saved block is 12 bytes.
    const char saved[] = "saved state";
    const int before = rig.rack.changes();
    ASSERT_EQ (
        rig.rack.loadInstance (3, std::move (plugin), d, juce::MemoryBlock (saved, sizeof (saved)), false, kSkip),
        kLoaded);
    EXPECT_TRUE (raw->stateSetBeforeFirstBlock);
    EXPECT_EQ (raw->prepared, 1);
    // One call with more events than a sub-block can bring, while loading,
    // so the framework's event list never grows on the audio thread.
    EXPECT_EQ (raw->warmUps, 1);
    EXPECT_GE (raw->warmUpEvents, brux::kMaxEvents * 8);
    EXPECT_TRUE (raw->warmedBeforeFirstBlock);
    EXPECT_EQ (rig.rack.linkedParameter (3, 1), -1);
    EXPECT_EQ (rig.rack.learningMacro (3), -1);
    EXPECT_EQ (rig.probe.notes (3).pending(), 0);
    // Matches the two parameters the new plug-in was made with.
    EXPECT_EQ (rig.probe.listened (3).size(), 2);
    EXPECT_EQ (rig.rack.changes(), before + 1);
    EXPECT_EQ (
        brux::describe (rig.rack.loadInstance (6, std::make_unique<FakePlugin> (FakeLayout {}), d, {}, false, kSkip)),
        "?");
    rig.rack.unloadSlot (3, false);
    EXPECT_FALSE (rig.rack.isLoaded (3, false));
    EXPECT_EQ (rig.probe.listened (3).size(), 0);
    rig.rack.unloadSlot (3, false); // an empty slot still counts as a change
    // One change for the load and one for each unload, so 3; the load on slot 6 added none.
    EXPECT_EQ (rig.rack.changes(), before + 3);
}

// Through the whole instrument: every note the conductor plays on a hosted
// track reaches the plug-in on its own sample, counted from the start, for
// host blocks that cut the sub-blocks anywhere.
class HostBlocks : public testing::TestWithParam<int>
{
};

TEST_P (HostBlocks, HostedNotesLandOnTheSamplesTheConductorChose)
{
    const int block = GetParam();
    // The host block size comes from the test parameter.
    brux::test::ProcessorRig rig (48000.0, block);
    auto plugin = std::make_unique<FakePlugin> (FakeLayout {});
    auto& fake = *plugin;
    juce::PluginDescription d;
    fake.fillInPluginDescription (d);
    ASSERT_EQ (rig.proc.hostRack().loadInstance (brux::Kick, std::move (plugin), d, {}, false, kSkip), kLoaded);

    struct Tapped
    {
        int64_t sample;
        int note;
        int length;
    };
    std::vector<Tapped> tapped;
    // Records every Kick event the conductor plays, at its absolute sample. The vector is passed
    // back through the context pointer.
    rig.proc.core().setEventTap (
        [] (void* context, int64_t sample, const brux::Event& e)
        {
            if (e.lane == brux::Kick)
                static_cast<std::vector<Tapped>*> (context)->push_back ({ sample, e.note, e.length });
        },
        &tapped);

    double ppq = 0.0;
    const int total = 48000 * 6;
    for (int done = 0; done < total; done += block)
    {
        rig.head.next = brux::test::ScriptedPlayHead::playingAt (ppq, 126.0);
        rig.run (block);
        // 126 beats per minute: each block moves the playhead by block / 48000 × 126 / 60 beats,
        // so 512 samples move it by 0.0224 beats.
        ppq += block / 48000.0 * 126.0 / 60.0;
    }

    // Absolute positions of what the plug-in received.
    std::vector<int64_t> callStart { 0 };
    for (int n : fake.blockSizes)
        callStart.push_back (callStart.back() + n);
    std::vector<int64_t> ons, offs;
    for (const auto& m : fake.received)
        (m.status == kOn ? ons : offs).push_back (callStart[(size_t) m.call] + m.sample);

    ASSERT_GT (tapped.size(), 8u);
    std::vector<int64_t> expectedOns, expectedOffs;
    for (const auto& t : tapped)
    {
        expectedOns.push_back (t.sample);
        // A note-off is expected only if it falls before the end of the last call; a gate of 0
        // still lasts one sample.
        if (t.sample + std::max (t.length, 1) < callStart.back())
            expectedOffs.push_back (t.sample + std::max (t.length, 1));
    }
    // Only the note-offs are sorted, because carried note-offs of different notes can arrive out
    // of note-on order. The note-ons must match in order.
    std::sort (offs.begin(), offs.end());
    std::sort (expectedOffs.begin(), expectedOffs.end());
    EXPECT_EQ (ons, expectedOns);
    EXPECT_EQ (offs, expectedOffs);
    for (int n : fake.blockSizes)
        ASSERT_LE (n, HostRack::kBlockSize);
}

// 512 matches the sub-blocks, 1000 and 333 cut them at odd places, and 64 is smaller than one
// sub-block.
INSTANTIATE_TEST_SUITE_P (Feed, HostBlocks, testing::Values (512, 1000, 333, 64));
