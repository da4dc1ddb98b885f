#pragma once
// The empty cells of a pattern strip, drawn once per shape and then reused.
// The poll repaints six strips 30 times a second, while a strip's empty cells
// change only with the track's length, so blitting a finished row costs a
// small fraction of filling up to 32 rounded cells again.
//
// Message thread only (it paints with the panel). Shared by every panel of
// the process; deleted when the framework shuts down.

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>

class CellRowCache : private juce::DeletedAtShutdown
{
public:
    /** A row of `cells` empty cells as they are painted into a strip
        `stripWidth` wide: the cell pitch is the strip width over
        max(16, cells), each cell (i · pitch + 1.5, 0, pitch − 3, height) with
        corner 2.5, line2 on every fourth cell when `beats`, else line. The
        image's origin goes at the strip's left edge and the cells' top. */
    const juce::Image& row (int cells, bool beats, int stripWidth, int height);

    ~CellRowCache() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (CellRowCache, false)

private:
    CellRowCache() = default;

    using Key = std::tuple<int, bool, int, int>;
    // Every length a track can have, with and without beats, for a handful
    // of strip sizes: a bound that is never reached in one layout.
    static constexpr size_t kMaxRows = 256;
    std::map<Key, juce::Image> rows;
};
