/*
 * Draws the language button as a rounded frame with "SV" in the left half and "EN" in the right
 * half. The language in use is drawn in the active colour and the other one in the inactive
 * colour. setColours stores the three colours and repaints.
 */
#include "lang/Sprak.h"

namespace sprak
{

Knapp::Knapp() : juce::Button ("SV | EN") // read by screen readers; the paint draws its own text
{
}

void Knapp::setColours (juce::Colour active, juce::Colour inactive, juce::Colour frame)
{
    activeColour = active;
    inactiveColour = inactive;
    frameColour = frame;
    repaint();
}

void Knapp::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // One pixel less, so the one-pixel stroke drawn at the 0.5 offset stays inside the bounds.
    const int w = juce::jmax (0, getWidth() - 1);
    const int h = juce::jmax (0, getHeight() - 1);

    g.setColour (highlighted ? activeColour.withAlpha (0.7f) : frameColour);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) w, (float) h, 3.0f, 1.0f);

    // The font follows the height but never grows past 11.
    g.setFont (juce::Font (juce::jmin ((float) h * 0.72f, 11.0f)));

    // Until laddat() is true, SV is shown as the active language.
    const bool english = laddat() && lage();
    // Integer halving: a width of 39 gives halves of 19 and a middle at 19.5.
    const float middle = (float) (w / 2) + 0.5f;
    g.setColour (english ? inactiveColour : activeColour);
    g.drawText ("SV", juce::Rectangle<float> (0.5f, 0.5f, (float) (w / 2), (float) h), juce::Justification::centred);
    g.setColour (english ? activeColour : inactiveColour);
    g.drawText ("EN", juce::Rectangle<float> (middle, 0.5f, (float) w + 0.5f - middle, (float) h),
                juce::Justification::centred);
}

} // namespace sprak
