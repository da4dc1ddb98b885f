#pragma once
// The panel's three font kinds. The sizes in the layout are font heights;
// "Bold" and "Regular" name the face's style, "plain" is the default face.

#include <juce_graphics/juce_graphics.h>

namespace BruxFonts
{
inline juce::Font bold (float height, float horizontalScale = 1.0f)
{
    return juce::Font (height, juce::Font::bold).withHorizontalScale (horizontalScale);
}

inline juce::Font regular (float height, float horizontalScale = 1.0f)
{
    return juce::Font (height, juce::Font::plain).withHorizontalScale (horizontalScale);
}

inline juce::Font plain (float height)
{
    return juce::Font (height);
}
} // namespace BruxFonts
