/*
 * Looks up each control's parameter in the value tree by its string id and makes the matching JUCE
 * attachment, kept in one vector per control kind; a knob is handed its parameter through
 * Knob::attach instead. All four bind overloads share the lookup, so an unknown id throws before
 * any attachment is made.
 */
#include "ui/ParameterBindings.h"

#include "ui/look/BoxSetup.h"

#include <stdexcept>

ParameterBindings::ParameterBindings (juce::AudioProcessorValueTreeState& parameters) : tree (parameters)
{
}

juce::RangedAudioParameter& ParameterBindings::parameter (const std::string& id) const
{
    // The std::string id is read as UTF-8, so an id with non-ASCII characters still matches the
    // tree's juce::String id.
    if (auto* found = tree.getParameter (juce::String::fromUTF8 (id.c_str())))
        return *found;
    jassertfalse; // every id comes from the parameter table, so this is a typo or a missing row
    throw std::logic_error ("no parameter \"" + id + "\" to bind a control to");
}

void ParameterBindings::bind (Knob& knob, const std::string& id, const juce::String& label)
{
    knob.attach (parameter (id), label);
}

void ParameterBindings::bind (juce::ComboBox& box, const std::string& id)
{
    auto& choice = parameter (id);
    setupBox (box, tree, choice.getParameterID());
    boxes.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (choice, box, nullptr));
}

void ParameterBindings::bind (juce::Button& toggle, const std::string& id)
{
    toggles.push_back (std::make_unique<juce::ButtonParameterAttachment> (parameter (id), toggle, nullptr));
}

void ParameterBindings::bind (juce::Slider& slider, const std::string& id)
{
    sliders.push_back (std::make_unique<juce::SliderParameterAttachment> (parameter (id), slider, nullptr));
}
