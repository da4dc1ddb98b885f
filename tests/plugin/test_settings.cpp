/*
 * Checks how parameter values are turned into conductor settings by buildSettings, and into the
 * rack and lane records the core holds once a block has run. The first test reads the defaults and
 * then changed values; the second runs 64 samples and reads the core's settings.
 */
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;

TEST (Settings, ConductorSettingsFromParameters)
{
    ProcessorRig rig;
    // With the defaults, stil 0 gives style -1, fras 1 gives phrase 8 and langd 1 gives an arc of
    // 128.
    auto s = rig.proc.buildSettings();
    EXPECT_EQ (s.seed, 126u);
    EXPECT_EQ (s.style, -1);
    EXPECT_EQ (s.phrase, 8);
    EXPECT_EQ (s.arcLength, 128);
    EXPECT_FLOAT_EQ (s.chaos, 0.35f);
    EXPECT_TRUE (s.autoEnergy && s.endless && s.styleDrift && s.keyDrift);
    EXPECT_EQ (s.learnedStyle, nullptr);

    // Index 17 maps to style 16, one lower, and with no learned style loaded learnedStyle stays
    // null.
    rig.set ("stil", 17.0f); // "LÄRD (MIDI)" without a learned style
    rig.set ("fras", 3.0f);
    rig.set ("langd", 4.0f);
    rig.set ("seed", 9999.0f);
    // las2 sets locks[2] alone; locks[1] must stay clear.
    rig.set ("las2", 1.0f);
    rig.set ("tonVandring", 0.0f);
    s = rig.proc.buildSettings();
    EXPECT_EQ (s.style, 16);
    EXPECT_EQ (s.learnedStyle, nullptr);
    EXPECT_EQ (s.phrase, 32);
    EXPECT_EQ (s.arcLength, 512);
    EXPECT_EQ (s.seed, 9999u);
    EXPECT_TRUE (s.locks[2]);
    EXPECT_FALSE (s.locks[1]);
    EXPECT_FALSE (s.keyDrift);
}

TEST (Settings, RackAndLaneRecords)
{
    ProcessorRig rig;
    rig.set ("ekoFb", 1.0f);
    rig.set ("volym", 1.0f);
    rig.set ("ekoTid", 2.0f);
    rig.set ("lvl3", 1.5f);
    rig.set ("eko1", 0.25f);
    rig.set ("b8steg", 32.0f);
    rig.set ("b8djup", -1.0f);
    // The rack and lane records are read from the core's settings after this run, not from
    // buildSettings.
    rig.run (64);
    const auto& r = rig.proc.core().settings().rack;
    // Full-scale values come out scaled: ekoFb 1 gives feedback 0.92, volym 1 gives a master gain
    // of 1.2, and ekoTid 2 gives an echo of a third of a beat.
    EXPECT_FLOAT_EQ (r.echoFeedback, 0.92f);
    EXPECT_FLOAT_EQ (r.masterGain, 1.2f);
    EXPECT_FLOAT_EQ (r.echoBeats, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (r.trackGain[3], 1.5f);
    EXPECT_FLOAT_EQ (r.trackSend[1], 0.25f);
    EXPECT_FLOAT_EQ (r.pumpAmount, 0.55f);

    // Lane 0 carries the b1 defaults: mal 3, spar 5, steg 8, slag 3, rot 2 and takt 1 map to
    // target, track, steps, hits, rotate and rate unchanged.
    const auto& l1 = rig.proc.core().settings().lanes[0];
    EXPECT_EQ (l1.target, 3);
    EXPECT_EQ (l1.track, 5);
    EXPECT_EQ (l1.steps, 8);
    EXPECT_EQ (l1.hits, 3);
    EXPECT_EQ (l1.rotate, 2);
    EXPECT_EQ (l1.rate, 1);
    EXPECT_FLOAT_EQ (l1.depth, 0.8f);
    EXPECT_FLOAT_EQ (l1.decay, 0.35f);
    EXPECT_EQ (rig.proc.core().settings().lanes[7].steps, 32);
    EXPECT_FLOAT_EQ (rig.proc.core().settings().lanes[7].depth, -1.0f);
    EXPECT_EQ (rig.proc.core().settings().lanes[7].track, 6);
    EXPECT_FLOAT_EQ (rig.proc.core().settings().swing, 0.15f);
}
