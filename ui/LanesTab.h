#pragma once
// The BANOR tab: the eight lane columns side by side and SLUMPA BANOR, which
// sits up in the tab bar at its right end.

#include "ui/BanaPanel.h"
#include "ui/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class BruxProcessor;

class LanesTab : public juce::Component
{
public:
    explicit LanesTab (BruxProcessor& processor);

    // Takes its bounds and places the columns and the button.
    void place (const PanelLayout::LanesRects& rects);

    std::vector<std::unique_ptr<BanaPanel>> lanePanels;
    juce::TextButton randomizeLanesButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LanesTab)
};
