#pragma once
// The DIRIGENT tab: the knob strip (SEED with its dice, KAOS, ENERGI with its
// AUTO toggle, SVÄNG, PUMP, VOLYM and, in the stand-alone program, TEMPO with
// SPELA), the column of boxes (STIL, KIT with its dice, FRAS, LÄNGD, ROT,
// KANALER), the toggles and the action column (LÄR MIDI, GILLA, ÅNGRA,
// EXPORT). The boxes' labels are painted by the panel beside them.

#include "ui/ParameterBindings.h"
#include "ui/PanelLayout.h"
#include "ui/look/DiceButton.h"
#include "ui/look/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ConductorTab : public juce::Component
{
public:
    // TEMPO and SPELA are bound in every build but show only in the
    // stand-alone program, which has no host transport.
    ConductorTab (juce::AudioProcessorValueTreeState& parameters, bool standalone);

    // Takes its bounds and places its controls.
    void place (const PanelLayout::ConductorRects& rects);

    Knob seedKnob, kaosKnob, energiKnob, svangKnob, pumpKnob, volymKnob, tempoKnob;
    DiceButton seedDice;
    juce::ComboBox stilBox, frasBox, langdBox, rotBox, kanalerBox, kitBox;
    DiceButton kitDice;
    juce::TextButton energiAutoButton, spelaButton, midiUtButton, evighetButton, stilVandringButton, tonVandringButton;
    juce::TextButton learnMidiButton, pinButton, unpinButton, exportButton;

private:
    ParameterBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConductorTab)
};
