// Learning a style through the processor and exporting the song.

#include "core/params/ParameterIds.h"
#include "tests/support/ProcessorRig.h"
#include "conductor/midi/MidiFile.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;

namespace
{
juce::MemoryBlock toBlock (const std::vector<uint8_t>& bytes)
{
    return { bytes.data(), bytes.size() };
}
} // namespace

TEST (Learned, ALearnedStyleIsChosenAndTheConductorStartsOver)
{
    ProcessorRig rig;
    rig.set ("stil", 4.0f); // MINIMAL NATION: a clear source to learn from
    const auto song = rig.proc.exportMidi (8, 126.0);
    ASSERT_TRUE (song.has_value());

    // Play a while, then learn: the style choice moves to the learned one and
    // the composition restarts from bar 0 in it.
    for (int i = 0; i < 20; ++i)
    {
        rig.head.next = ScriptedPlayHead::playingAt (i * 0.5, 126.0);
        rig.run (512);
    }
    const auto status = rig.proc.learnStyleFromData ({ { "loop.mid", toBlock (*song) } });
    EXPECT_TRUE (status.startsWith (juce::String::fromUTF8 ("LÄRD (MIDI): "))) << status;
    ASSERT_NE (rig.proc.getLearnedStyle(), nullptr);
    EXPECT_EQ (rig.proc.getLearnedVersion(), 1);
    EXPECT_FLOAT_EQ (rig.proc.getParameters().getRawParameterValue ("stil")->load(), 17.0f);

    const auto before = rig.proc.core().sequencer().advancesSoFar();
    rig.head.next = ScriptedPlayHead::playingAt (40.0, 126.0);
    rig.run (512);
    EXPECT_EQ (rig.proc.core().shownState().style, brux::kLearnedStyleIndex);
    EXPECT_GT (rig.proc.core().sequencer().advancesSoFar(), before);
    // The learned kick is the source style's kick.
    EXPECT_EQ (rig.proc.getLearnedStyle()->pattern (brux::Kick), std::string (brux::kStyles[3].pat[brux::Kick]));

    // Learning again publishes through the other record.
    const auto* first = rig.proc.getLearnedStyle();
    rig.proc.learnStyleFromData ({ { "loop2.mid", toBlock (*song) } });
    EXPECT_NE (rig.proc.getLearnedStyle(), first);
    EXPECT_EQ (rig.proc.getLearnedVersion(), 2);
}

TEST (Learned, ExportHoldsTheChosenBarsOneTrackPerInstrument)
{
    BruxProcessor p;
    p.setParam ("seed", 4711.0f);
    for (int bars : { 1, 7, 64 })
    {
        const auto bytes = p.exportMidi (bars, 133.0);
        ASSERT_TRUE (bytes.has_value());
        const auto file = brux::readMidiFile (std::span<const uint8_t> (bytes->data(), bytes->size()));
        ASSERT_TRUE (file.has_value());
        EXPECT_EQ (file->format, 1);
        EXPECT_EQ (file->division, 960);
        ASSERT_EQ (file->tracks.size(), 7u);
        int64_t lastTick = 0;
        for (const auto& track : file->tracks)
            for (const auto& e : track.events)
                lastTick = std::max<int64_t> (lastTick, e.tick);
        EXPECT_EQ (lastTick, int64_t { bars } * 4 * 960);
    }
    EXPECT_FALSE (p.exportMidi (0, 126.0).has_value());
}

// Loops that BRUX itself exported, learnt back: the measure is the Jaccard
// index of the sounding steps of each track (the learned main pattern against
// the style's own, both unrolled over 16 bars' worth of sixteenths), which
// must reach 0.9 for every track that plays.
TEST (Learned, OwnExportsComeBackAsTheirStyles)
{
    for (int style : { 0, 3, 5, 8, 9, 15 })
    {
        BruxProcessor p;
        p.setParam ("stil", (float) (style + 1));
        p.setParam ("energiAuto", 0.0f);
        p.setParam ("energi", 1.0f);
        for (int t = 0; t < brux::kNumTracks; ++t)
            p.setParam (brux::param::trackParamId (t, brux::param::las).c_str(), 1.0f); // the style's patterns as they are
        for (int n = 1; n <= 8; ++n)
            p.setParam (brux::param::laneParamId (n, brux::param::mal).c_str(), 0.0f); // no stutters
        const auto song = p.exportMidi (8, 126.0);
        ASSERT_TRUE (song.has_value());
        BruxProcessor learner;
        learner.learnStyleFromData ({ { "own.mid", juce::MemoryBlock (song->data(), song->size()) } });
        const auto* learned = learner.getLearnedStyle();
        ASSERT_NE (learned, nullptr) << style;

        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            brux::LaneGenome want, got;
            brux::parsePattern (brux::kStyles[style].pat[t], want);
            brux::parsePattern (learned->pattern (t).c_str(), got);
            int both = 0, either = 0;
            for (int s = 0; s < 256; ++s)
            {
                const bool a = want.steps[s % want.length].on != 0, b = got.steps[s % got.length].on != 0;
                both += a && b;
                either += a || b;
            }
            if (either == 0)
                continue; // a silent track in both
            EXPECT_GE ((double) both / either, 0.9) << "style " << style << " track " << t << ": "
                                                    << learned->pattern (t) << " vs " << brux::kStyles[style].pat[t];
        }
    }
}
