#pragma once
// The rounded box every band of the panel sits in, with an optional title.

#include <juce_graphics/juce_graphics.h>

// Fills the area with the panel colour and outlines it; a non-empty title is
// drawn top-left and, only with a title, a subtitle right-aligned beside it.
// Both are Swedish and translated here.
void drawPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& subtitle);
