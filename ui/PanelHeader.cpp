/*
 * Creates the five idea-row buttons with their texts, colours and tooltips and makes them visible.
 * place() moves them into the HeaderRects from computePanelLayout, shifted into the header's own
 * coordinates.
 */
#include "ui/PanelHeader.h"

#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"

PanelHeader::PanelHeader()
{
    using sprak::trU;
    // Clicks are off for the header itself but on for its children. A click anywhere but on a
    // button, the logo included, finds no target here and goes on to the component beneath.
    setInterceptsMouseClicks (false, true);

    newIdeaButton.setButtonText (trU ("NY IDÉ"));
    similarButton.setButtonText (trU ("LIKNANDE"));
    // The arrows are built straight from UTF-8 and skip trU, unlike the word labels.
    prevIdeaButton.setButtonText (juce::String::fromUTF8 ("◀"));
    nextIdeaButton.setButtonText (juce::String::fromUTF8 ("▶"));
    sparkButton.setButtonText (trU ("GNISTA"));
    // Only NY IDÉ and GNISTA get a button colour of their own.
    newIdeaButton.setColour (juce::TextButton::buttonColourId, BruxColours::sodiumDk);
    sparkButton.setColour (juce::TextButton::buttonColourId, BruxColours::coldDk.darker (0.3f));

    newIdeaButton.setTooltip (
        trU ("En helt ny idé: ny låt, stil, kit och grundton. Den förra sparas, gå tillbaka med pilen."));
    similarButton.setTooltip (trU ("Samma stil och kit, nytt mönster."));
    prevIdeaButton.setTooltip (trU ("Förra idén"));
    nextIdeaButton.setTooltip (trU ("Nästa idé"));
    sparkButton.setTooltip (trU ("En oväntad förändring live: nytt ljud på ett spår, en ny bana, eko, kit, kaos eller "
                                 "sväng. Låten fortsätter."));

    for (auto* button : { &newIdeaButton, &similarButton, &prevIdeaButton, &nextIdeaButton, &sparkButton })
        addAndMakeVisible (*button);
}

void PanelHeader::place (const PanelLayout::HeaderRects& rects)
{
    setBounds (rects.bounds);
    const auto origin = rects.bounds.getPosition();
    newIdeaButton.setBounds (rects.newIdeaButton - origin);
    similarButton.setBounds (rects.similarButton - origin);
    sparkButton.setBounds (rects.sparkButton - origin);
    prevIdeaButton.setBounds (rects.prevIdeaButton - origin);
    nextIdeaButton.setBounds (rects.nextIdeaButton - origin);
}
