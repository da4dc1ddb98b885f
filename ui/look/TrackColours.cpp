/*
 * Maps a track index to its colour from a fixed six-entry table.
 */
#include "ui/look/TrackColours.h"

#include "ui/look/BruxColours.h"

#include <array>

juce::Colour laneColour (int track)
{
    // Built on first use: the palette's colours are themselves statics.
    static const std::array<juce::Colour, 6> colours { BruxColours::sodium,   BruxColours::concrete,
                                                       BruxColours::cold,     BruxColours::coldDk,
                                                       BruxColours::sodiumDk, BruxColours::cold.brighter (0.3f) };
    // Indices outside 0..5 fall to the last entry, so both 7 and -1 give colours[5].
    return track >= 0 && track < 6 ? colours[static_cast<size_t> (track)] : colours[5];
}
