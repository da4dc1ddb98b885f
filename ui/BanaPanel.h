#pragma once
// One modulation lane's column on the BANOR tab: its target, track and rate,
// the euclidean steps, hits and rotation, depth and decay, a dice, and the
// rhythm drawn as a ring of dots with the current tick lit.

#include "ui/ParameterBindings.h"
#include "ui/look/DiceButton.h"
#include "ui/look/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <string>

class BruxProcessor;

class BanaPanel : public juce::Component
{
public:
    BanaPanel (BruxProcessor& processor, int lane);

    void paint (juce::Graphics&) override;
    void resized() override;

    // Whether step i of a ring is a hit: the lane's own firing rule, with the
    // rotation added to the offset.
    static bool isHit (int step, int steps, int hits, int offset) noexcept;

    std::function<void()> onDice;

    BruxProcessor& processor;
    const int lane;
    juce::ComboBox malBox, sparBox, taktBox;
    juce::Slider stegSlider, slagSlider, rotSlider;
    Knob djupKnob, decayKnob;
    DiceButton dice;
    juce::Rectangle<int> patternArea;

private:
    void setupSlider (juce::Slider& slider, const std::string& id, const char* tooltip, const char* prefix);

    // The attachments of the boxes and sliders (after them: they go first).
    ParameterBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BanaPanel)
};
