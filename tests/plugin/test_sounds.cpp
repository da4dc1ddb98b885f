// Track sounds: kits that follow the style, sound choices, shuffling and the
// names shown for each track's sound.

#include "core/params/ParameterIds.h"
#include "tests/support/ProcessorRig.h"
#include "common/Names.h"
#include "sound/library/KitTable.h"
#include "sound/library/SampleLibrary.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;

// Each track of the default seed-126 render is audible on its own.
TEST (Sounds, EveryTrackOfTheDefaultRenderIsAudible)
{
    for (int solo = 0; solo < brux::kNumTracks; ++solo)
    {
        ProcessorRig rig (48000.0, 512);
        rig.set ("energiAuto", 0.0f);
        rig.set ("energi", 1.0f);
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            rig.set (brux::param::trackParamId (t, brux::param::lvl).c_str(), t == solo ? 1.0f : 0.0f);
            rig.set (brux::param::trackParamId (t, brux::param::eko).c_str(), 0.0f);
        }
        double ppq = 0.0, energy = 0.0;
        for (int i = 0; i < 800; ++i) // about 8.5 s
        {
            rig.head.next = ScriptedPlayHead::playingAt (ppq, 126.0);
            rig.run (512);
            ppq += 512.0 / 48000.0 * 126.0 / 60.0;
            for (int k = 0; k < 512; ++k)
                energy += rig.buffer.getSample (0, k) * rig.buffer.getSample (0, k);
        }
        EXPECT_EQ (rig.proc.core().rack().source[solo].load(), brux::SourceSampler);
        EXPECT_GT (std::sqrt (energy / (800.0 * 512.0)), 0.005) << brux::laneName (solo);
    }
}

TEST (Sounds, TheKitFollowsStyleDriftWhilePlaying)
{
    // Seed 2 with 64-bar arcs drifts from style 0 to style 3 at bar 80.
    ProcessorRig rig (48000.0, 512);
    rig.set ("seed", 2.0f);
    rig.set ("langd", 0.0f);
    const auto playAt = [&] (double bar)
    {
        rig.head.next = ScriptedPlayHead::playingAt (bar * 4.0, 126.0);
        rig.run (512);
    };
    const auto expectedKit = [] (int style)
    {
        const auto& row = brux::kStyleKits[style];
        return brux::kitIndexOf (row.kits[2 % row.count()]);
    };
    playAt (70.0);
    ASSERT_EQ (rig.proc.getUiSnapshot().style, 0);
    rig.proc.followKit();
    EXPECT_EQ (rig.proc.getCurrentKit(), expectedKit (0));
    playAt (85.0);
    ASSERT_EQ (rig.proc.getUiSnapshot().style, 3);
    rig.proc.followKit();
    EXPECT_EQ (rig.proc.getCurrentKit(), expectedKit (3));

    // An automated kit choice is followed the same way.
    rig.set ("kit", 10.0f);
    rig.proc.followKit();
    EXPECT_EQ (rig.proc.getCurrentKit(), 9);
}
