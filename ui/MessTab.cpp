/*
 * Builds the STÖK tab: five knobs and the echo-time box, each handed to a ParameterBindings with
 * its parameter id. place() moves them into the MessRects from computePanelLayout, relative to the
 * tab's own origin.
 */
#include "ui/MessTab.h"

#include "core/params/ParameterIds.h"
#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"

namespace param = brux::param;

// bindings is declared after the controls, so it is constructed after them and destroyed before
// them.
MessTab::MessTab (juce::AudioProcessorValueTreeState& parameters) : bindings (parameters)
{
    setInterceptsMouseClicks (false, true);
    bindings.bind (krossKnob, param::kross, "KROSS");
    bindings.bind (skevKnob, param::skev, "SKEV");
    // Only the labels with non-ASCII letters go through trU; the rest are passed as ASCII
    // literals.
    bindings.bind (ekoFbKnob, param::ekoFb, sprak::trU ("ÅTERKOPPLING"));
    bindings.bind (ekoTonKnob, param::ekoTon, "TON");
    bindings.bind (ekoNivKnob, param::ekoNiv, sprak::trU ("NIVÅ"));
    krossKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::sodium);
    skevKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    for (auto* knob : { &krossKnob, &skevKnob, &ekoFbKnob, &ekoTonKnob, &ekoNivKnob })
        addAndMakeVisible (*knob);
    bindings.bind (ekoTidBox, param::ekoTid);
    addAndMakeVisible (ekoTidBox);
}

void MessTab::place (const PanelLayout::MessRects& rects)
{
    setBounds (rects.bounds);
    const auto origin = rects.bounds.getPosition();
    krossKnob.setBounds (rects.krossKnob - origin);
    skevKnob.setBounds (rects.skevKnob - origin);
    ekoTidBox.setBounds (rects.ekoTidBox - origin);
    ekoFbKnob.setBounds (rects.ekoFbKnob - origin);
    ekoTonKnob.setBounds (rects.ekoTonKnob - origin);
    ekoNivKnob.setBounds (rects.ekoNivKnob - origin);
}
