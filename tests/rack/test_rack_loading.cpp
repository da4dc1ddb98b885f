// Loading real VST3 bundles into the rack: the fixtures, BRUX itself, broken
// bundles, and loading while the audio thread plays.

#include "core/params/ParameterIds.h"
#include "Fixtures.h"
#include "HostRackProbe.h"
#include "tests/rack/RackOutcomes.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using brux::test::AllocationCounter;
using brux::test::fixtureBundle;
using brux::test::kLoaded;
using brux::test::kSkip;
using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;
using brux::test::TempFolder;
using brux::test::wordsOf;

namespace
{

// Left and right of one block, the rig's buffer after run().
struct Block
{
    std::vector<float> left, right;
};

Block runBlock (ProcessorRig& rig, double& ppq, int n)
{
    rig.head.next = ScriptedPlayHead::playingAt (ppq, 126.0);
    rig.run (n);
    ppq += n / rig.rate * 126.0 / 60.0;
    Block b;
    b.left.assign (rig.buffer.getReadPointer (0), rig.buffer.getReadPointer (0) + n);
    b.right.assign (rig.buffer.getReadPointer (1), rig.buffer.getReadPointer (1) + n);
    return b;
}

// Only the given track sounds (the others at level 0), no master effects.
void soloTrack (ProcessorRig& rig, int track)
{
    for (int t = 0; t < brux::kNumTracks; ++t)
        rig.set (brux::param::trackParamId (t, brux::param::lvl).c_str(), t == track ? 1.0f : 0.0f);
    for (const char* id : { "kross", "skev", "pump" })
        rig.set (id, 0.0f);
    rig.set ("volym", 0.25f); // well below the output stage's soft clip
    for (int t = 0; t < brux::kNumTracks; ++t)
        rig.set (brux::param::trackParamId (t, brux::param::eko).c_str(), 0.0f);
}

double energy (const Block& b)
{
    double e = 0.0;
    for (size_t i = 0; i < b.left.size(); ++i)
        e += (double) b.left[i] * b.left[i] + (double) b.right[i] * b.right[i];
    return e;
}
} // namespace

// Files that are not plug-ins give a clear message and leave the slot as it was.
struct BadFileCase
{
    const char* name;
    std::function<juce::File (const TempFolder&)> make;
    brux::OutcomeKind kind;
    const char* says;
};

class BadPluginFile : public testing::TestWithParam<BadFileCase>
{
};

TEST_P (BadPluginFile, IsRefusedWithAReasonAndChangesNothing)
{
    const auto& c = GetParam();
    TempFolder temp;
    HostRack rack;
    ASSERT_EQ (rack.loadFile (2, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    const auto* before = rack.pluginIn (2, false);
    const int changes = rack.changes();

    const auto problem = rack.loadFile (2, c.make (temp), false, kSkip);
    EXPECT_EQ (problem.kind, c.kind);
    EXPECT_TRUE (wordsOf (problem).contains (c.says)) << wordsOf (problem);
    EXPECT_EQ (rack.pluginIn (2, false), before);
    EXPECT_EQ (rack.changes(), changes);
}

INSTANTIATE_TEST_SUITE_P (
    Rack, BadPluginFile,
    testing::Values (BadFileCase { "EmptyBundle",
                                   [] (const TempFolder& temp)
                                   {
                                       auto f = temp.folder.getChildFile ("Empty.vst3");
                                       f.createDirectory();
                                       return f;
                                   },
                                   brux::OutcomeKind::noPluginInFile, "Hittade inget plugin i filen." },
                     BadFileCase { "RandomFileAsModule",
                                   [] (const TempFolder& temp)
                                   {
                                       auto f = temp.folder.getChildFile ("Noise.vst3");
                                       auto so = f.getChildFile ("Contents/x86_64-linux/Noise.so");
                                       so.getParentDirectory().createDirectory();
                                       juce::Random random (7);
                                       juce::MemoryBlock junk (4096);
                                       random.fillBitsRandomly (junk.getData(), junk.getSize());
                                       so.replaceWithData (junk.getData(), junk.getSize());
                                       return f;
                                   },
                                   brux::OutcomeKind::noPluginInFile, "Hittade inget plugin i filen." },
                     BadFileCase { "FactoryMakesNothing",
                                   [] (const TempFolder&) { return fixtureBundle ("NullFactory"); },
                                   brux::OutcomeKind::noPluginInFile, "Hittade inget plugin i filen." },
                     BadFileCase { "Missing",
                                   [] (const TempFolder& temp) { return temp.folder.getChildFile ("Gone.vst3"); },
                                   brux::OutcomeKind::fileMissing, "Filen finns inte" },
                     BadFileCase { "NotABundle",
                                   [] (const TempFolder& temp)
                                   {
                                       auto f = temp.folder.getChildFile ("plugin.so");
                                       f.replaceWithText ("x");
                                       return f;
                                   },
                                   brux::OutcomeKind::notAPlugin, "inget VST3-plugin" }),
    [] (const testing::TestParamInfo<BadFileCase>& p) { return std::string (p.param.name); });

TEST (Rack, ADescriptionThatCannotBeInstantiatedLeavesTheSlotAlone)
{
    HostRack rack;
    juce::PluginDescription description;
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureSynth"), false, description), kLoaded);
    description.fileOrIdentifier = fixtureBundle ("NullFactory").getFullPathName();
    EXPECT_EQ (rack.loadDescription (0, description, {}, false, kSkip).kind, brux::OutcomeKind::pluginFailed);
    EXPECT_FALSE (rack.isLoaded (0, false));
    description.fileOrIdentifier = "/nowhere/Gone.vst3";
    const auto gone = rack.loadDescription (0, description, {}, false, kSkip);
    EXPECT_EQ (gone.kind, brux::OutcomeKind::pluginMissing);
    EXPECT_TRUE (wordsOf (gone).contains ("/nowhere/Gone.vst3")) << wordsOf (gone);
    EXPECT_EQ (wordsOf (rack.loadDescription (-1, description, {}, false, kSkip)), "?");
}

TEST (Rack, FilesAreDescribedByKind)
{
    HostRack rack;
    juce::PluginDescription d;
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureSynth"), false, d), kLoaded);
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numOutputChannels, 2);
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureFxWide"), true, d), kLoaded);
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 6);
}

// The fixture instrument plays a sine per note, so the track's sound is the
// notes the conductor sent; the effects' transforms show in the output.
TEST (Rack, FixtureInstrumentAndEffectsShapeTheTrack)
{
    ProcessorRig plain, hosted;
    for (auto* rig : { &plain, &hosted })
        soloTrack (*rig, brux::Kick);
    ASSERT_EQ (hosted.proc.hostRack().loadFile (brux::Kick, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    double ppqPlain = 0.0, ppqHosted = 0.0;
    double ePlain = 0.0, eHosted = 0.0;
    bool differs = false;
    for (int i = 0; i < 400; ++i)
    {
        const auto a = runBlock (plain, ppqPlain, 512);
        const auto b = runBlock (hosted, ppqHosted, 512);
        ePlain += energy (a);
        eHosted += energy (b);
        differs |= a.left != b.left;
    }
    EXPECT_GT (ePlain, 0.0); // the kick plays in this stretch at all
    EXPECT_GT (eHosted, 0.0);
    EXPECT_TRUE (differs);

    // The stereo effect halves and swaps: with the instrument the same on
    // both sides before the rack, the energy through it drops to a quarter
    // of the same track without it (the rack after the slot is linear at
    // these levels: no crusher, no wobble, no echo, no pump).
    ProcessorRig withFx;
    soloTrack (withFx, brux::Kick);
    ASSERT_EQ (withFx.proc.hostRack().loadFile (brux::Kick, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    ASSERT_EQ (withFx.proc.hostRack().loadFile (brux::Kick, fixtureBundle ("FixtureFxStereo"), true, kSkip), kLoaded);
    double ppq = 0.0, eFx = 0.0;
    for (int i = 0; i < 400; ++i)
        eFx += energy (runBlock (withFx, ppq, 512));
    EXPECT_GT (eFx, 0.2 * eHosted);
    EXPECT_LT (eFx, 0.3 * eHosted);
}

TEST (Rack, NaNFromAnEffectNeverReachesTheOutput)
{
    ProcessorRig rig;
    for (int t = 0; t < brux::kNumTracks; ++t)
        ASSERT_EQ (rig.proc.hostRack().loadFile (t, fixtureBundle ("FixtureFxNaN"), true, kSkip), kLoaded);
    double ppq = 0.0;
    double eLeft = 0.0, eRight = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        const auto b = runBlock (rig, ppq, 512);
        for (size_t k = 0; k < b.left.size(); ++k)
        {
            ASSERT_TRUE (std::isfinite (b.left[k]) && std::isfinite (b.right[k]));
            eLeft += (double) b.left[k] * b.left[k];
            eRight += (double) b.right[k] * b.right[k];
        }
    }
    // The left side passes, the NaN side was silenced before the mix.
    EXPECT_GT (eLeft, 0.0);
    EXPECT_EQ (rig.proc.core().rack().outputStats().nonFinite, 0);
}

// BRUX's own VST3 build is a plug-in like any other: hosted on a track it
// plays its own music into that track.
TEST (Rack, BruxHostsBrux)
{
    ProcessorRig rig;
    soloTrack (rig, brux::Kick);
    juce::PluginDescription d;
    ASSERT_EQ (rig.proc.hostRack().describeFile (brux::test::bruxBundle(), false, d), kLoaded);
    EXPECT_EQ (d.name, "BRUX");
    EXPECT_TRUE (d.isInstrument);
    ASSERT_EQ (rig.proc.hostRack().loadDescription (brux::Kick, d, {}, false, kSkip), kLoaded);

    double ppq = 0.0, e = 0.0;
    for (int i = 0; i < 300; ++i)
    {
        const auto b = runBlock (rig, ppq, 512);
        e += energy (b);
        for (size_t k = 0; k < b.left.size(); ++k)
            ASSERT_TRUE (std::isfinite (b.left[k]));
    }
    EXPECT_GT (e, 1.0);

    // Its state goes through ours and back.
    juce::MemoryBlock saved;
    rig.proc.getStateInformation (saved);
    ProcessorRig again;
    again.proc.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (again.proc.hostRack().restoreProblems().empty());
    EXPECT_TRUE (again.proc.hostRack().isLoaded (brux::Kick, false));
}

// Loading and unloading on the message thread never stops, blocks or
// corrupts the audio thread.
TEST (RackThreads, LoadingAndUnloadingWhileAudioRuns)
{
    ProcessorRig rig;
    auto& rack = rig.proc.hostRack();
    HostRackProbe probe (rack);
    juce::PluginDescription synth, stereo, mono, nan;
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureSynth"), false, synth), kLoaded);
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureFxStereo"), true, stereo), kLoaded);
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureFxMono"), true, mono), kLoaded);
    ASSERT_EQ (rack.describeFile (fixtureBundle ("FixtureFxNaN"), true, nan), kLoaded);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, nonFinite { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            double ppq = 0.0;
            const int sizes[] { 512, 100, 1000, 37 };
            while (! stop.load())
            {
                const int n = sizes[blocks.load() % 4];
                buffer.setSize (2, n, false, false, true);
                rig.head.next = ScriptedPlayHead::playingAt (ppq, 140.0);
                rig.proc.processBlock (buffer, midi);
                midi.clear();
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
                ppq += n / 48000.0 * 140.0 / 60.0;
                ++blocks;
            }
        });

    const juce::PluginDescription* effects[] { &stereo, &mono, &nan };
    for (int i = 0; i < 200; ++i)
    {
        const int t = i % brux::kNumTracks;
        if (i % 4 == 3)
        {
            rack.unloadSlot (t, false);
            rack.unloadSlot ((t + 3) % brux::kNumTracks, true);
        }
        else
        {
            ASSERT_EQ (rack.loadDescription (t, synth, {}, false, kSkip), kLoaded);
            ASSERT_EQ (rack.loadDescription ((t + 3) % brux::kNumTracks, *effects[i % 3], {}, true, kSkip), kLoaded);
            probe.link (t, 0).set ({ 0, 0.0f, 1.0f, -1.0f });
        }
    }
    // Audio kept going all along.
    const long during = blocks.load();
    stop = true;
    audio.join();
    EXPECT_GT (during, 50);
    EXPECT_EQ (nonFinite.load(), 0);
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        rack.unloadSlot (t, false);
        rack.unloadSlot (t, true);
    }
}

// Nothing allocates on the audio thread with all twelve slots loaded: not
// BRUX's feed and effect path, not the framework's VST3 hosting around the
// plug-ins. The effect slots hold the fixture instruments: the framework's
// VST3 plug-in wrapper (7.0.5), which every fixture is built with, copies a
// channel map per input bus in each call, so a plug-in with inputs
// allocates inside itself; instruments have none and stay clean.
TEST (RackAllocation, ProcessBlockWithPluginsNeverAllocates)
{
    if (! AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    ProcessorRig rig;
    auto& rack = rig.proc.hostRack();
    HostRackProbe probe (rack);
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        ASSERT_EQ (rack.loadFile (t, fixtureBundle (t == 3 ? "FixtureBare" : "FixtureSynth"), false, kSkip), kLoaded);
        ASSERT_EQ (rack.loadFile (t, fixtureBundle (t == 3 ? "FixtureSynth" : "FixtureBare"), true, kSkip), kLoaded);
        probe.link (t, 0).set ({ 0, 0.0f, 1.0f, -1.0f });
        probe.link (t, 1).set ({ 1, 1.0f, 0.0f, -1.0f });
    }
    size_t allocations = 0;
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 4096);
            juce::MidiBuffer midi;
            midi.ensureSize (8192);
            double ppq = 0.0;
            const int sizes[] { 512, 37, 1300, 4096, 256 };
            for (int i = 0; i < 300; ++i)
            {
                const int n = sizes[i % 5];
                buffer.setSize (2, n, false, false, true);
                midi.clear();
                // Stopped now and then: the stops end every hosted note.
                rig.head.next = ScriptedPlayHead::playingAt (ppq, 126.0, (i / 40) % 3 != 2);
                if (i > 2)
                    AllocationCounter::arm();
                rig.proc.processBlock (buffer, midi);
                if (i > 2)
                    allocations += AllocationCounter::disarm();
                ppq += n / 48000.0 * 126.0 / 60.0;
            }
        });
    audio.join();
    EXPECT_EQ (allocations, 0u);
}
