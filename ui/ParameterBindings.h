#pragma once
// Ties a part's controls to host parameters, by the ids the parameter table
// gives. Every control of the panel is bound through one of these. An id the
// processor does not have is a mistake in the program, not a state a user can
// reach: it stops the panel's construction (std::logic_error) instead of
// leaving a control that silently moves nothing.
//
// The bindings own the attachments they make (a knob keeps its own), so a
// part declares its bindings after its controls: an attachment must go before
// the control it listens to.

#include "ui/look/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

class ParameterBindings
{
public:
    explicit ParameterBindings (juce::AudioProcessorValueTreeState& tree);

    // The parameter with this id; throws std::logic_error when there is none.
    juce::RangedAudioParameter& parameter (const std::string& id) const;

    // A knob with its Swedish label.
    void bind (Knob& knob, const std::string& id, const juce::String& label);
    // A box, filled from the parameter's choices first.
    void bind (juce::ComboBox& box, const std::string& id);
    // A toggle: its state is the parameter's on/off.
    void bind (juce::Button& toggle, const std::string& id);
    void bind (juce::Slider& slider, const std::string& id);

private:
    juce::AudioProcessorValueTreeState& tree;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> boxes;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> toggles;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliders;

    JUCE_DECLARE_NON_COPYABLE (ParameterBindings)
};
