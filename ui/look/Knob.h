#pragma once
// A rotary knob with its name and current value written underneath.

#include <juce_audio_processors/juce_audio_processors.h>

class Knob : public juce::Component
{
public:
    static constexpr int kCaptionHeight = 26;

    Knob();

    // Binds the knob to a parameter (dropping any earlier binding) and sets
    // its Swedish label. A missing parameter leaves the knob unbound.
    // Double-click or Alt-click returns a bound knob to the default.
    void attach (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& label);
    // The same with the parameter at hand.
    void attach (juce::RangedAudioParameter& parameter, const juce::String& label);

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::Slider slider;
    juce::String label; // Swedish; translated at every paint
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
