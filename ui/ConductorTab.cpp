/*
 * Builds the DIRIGENT tab's controls, hands each knob, box and toggle to a ParameterBindings with
 * its parameter id, and sets their texts, colours and tooltips. The constructor only creates and
 * binds. place() later moves each control into the ConductorRects from computePanelLayout, so the
 * tab can be built before any layout exists. The standalone flag only shows or hides SPELA and
 * TEMPO: both are bound and placed in every build, and the layout narrows the knob strip when
 * TEMPO is hidden.
 */
#include "ui/ConductorTab.h"

#include "core/params/ParameterIds.h"
#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"

#include <array>
#include <tuple>
#include <utility>

namespace param = brux::param;

// bindings is declared after every control, so it is constructed after them and destroyed before
// them; this initialiser order follows that declaration order.
ConductorTab::ConductorTab (juce::AudioProcessorValueTreeState& parameters, bool standalone)
    : seedDice (sprak::trU ("Ny låt: slumpa seed")), kitDice (sprak::trU ("Slumpa ett annat kit")),
      bindings (parameters)
{
    using sprak::trU;
    // The tab takes no clicks itself but its children do, so a click on an empty part, such as the
    // box labels the panel paints, falls through to what lies beneath.
    setInterceptsMouseClicks (false, true);

    // Each knob gets its parameter id and its label; SVÄNG goes through fromUTF8 for its non-ASCII
    // letter, while the other labels are plain ASCII literals.
    bindings.bind (seedKnob, param::seed, "SEED");
    bindings.bind (kaosKnob, param::kaos, "KAOS");
    bindings.bind (energiKnob, param::energi, "ENERGI");
    bindings.bind (svangKnob, param::svang, juce::String::fromUTF8 ("SVÄNG"));
    bindings.bind (pumpKnob, param::pump, "PUMP");
    bindings.bind (volymKnob, param::volym, "VOLYM");
    bindings.bind (tempoKnob, param::tempo, "TEMPO");
    kaosKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::sodium);
    energiKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    pumpKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    // The knobs before the seed's dice, which sits on the SEED knob's corner.
    for (auto* knob : { &seedKnob, &kaosKnob, &energiKnob, &svangKnob, &pumpKnob, &volymKnob, &tempoKnob })
        addAndMakeVisible (*knob);
    addAndMakeVisible (seedDice);

    // This order differs from PanelLayout::Box, where KIT comes second. Here it only decides
    // binding and child order, since place() maps each box to its rectangle by name.
    const std::array<std::pair<juce::ComboBox*, const char*>, 6> boxes { {
        { &stilBox, param::stil },
        { &frasBox, param::fras },
        { &langdBox, param::langd },
        { &rotBox, param::rot },
        { &kanalerBox, param::kanaler },
        { &kitBox, param::kit },
    } };
    for (const auto& [box, id] : boxes)
        bindings.bind (*box, id);
    // kitDice is added before the boxes are made visible, so the boxes lie above it in z-order. At
    // zoom 1 they don't overlap: KIT's box is 158 wide and the dice starts 163 from the column's
    // left edge.
    addAndMakeVisible (kitDice);

    pinButton.setColour (juce::TextButton::buttonColourId, BruxColours::sodiumDk);

    kitBox.setTooltip (trU ("Ljuden från VOMBAK. AUTO väljer ett kit som passar stilen och byter när stilen vandrar."));
    stilBox.setTooltip (trU ("Rytmgrammatiken dirigenten följer. AUTO: seeden väljer, och med STILVANDRING glider den "
                             "vidare mellan bågarna."));
    frasBox.setTooltip (trU ("Takter mellan mutationerna."));
    langdBox.setTooltip (trU ("Takter per låtbåge."));
    rotBox.setTooltip (trU ("Grundton. Eller spela en tangent in i BRUX."));
    kanalerBox.setTooltip (trU ("MIDI UT: GM-kanaler eller ett spår per kanal (KICK 1 ... STAB 6)."));
    energiAutoButton.setTooltip (trU ("På: låtens båge styr energin. Av: ENERGI-ratten styr, live."));
    evighetButton.setTooltip (
        trU ("Nya bågar föds i stället för att låten loopar. Går i evigheter utan att upprepa sig."));
    stilVandringButton.setTooltip (
        trU ("Med STIL = AUTO glider stilen över i en granne vid nya bågar, ett spår per fras."));
    tonVandringButton.setTooltip (trU ("Grundtonen vandrar en kvart eller kvint vid nya bågar."));
    midiUtButton.setTooltip (trU ("Skickar noterna ut ur BRUX."));
    learnMidiButton.setTooltip (trU ("Välj en eller flera MIDI-loopar. BRUX räknar fram en egen stil ur dem."));
    pinButton.setTooltip (trU ("Fäst det som spelas nu: från nästa takt kretsar allt kring just detta."));
    unpinButton.setTooltip (trU ("Ta bort det senaste fästet."));
    exportButton.setTooltip (trU ("Spara hela låten som MIDI-fil, ett spår per instrument."));
    for (const auto& entry : boxes)
        addAndMakeVisible (*entry.first);

    const std::array<std::tuple<juce::TextButton*, const char*, const char*>, 6> toggles { {
        { &energiAutoButton, param::energiAuto, "AUTO" },
        { &spelaButton, param::spela, "SPELA" },
        { &midiUtButton, param::midiUt, "MIDI UT" },
        { &evighetButton, param::evighet, "EVIGHET" },
        { &stilVandringButton, param::stilVandring, "STILVANDRING" },
        { &tonVandringButton, param::tonVandring, "TONVANDRING" },
    } };
    for (const auto& [toggle, id, text] : toggles)
    {
        toggle->setButtonText (trU (text));
        // A TextButton only flips its on/off state on a click when told to, so without this the
        // bound toggles would never change.
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
        bindings.bind (*toggle, id);
    }

    learnMidiButton.setButtonText (trU ("LÄR MIDI..."));
    pinButton.setButtonText (trU ("GILLA"));
    unpinButton.setButtonText (trU ("ÅNGRA"));
    exportButton.setButtonText (trU ("EXPORT MIDI..."));
    for (auto* button : { &learnMidiButton, &pinButton, &unpinButton, &exportButton })
        addAndMakeVisible (*button);

    // Hidden in the plug-in, but still bound and still given a rectangle by place().
    spelaButton.setVisible (standalone);
    tempoKnob.setVisible (standalone);
}

void ConductorTab::place (const PanelLayout::ConductorRects& rects)
{
    setBounds (rects.bounds);
    // Each rectangle arrives in panel coordinates, and subtracting the tab's origin moves it into
    // the tab's own. With the lane area at (26, 498) at zoom 1, the SEED knob's (30, 498) becomes
    // (4, 0).
    const auto origin = rects.bounds.getPosition();
    // There are twenty-five entries, one for each child made visible in the constructor; a control
    // left out here would keep empty bounds and not show.
    const std::array<std::pair<juce::Component*, const PanelLayout::Rect*>, 25> controls { {
        { &seedKnob, &rects.seedKnob },
        { &kaosKnob, &rects.kaosKnob },
        { &energiKnob, &rects.energiKnob },
        { &svangKnob, &rects.svangKnob },
        { &pumpKnob, &rects.pumpKnob },
        { &volymKnob, &rects.volymKnob },
        { &tempoKnob, &rects.tempoKnob },
        { &seedDice, &rects.seedDice },
        { &energiAutoButton, &rects.energiAutoButton },
        { &spelaButton, &rects.spelaButton },
        { &stilBox, &rects.boxes[PanelLayout::stilBox] },
        { &kitBox, &rects.boxes[PanelLayout::kitBox] },
        { &frasBox, &rects.boxes[PanelLayout::frasBox] },
        { &langdBox, &rects.boxes[PanelLayout::langdBox] },
        { &rotBox, &rects.boxes[PanelLayout::rotBox] },
        { &kanalerBox, &rects.boxes[PanelLayout::kanalerBox] },
        { &kitDice, &rects.kitDice },
        { &evighetButton, &rects.evighetButton },
        { &stilVandringButton, &rects.stilVandringButton },
        { &tonVandringButton, &rects.tonVandringButton },
        { &midiUtButton, &rects.midiUtButton },
        { &learnMidiButton, &rects.learnMidiButton },
        { &pinButton, &rects.pinButton },
        { &unpinButton, &rects.unpinButton },
        { &exportButton, &rects.exportButton },
    } };
    for (const auto& [control, rect] : controls)
        control->setBounds (*rect - origin);
}
