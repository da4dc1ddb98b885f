/*
 * Draws a die-face button that rolls to a new face on each click. The constructor picks a random
 * starting face and falls back to a generic tooltip when none is given. clicked changes the face
 * and repaints, and paintButton draws the pips from face alone.
 */
#include "ui/look/DiceButton.h"

#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"

DiceButton::DiceButton (const juce::String& tooltip) : juce::Button ("dice"), colour (BruxColours::sodium)
{
    setTooltip (tooltip.isNotEmpty() ? tooltip : sprak::trU ("Slumpa"));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    face = juce::Random::getSystemRandom().nextInt (6) + 1;
}

void DiceButton::clicked()
{
    // Moving on by 1..5 faces (mod 6) can never land on the face shown.
    face = (face + juce::Random::getSystemRandom().nextInt (5)) % 6 + 1;
    repaint();
}

void DiceButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float side = juce::jmax (0.0f, (float) juce::jmin (getWidth(), getHeight()) - 2.0f);
    auto square = getLocalBounds().toFloat().withSizeKeepingCentre (side, side);
    if (down)
    {
        const float pressed = juce::jmax (0.0f, side - 2.0f);
        // While pressed, the die shifts one pixel down and right and shrinks by two pixels.
        square = { square.getX() + 1.0f, square.getY() + 1.0f, pressed, pressed };
    }

    const auto c = highlighted ? colour.brighter (0.25f) : colour;
    const float corner = side * 0.22f;

    g.setColour (c.withAlpha (0.16f));
    g.fillRoundedRectangle (square, corner);
    g.setColour (c);
    g.drawRoundedRectangle (square.getX() + 0.6f, square.getY() + 0.6f, side - 1.2f, side - 1.2f, corner, 1.2f);

    const float p = juce::jmax (2.0f, side * 0.17f);
    const auto pip = [&] (float fx, float fy)
    {
        const auto at = juce::Point<float> (square.getX() + fx * square.getWidth(),
                                            square.getY() + fy * square.getHeight());
        g.fillEllipse (juce::Rectangle<float> (p, p).withCentre (at));
    };
    // Pips build up by face: odd faces add the centre, faces from 2 up add one diagonal, faces
    // from 4 up add the other, and 6 adds the middle row. Face 5 therefore shows the centre and
    // the four corners.
    if (face % 2 == 1)
        pip (0.5f, 0.5f);
    if (face > 1)
    {
        pip (0.28f, 0.28f);
        pip (0.72f, 0.72f);
    }
    if (face > 3)
    {
        pip (0.72f, 0.28f);
        pip (0.28f, 0.72f);
    }
    if (face == 6)
    {
        pip (0.28f, 0.5f);
        pip (0.72f, 0.5f);
    }
}
