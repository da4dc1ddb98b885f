// The macro operations on a real VST3 instrument (the fixture synth, loaded
// through the framework's VST3 hosting): its parameter names reach the rules
// as the plug-in reports them, its changes reach the learn listener, and its
// saved state undoes a randomisation.

#include "hosting/HostRack.h"
#include "tests/rack/Fixtures.h"
#include "tests/rack/HostRackProbe.h"
#include "tests/rack/PrivateHome.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

namespace
{

class MacroOnFixture : public ::testing::Test
{
protected:
    static constexpr int kSlot = 4;

    void SetUp() override
    {
        ASSERT_EQ (
            rack.loadFile (kSlot, brux::test::fixtureBundle ("FixtureSynth"), false, HostRack::Favourite::record),
            brux::Outcome {});
    }

    MacroLink::Value link (int macro) { return HostRackProbe (rack).link (kSlot, macro).get(); }
    juce::AudioPluginInstance& synth() { return *rack.pluginIn (kSlot, false); }

    int indexOf (const juce::String& name)
    {
        const auto& params = synth().getParameters();
        for (int i = 0; i < params.size(); ++i)
            if (params[i]->getName (64) == name)
                return i;
        ADD_FAILURE() << "the fixture has no parameter " << name;
        return -1;
    }

    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : synth().getParameters())
            v.push_back (p->getValue());
        return v;
    }

    brux::test::PrivateHome home;
    HostRack rack;
};

TEST_F (MacroOnFixture, AutoLinkGivesCutoffResonanceReleaseAndNoFourthMacro)
{
    const int before = rack.changes();
    EXPECT_EQ (rack.autoLink (kSlot), 3);
    EXPECT_EQ (rack.changes(), before + 1);

    const auto m1 = link (0);
    const auto m2 = link (1);
    const auto m3 = link (2);
    EXPECT_EQ (m1.parameter, indexOf ("Filter Cutoff"));
    EXPECT_EQ (m2.parameter, indexOf ("Resonance"));
    EXPECT_EQ (m3.parameter, indexOf ("Amp Release"));
    EXPECT_EQ (link (3).parameter, -1); // "FX Mix" is a level, not an amount to play with
    // Every fixture knob starts at 0.5.
    for (const auto& link : { m1, m2, m3 })
    {
        EXPECT_NEAR (link.from, 0.15f, 1.0e-6f);
        EXPECT_NEAR (link.to, 0.85f, 1.0e-6f);
        EXPECT_EQ (link.lastSent, -1.0f);
    }
}

TEST_F (MacroOnFixture, ATurnedKnobIsLearnedOnceThroughTheListener)
{
    auto* outline = synth().getParameters()[indexOf ("Outline")];
    rack.beginLearn (kSlot, 1);
    const int before = rack.changes();

    outline->setValueNotifyingHost (0.25f);

    EXPECT_EQ (rack.learningMacro (kSlot), -1);
    const auto m2 = link (1);
    EXPECT_EQ (m2.parameter, indexOf ("Outline"));
    EXPECT_NEAR (m2.from, 0.0f, 1.0e-6f);
    EXPECT_NEAR (m2.to, 0.6f, 1.0e-6f);
    EXPECT_NEAR (m2.lastSent, 0.25f, 1.0e-6f);
    EXPECT_EQ (rack.changes(), before + 1);

    // A second turn is only a turn.
    synth().getParameters()[indexOf ("Resonance")]->setValueNotifyingHost (0.7f);
    EXPECT_EQ (link (1).parameter, indexOf ("Outline"));
    EXPECT_EQ (rack.changes(), before + 1);
}

TEST_F (MacroOnFixture, RandomizeNeverMovesRiskyKnobsAndUndoRestoresEveryValue)
{
    const auto before = values();
    std::vector<int> risky;
    for (const char* name : { "FX Mix", "Volume", "Bypass", "Output Cutoff", "Out" })
        risky.push_back (indexOf (name));

    // Filter Cutoff, Resonance, Amp Release, Outline always; Waveform half the time.
    const int moved = rack.randomize (kSlot, false, 1.0f);
    EXPECT_GE (moved, 4);
    EXPECT_LE (moved, 5);
    ASSERT_TRUE (rack.slotInfo (kSlot, false).canUndo);
    EXPECT_NE (values(), before);

    ASSERT_TRUE (rack.undoRandomize (kSlot, false));
    const auto restored = values();
    ASSERT_EQ (restored.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR (restored[i], before[i], 1.0e-6f) << synth().getParameters()[(int) i]->getName (64);

    for (int round = 0; round < 30; ++round)
    {
        rack.randomize (kSlot, false, round % 2 == 0 ? 1.0f : 0.25f);
        const auto now = values();
        for (int i : risky)
            ASSERT_EQ (now[(size_t) i], before[(size_t) i]) << synth().getParameters()[i]->getName (64);
    }
}

// ---------------------------------------------------------------------------

TEST (FavouritesOfTheRack, EverySuccessfulLoadIsRecordedUnderTheSlotsKind)
{
    brux::test::PrivateHome home;
    HostRack rack;
    constexpr auto record = HostRack::Favourite::record;
    const brux::Outcome loaded {};
    ASSERT_EQ (rack.loadFile (0, brux::test::fixtureBundle ("FixtureSynth"), false, record), loaded);
    ASSERT_EQ (rack.loadFile (1, brux::test::fixtureBundle ("FixtureFxStereo"), true, record), loaded);
    // An instrument in an effect slot is an effect favourite.
    ASSERT_EQ (rack.loadFile (2, brux::test::fixtureBundle ("FixtureBare"), true, record), loaded);
    // A failed load records nothing.
    EXPECT_NE (rack.loadFile (3, brux::test::fixtureBundle ("NoSuchPlugin"), false, record), loaded);
    // A load that skips the favourites records nothing either.
    ASSERT_EQ (rack.loadFile (4, brux::test::fixtureBundle ("FixtureBare"), false, HostRack::Favourite::skip), loaded);

    EXPECT_TRUE (home.path().getChildFile (".config/Grelvotrix/BRUX/favoriter.xml").existsAsFile());
    const auto instruments = HostRack::Favorites::load (false);
    const auto effects = HostRack::Favorites::load (true);
    ASSERT_EQ (instruments.size(), 1);
    ASSERT_EQ (effects.size(), 2);
    EXPECT_EQ (instruments[0]->name, "FixtureSynth");
    EXPECT_EQ (effects[0]->name, "FixtureBare");
    EXPECT_EQ (effects[1]->name, "FixtureFxStereo");

    // A favourite read back from the file loads the same plug-in again.
    ASSERT_EQ (rack.loadDescription (5, *instruments[0], {}, false, record), loaded);
    EXPECT_EQ (rack.pluginIn (5, false)->getName(), "FixtureSynth");
    EXPECT_EQ (HostRack::Favorites::load (false).size(), 1);
}

} // namespace
