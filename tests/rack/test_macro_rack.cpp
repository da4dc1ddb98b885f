// The macro operations of the host rack on plug-ins made in code: automatic
// links, learning through the parameter listener, randomising with one step
// of undo, and what loading and empty slots do to them.

#include "hosting/HostRack.h"
#include "tests/rack/HostRackProbe.h"
#include "tests/rack/PrivateHome.h"
#include "tests/rack/test_macro_fakes.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using brux::test::KnobPlugin;
using brux::test::TestKnob;

// Fake instrument parameter indices.
enum
{
    filterCutoff,
    resonance,
    ampRelease,
    fxMix,
    volume,
    bypass,
    waveform,
    outputCutoff,
    out,
    outline
};

void expectLink (const MacroLink& link, int parameter, float from, float to, float lastSent)
{
    const auto v = link.get();
    EXPECT_EQ (v.parameter, parameter);
    EXPECT_FLOAT_EQ (v.from, from);
    EXPECT_FLOAT_EQ (v.to, to);
    EXPECT_FLOAT_EQ (v.lastSent, lastSent);
}

void expectFree (const MacroLink& link)
{
    expectLink (link, -1, 0.0f, 1.0f, -1.0f);
}

class MacroRack : public ::testing::Test
{
protected:
    brux::test::PrivateHome home; // loading records favourites
    HostRack rack;
    HostRackProbe probe { rack };

    KnobPlugin* load (int slot, std::unique_ptr<KnobPlugin> plugin, bool isEffect = false)
    {
        auto* raw = plugin.get();
        EXPECT_EQ (rack.loadInstance (slot, std::move (plugin), KnobPlugin::describe ("Fake"), {}, isEffect,
                                      HostRack::Favourite::record),
                   brux::Outcome {});
        return raw;
    }

    // An instrument slot's four links.
    std::array<MacroLink*, 4> links (int slot, bool isEffect = false)
    {
        return { &probe.link (slot, 0, isEffect), &probe.link (slot, 1, isEffect), &probe.link (slot, 2, isEffect),
                 &probe.link (slot, 3, isEffect) };
    }

    static void turn (KnobPlugin& plugin, int index, float value)
    {
        plugin.getParameters()[index]->setValueNotifyingHost (value);
    }
};

TEST_F (MacroRack, AutoLinkTiesTheTellingKnobsOnceAndReportsOneChange)
{
    load (4, KnobPlugin::instrument());
    const int before = rack.changes();

    EXPECT_EQ (rack.autoLink (4), 3);
    const auto m = links (4);
    expectLink (*m[0], filterCutoff, 0.15f, 0.85f, -1.0f);
    expectLink (*m[1], resonance, 0.0f, 0.55f, -1.0f);
    expectLink (*m[2], ampRelease, 0.55f, 1.0f, -1.0f);
    expectFree (*m[3]);
    EXPECT_EQ (rack.changes(), before + 1);

    // Nothing left to link: no change reported, the links stay.
    EXPECT_EQ (rack.autoLink (4), 0);
    EXPECT_EQ (rack.changes(), before + 1);
    expectLink (*m[0], filterCutoff, 0.15f, 0.85f, -1.0f);

    // Empty slots, effect slots' plug-ins and indices out of range link nothing.
    load (2, KnobPlugin::instrument(), true);
    for (int slot : { 0, 2, -1, 6 })
        EXPECT_EQ (rack.autoLink (slot), 0) << slot;
    expectFree (probe.link (2, 0, true));
    EXPECT_EQ (rack.changes(), before + 2); // only the effect load
}

TEST_F (MacroRack, ALearnedMacroKeepsItsKnobThroughAutoLink)
{
    auto* plugin = load (1, KnobPlugin::instrument());
    const auto m = links (1);

    rack.beginLearn (1, 0);
    turn (*plugin, resonance, 0.4f);
    expectLink (*m[0], resonance, 0.05f, 0.75f, 0.4f);

    // M2 would have taken Resonance; it is M1's now, and M1 does not take the cutoff.
    EXPECT_EQ (rack.autoLink (1), 1);
    expectLink (*m[0], resonance, 0.05f, 0.75f, 0.4f);
    expectFree (*m[1]);
    expectLink (*m[2], ampRelease, 0.55f, 1.0f, -1.0f);
    expectFree (*m[3]);
}

TEST_F (MacroRack, TheNextReportedChangeCompletesALearnExactlyOnce)
{
    auto* plugin = load (3, KnobPlugin::instrument());
    const auto m = links (3);

    // Plain setValue is how the feed moves linked knobs: it must not be learned.
    rack.beginLearn (3, 2);
    plugin->getParameters()[outline]->setValue (0.3f);
    EXPECT_EQ (rack.learningMacro (3), 2);
    expectFree (*m[2]);

    const int before = rack.changes();
    turn (*plugin, outline, 0.1f);
    EXPECT_EQ (rack.learningMacro (3), -1);
    expectLink (*m[2], outline, 0.0f, 0.45f, 0.1f);
    EXPECT_EQ (rack.changes(), before + 1);

    // Later changes are just changes.
    turn (*plugin, filterCutoff, 0.9f);
    expectLink (*m[2], outline, 0.0f, 0.45f, 0.1f);
    expectFree (*m[0]);
    EXPECT_EQ (rack.changes(), before + 1);

    // The user may learn any knob by hand, a risky one included.
    rack.beginLearn (3, 3);
    turn (*plugin, volume, 0.8f);
    expectLink (*m[3], volume, 0.45f, 1.0f, 0.8f);

    // A target outside 0..3 learns nothing; the rack's command does not even take it.
    rack.beginLearn (3, 4);
    EXPECT_EQ (rack.learningMacro (3), -1);
    probe.learnTarget (3) = 4;
    turn (*plugin, resonance, 0.5f);
    EXPECT_EQ (rack.changes(), before + 2);
}

TEST_F (MacroRack, EffectSlotsAndReplacedPluginsNeverLearn)
{
    auto* effect = load (0, KnobPlugin::instrument(), true);
    probe.learnTarget (0, true) = 0;
    turn (*effect, filterCutoff, 0.7f);
    EXPECT_EQ (probe.learnTarget (0, true).load(), 0);
    expectFree (probe.link (0, 0, true));

    // An instrument slot hears exactly the knobs of the plug-in it holds now.
    load (0, KnobPlugin::instrument());
    rack.beginLearn (0, 1);
    load (0, KnobPlugin::instrument());
    EXPECT_EQ (rack.learningMacro (0), -1); // a load cancels a pending learn
    const auto& listened = probe.listened (0);
    const auto& parameters = rack.pluginIn (0, false)->getParameters();
    EXPECT_EQ (listened.size(), (int) parameters.size());
    for (auto* p : listened)
        EXPECT_TRUE (parameters.contains (p));

    rack.unloadSlot (0, false);
    EXPECT_TRUE (probe.listened (0).isEmpty());
}

TEST_F (MacroRack, TwoChangesAtOnceCompleteOneLearn)
{
    load (5, KnobPlugin::instrument());
    auto& listener = probe.learnListener (5);

    for (int round = 0; round < 200; ++round)
    {
        rack.unlink (5, 1);
        rack.beginLearn (5, 1);
        const int before = rack.changes();

        std::atomic<int> ready { 0 };
        auto report = [&] (int index, float value)
        {
            ready.fetch_add (1);
            while (ready.load() < 2)
            {
            }
            listener.parameterValueChanged (index, value);
        };
        std::thread a (report, filterCutoff, 0.2f);
        std::thread b (report, outline, 0.8f);
        a.join();
        b.join();

        ASSERT_EQ (rack.changes(), before + 1) << "round " << round;
        ASSERT_EQ (rack.learningMacro (5), -1);
        const auto link = probe.link (5, 1).get();
        // One of the two, written whole, never a mix of both.
        if (link.parameter == filterCutoff)
            ASSERT_FLOAT_EQ (link.lastSent, 0.2f);
        else
        {
            ASSERT_EQ (link.parameter, outline);
            ASSERT_FLOAT_EQ (link.lastSent, 0.8f);
        }
    }
}

TEST_F (MacroRack, RandomizeLeavesRiskyKnobsAndUndoRestoresEveryValue)
{
    auto* plugin = load (2, KnobPlugin::instrument());
    rack.autoLink (2);
    for (auto* link : links (2))
        link->lastSent = 0.3f; // as if the feed had sent them

    const auto before = plugin->values();
    const int moved = rack.randomize (2, false, 1.0f);
    // Four continuous knobs always, the waveform switch half of the time.
    EXPECT_GE (moved, 4);
    EXPECT_LE (moved, 5);
    for (auto* link : links (2))
        EXPECT_FLOAT_EQ (link->lastSent.load(), -1.0f); // macros take their knobs back
    const auto after = plugin->values();
    for (int risky : { fxMix, volume, bypass, outputCutoff, out })
        EXPECT_EQ (after[(size_t) risky], before[(size_t) risky]) << risky;
    EXPECT_NE (after, before);

    EXPECT_TRUE (rack.undoRandomize (2, false));
    EXPECT_EQ (plugin->values(), before);
    EXPECT_FALSE (rack.undoRandomize (2, false)); // once only
    EXPECT_EQ (plugin->values(), before);

    // However often it is thrown, risky knobs never move and a nudge stays close.
    for (int i = 0; i < 200; ++i)
    {
        const auto from = plugin->values();
        rack.randomize (2, false, i % 2 == 0 ? 1.0f : 0.25f);
        const auto to = plugin->values();
        for (int risky : { fxMix, volume, bypass, outputCutoff, out })
            ASSERT_EQ (to[(size_t) risky], before[(size_t) risky]);
        if (i % 2 == 1)
        {
            for (int knob : { filterCutoff, resonance, ampRelease, outline })
                ASSERT_LE (std::abs (to[(size_t) knob] - from[(size_t) knob]), 0.25f + 1.0e-6f);
        }
    }
}

TEST_F (MacroRack, RandomizingOnlyRiskyKnobsChangesNothingButStillKeepsAnUndo)
{
    auto* plugin = load (
        0, std::make_unique<KnobPlugin> (std::vector<TestKnob::Spec> { { "Volume", 0.7f }, { "Bypass", 0.0f, 2 } }));
    EXPECT_EQ (rack.randomize (0, false, 1.0f), 0);
    EXPECT_EQ (plugin->values(), (std::vector<float> { 0.7f, 0.0f }));
    ASSERT_NE (probe.undoState (0, false), nullptr);
    EXPECT_TRUE (rack.slotInfo (0, false).canUndo);

    // Every randomisation replaces the undo state with the state just before it.
    plugin->getParameters()[0]->setValue (0.1f);
    EXPECT_EQ (rack.randomize (0, false, 0.25f), 0);
    plugin->getParameters()[0]->setValue (0.5f);
    EXPECT_TRUE (rack.undoRandomize (0, false));
    EXPECT_EQ (plugin->values(), (std::vector<float> { 0.1f, 0.0f }));
}

TEST_F (MacroRack, RandomizingDuringALearnLearnsTheFirstKnobItSets)
{
    load (4, KnobPlugin::instrument());
    rack.beginLearn (4, 3);
    const int before = rack.changes();

    rack.randomize (4, false, 0.25f);

    EXPECT_EQ (rack.learningMacro (4), -1);
    EXPECT_EQ (rack.linkedParameter (4, 3), filterCutoff); // continuous knobs always move
    EXPECT_EQ (rack.changes(), before + 1);
}

TEST_F (MacroRack, TheUndoBelongsToTheSlotsPluginAndKind)
{
    // Effect slots are randomised and undone as well.
    auto* effect = load (1, KnobPlugin::instrument(), true);
    const auto effectBefore = effect->values();
    EXPECT_GE (rack.randomize (1, true, 1.0f), 4);
    EXPECT_FALSE (rack.undoRandomize (1, false)); // the instrument slot has nothing to undo
    EXPECT_TRUE (rack.undoRandomize (1, true));
    EXPECT_EQ (effect->values(), effectBefore);

    // Loading or unloading drops the undo: it would belong to another plug-in.
    load (1, KnobPlugin::instrument());
    rack.randomize (1, false, 1.0f);
    load (1, KnobPlugin::instrument());
    EXPECT_EQ (probe.undoState (1, false), nullptr);
    EXPECT_FALSE (rack.slotInfo (1, false).canUndo);
    EXPECT_FALSE (rack.undoRandomize (1, false));
    rack.randomize (1, false, 1.0f);
    rack.unloadSlot (1, false);
    EXPECT_FALSE (rack.undoRandomize (1, false));

    // Empty slots and bad indices do nothing.
    for (int slot : { 1, 3, -1, 6 })
    {
        EXPECT_EQ (rack.randomize (slot, false, 1.0f), 0) << slot;
        EXPECT_FALSE (rack.undoRandomize (slot, false)) << slot;
    }
    EXPECT_EQ (probe.undoState (3, false), nullptr);
}

} // namespace
