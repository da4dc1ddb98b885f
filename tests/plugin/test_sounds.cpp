// Track sounds: kits that follow the style, sound choices, shuffling and the
// names shown for each track's sound.

#include "TestHost.h"
#include "conductor/Names.h"
#include "sound/KitTable.h"
#include "sound/SampleLibrary.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;

TEST (Sounds, KitChoiceAndTheAutomaticKitOfAStyle)
{
    BruxProcessor p;
    p.setParam ("kit", 1.0f);
    EXPECT_EQ (p.wantedKit(), 0); // "Smedjan"
    p.setParam ("kit", 44.0f);
    EXPECT_EQ (p.wantedKit(), 43);

    // AUTO, stopped, seed 126, "LESS IS MORE": four candidates, 126 mod 4 = 2.
    p.setParam ("kit", 0.0f);
    p.setParam ("seed", 126.0f);
    p.setParam ("stil", 1.0f);
    EXPECT_EQ (brux::kitAt (p.wantedKit())->name, std::string ("Kall Härdning"));

    // Automatic style: the seed's own style row.
    p.setParam ("stil", 0.0f);
    const int f = static_cast<int> (brux::hashOf (126, 87, 0) & 15u);
    const auto& row = brux::kStyleKits[f];
    EXPECT_EQ (brux::kitAt (p.wantedKit())->name, std::string (row.kits[126 % row.count()]));

    // The learned setting without a learned style reads style 0's row.
    p.setParam ("stil", 17.0f);
    EXPECT_EQ (brux::kitAt (p.wantedKit())->name, std::string ("Kall Härdning"));
}

TEST (Sounds, AFreshInstancePlaysItsKitsSamplesOnAllSixTracks)
{
    BruxProcessor p; // seed 126, kit AUTO
    const auto& kit = *brux::kitAt (p.getCurrentKit());
    EXPECT_EQ (p.getCurrentKit(), p.wantedKit());
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        EXPECT_EQ (p.getRack().source[t].load(), brux::SourceSampler) << t;
        EXPECT_EQ (p.getSoundName (t).toStdString(), std::string (brux::kitSample (kit, t))) << t;
        EXPECT_NE (p.getRack().sampler[(size_t) t]->primary.load(), nullptr);
    }
    EXPECT_NE (p.getRack().sampler[brux::Hat]->alternate.load(), nullptr); // the open hat
    EXPECT_NE (p.getRack().sampler[brux::Perc]->alternate.load(), nullptr);
}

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
            rig.set (("lvl" + std::to_string (t)).c_str(), t == solo ? 1.0f : 0.0f);
            rig.set (("eko" + std::to_string (t)).c_str(), 0.0f);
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
        EXPECT_EQ (rig.proc.getRack().source[solo].load(), brux::SourceSampler);
        EXPECT_GT (std::sqrt (energy / (800.0 * 512.0)), 0.005) << brux::laneName (solo);
    }
}

TEST (Sounds, ChoicesSyntAcidSampleAndFallbacks)
{
    BruxProcessor p;
    p.setSoundChoice (brux::Kick, "synt");
    EXPECT_EQ (p.getRack().source[brux::Kick].load(), brux::SourceSynth);
    EXPECT_EQ (p.laneSoundName (brux::Kick), "SYNT");

    p.setSoundChoice (brux::Bas, "brux:12:-4");
    EXPECT_EQ (p.getRack().source[brux::Bas].load(), brux::SourceAcid);
    EXPECT_EQ (p.getRack().acid[brux::Bas]->recipe.load(), 9);
    EXPECT_EQ (p.getRack().acid[brux::Bas]->variant.load(), 0u);
    EXPECT_EQ (p.laneSoundName (brux::Bas), "BRUX KNAS -4");
    p.setSoundChoice (brux::Bas, "brux:4:142");
    EXPECT_TRUE (p.laneSoundName (brux::Bas).endsWith (" 42"));

    p.setSoundChoice (brux::Perc, "F02_Stad_Ab");
    EXPECT_EQ (p.getSoundName (brux::Perc), "F02_Stad_Ab");
    EXPECT_EQ (p.laneSoundName (brux::Perc), "Stad Ab");
    EXPECT_EQ (p.getRack().source[brux::Perc].load(), brux::SourceSampler);

    // A sample that does not exist falls back to the kit's sample.
    p.setSoundChoice (brux::Stab, "X99_No_Such_Sample");
    const auto& kit = *brux::kitAt (p.getCurrentKit());
    EXPECT_EQ (p.getSoundName (brux::Stab).toStdString(), std::string (brux::kitSample (kit, brux::Stab)));
    EXPECT_EQ (p.getRack().source[brux::Stab].load(), brux::SourceSampler);

    EXPECT_TRUE (p.laneSoundName (-1).isEmpty());
    EXPECT_TRUE (p.laneSoundName (6).isEmpty());
}

TEST (Sounds, ShufflePicksFromTheTracksPool)
{
    BruxProcessor p;
    for (int i = 0; i < 150; ++i)
    {
        p.shuffleLaneSound (brux::Hat);
        const auto name = p.getSoundName (brux::Hat).toLowerCase();
        ASSERT_TRUE (name.startsWith ("h")) << name;
        EXPECT_FALSE (name.contains ("open") || name.contains ("ride")) << name;

        const auto before = p.getSoundName (brux::Kick);
        p.shuffleLaneSound (brux::Kick);
        EXPECT_NE (p.getSoundName (brux::Kick), before); // the current sound leaves the pool
        EXPECT_TRUE (p.getSoundName (brux::Kick).startsWith ("K"));

        p.shuffleLaneSound (brux::Click);
        const auto click = p.getSoundName (brux::Click);
        EXPECT_TRUE (click.startsWith ("C") || click.containsIgnoreCase ("rim") || click.containsIgnoreCase ("clave")
                     || click.containsIgnoreCase ("wood"))
            << click;
    }
    // An acid track stays acid.
    p.setSoundChoice (brux::Bas, "brux:3:10");
    for (int i = 0; i < 20; ++i)
    {
        p.shuffleLaneSound (brux::Bas);
        EXPECT_TRUE (p.getSoundChoice (brux::Bas).startsWith ("brux:"));
        const int variant = p.getSoundChoice (brux::Bas).fromLastOccurrenceOf (":", false, false).getIntValue();
        EXPECT_TRUE (variant >= 1 && variant <= 999);
    }
    p.shuffleLaneSound (9); // outside: nothing
}

TEST (Sounds, TheKitFollowsStyleDriftWhilePlaying)
{
    // Seed 2 with 64-bar arcs drifts from style 0 to style 3 at bar 80.
    ProcessorRig rig (48000.0, 512);
    rig.set ("seed", 2.0f);
    rig.set ("langd", 0.0f);
    const auto playAt = [&] (double bar) {
        rig.head.next = ScriptedPlayHead::playingAt (bar * 4.0, 126.0);
        rig.run (512);
    };
    const auto expectedKit = [] (int style) {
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
