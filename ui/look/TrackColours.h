#pragma once
// One colour per track, used for its name, its pattern cells, its level knob
// and its dice.

#include <juce_graphics/juce_graphics.h>

// KICK, HAT, CLICK, PERC, BAS, STAB; any index above the last (and below the
// first) gives the STAB colour, so a caller's stray index still paints.
juce::Colour laneColour (int track);
