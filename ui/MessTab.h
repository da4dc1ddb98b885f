#pragma once
// The STÖK tab: KROSS and SKEV, and the dub echo's time, feedback, tone and
// level. The headings above them are painted by the panel.

#include "ui/ParameterBindings.h"
#include "ui/PanelLayout.h"
#include "ui/look/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MessTab : public juce::Component
{
public:
    explicit MessTab (juce::AudioProcessorValueTreeState& parameters);

    // Takes its bounds and places its controls.
    void place (const PanelLayout::MessRects& rects);

    Knob krossKnob, skevKnob, ekoFbKnob, ekoTonKnob, ekoNivKnob;
    juce::ComboBox ekoTidBox;

private:
    ParameterBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessTab)
};
