#pragma once
// The panel's header: the idea row (NY IDÉ, LIKNANDE, GNISTA, ◀ and ▶). The
// logo, the style line, the transport and the meters around it are painted by
// the panel, and a click on the logo reaches the panel through this part,
// which takes no clicks of its own.

#include "ui/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PanelHeader : public juce::Component
{
public:
    PanelHeader();

    // Takes its bounds and places the idea row.
    void place (const PanelLayout::HeaderRects& rects);

    juce::TextButton newIdeaButton, similarButton, prevIdeaButton, nextIdeaButton, sparkButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelHeader)
};
