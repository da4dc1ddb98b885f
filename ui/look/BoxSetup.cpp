#include "ui/look/BoxSetup.h"

void setupBox (juce::ComboBox& box, juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
    {
        int itemId = 1;
        for (const auto& text : choice->choices)
            box.addItem (text, itemId++);
    }
    // The label repaints only when the justification actually changes.
    box.setJustificationType (juce::Justification::centred);
}
