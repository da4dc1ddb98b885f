// No hosted instrument is left holding a note: whatever happens while its
// notes sound (a new preparation, a reload or removal of its slot, a
// transport stop, more long notes than the carried list holds), every
// note-on it received is ended by a note-off or an all-notes-off after it.
// On plug-ins made in code that record their MIDI, and through the
// framework's VST3 hosting on the fixture synth.

#include "FakePlugins.h"
#include "FeedRig.h"
#include "Fixtures.h"
#include "HostRackProbe.h"
#include "hosting/HostRack.h"
#include "tests/rack/RackOutcomes.h"
#include "tests/support/Events.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

using brux::test::FakeLayout;
using brux::test::FakePlugin;
using brux::test::FeedRig;
using brux::test::fixtureBundle;
using brux::test::kLoaded;
using brux::test::kSkip;
using brux::test::noteEvent;
using brux::test::ReceivedMidi;

namespace
{
constexpr int kOn = 0x90;
constexpr int kOff = 0x80;
constexpr int kController = 0xB0;
constexpr int kAllNotesOff = 123;
constexpr int kAllSoundOff = 120;

// The notes an instrument still holds after the MIDI it received, in order:
// each note-on holds its note until a note-off for it or an all-notes-off.
std::map<int, int> stillHeld (const std::vector<ReceivedMidi>& received)
{
    std::map<int, int> held; // note -> how many note-ons are not ended
    for (const auto& m : received)
    {
        if (m.status == kOn)
            ++held[m.note];
        else if (m.status == kOff && held[m.note] > 0)
            --held[m.note];
        else if (m.status == kController && m.note == kAllNotesOff)
            held.clear();
    }
    std::erase_if (held, [] (const auto& entry) { return entry.second == 0; });
    return held;
}

int countOf (const std::vector<ReceivedMidi>& received, int status, int note = -1)
{
    int n = 0;
    for (const auto& m : received)
        n += m.status == status && (note < 0 || m.note == note) ? 1 : 0;
    return n;
}

// Long notes on a track: carried note-offs far beyond the next sub-blocks.
std::vector<brux::Event> longNotes (int track)
{
    return { noteEvent (track, 36, 0, 100000), noteEvent (track, 43, 100, 200000), noteEvent (track, 48, 300, 90000) };
}

struct HangCase
{
    const char* name;
    // What happens while the long notes sound.
    std::function<void (FeedRig&, int track)> happen;
    // Whether the plug-in leaves the slot (its MIDI is read as it goes).
    bool goesAway;
    // Whether it hears an all-sound-off too (it goes away; a new preparation keeps its tails).
    bool silenced;
};

void PrintTo (const HangCase& c, std::ostream* out)
{
    *out << c.name;
}

class NothingHangs : public testing::TestWithParam<HangCase>
{
};
} // namespace

TEST_P (NothingHangs, EveryNoteOnIsEnded)
{
    const auto& c = GetParam();
    // Declared before the rig, which deletes the plug-in last.
    std::vector<ReceivedMidi> heard;
    bool gone = false;
    FeedRig rig;
    const int track = brux::Stab;
    auto& plugin = rig.load (track);
    plugin.onDestroyed = [&] (const std::vector<ReceivedMidi>& received)
    {
        heard = received;
        gone = true;
    };

    rig.play (longNotes (track), 512);
    ASSERT_EQ (rig.probe.notes (track).pending(), 12) << "three chords still sounding";
    c.happen (rig, track);
    rig.play ({}, 512); // the sub-block after it

    ASSERT_EQ (gone, c.goesAway);
    if (! gone)
        heard = plugin.received;
    EXPECT_TRUE (stillHeld (heard).empty()) << ::testing::PrintToString (heard);
    EXPECT_EQ (countOf (heard, kController, kAllSoundOff), c.silenced ? 1 : 0);
    EXPECT_EQ (rig.probe.notes (track).pending(), 0) << "nothing of it carried on";
}

INSTANTIATE_TEST_SUITE_P (
    Rack, NothingHangs,
    testing::Values (
        // The host prepares the rack anew (a new sample rate, or after a
        // deactivation): the notes end before the plug-in is deactivated.
        HangCase { "RePrepared", [] (FeedRig& rig, int) { rig.rack.prepare (44100.0); }, false, false },
        HangCase { "Reloaded", [] (FeedRig& rig, int track) { rig.load (track); }, true, true },
        HangCase { "Unloaded", [] (FeedRig& rig, int track) { rig.rack.unloadSlot (track, false); }, true, true },
        HangCase { "TransportStopped", [] (FeedRig& rig, int) { rig.rack.releaseHeldNotes(); }, false, false },
        // Far more long notes than the carried list holds, then until every
        // gate has run out.
        HangCase { "ListOverflowed",
                   [] (FeedRig& rig, int track)
                   {
                       for (int block = 0; block < 3; ++block)
                       {
                           std::vector<brux::Event> many;
                           for (int i = 0; i < 40; ++i)
                               many.push_back (noteEvent (track, 30 + i, i * 10, 2000 + 97 * i));
                           rig.play (many, 512);
                       }
                       for (int block = 0; block < 500 && rig.probe.notes (track).pending() > 0; ++block)
                           rig.play ({}, 512);
                   },
                   false, false }),
    [] (const testing::TestParamInfo<HangCase>& p) { return std::string (p.param.name); });

// Before a new preparation or a removal, the held notes end in one call of
// their own, in the plug-in as it played them (before it is deactivated):
// the exact note-offs, then an all-notes-off. A slot with nothing held gets
// no such call.
TEST (HangingNotes, HeldNotesEndInOneCallBeforeTheInstrumentIsDeactivated)
{
    std::vector<int> releasedAtCall; // before the rig, which outlives the plug-in's calls
    FeedRig rig;
    auto& held = rig.load (brux::Bas);
    auto& quiet = rig.load (brux::Kick);
    held.process = [&] (juce::AudioBuffer<float>&) { releasedAtCall.push_back (held.released); };
    rig.play ({ noteEvent (brux::Bas, 40, 0, 100000), noteEvent (brux::Kick, 36, 0, 10) }, 512);
    const int releasedBefore = held.released;

    rig.rack.prepare (44100.0);
    EXPECT_EQ (held.received,
               (std::vector<ReceivedMidi> {
                   { 0, 0, kOn, 40, 127 }, { 1, 0, kOff, 40, 0 }, { 1, 0, kController, kAllNotesOff, 0 } }));
    ASSERT_EQ (releasedAtCall.size(), 2u);
    EXPECT_EQ (releasedAtCall[1], releasedBefore) << "the note-offs came before the deactivation";
    EXPECT_EQ (quiet.calls, 1) << "every note already ended: no extra call";
}

// A transport stop ends every hosted note in the very block it happens in:
// through the whole instrument, on every track, at the block's first sample.
TEST (HangingNotes, ATransportStopEndsEveryHostedNoteInThatBlock)
{
    brux::test::ProcessorRig rig (48000.0, 512);
    HostRackProbe probe (rig.proc.hostRack());
    std::vector<FakePlugin*> plugins;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        auto plugin = std::make_unique<FakePlugin> (FakeLayout {});
        plugins.push_back (plugin.get());
        juce::PluginDescription d;
        plugin->fillInPluginDescription (d);
        ASSERT_EQ (rig.proc.hostRack().loadInstance (t, std::move (plugin), d, {}, false, kSkip), kLoaded);
    }
    const auto carried = [&]
    {
        int n = 0;
        for (int t = 0; t < brux::kNumTracks; ++t)
            n += probe.notes (t).pending();
        return n;
    };

    // Play until a block ends with notes sounding on past it.
    double ppq = 0.0;
    for (int block = 0; block < 2000 && (block < 4 || carried() == 0); ++block)
    {
        rig.head.next = brux::test::ScriptedPlayHead::playingAt (ppq, 126.0);
        rig.run (512);
        ppq += 512 / 48000.0 * 126.0 / 60.0;
    }
    ASSERT_GT (carried(), 0) << "the song never held a note past a block";
    std::vector<int> callsBefore;
    for (auto* p : plugins)
        callsBefore.push_back (p->calls);

    rig.head.next = brux::test::ScriptedPlayHead::playingAt (ppq, 126.0, false);
    rig.run (512);

    EXPECT_EQ (carried(), 0);
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        const auto& received = plugins[(size_t) t]->received;
        EXPECT_TRUE (stillHeld (received).empty()) << "track " << t << ": " << ::testing::PrintToString (received);
        for (const auto& m : received)
        {
            if (m.call < callsBefore[(size_t) t])
                continue;
            EXPECT_EQ (m, (ReceivedMidi { m.call, 0, kOff, m.note, 0 })) << "track " << t;
        }
    }
}

// The same through the framework's VST3 hosting, on the fixture synth (whose
// voices sound until their note-off): after a stop, or after more long notes
// than the carried list holds have run out, the track is silent.
struct FrameworkCase
{
    const char* name;
    std::function<void (FeedRig&, int track)> happen;
};

void PrintTo (const FrameworkCase& c, std::ostream* out)
{
    *out << c.name;
}

class NothingHangsInAVst3 : public testing::TestWithParam<FrameworkCase>
{
};

TEST_P (NothingHangsInAVst3, TheTrackFallsSilent)
{
    FeedRig rig;
    const int track = brux::Bas;
    ASSERT_EQ (rig.rack.loadFile (track, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    const auto loudest = [&]
    {
        float peak = 0.0f;
        for (const float v : rig.left[(size_t) track])
            peak = std::max (peak, std::abs (v));
        return peak;
    };
    rig.play (longNotes (track), 512);
    ASSERT_GT (loudest(), 0.0f);
    GetParam().happen (rig, track);
    rig.play ({}, 512);
    EXPECT_EQ (loudest(), 0.0f);
}

// The fixture's voices: the long notes and short ones fill them, then long
// notes it cannot play fill the list. The short notes end, and the next
// long note takes a voice while the list is full; then every gate runs out.
void overflowTheFixturesList (FeedRig& rig, int track)
{
    constexpr int kFixtureVoices = 32;
    const int sounding = rig.probe.notes (track).pending();
    std::vector<brux::Event> fill;
    for (int i = sounding; i < kFixtureVoices; ++i)
        fill.push_back (noteEvent (track, 20, 0, 100));
    for (int i = sounding; i < NoteFeed::kMaxPending; ++i)
        fill.push_back (noteEvent (track, 21, 0, 60000));
    rig.play (fill, 512);
    ASSERT_EQ (rig.probe.notes (track).pending(), NoteFeed::kMaxPending);
    rig.play ({ noteEvent (track, 22, 0, 5000) }, 512);
    for (int block = 0; block < 450; ++block)
        rig.play ({}, 512);
    ASSERT_EQ (rig.probe.notes (track).pending(), 0);
}

INSTANTIATE_TEST_SUITE_P (Rack, NothingHangsInAVst3,
                          testing::Values (FrameworkCase { "TransportStopped",
                                                           [] (FeedRig& rig, int) { rig.rack.releaseHeldNotes(); } },
                                           FrameworkCase { "ListOverflowed", overflowTheFixturesList }),
                          [] (const testing::TestParamInfo<FrameworkCase>& p) { return std::string (p.param.name); });
