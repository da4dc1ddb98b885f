#pragma once
// A die: a button that shows a new face on every click, so the user sees that
// something was rolled even when the result sounds alike.

#include <juce_gui_basics/juce_gui_basics.h>

class DiceButton : public juce::Button
{
public:
    // An empty tooltip gives the generic "Slumpa".
    explicit DiceButton (const juce::String& tooltip = {});

    // Rolls a face different from the one shown; the owner's onClick runs
    // after it.
    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    int face = 1;        // 1..6
    juce::Colour colour; // sodium unless the owner sets one

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiceButton)
};
