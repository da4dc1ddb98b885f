/*
 * Holds one BanaPanel per lane, each built with the processor and its lane index, plus the SLUMPA
 * BANOR button. place() moves them into the LanesRects from computePanelLayout, shifted into the
 * tab's coordinates.
 */
#include "ui/LanesTab.h"

#include "lang/Sprak.h"

LanesTab::LanesTab (BruxProcessor& processor)
{
    // Its bounds span the whole tab bar row, where the tab button rectangles also lie, so clicks
    // on its empty parts must pass through to what lies beneath.
    setInterceptsMouseClicks (false, true);
    for (int lane = 0; lane < PanelLayout::kNumLanes; ++lane)
    {
        lanePanels.push_back (std::make_unique<BanaPanel> (processor, lane));
        addAndMakeVisible (*lanePanels.back());
    }

    randomizeLanesButton.setButtonText (sprak::trU ("SLUMPA BANOR"));
    randomizeLanesButton.setTooltip (sprak::trU ("Nya banor efter receptet: 3–5 igång, olika mål, spår och takter."));
    addAndMakeVisible (randomizeLanesButton);
}

void LanesTab::place (const PanelLayout::LanesRects& rects)
{
    setBounds (rects.bounds);
    const auto origin = rects.bounds.getPosition();
    for (size_t i = 0; i < lanePanels.size(); ++i)
        lanePanels[i]->setBounds (rects.lanePanels[i] - origin);
    randomizeLanesButton.setBounds (rects.randomizeLanesButton - origin);
}
