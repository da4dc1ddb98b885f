#pragma once
// Fills a combo box from its choice parameter, the way every box of the
// panel is filled before it is attached.

#include <juce_audio_processors/juce_audio_processors.h>

// Items get ids 1, 2, 3, ... in the parameter's choice order (an attachment
// maps id 1 to choice 0). A missing or non-choice parameter leaves the box
// empty. The box's text is centred.
void setupBox (juce::ComboBox& box, juce::AudioProcessorValueTreeState& tree, const juce::String& id);
