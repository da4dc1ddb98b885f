/*
 * Draws a rounded panel box with an optional title and subtitle, both translated when drawn.
 */
#include "ui/look/PanelFrame.h"

#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"

void drawPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& subtitle)
{
    constexpr float corner = 6.0f;
    g.setColour (BruxColours::panel);
    g.fillRoundedRectangle (area.toFloat(), corner);

    g.setColour (BruxColours::line);
    g.drawRoundedRectangle ((float) area.getX() + 0.5f, (float) area.getY() + 0.5f,
                            (float) juce::jmax (0, area.getWidth() - 1), (float) juce::jmax (0, area.getHeight() - 1),
                            corner, 1.0f);

    if (title.isEmpty())
        return;

    // The title row sits 12 pixels in and 8 down. Its height is 16 but shrinks to the area's
    // height less 16, so a 20-pixel area gets a 4-pixel row.
    const juce::Rectangle<int> titleRow (area.getX() + 12, area.getY() + 8, juce::jmax (0, area.getWidth() - 24),
                                         juce::jlimit (0, 16, area.getHeight() - 16));
    g.setColour (BruxColours::text);
    g.setFont (BruxFonts::bold (13.0f));
    g.drawText (sprak::tr (title), titleRow, juce::Justification::centredLeft);

    // The subtitle shares the title's row, right-aligned against the same insets.
    if (subtitle.isNotEmpty())
    {
        g.setColour (BruxColours::muted);
        g.setFont (BruxFonts::plain (10.0f));
        g.drawText (sprak::tr (subtitle), titleRow, juce::Justification::centredRight);
    }
}
