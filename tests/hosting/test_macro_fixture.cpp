// The macro operations on a real VST3 instrument (the fixture synth, loaded
// through the framework's VST3 hosting): its parameter names reach the rules
// as the plug-in reports them, its changes reach the learn listener, and its
// saved state undoes a randomisation.

#include "hosting/HostRack.h"
#include "tests/hosting/Fixtures.h"
#include "tests/hosting/test_favourites_home.h"

#include <gtest/gtest.h>

namespace
{

class MacroOnFixture : public ::testing::Test
{
protected:
    static constexpr int kSlot = 4;

    void SetUp() override { ASSERT_EQ (rack.loadFile (kSlot, brux::test::fixtureBundle ("FixtureSynth"), false), ""); }

    HostRack::Slot& slot() { return rack.instruments[kSlot]; }
    juce::AudioPluginInstance& synth() { return *slot().instance; }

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

    const auto m1 = slot().links[0].get();
    const auto m2 = slot().links[1].get();
    const auto m3 = slot().links[2].get();
    EXPECT_EQ (m1.parameter, indexOf ("Filter Cutoff"));
    EXPECT_EQ (m2.parameter, indexOf ("Resonance"));
    EXPECT_EQ (m3.parameter, indexOf ("Amp Release"));
    EXPECT_EQ (slot().links[3].get().parameter, -1); // "FX Mix" is a level, not an amount to play with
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
    slot().learnTarget = 1;
    const int before = rack.changes();

    outline->setValueNotifyingHost (0.25f);

    EXPECT_EQ (slot().learnTarget.load(), -1);
    const auto link = slot().links[1].get();
    EXPECT_EQ (link.parameter, indexOf ("Outline"));
    EXPECT_NEAR (link.from, 0.0f, 1.0e-6f);
    EXPECT_NEAR (link.to, 0.6f, 1.0e-6f);
    EXPECT_NEAR (link.lastSent, 0.25f, 1.0e-6f);
    EXPECT_EQ (rack.changes(), before + 1);

    // A second turn is only a turn.
    synth().getParameters()[indexOf ("Resonance")]->setValueNotifyingHost (0.7f);
    EXPECT_EQ (slot().links[1].get().parameter, indexOf ("Outline"));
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
    ASSERT_NE (slot().undoState, nullptr);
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
    ASSERT_EQ (rack.loadFile (0, brux::test::fixtureBundle ("FixtureSynth"), false), "");
    ASSERT_EQ (rack.loadFile (1, brux::test::fixtureBundle ("FixtureFxStereo"), true), "");
    // An instrument in an effect slot is an effect favourite.
    ASSERT_EQ (rack.loadFile (2, brux::test::fixtureBundle ("FixtureBare"), true), "");
    // A failed load records nothing.
    EXPECT_NE (rack.loadFile (3, brux::test::fixtureBundle ("NoSuchPlugin"), false), "");

    EXPECT_TRUE (home.path().getChildFile (".config/Grelvotrix/BRUX/favoriter.xml").existsAsFile());
    const auto instruments = HostRack::Favorites::load (false);
    const auto effects = HostRack::Favorites::load (true);
    ASSERT_EQ (instruments.size(), 1);
    ASSERT_EQ (effects.size(), 2);
    EXPECT_EQ (instruments[0]->name, "FixtureSynth");
    EXPECT_EQ (effects[0]->name, "FixtureBare");
    EXPECT_EQ (effects[1]->name, "FixtureFxStereo");

    // A favourite read back from the file loads the same plug-in again.
    ASSERT_EQ (rack.loadDescription (5, *instruments[0], {}, false), "");
    EXPECT_EQ (rack.instruments[5].instance->getName(), "FixtureSynth");
    EXPECT_EQ (HostRack::Favorites::load (false).size(), 1);
}

} // namespace
