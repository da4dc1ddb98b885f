// The idea history through the processor (going away and back, an applied
// idea over a key played in) and LIKNANDE.

#include "tests/support/ProcessorRig.h"
#include "common/Names.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <vector>

using brux::test::ProcessorRig;
using brux::test::Recorder;
using brux::test::ScriptedPlayHead;
using brux::test::Tapped;

namespace
{

//------------------------------------------------------------------------------
// Playing through the event tap

constexpr double kRate = 48000.0, kBpm = 126.0;
// Same timeline conversion as in the composition tests: 91428 samples per bar at 126 BPM and 48
// kHz.
int64_t barSample (double bar)
{
    return static_cast<int64_t> (bar * 4.0 * 60.0 / kBpm * kRate);
}

// A rig together with a processor sample count that keeps growing across every play call, so later
// recordings on the same rig continue the count.
struct Player
{
    ProcessorRig rig { kRate };
    int64_t processorCount = 0;

    // The host timeline from `from` to `to`, recorded into `rec` if given.
    void play (int64_t from, int64_t to, Recorder* rec = nullptr)
    {
        Recorder scratch;
        // Without a caller's recorder events go into a local scratch one, so the tap always has a
        // target.
        Recorder& r = rec != nullptr ? *rec : scratch;
        rig.proc.core().setEventTap (Recorder::tap, &r);
        for (int64_t pos = from; pos < to; pos += 512)
        {
            const int n = static_cast<int> (std::min<int64_t> (512, to - pos));
            rig.head.next = ScriptedPlayHead::playingAt (pos * kBpm / 60.0 / kRate, kBpm);
            r.hostBlockStart = pos;
            r.processorSample = processorCount;
            rig.run (n);
            processorCount += n;
        }
        // The tap is detached at the end, so the processor keeps no pointer to a recorder that is
        // about to go out of scope.
        rig.proc.core().setEventTap (nullptr, nullptr);
    }

    std::vector<Tapped> record (double fromBar, double toBar)
    {
        Recorder rec;
        play (barSample (fromBar), barSample (toBar), &rec);
        // Events recorded between two bar positions, as positions on the host timeline.
        return rec.events;
    }
};

} // namespace

//==============================================================================
// The history

TEST (IdeasHistory, GoingAwayAndBackPlaysTheSameMusic)
{
    Player player;
    auto& p = player.rig.proc;
    p.newIdea();
    const auto first = player.record (0, 12);
    ASSERT_GT (first.size(), 20u);
    std::array<juce::String, brux::kNumTracks> names;
    for (int t = 0; t < brux::kNumTracks; ++t)
        names[(size_t) t] = p.getSoundName (t);

    // Step back, then change swing and one sound so the other idea plays something different.
    p.stepIdea (-1);
    p.setParam ("svang", 0.6f);
    p.setSoundChoice (4, "brux:2:17");
    const auto other = player.record (0, 12);
    EXPECT_NE (other, first);

    // Stepping forward again must bring back both the music and every track's sound name.
    p.stepIdea (1);
    EXPECT_EQ (player.record (0, 12), first);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_EQ (p.getSoundName (t), names[(size_t) t]) << t;
}

//==============================================================================
// NY IDÉ and LIKNANDE

TEST (IdeasSimilar, PlaysADifferentPatternInTheSameStyle)
{
    Player player;
    auto& p = player.rig.proc;
    const auto before = player.record (0, 8);
    const int style = p.getUiSnapshot().style;
    // A similar idea keeps the style but changes the pattern; stepping back restores the earlier
    // music.
    p.similarIdea();
    const auto after = player.record (0, 8);
    EXPECT_EQ (p.getUiSnapshot().style, style);
    EXPECT_NE (after, before);
    p.stepIdea (-1);
    EXPECT_EQ (player.record (0, 8), before);
}

TEST (IdeasRecord, AnAppliedIdeaOverridesAKeyPlayedIn)
{
    Player player;
    auto& p = player.rig.proc;
    // Captured before any key is played, so the idea holds root 43.
    const auto idea = p.ideas().capture(); // rot G: root 43
    player.rig.midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
    player.play (0, 512);
    // The played D gives root 38; applying the earlier idea afterwards returns it to 43.
    ASSERT_EQ (p.getRootNote(), 38);
    p.ideas().apply (idea);
    player.play (512, 1024);
    EXPECT_EQ (p.getRootNote(), 43);
}
