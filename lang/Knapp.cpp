#include "lang/Sprak.h"

namespace sprak
{

Knapp::Knapp() : juce::Button ("SV | EN") // read by screen readers; the paint draws its own text
{
}

void Knapp::setFarger (juce::Colour aktiv, juce::Colour inaktiv, juce::Colour ram)
{
    aktivFarg = aktiv;
    inaktivFarg = inaktiv;
    ramFarg = ram;
    repaint();
}

void Knapp::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const int w = juce::jmax (0, getWidth() - 1);
    const int h = juce::jmax (0, getHeight() - 1);

    g.setColour (highlighted ? aktivFarg.withAlpha (0.7f) : ramFarg);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) w, (float) h, 3.0f, 1.0f);

    g.setFont (juce::Font (juce::jmin ((float) h * 0.72f, 11.0f)));

    const bool engelska = laddat() && lage();
    const float mitt = (float) (w / 2) + 0.5f;
    g.setColour (engelska ? inaktivFarg : aktivFarg);
    g.drawText ("SV", juce::Rectangle<float> (0.5f, 0.5f, (float) (w / 2), (float) h), juce::Justification::centred);
    g.setColour (engelska ? aktivFarg : inaktivFarg);
    g.drawText ("EN", juce::Rectangle<float> (mitt, 0.5f, (float) w + 0.5f - mitt, (float) h),
                juce::Justification::centred);
}

} // namespace sprak
