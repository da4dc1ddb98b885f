// The slot controller without a window: what it asks of the panel (status
// line, refresh, file dialog, macro menu), the outcomes it returns with
// their data, the macro learns it follows, and the language it words in.

#include "test_lang_state.h"
#include "tests/rack/FakePlugins.h"
#include "tests/rack/Fixtures.h"
#include "tests/rack/HostRackProbe.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/OutcomePrinter.h"

#include "core/plugin/BruxProcessor.h"
#include "ui/SlotController.h"
#include "ui/SlotMenus.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

using brux::test::fixtureBundle;

namespace
{
constexpr int kHat = 1, kBas = 4;
using Kind = brux::OutcomeKind;

juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

// A plug-in built where the previous one lived, as a new instance may well
// be: every instance takes the same memory.
class SameAddressPlugin final : public brux::test::FakePlugin
{
public:
    SameAddressPlugin() : FakePlugin ({ 0, 2 }, 2) {}

    static void* operator new (std::size_t size);
    static void operator delete (void*) noexcept {}
};

alignas (SameAddressPlugin) unsigned char sameAddress[sizeof (SameAddressPlugin)];

void* SameAddressPlugin::operator new (std::size_t size)
{
    if (size > sizeof (sameAddress))
        throw std::bad_alloc();
    return sameAddress;
}

// A controller on a processor of its own, with a view that records what the
// controller asked of it.
class SlotControllerTest : public SprakTest
{
protected:
    struct Asked
    {
        std::vector<juce::String> statuses;
        int refreshes = 0;
        std::vector<std::pair<int, bool>> fileDialogs;
        std::vector<SlotController::MacroMenuTarget> macroMenus;
    };

    void SetUp() override
    {
        SprakTest::SetUp();
        swedish();
        ASSERT_TRUE (fixtureBundle ("FixtureSynth").isDirectory()) << "the hosting fixtures are built with the tests";
    }

    SlotController::View recordingView()
    {
        SlotController::View view;
        view.showStatus = [this] (const juce::String& text) { asked.statuses.push_back (text); };
        view.refreshSlots = [this] { ++asked.refreshes; };
        view.choosePluginFile = [this] (int track, bool isFx) { asked.fileDialogs.emplace_back (track, isFx); };
        view.showMacroMenu = [this] (const SlotController::MacroMenuTarget& target)
        { asked.macroMenus.push_back (target); };
        return view;
    }

    juce::String lastStatus() const { return asked.statuses.empty() ? "<none>" : asked.statuses.back(); }

    void loadSynth (int track)
    {
        ASSERT_EQ (slots.loadPlugin (track, false, fixtureBundle ("FixtureSynth")).kind, Kind::instrumentPlaying)
            << lastStatus();
    }

    juce::AudioProcessorParameter* parameterNamed (int track, const juce::String& name)
    {
        if (auto* plugin = rig.proc.hostRack().pluginIn (track, false))
            for (auto* p : plugin->getParameters())
                if (p->getName (64) == name)
                    return p;
        return nullptr;
    }

    brux::test::ProcessorRig rig;
    Asked asked;
    SlotController slots { rig.proc, recordingView() };
};
} // namespace

TEST_F (SlotControllerTest, WhatOnlyThePanelCanShowIsAskedOfIt)
{
    // "Ladda ..." in either menu asks for the file dialog of that slot, and says nothing.
    EXPECT_EQ (slots.soundMenuChosen (kBas, SlotMenus::loadFile, {}), brux::Outcome {});
    EXPECT_EQ (slots.fxMenuChosen (kHat, SlotMenus::loadFile), brux::Outcome {});
    EXPECT_EQ (asked.fileDialogs, (std::vector<std::pair<int, bool>> { { kBas, false }, { kHat, true } }));

    // A macro of an empty slot does nothing; an unlinked one starts learning
    // at once; a linked one asks for its menu.
    EXPECT_EQ (slots.macroClicked (kBas, 0), brux::Outcome {});
    loadSynth (kBas);
    const auto learning = slots.macroClicked (kBas, 3);
    EXPECT_EQ (learning.kind, Kind::learnStarted);
    EXPECT_EQ (learning.macro, 3);
    EXPECT_EQ (learning.name, "FixtureSynth");
    EXPECT_EQ (rig.proc.hostRack().learningMacro (kBas), 3);
    EXPECT_EQ (slots.macroClicked (kBas, 0), brux::Outcome {}) << "M1 was linked automatically";
    EXPECT_EQ (asked.macroMenus, (std::vector { slots.macroMenuTarget (kBas, 0) }));
    EXPECT_TRUE (asked.statuses.size() == 2 && asked.fileDialogs.size() == 2) << "a dialog or menu says nothing";

    // Ids of nothing, and a dismissed menu, ask for nothing at all.
    const auto before = asked.refreshes;
    for (const int id : { 0, 3, 999, 2010, 4100 })
    {
        EXPECT_EQ (slots.soundMenuChosen (kHat, id, {}), brux::Outcome {}) << id;
        EXPECT_EQ (slots.fxMenuChosen (kHat, id), brux::Outcome {}) << id;
    }
    EXPECT_EQ (asked.refreshes, before);
    EXPECT_EQ (asked.statuses.size(), 2u);
}

// Every outcome carries what its words are made of.
TEST_F (SlotControllerTest, LoadsAndDiceReturnTheirOutcomesWithTheirData)
{
    const auto playing = slots.loadPlugin (kBas, false, fixtureBundle ("FixtureSynth"));
    EXPECT_EQ (playing.kind, Kind::instrumentPlaying);
    EXPECT_EQ (playing.track, kBas);
    EXPECT_EQ (playing.name, "FixtureSynth");
    EXPECT_EQ (playing.count, 3) << "three knobs linked automatically";

    const auto placed = slots.loadPlugin (kHat, true, fixtureBundle ("FixtureFxStereo"));
    EXPECT_EQ (placed.kind, Kind::effectPlaced);
    EXPECT_EQ (placed.track, kHat);
    EXPECT_EQ (placed.name, "FixtureFxStereo");

    brux::test::TempFolder temp;
    const auto module = temp.folder.getChildFile ("synth.so");
    ASSERT_TRUE (module.replaceWithText ("x"));
    const auto refused = slots.loadPlugin (kHat, false, module);
    EXPECT_EQ (refused.kind, Kind::noPluginInFile);
    EXPECT_EQ (refused.name, "synth.so");
    EXPECT_EQ (refused.detail, "VST3");
    EXPECT_FALSE (rig.proc.hostRack().isLoaded (kHat, false));

    // The dice: a hosted track's knobs are nudged, its sound choice kept.
    rig.proc.setSoundChoice (kBas, "synt");
    const auto nudged = slots.rollTrack (kBas);
    EXPECT_EQ (nudged.kind, Kind::knobsNudged);
    EXPECT_EQ (nudged.name, "FixtureSynth");
    EXPECT_GE (nudged.count, 4);
    EXPECT_EQ (rig.proc.getSoundChoice (kBas), "synt");
    EXPECT_TRUE (rig.proc.hostRack().slotInfo (kBas, false).canUndo);
    // ...a track of its own gets a new sound.
    const auto shuffled = slots.rollTrack (kHat);
    EXPECT_EQ (shuffled.kind, Kind::soundChosen);
    EXPECT_EQ (shuffled.track, kHat);
    EXPECT_EQ (utf8 (shuffled.name.c_str()), rig.proc.laneSoundName (kHat));

    // Every outcome went to the status line in its words.
    ASSERT_EQ (asked.statuses.size(), 5u);
    EXPECT_EQ (asked.statuses[2], utf8 ("synth.so: Hittade inget plugin i filen. (VST3)"));
    EXPECT_EQ (asked.statuses[4], "HAT: " + rig.proc.laneSoundName (kHat));
}

// The status line in the interface's language, the outcome the same.
TEST_F (SlotControllerTest, StatusesAreWordedInTheInterfacesLanguage)
{
    loadSynth (kBas);
    for (const bool inEnglish : { false, true })
    {
        if (inEnglish)
            english();
        // Said also for an empty effect slot, with nothing to undo.
        EXPECT_EQ (slots.fxMenuChosen (kBas, SlotMenus::undoThrow).kind, Kind::throwUndone);
        EXPECT_EQ (lastStatus(), inEnglish ? "Randomize undone." : utf8 ("Slumpen ångrad."));
        const auto thrown = slots.soundMenuChosen (kBas, SlotMenus::throwKnobs, {});
        EXPECT_EQ (thrown.kind, Kind::knobsThrown);
        EXPECT_EQ (lastStatus(),
                   juce::String (thrown.count)
                       + (inEnglish ? " knobs randomized. Undo is in the menu."
                                  : utf8 (" rattar slumpade. Ångra finns i menyn.")));
    }
}

// "Kopplad!" once per learn that ended in a link, for learns started here
// and learns already pending when the controller came; nothing for a learn
// that ended because the slot got another plug-in.
TEST_F (SlotControllerTest, OnlyLearnsThatEndInALinkAreReportedOnce)
{
    loadSynth (kBas);
    EXPECT_FALSE (slots.anyLearning());
    slots.macroClicked (kBas, 3);
    EXPECT_TRUE (slots.anyLearning());
    EXPECT_EQ (slots.takeCompletedLearns(), brux::Outcome {}) << "still waiting for a knob";

    parameterNamed (kBas, "Outline")->setValueNotifyingHost (0.7f);
    EXPECT_EQ (slots.takeCompletedLearns().kind, Kind::learnLinked);
    EXPECT_EQ (lastStatus(), utf8 ("Kopplad! Dirigenten styr nu den ratten."));
    EXPECT_EQ (slots.takeCompletedLearns(), brux::Outcome {}) << "said once";
    EXPECT_FALSE (slots.anyLearning());

    // A learn that ends in a new plug-in links nothing.
    slots.macroMenuChosen (slots.macroMenuTarget (kBas, 3), SlotMenus::relearn);
    EXPECT_EQ (rig.proc.hostRack().linkedParameter (kBas, 3), -1) << "a relearn clears the link at once";
    EXPECT_EQ (rig.proc.hostRack().learningMacro (kBas), 3);
    slots.takeCompletedLearns();
    loadSynth (kBas);
    EXPECT_EQ (slots.takeCompletedLearns(), brux::Outcome {});

    // A learn begun before this controller (an earlier editor) is followed.
    rig.proc.hostRack().unlink (kBas, 1);
    rig.proc.hostRack().beginLearn (kBas, 1);
    SlotController later { rig.proc, recordingView() };
    EXPECT_EQ (later.takeCompletedLearns(), brux::Outcome {});
    parameterNamed (kBas, "Resonance")->setValueNotifyingHost (0.3f);
    EXPECT_EQ (later.takeCompletedLearns().kind, Kind::learnLinked);
}

// A learn ended by a new plug-in links nothing, also when the new instance
// sits at the old one's address and its macro is linked.
TEST_F (SlotControllerTest, ALearnEndedByANewPluginAtTheOldAddressIsNotReported)
{
    auto& rack = rig.proc.hostRack();
    const auto loadSameAddress = [&]
    {
        auto plugin = std::make_unique<SameAddressPlugin>();
        juce::PluginDescription description;
        plugin->fillInPluginDescription (description);
        return rack.loadInstance (kBas, std::move (plugin), description, {}, false, HostRack::Favourite::skip);
    };
    ASSERT_EQ (loadSameAddress(), brux::Outcome {});
    const auto* first = rack.pluginIn (kBas, false);
    EXPECT_EQ (slots.macroClicked (kBas, 0).kind, Kind::learnStarted);

    rack.unloadSlot (kBas, false);
    ASSERT_EQ (loadSameAddress(), brux::Outcome {});
    ASSERT_EQ (rack.pluginIn (kBas, false), first) << "the new plug-in lives where the old one did";
    MacroLink::Value linked;
    linked.parameter = 1;
    HostRackProbe (rack).link (kBas, 0).set (linked);

    const auto said = asked.statuses.size();
    EXPECT_EQ (slots.takeCompletedLearns(), brux::Outcome {});
    EXPECT_EQ (asked.statuses.size(), said);
}

// A macro menu stays open while the slot may get another plug-in: its answer
// is for the plug-in it was opened for, never for the one that came after.
TEST_F (SlotControllerTest, AMacroMenuAnswersOnlyForThePluginItWasOpenedFor)
{
    auto& rack = rig.proc.hostRack();
    loadSynth (kBas);
    slots.macroClicked (kBas, 0);
    ASSERT_EQ (asked.macroMenus.size(), 1u);
    const auto opened = asked.macroMenus[0];
    EXPECT_EQ (opened.track, kBas);
    EXPECT_EQ (opened.macro, 0);

    // The slot gets the plug-in anew (loaded over, or emptied and loaded):
    // its M1 is linked again, and the old menu's answers leave it be.
    for (const bool emptiedFirst : { false, true })
    {
        if (emptiedFirst)
            rack.unloadSlot (kBas, false);
        loadSynth (kBas);
        const int linked = rack.linkedParameter (kBas, 0);
        ASSERT_GE (linked, 0);
        for (const int id : { (int) SlotMenus::unlink, (int) SlotMenus::relearn })
        {
            const int refreshes = asked.refreshes;
            slots.macroMenuChosen (opened, id);
            EXPECT_EQ (rack.linkedParameter (kBas, 0), linked) << id << (emptiedFirst ? " after emptying" : "");
            EXPECT_EQ (rack.learningMacro (kBas), -1) << id;
            EXPECT_EQ (asked.refreshes, refreshes + 1) << "every answer ends in a refresh";
        }
    }

    // A menu opened for the plug-in there now does its work.
    slots.macroClicked (kBas, 0);
    ASSERT_EQ (asked.macroMenus.size(), 2u);
    EXPECT_NE (asked.macroMenus[1], opened);
    slots.macroMenuChosen (asked.macroMenus[1], SlotMenus::relearn);
    EXPECT_EQ (rack.linkedParameter (kBas, 0), -1);
    EXPECT_EQ (rack.learningMacro (kBas), 0);
}

TEST_F (SlotControllerTest, RestoreProblemsShowJoinedInTheInterfacesLanguage)
{
    // A project whose rack names two impossible places.
    juce::MemoryBlock state;
    rig.proc.getStateInformation (state);
    auto tree = juce::ValueTree::fromXml (
        *juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()));
    auto rack = tree.getChildWithName ("RACK");
    ASSERT_TRUE (rack.isValid());
    for (const char* lane : { "9", "x" })
    {
        juce::ValueTree entry ("SLOT");
        entry.setProperty ("lane", lane, nullptr);
        entry.setProperty ("fx", 0, nullptr);
        rack.appendChild (entry, nullptr);
    }
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), damaged);
    rig.proc.setStateInformation (damaged.getData(), (int) damaged.getSize());
    ASSERT_EQ (rig.proc.hostRack().restoreProblems().size(), 2u);

    slots.showRestoreProblems();
    english();
    slots.showRestoreProblems();
    const auto swedish = utf8 ("Ett sparat plugin har en ogiltig plats och hoppades över.");
    const juce::String english = "A saved plugin has an invalid place and was skipped.";
    EXPECT_EQ (asked.statuses,
               (std::vector<juce::String> { swedish + utf8 ("  ·  ") + swedish, english + utf8 ("  ·  ") + english }));

    // Nothing to say when all came back.
    rig.proc.setStateInformation (state.getData(), (int) state.getSize());
    slots.showRestoreProblems();
    EXPECT_EQ (asked.statuses.size(), 2u);
}
