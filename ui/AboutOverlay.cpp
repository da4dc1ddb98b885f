/*
 * Dims the whole component and paints one fixed-size card centred in it, and the first mouse click
 * anywhere hides the component again. paint draws, in order, the translucent ground, the card and
 * its border, a striped band along the top, two title lines, a headline, a word-wrapped story and
 * a footer. The footer shows the title and subtitle given to the constructor on the left and a
 * closing hint on the right. The headline and the five story runs come from sprak::aboutCardTexts.
 */
#include "ui/AboutOverlay.h"

#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"

namespace
{
constexpr int kCardWidth = 680;
constexpr int kCardHeight = 520;
constexpr int kTextInset = 44;
// Equals kCardWidth minus kTextInset on both sides (680 − 2·44), so all three must change
// together.
constexpr int kTextWidth = 592;

} // namespace

AboutOverlay::AboutOverlay (const juce::String& titleText, const juce::String& subtitleText)
    : title (titleText), subtitle (subtitleText)
{
}

juce::Rectangle<int> AboutOverlay::cardBounds (int width, int height)
{
    // For a 1280 × 800 component the card sits at (300, 140). A component smaller than the card
    // gives negative offsets, and the card overhangs both edges.
    return { (width - kCardWidth) / 2, (height - kCardHeight) / 2, kCardWidth, kCardHeight };
}

void AboutOverlay::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

void AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (BruxColours::ground.withAlpha (0.9f));

    const auto cardArea = cardBounds (getWidth(), getHeight());
    const int x = cardArea.getX();
    const int y = cardArea.getY();
    g.setColour (BruxColours::panel);
    g.fillRoundedRectangle (cardArea.toFloat(), 8.0f);
    g.setColour (BruxColours::sodium);
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) kCardWidth - 1.0f, (float) kCardHeight - 1.0f,
                            8.0f, 1.2f);

    // A hazard band along the card's top edge.
    {
        juce::Graphics::ScopedSaveState clip (g);
        const int left = x + 1;
        const int right = left + kCardWidth - 2;
        // The band is clipped to 10 px high and kept one pixel inside the border on each side.
        g.reduceClipRegion (left, y, kCardWidth - 2, 10);
        g.setColour (BruxColours::sodium);
        // Stripes repeat every 20 px, each a slanted 10 px wide parallelogram. Starting 20 px left
        // of the clip makes the first, partly clipped stripe cover the left edge.
        for (float u = (float) left - 20.0f; u < (float) right; u += 20.0f)
        {
            juce::Path stripe;
            stripe.startNewSubPath (u, (float) y + 10.0f);
            stripe.lineTo (u + 10.0f, (float) y);
            stripe.lineTo (u + 20.0f, (float) y);
            stripe.lineTo (u + 10.0f, (float) y + 10.0f);
            stripe.closeSubPath();
            g.fillPath (stripe);
        }
    }

    const int tx = x + kTextInset;
    const auto line = [&] (const juce::String& text, juce::Font font, juce::Colour colour, int top, int height,
                           juce::Justification justification)
    {
        g.setColour (colour);
        g.setFont (font);
        // Every line starts at the card's text inset and is kTextWidth wide; the final true makes
        // JUCE add an ellipsis to text that does not fit.
        g.drawText (text, tx, top, kTextWidth, height, justification, true);
    };
    line (sprak::trU ("KORBELMARK"), BruxFonts::bold (46.0f, 0.8f), BruxColours::sodium, y + 38, 48,
          juce::Justification::centredLeft);
    line (sprak::trU ("GRELVOTRIX AUDIO"), BruxFonts::regular (10.5f), BruxColours::muted, y + 86, 16,
          juce::Justification::centredLeft);
    // The headline and the story's runs come translated, each on its own.
    const auto card = sprak::aboutCardTexts();
    line (card.headline, BruxFonts::bold (24.0f), BruxColours::text, y + 128, 30, juce::Justification::centredLeft);

    juce::AttributedString story;
    story.setJustification (juce::Justification::topLeft);
    story.setWordWrap (juce::AttributedString::byWord);
    // card.runs must have at least five entries. Runs 1 and 3 are set bold in sodium and runs 0, 2
    // and 4 regular in the text colour.
    for (int i = 0; i < 5; ++i)
    {
        const bool named = i % 2 == 1; // the club and the plug-ins stand out
        story.append (card.runs[i], named ? BruxFonts::bold (14.5f) : BruxFonts::regular (14.5f),
                      named ? BruxColours::sodium : BruxColours::text);
    }
    juce::TextLayout layout;
    // The layout wraps at the text width, and its height decides how tall the clipped story area
    // is.
    layout.createLayout (story, (float) kTextWidth);
    {
        // A story longer than its room is cut off above the footer.
        const juce::Rectangle<float> storyArea ((float) tx, (float) y + 170.0f, (float) kTextWidth,
                                                juce::jmin (layout.getHeight() + 4.0f, 322.0f));
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (storyArea.getSmallestIntegerContainer());
        layout.draw (g, storyArea);
    }

    // Both footer lines share y + 480 and the full text width, one left-justified and one
    // right-justified.
    line (title + sprak::trU ("  ·  ") + subtitle, BruxFonts::regular (10.5f), BruxColours::muted, y + 480, 18,
          juce::Justification::centredLeft);
    line (sprak::trU ("Klicka för att stänga"), BruxFonts::regular (10.5f), BruxColours::muted, y + 480, 18,
          juce::Justification::centredRight);
}
