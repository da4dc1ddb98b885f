#pragma once
// One track's row on the panel: LÅS, the echo send and level knobs, and the
// slot controls (the sound button and its dice, FX, VISA and the macro
// buttons M1–M4). The track's name and its step pattern are painted by the
// panel in the row's strips (nameStrip, patternArea), which this part leaves
// clear; it takes no clicks of its own.

#include "ui/ParameterBindings.h"
#include "ui/PanelLayout.h"
#include "ui/look/DiceButton.h"
#include "ui/look/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class TrackRow : public juce::Component
{
public:
    // Builds the row of track 0..5 and binds its lock and knobs.
    TrackRow (juce::AudioProcessorValueTreeState& parameters, int track);

    // Takes its bounds and places its controls.
    void place (const PanelLayout::TrackRowRects& rects);

    // The sound button's own tooltip in the interface's language; the slot
    // refresh puts it back whenever no restore problem stands in its place.
    static juce::String soundButtonTip();

    const int track;
    juce::TextButton lockButton;
    Knob levelKnob, echoKnob;
    juce::TextButton soundButton;
    DiceButton trackDice;
    juce::TextButton showButton, fxButton;
    std::array<juce::TextButton, PanelLayout::kNumMacros> macroButtons;

private:
    ParameterBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackRow)
};
