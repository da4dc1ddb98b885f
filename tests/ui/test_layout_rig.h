#pragma once
// An editor on a processor made by a chosen plug-in wrapper, with the
// language stored in a private home, and the message loop pumped by hand.

#include "test_lang_state.h"
#include "tests/support/ProcessorRig.h"
#include "lang/LanguageSettings.h"
#include "ui/BruxEditor.h"

#include <array>
#include <memory>

namespace juce
{
// The framework's own step of its message loop (no modal loops in a plug-in
// build, so the tests dispatch queued clicks and async calls with it).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The panel's poll state, which no control shows as it is: the meters, the
// kit the slot rows show and the poll count.
struct PanelTestAccess
{
    static std::array<float, BruxPanel::kNumTracks>& meters (BruxPanel& panel) { return panel.meters; }
    static int shownKit (const BruxPanel& panel) { return panel.shownKit; }
    static int& ticks (BruxPanel& panel) { return panel.ticks; }
};

namespace brux::test
{

// Runs everything the message thread has queued by now.
inline void pumpMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Presses a button the way a click does: through the message queue.
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

// Whether a control shows on the panel: it and every part it sits in are visible.
inline bool showsOn (const juce::Component& panel, const juce::Component& control)
{
    for (auto* c = &control; c != &panel; c = c->getParentComponent())
        if (c == nullptr || ! c->isVisible())
            return false;
    return true;
}

// A control's rectangle in the panel's coordinates.
inline juce::Rectangle<int> boundsOn (juce::Component& panel, const juce::Component& control)
{
    return panel.getLocalArea (control.getParentComponent(), control.getBounds());
}

// The language the next editor opens in, as the language button stores it.
inline void storeLanguage (bool english)
{
    auto settings = sprak::openSettingsFile();
    settings->setValue (sprak::kLanguageKey, english ? "en" : "sv");
    settings->saveIfNeeded();
}

struct EditorRig
{
    explicit EditorRig (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_LV2)
        : wrapperSet ((juce::AudioProcessor::setTypeOfNextNewPlugin (type), true))
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor.reset (dynamic_cast<BruxEditor*> (host.proc.createEditor()));
    }

    ~EditorRig() { editor.reset(); }

    BruxProcessor& proc() { return host.proc; }
    BruxPanel& panel() { return editor->getPanel(); }

    const bool wrapperSet; // before the processor: its constructor reads the wrapper type
    ProcessorRig host;
    std::unique_ptr<BruxEditor> editor;
};

// A language test's home and flags, with the editor opening in Swedish
// unless a test stores English.
class PanelTest : public SprakTest
{
protected:
    void SetUp() override
    {
        SprakTest::SetUp();
        storeLanguage (false);
    }
};

} // namespace brux::test
