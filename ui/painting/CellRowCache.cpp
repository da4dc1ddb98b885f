/*
 * Draws images of empty pattern cells and caches them in a process-wide singleton, one image per
 * shape key.
 */
#include "ui/painting/CellRowCache.h"

#include "ui/look/BruxColours.h"

#include <algorithm>

JUCE_IMPLEMENT_SINGLETON (CellRowCache)

CellRowCache::~CellRowCache()
{
    // Clears the singleton pointer, so a later getInstance builds a fresh cache instead of
    // returning a deleted one.
    clearSingletonInstance();
}

const juce::Image& CellRowCache::row (int cells, bool beats, int stripWidth, int height)
{
    const Key key { cells, beats, stripWidth, height };
    if (auto found = rows.find (key); found != rows.end())
        return found->second;

    // Past kMaxRows the whole map is dropped, which also drops any image returned earlier; a
    // caller must draw the image before asking for another row.
    if (rows.size() >= kMaxRows)
        rows.clear();

    juce::Image image (juce::Image::ARGB, std::max (1, stripWidth), std::max (1, height), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // A 480-wide strip with 12 cells gets a 30-pixel pitch and 27-pixel cells, and the strip
        // past the twelfth cell stays transparent.
        const float pitch = (float) stripWidth / (float) std::max (16, cells);
        const float width = std::max (0.0f, pitch - 3.0f);
        juce::Path plain, accented;
        for (int i = 0; i < cells; ++i)
        {
            const juce::Rectangle<float> cell ((float) i * pitch + 1.5f, 0.0f, width, (float) height);
            (beats && i % 4 == 0 ? accented : plain).addRoundedRectangle (cell, 2.5f);
        }
        g.setColour (BruxColours::line);
        g.fillPath (plain);
        g.setColour (BruxColours::line2);
        g.fillPath (accented);
    }
    return rows.emplace (key, std::move (image)).first->second;
}
