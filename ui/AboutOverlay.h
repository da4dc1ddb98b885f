#pragma once
// The card about the instrument and its maker, shown over the whole panel by
// a click on the logo and hidden by any click on it.

#include <juce_gui_basics/juce_gui_basics.h>

class AboutOverlay : public juce::Component
{
public:
    AboutOverlay (const juce::String& title, const juce::String& subtitle);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // The card's place on an overlay of the given size.
    static juce::Rectangle<int> cardBounds (int width, int height);

    const juce::String title;
    const juce::String subtitle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};
