/*
 * Builds and lays out one track's row of controls on the panel. The constructor binds the lock
 * button and both knobs to this track's parameters through the row's bindings, and it sets
 * tooltips and colours from the track index before making each control a child. place then moves
 * the row and all its controls from one set of panel rectangles, which must hold a rectangle for
 * every macro button.
 */
#include "ui/TrackRow.h"

#include "common/Names.h"
#include "core/params/ParameterIds.h"
#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"
#include "ui/look/TrackColours.h"

TrackRow::TrackRow (juce::AudioProcessorValueTreeState& parameters, int trackIndex)
    : track (trackIndex), bindings (parameters)
{
    using brux::param::trackParamId;
    using sprak::trU;
    // The row itself refuses clicks while its children still take them, so clicks on its uncovered
    // strips fall through to the components behind it.
    setInterceptsMouseClicks (false, true);

    lockButton.setButtonText (trU ("LÅS"));
    lockButton.setClickingTogglesState (true);
    lockButton.setTooltip (trU ("Frys spåret: inga mutationer, ingen klangvandring"));
    bindings.bind (lockButton, trackParamId (track, brux::param::las));

    bindings.bind (levelKnob, trackParamId (track, brux::param::lvl), "NIV");
    // The level knob's arc takes the track's colour, matching the track's name and cells, while
    // the echo knob keeps the shared cold accent.
    levelKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, laneColour (track));
    bindings.bind (echoKnob, trackParamId (track, brux::param::eko), "EKO");
    echoKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);

    soundButton.setTooltip (soundButtonTip());
    trackDice.setTooltip (trU ("Nytt ljud av samma sort på ") + trU (brux::laneName (track)));
    trackDice.colour = laneColour (track);
    showButton.setButtonText (trU ("VISA"));
    showButton.setTooltip (trU ("Öppna pluggens fönster"));
    fxButton.setTooltip (trU ("Effektplats: lägg DRAV, KRINBEL, SPOLT eller valfri effekt efter spårets ljud"));
    // Labels count from one, so index 0 reads M1.
    for (size_t m = 0; m < macroButtons.size(); ++m)
        macroButtons[m].setButtonText ("M" + juce::String (m + 1));

    for (juce::Component* control : std::initializer_list<juce::Component*> {
             &lockButton, &levelKnob, &echoKnob, &soundButton, &trackDice, &showButton, &fxButton })
        addAndMakeVisible (*control);
    for (auto& macro : macroButtons)
        addAndMakeVisible (macro);
}

juce::String TrackRow::soundButtonTip()
{
    return sprak::trU ("Välj ljud: från kitet, ett eget ur biblioteket, BRUXs synt eller valfri VST3/AU");
}

void TrackRow::place (const PanelLayout::TrackRowRects& rects)
{
    setBounds (rects.bounds);
    // The rectangles are in the parent's coordinates, and subtracting the row's origin makes them
    // local: for a row at (20, 300), a lock rectangle at (30, 305) lands at (10, 5).
    const auto origin = rects.bounds.getPosition();
    lockButton.setBounds (rects.lockButton - origin);
    echoKnob.setBounds (rects.echoKnob - origin);
    levelKnob.setBounds (rects.levelKnob - origin);
    soundButton.setBounds (rects.soundButton - origin);
    trackDice.setBounds (rects.trackDice - origin);
    fxButton.setBounds (rects.fxButton - origin);
    showButton.setBounds (rects.showButton - origin);
    for (size_t m = 0; m < macroButtons.size(); ++m)
        macroButtons[m].setBounds (rects.macroButtons[m] - origin);
}
