// The hosted plug-ins' editor windows, on a real display (the test runs under
// a virtual X server): one window per slot, the generic editor for a plug-in
// without one of its own, and windows that go with their slot's plug-in.

#include "hosting/HostRack.h"
#include "tests/rack/Fixtures.h"
#include "tests/rack/HostRackProbe.h"
#include "tests/rack/PrivateHome.h"
#include "tests/support/OutcomePrinter.h"
#include "tests/rack/test_macro_fakes.h"

#include <gtest/gtest.h>

namespace juce
{
// The framework's own message pump step (what its dispatch loop calls).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace brux::test
{
// X errors seen so far (test_windows_display.cpp).
int xErrorCount();
} // namespace brux::test

namespace
{

using brux::test::KnobPlugin;
using Window = HostRack::PluginWindow;

// Runs the posted calls and window events that are due now.
void pumpMessages()
{
    for (int round = 0; round < 20; ++round)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
}

int desktopWindows()
{
    return juce::Desktop::getInstance().getNumComponents();
}

class PluginWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (juce::String (std::getenv ("DISPLAY")), juce::String())
            << "the window tests need an X display (run them under xvfb-run)";
        baseline = desktopWindows();
        xErrors = brux::test::xErrorCount();
        rack = std::make_unique<HostRack>();
    }

    void TearDown() override
    {
        rack.reset();
        pumpMessages();
        // Every window and editor went with the rack.
        EXPECT_EQ (desktopWindows(), baseline);
        // A window used after it was destroyed shows up as an X error.
        EXPECT_EQ (brux::test::xErrorCount(), xErrors);
    }

    void loadFixture (int slot, const char* name, bool isEffect)
    {
        ASSERT_EQ (rack->loadFile (slot, brux::test::fixtureBundle (name), isEffect, HostRack::Favourite::record),
                   brux::Outcome {})
            << name;
    }

    void loadFake (int slot, bool withEditor, bool isEffect = false)
    {
        ASSERT_EQ (rack->loadInstance (slot, KnobPlugin::instrument (withEditor), KnobPlugin::describe ("Fake"), {},
                                       isEffect, HostRack::Favourite::record),
                   brux::Outcome {});
    }

    Window* windowOf (int slot, bool isEffect) { return HostRackProbe (*rack).window (slot, isEffect); }

    brux::test::PrivateHome home; // loading records favourites
    std::unique_ptr<HostRack> rack;
    int baseline = 0;
    int xErrors = 0;
};

TEST_F (PluginWindows, OneWindowPerSlotShowingThePluginsOwnEditor)
{
    loadFixture (2, "FixtureSynth", false);
    rack->openEditor (2, false);

    auto* window = windowOf (2, false);
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (desktopWindows(), baseline + 1);
    EXPECT_EQ (window->getName(), "FixtureSynth");
    EXPECT_EQ (window->findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff121314));
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_FALSE (window->isResizable());
    const int style = window->getDesktopWindowStyleFlags();
    EXPECT_NE (style & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_EQ (style & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_EQ (style & juce::ComponentPeer::windowHasMaximiseButton, 0);

    // The content is the plug-in's editor (the fixture's is 240 x 120), not the generic one.
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (window->getContentComponent());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor), nullptr);
    EXPECT_EQ (rack->pluginIn (2, false)->getActiveEditor(), editor);
    EXPECT_EQ (editor->getWidth(), 240);
    EXPECT_EQ (editor->getHeight(), 120);

    // Asked again, the same window comes to the front; no second one is made.
    rack->openEditor (2, false);
    EXPECT_EQ (windowOf (2, false), window);
    EXPECT_EQ (desktopWindows(), baseline + 1);

    // The same track's effect slot has a window of its own.
    loadFixture (2, "FixtureFxStereo", true);
    rack->openEditor (2, true);
    ASSERT_NE (windowOf (2, true), nullptr);
    EXPECT_NE (windowOf (2, true), window);
    EXPECT_EQ (windowOf (2, true)->getName(), "FixtureFxStereo");
    EXPECT_EQ (desktopWindows(), baseline + 2);
    pumpMessages();
}

TEST_F (PluginWindows, APluginWithoutAnEditorGetsTheGenericOne)
{
    loadFixture (4, "FixtureBare", false);
    loadFake (5, false);
    for (int slot : { 4, 5 })
    {
        rack->openEditor (slot, false);
        auto* window = windowOf (slot, false);
        ASSERT_NE (window, nullptr) << slot;
        auto* generic = dynamic_cast<juce::GenericAudioProcessorEditor*> (window->getContentComponent());
        ASSERT_NE (generic, nullptr) << slot;
        EXPECT_GT (generic->getWidth(), 0);
        EXPECT_GT (generic->getHeight(), 0);
        // Sized to fit its content.
        EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), generic->getWidth());
    }
    EXPECT_EQ (desktopWindows(), baseline + 2);
    pumpMessages();
}

TEST_F (PluginWindows, EmptySlotsAndBadIndicesOpenNothing)
{
    for (int slot : { 0, 5, -1, 6 })
        for (bool isEffect : { false, true })
            rack->openEditor (slot, isEffect);
    EXPECT_EQ (desktopWindows(), baseline);
    for (int slot = 0; slot < HostRack::kNumSlots; ++slot)
    {
        EXPECT_EQ (windowOf (slot, false), nullptr);
        EXPECT_EQ (windowOf (slot, true), nullptr);
    }
}

TEST_F (PluginWindows, ReloadingOrUnloadingTheSlotClosesItsWindow)
{
    loadFixture (1, "FixtureSynth", false);
    rack->openEditor (1, false);
    juce::Component::SafePointer<Window> first (windowOf (1, false));
    juce::Component::SafePointer<juce::Component> firstEditor (first->getContentComponent());
    ASSERT_NE (first, nullptr);

    // The same plug-in again: a fresh instance, and no window until asked.
    loadFixture (1, "FixtureSynth", false);
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (firstEditor, nullptr);
    EXPECT_EQ (windowOf (1, false), nullptr);
    EXPECT_EQ (desktopWindows(), baseline);

    rack->openEditor (1, false);
    juce::Component::SafePointer<Window> second (windowOf (1, false));
    ASSERT_NE (second, nullptr);
    rack->unloadSlot (1, false);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (windowOf (1, false), nullptr);
    EXPECT_EQ (desktopWindows(), baseline);

    // Opening the now empty slot does nothing.
    rack->openEditor (1, false);
    EXPECT_EQ (windowOf (1, false), nullptr);
    pumpMessages();
}

TEST_F (PluginWindows, TheCloseButtonClosesAfterItsHandlerAndANewOpenMakesANewEditor)
{
    loadFixture (0, "FixtureSynth", false);
    rack->openEditor (0, false);
    juce::Component::SafePointer<Window> window (windowOf (0, false));
    juce::Component::SafePointer<juce::Component> editor (window->getContentComponent());

    window->closeButtonPressed();
    // Never deleted inside its own button handler...
    EXPECT_NE (window, nullptr);
    EXPECT_EQ (windowOf (0, false), window.getComponent());
    pumpMessages();
    // ...but by the posted close, which also empties the slot's pointer.
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (windowOf (0, false), nullptr);
    EXPECT_EQ (rack->pluginIn (0, false)->getActiveEditor(), nullptr);
    EXPECT_EQ (desktopWindows(), baseline);

    rack->openEditor (0, false);
    ASSERT_NE (windowOf (0, false), nullptr);
    EXPECT_NE (rack->pluginIn (0, false)->getActiveEditor(), nullptr);
    EXPECT_EQ (desktopWindows(), baseline + 1);
    pumpMessages();
}

TEST_F (PluginWindows, ALateCloseNeverTouchesANewerWindowOrAGoneRack)
{
    loadFake (3, true);
    rack->openEditor (3, false);
    windowOf (3, false)->closeButtonPressed();
    windowOf (3, false)->closeButtonPressed(); // pressed twice before the first ran

    // The slot gets a new plug-in and a new window before the closes run.
    loadFake (3, true);
    rack->openEditor (3, false);
    juce::Component::SafePointer<Window> newer (windowOf (3, false));
    ASSERT_NE (newer, nullptr);
    pumpMessages();
    EXPECT_NE (newer, nullptr);
    EXPECT_EQ (windowOf (3, false), newer.getComponent());
    EXPECT_EQ (desktopWindows(), baseline + 1);

    // A close still posted when the whole rack is gone finds nothing to do.
    newer->closeButtonPressed();
    rack.reset();
    EXPECT_EQ (newer, nullptr);
    pumpMessages();
}

TEST_F (PluginWindows, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    loadFixture (5, "FixtureSynth", false);
    for (int round = 0; round < 25; ++round)
    {
        loadFake (5, false, true);
        rack->openEditor (5, false);
        rack->openEditor (5, true);
        ASSERT_EQ (desktopWindows(), baseline + 2);
        juce::Component::SafePointer<juce::Component> editor (windowOf (5, false)->getContentComponent());

        windowOf (5, false)->closeButtonPressed();
        rack->unloadSlot (5, true); // closes the effect's window at once
        EXPECT_EQ (desktopWindows(), baseline + 1);
        pumpMessages();
        ASSERT_EQ (windowOf (5, false), nullptr);
        ASSERT_EQ (editor, nullptr);
        ASSERT_EQ (desktopWindows(), baseline);
    }
}

} // namespace
