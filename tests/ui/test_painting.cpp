// The main panel's painting, checked on pixels: the panel is painted into an
// image from a hand-made view (or one taken from a processor driven through
// processBlock), and the tests look at the points where the painting rules
// show: bar widths and colours, cell counts and widths, the playhead, the
// arc's sections and the texts' colours.

#include "tests/support/ProcessorRig.h"
#include "ui/look/BruxColours.h"
#include "ui/look/TrackColours.h"
#include "ui/painting/MainPanelPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using juce::Colour;
using juce::Rectangle;

// A snapshot of a quiet, stopped bar: six 16-step tracks with no steps, the
// GROOVE phase at half energy, one INTRO section over a 64-bar arc.
brux::UiSnapshot quietSnapshot()
{
    brux::UiSnapshot s;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        s.laneMask[t] = 0;
        s.laneLength[t] = 16;
        s.laneActive[t] = 1;
    }
    s.playing = false;
    s.position16 = 0;
    s.bar = 0;
    s.phase = 1;
    s.energy = 0.5f;
    s.load = 0.3f;
    s.style = 0;
    s.pendingStyle = -1;
    s.arcBars = 64;
    s.arcCount = 1;
    s.arcPhases[0] = 0;
    s.arcStarts[0] = 0;
    return s;
}

PanelView viewOf (const brux::UiSnapshot& s, int tab = 0)
{
    PanelView v;
    v.layout = computePanelLayout (false);
    v.currentTab = tab;
    v.snapshot = s;
    v.currentKit = 3;
    return v;
}

juce::Image paintedPanel (const PanelView& v)
{
    juce::Image image (juce::Image::ARGB, 1260, 820, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    MainPanelPainter::paint (g, v);
    return image;
}

bool near (Colour a, Colour b, int tolerance = 4)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Text is antialiased, so its pixels are told apart by hue, not by exact colour.
bool coldHue (Colour c)
{
    return c.getBlue() - c.getRed() > 40 && c.getGreen() - c.getRed() > 30;
}
bool sodiumHue (Colour c)
{
    return c.getRed() - c.getBlue() > 60;
}
bool greyText (Colour c) // muted text: grey and clearly lighter than any panel colour
{
    const int hi = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
    const int lo = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
    return hi - lo < 14 && hi > 0x48;
}

int countIn (const juce::Image& image, Rectangle<int> area, const std::function<bool (Colour)>& test)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// Pixels along one row whose colour is `c`.
int runOf (const juce::Image& image, int y, int x0, int x1, Colour c)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += near (image.getPixelAt (x, y), c, 6) ? 1 : 0;
    return n;
}

// The lit runs along a row of a pattern strip: where the cell backgrounds are.
struct Run
{
    int start;
    int length;
};
std::vector<Run> cellRuns (const juce::Image& image, Rectangle<int> strip, int y)
{
    // A pixel belongs to a cell when it is more than half-way from the panel
    // colour to the cell colour.
    const int threshold = (BruxColours::panel.getRed() + BruxColours::line.getRed()) / 2;
    std::vector<Run> runs;
    for (int x = strip.getX(); x < strip.getRight(); ++x)
    {
        if (image.getPixelAt (x, y).getRed() <= threshold)
            continue;
        if (! runs.empty() && runs.back().start + runs.back().length == x)
            ++runs.back().length;
        else
            runs.push_back ({ x, 1 });
    }
    return runs;
}

int brightness (Colour c)
{
    return std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
}

// The cells of a track's strip that carry the playhead's outline. The
// outline's left side runs down the cell's left edge, where neither the
// cell's lit step nor its neighbour reaches.
std::vector<int> outlinedCells (const juce::Image& image, const PanelView& view, int track)
{
    const int n = std::clamp (view.snapshot.laneLength[track], 1, 32);
    const double cell = 508.0 / std::max (16, n);
    const auto strip = view.layout.tracks[(size_t) track].patternArea;
    std::vector<int> outlined;
    for (int i = 0; i < n; ++i)
    {
        const int edge = (int) std::floor (strip.getX() + i * cell + 1.5);
        int brightest = 0;
        for (int y = strip.getY() + 18; y < strip.getY() + 28; ++y)
            for (int x = edge - 1; x <= edge + 1; ++x)
                brightest = std::max (brightest, brightness (image.getPixelAt (x, y)));
        if (brightest > 0x60)
            outlined.push_back (i);
    }
    return outlined;
}

} // namespace

// ---- header ---------------------------------------------------------------------------

TEST (PanelPaintingHeader, EnergyBarFillsItsShareInThePhaseColour)
{
    struct Case
    {
        float energy;
        int phase;
        Colour colour;
        int width;
    };
    const Case cases[] {
        { 0.5f, 1, BruxColours::cold, 75 },    { 0.25f, 0, BruxColours::concrete, 38 },
        { 1.0f, 2, BruxColours::sodium, 150 }, { 1.7f, 3, BruxColours::line2, 150 },
        { 0.6f, 4, BruxColours::muted, 90 },   { 0.6f, 9, BruxColours::muted, 90 },
        { -0.3f, 2, BruxColours::sodium, 0 },  { std::nanf (""), 1, BruxColours::cold, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.energy) + " phase " + juce::String (c.phase));
        auto s = quietSnapshot();
        s.energy = c.energy;
        s.phase = c.phase;
        const auto image = paintedPanel (viewOf (s));
        // The bar is (1096, 32, 150, 12); its middle row shows the filled share.
        EXPECT_NEAR (runOf (image, 38, 1090, 1250, c.colour), c.width, 1);
        if (c.width < 149)
        {
            EXPECT_TRUE (near (image.getPixelAt (1244, 38), BruxColours::raised));
        }
    }
}

TEST (PanelPaintingHeader, CpuBarTurnsSodiumAboveSeventyPercent)
{
    struct Case
    {
        float load;
        Colour colour;
        int width;
    };
    const Case cases[] {
        { 0.3f, BruxColours::coldDk, 45 },
        { 0.7f, BruxColours::coldDk, 105 },
        { 0.72f, BruxColours::sodium, 108 },
        { 1.0f, BruxColours::sodium, 150 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.load);
        auto s = quietSnapshot();
        s.load = c.load;
        const auto image = paintedPanel (viewOf (s));
        // The bar is (1096, 56, 150, 6).
        EXPECT_NEAR (runOf (image, 59, 1090, 1250, c.colour), c.width, 1);
        const auto other = c.colour == BruxColours::sodium ? BruxColours::coldDk : BruxColours::sodium;
        EXPECT_EQ (runOf (image, 59, 1090, 1250, other), 0);
    }
}

TEST (PanelPaintingHeader, TransportShowsThePhaseWhilePlayingAndWaitsInMutedWhenStopped)
{
    const Rectangle<int> transport (806, 14, 274, 38);
    auto s = quietSnapshot();
    s.phase = 2; // SPÄNNING, sodium

    s.playing = false;
    const auto stopped = paintedPanel (viewOf (s));
    EXPECT_GT (countIn (stopped, transport, greyText), 40);
    EXPECT_EQ (countIn (stopped, transport, sodiumHue), 0);

    s.playing = true;
    const auto playing = paintedPanel (viewOf (s));
    EXPECT_GT (countIn (playing, transport, sodiumHue), 40);
    EXPECT_EQ (countIn (playing, transport, greyText), 0);

    s.phase = 1; // GROOVE, cold
    const auto groove = paintedPanel (viewOf (s));
    EXPECT_GT (countIn (groove, transport, coldHue), 40);
    EXPECT_EQ (countIn (groove, transport, sodiumHue), 0);
}

TEST (PanelPaintingHeader, KitFollowsTheStyleNameAndTheDescriptionOnlyForBuiltInStyles)
{
    auto s = quietSnapshot();
    const Rectangle<int> styleLine (134, 36, 340, 18);
    const auto image = paintedPanel (viewOf (s));

    // The style name is cold, the kit sodium and placed after it.
    int lastCold = -1, firstSodium = 10000;
    for (int y = styleLine.getY(); y < styleLine.getBottom(); ++y)
        for (int x = styleLine.getX(); x < styleLine.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (coldHue (c))
                lastCold = std::max (lastCold, x);
            if (sodiumHue (c))
                firstSodium = std::min (firstSodium, x);
        }
    ASSERT_GT (lastCold, styleLine.getX());
    ASSERT_LT (firstSodium, styleLine.getRight());
    EXPECT_GT (firstSodium, lastCold + 8);

    // A kit outside the table shows only the "KIT " prefix.
    auto noKit = viewOf (s);
    noKit.currentKit = -1;
    EXPECT_LT (countIn (paintedPanel (noKit), styleLine, sodiumHue), countIn (image, styleLine, sodiumHue));

    const Rectangle<int> description (134, 54, 340, 14);
    EXPECT_GT (countIn (image, description, greyText), 20);
    s.style = brux::kLearnedStyleIndex;
    EXPECT_EQ (countIn (paintedPanel (viewOf (s)), description, greyText), 0);
}

// ---- track rows -----------------------------------------------------------------------

TEST (PanelPaintingTracks, CellsKeepTheirSixteenthWidthAndOnlySixteenStepsGetBeatAccents)
{
    struct Case
    {
        int length;
        int cells;
        bool showsLength; // "n/16" beside the name
    };
    const Case cases[] { { 12, 12, true }, { 16, 16, false }, { 32, 32, true }, { 40, 32, true }, { 0, 1, true } };
    constexpr int track = 2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        auto s = quietSnapshot();
        s.laneLength[track] = c.length;
        const auto view = viewOf (s);
        const auto image = paintedPanel (view);
        const auto strip = view.layout.tracks[track].patternArea;
        const auto runs = cellRuns (image, strip, strip.getY() + 23);

        ASSERT_EQ ((int) runs.size(), c.cells);
        const double cell = 508.0 / std::max (16, c.cells);
        for (int i = 0; i < c.cells; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_NEAR (runs[(size_t) i].start, 140 + i * cell + 1.5, 1.0);
            EXPECT_NEAR (runs[(size_t) i].length, cell - 3.0, 1.0);
            const auto middle = image.getPixelAt (runs[(size_t) i].start + runs[(size_t) i].length / 2,
                                                  strip.getY() + 23);
            const bool accent = c.length == 16 && i % 4 == 0;
            EXPECT_TRUE (near (middle, accent ? BruxColours::line2 : BruxColours::line, 2));
        }

        const Rectangle<int> lengthLabel (64, strip.getY(), 24, 46);
        EXPECT_EQ (countIn (image, lengthLabel, greyText) > 0, c.showsLength);
    }
}

TEST (PanelPaintingTracks, PlayheadOutlinesTheCurrentStepOnlyWhilePlaying)
{
    struct Case
    {
        int length;
        int64_t position16;
        int step;
    };
    const Case cases[] { { 16, 86, 6 }, { 12, 86, 2 }, { 32, 86, 22 }, { 16, -3, 13 } };
    constexpr int track = 4;
    for (const auto& c : cases)
    {
        for (const bool playing : { true, false })
        {
            SCOPED_TRACE (juce::String (c.length) + (playing ? " playing" : " stopped"));
            auto s = quietSnapshot();
            s.laneLength[track] = c.length;
            s.laneMask[track] = 0xaaaaaaaau; // lit steps next to edges must not pass for an outline
            s.position16 = c.position16;
            s.playing = playing;
            const auto view = viewOf (s);
            const auto image = paintedPanel (view);
            const auto outlined = outlinedCells (image, view, track);
            EXPECT_EQ (outlined, playing ? std::vector<int> { c.step } : std::vector<int> {});
        }
    }
}

TEST (PanelPaintingTracks, StepsShowTheTrackColourDimmedWhenInactiveAndFlashAtThePlayhead)
{
    constexpr int track = 0; // KICK, sodium
    auto s = quietSnapshot();
    s.laneMask[track] = 0xffffu;
    s.playing = true;
    s.position16 = 6;
    const auto lit = [&] (const brux::UiSnapshot& snap, float meter, int step)
    {
        auto view = viewOf (snap);
        view.meters[track] = meter;
        const auto strip = view.layout.tracks[track].patternArea;
        const int x = (int) (140 + step * 508.0 / 16 + 1.5 + 2 + (508.0 / 16 - 7) / 2);
        return paintedPanel (view).getPixelAt (x, strip.getY() + 23);
    };

    const auto line = BruxColours::line;
    EXPECT_TRUE (near (lit (s, 0.0f, 5), line.overlaidWith (laneColour (track).withAlpha (0.9f)), 3));
    auto inactive = s;
    inactive.laneActive[track] = 0;
    EXPECT_TRUE (near (lit (inactive, 0.0f, 5), line.overlaidWith (laneColour (track).withAlpha (0.25f)), 3));

    // At the playhead the step is brighter, and more so the louder the track hit.
    const int quiet = lit (s, 0.0f, 6).getGreen();
    const int loud = lit (s, 1.0f, 6).getGreen();
    EXPECT_GT (quiet, lit (s, 0.0f, 5).getGreen() + 10);
    EXPECT_GT (loud, quiet + 10);

    // The name: the track colour when active, grey when not.
    const Rectangle<int> name (24, 162, 64, 46);
    EXPECT_GT (countIn (paintedPanel (viewOf (s)), name, sodiumHue), 20);
    EXPECT_EQ (countIn (paintedPanel (viewOf (inactive)), name, sodiumHue), 0);
    EXPECT_GT (countIn (paintedPanel (viewOf (inactive)), name, greyText), 20);
}

// ---- arc display ------------------------------------------------------------------------

namespace
{
// An arc of 64 bars: INTRO 0-16, SPÄNNING sections of 1, 2 and 3 bars, GROOVE to the end.
brux::UiSnapshot arcSnapshot()
{
    auto s = quietSnapshot();
    const int starts[] { 0, 16, 17, 19, 22 };
    const int phases[] { 0, 2, 2, 2, 1 };
    s.arcCount = 5;
    for (int i = 0; i < 5; ++i)
    {
        s.arcStarts[i] = starts[i];
        s.arcPhases[i] = phases[i];
    }
    s.arcBars = 64;
    s.arcStartBar = 128;
    s.bar = 100; // before the arc: no playhead
    return s;
}

// The bar row of the arc display and the x of bar b in it.
constexpr int kBarTop = 112;
constexpr int kBarMiddle = 122;
double arcX (double bar)
{
    return bar * 1208.0 / 64.0 + 26.0;
}
} // namespace

TEST (PanelPaintingArc, SectionsAreTheirShareOfTheArcAndOnlyWideOnesAreNamed)
{
    const auto image = paintedPanel (viewOf (arcSnapshot()));
    const auto sodiumFill = BruxColours::panel.overlaidWith (BruxColours::sodium.withAlpha ((juce::uint8) 0x59));

    // Each section is inset one pixel from its boundaries: the panel shows between them.
    for (const int boundary : { 16, 17, 19, 22 })
        EXPECT_TRUE (near (image.getPixelAt ((int) std::floor (arcX (boundary)), kBarMiddle), BruxColours::panel, 4))
            << "boundary at bar " << boundary;

    // The 1-bar section: filled, translucent sodium, no name.
    EXPECT_TRUE (near (image.getPixelAt ((int) arcX (16.5), kBarMiddle), sodiumFill, 3));
    const auto sectionRect = [] (int from, int to)
    { return Rectangle<int> ((int) arcX (from) + 2, kBarTop, (int) (arcX (to) - arcX (from)) - 3, 22); };
    const auto strongSodium = [] (Colour c) { return c.getRed() > 0xa0 && c.getRed() - c.getBlue() > 60; };
    EXPECT_EQ (countIn (image, sectionRect (16, 17), strongSodium), 0);
    EXPECT_EQ (countIn (image, sectionRect (17, 19), strongSodium), 0);  // 35.75 px: still too narrow
    EXPECT_GT (countIn (image, sectionRect (19, 22), strongSodium), 10); // 54.6 px: named
    EXPECT_GT (countIn (image, sectionRect (0, 16), [] (Colour c) { return brightness (c) > 0x80; }), 10);
    EXPECT_GT (countIn (image, sectionRect (22, 64), [] (Colour c) { return coldHue (c) && c.getGreen() > 0xa0; }), 10);
}

TEST (PanelPaintingArc, PlayheadMarksTheBarInTheArc)
{
    struct Case
    {
        int64_t bar;
        int x; // -1: no playhead
    };
    const Case cases[] {
        { 148, (int) std::floor (arcX (20)) },  // 20 bars in
        { 128, 25 },                            // the arc's first bar
        { 1000, (int) std::floor (arcX (64)) }, // past the end: held at the end
        { 127, -1 },                            // the bar before the arc
        { 100, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        auto s = arcSnapshot();
        s.bar = c.bar;
        const auto image = paintedPanel (viewOf (s));
        // Between the text row and the bar row only the playhead is drawn
        // (checked across the whole panel: a playhead left of the arc is wrong too).
        const Rectangle<int> gap (0, 110, 1260, 2);
        const auto isText = [] (Colour col) { return near (col, BruxColours::text, 30); };
        if (c.x < 0)
        {
            EXPECT_EQ (countIn (image, gap, isText), 0);
        }
        else
        {
            EXPECT_TRUE (isText (image.getPixelAt (c.x, 111)));
            EXPECT_LE (countIn (image, gap, isText), 2 * 3);
        }
    }
}

TEST (PanelPaintingArc, PendingStyleIsAnnouncedInTheMiddleOfTheTextRow)
{
    auto s = arcSnapshot();
    const Rectangle<int> middle (440, 96, 380, 12);
    EXPECT_EQ (countIn (paintedPanel (viewOf (s)), middle, coldHue), 0);
    s.pendingStyle = 5;
    EXPECT_GT (countIn (paintedPanel (viewOf (s)), middle, coldHue), 20);
}

// ---- tab band and status line -------------------------------------------------------------

TEST (PanelPaintingTabBand, LabelsAndHintFollowTheTab)
{
    const Rectangle<int> boxLabels (522, 498, 58, 190); // left of the box column
    const Rectangle<int> stokHeading (26, 498, 200, 10);
    const Rectangle<int> hintEnd (1100, 466, 134, 24); // where SLUMPA BANOR sits on BANOR
    const Rectangle<int> hintMiddle (700, 466, 380, 24);
    struct Case
    {
        int tab;
        bool boxLabels, stok, hintToTheEdge;
    };
    for (const auto& c :
         { Case { 0, true, false, true }, Case { 1, false, false, false }, Case { 2, false, true, true } })
    {
        SCOPED_TRACE (c.tab);
        const auto image = paintedPanel (viewOf (quietSnapshot(), c.tab));
        EXPECT_EQ (countIn (image, boxLabels, greyText) > 20, c.boxLabels);
        EXPECT_EQ (countIn (image, stokHeading, greyText) > 10, c.stok);
        EXPECT_EQ (countIn (image, hintEnd, greyText) > 10, c.hintToTheEdge);
        EXPECT_GT (countIn (image, hintMiddle, greyText), 20);
    }
}

TEST (PanelPaintingTabBand, BoxLabelsSitBesideTheBoxesInBothLayouts)
{
    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone);
        auto view = viewOf (quietSnapshot());
        view.layout = computePanelLayout (standalone);
        const auto image = paintedPanel (view);
        for (const auto& box : view.layout.conductor.boxes)
        {
            const auto strip = Rectangle<int> (box.getX() - 64, box.getY(), 58, box.getHeight());
            EXPECT_GT (countIn (image, strip, greyText), 10);
            // Right-justified against the box, leaving a 6-pixel gap.
            EXPECT_EQ (countIn (image, strip.withX (box.getX() - 6).withWidth (6), greyText), 0);
        }
    }
}

TEST (PanelPaintingStatus, EmptyStatusShowsThePinsOtherwiseTheMessageInCold)
{
    auto s = quietSnapshot();
    const Rectangle<int> status (26, 778, 1208, 18);

    auto view = viewOf (s);
    const auto empty = paintedPanel (view);
    EXPECT_GT (countIn (empty, status, greyText), 100);
    EXPECT_EQ (countIn (empty, status, coldHue), 0);

    // The pin count is part of the empty line.
    view.snapshot.pinCount = 7;
    const auto pinned = paintedPanel (view);
    int differing = 0;
    for (int y = status.getY(); y < status.getBottom(); ++y)
        for (int x = status.getX(); x < status.getX() + 120; ++x)
            differing += empty.getPixelAt (x, y) != pinned.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 5);

    view.status = "Kit: DETROIT";
    const auto message = paintedPanel (view);
    EXPECT_GT (countIn (message, status, coldHue), 30);
    EXPECT_EQ (countIn (message, status, greyText), 0);
}

// ---- the poll's repaint ----------------------------------------------------------------------

TEST (PanelPaintingPoll, RepaintOfThePollsAreasGivesTheSamePixelsAsAFullPaint)
{
    auto s = arcSnapshot();
    s.playing = true;
    s.bar = 150;
    s.position16 = 601;
    s.pendingStyle = 2;
    const int lengths[] { 16, 12, 32, 16, 7, 24 };
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        s.laneLength[t] = lengths[t];
        s.laneMask[t] = 0x9249249u << t;
        s.laneActive[t] = t != 3;
    }
    auto view = viewOf (s);
    view.meters = { 0.9f, 0.0f, 0.4f, 0.2f, 1.0f, 0.0f };
    const auto full = paintedPanel (view);

    // The poll repaints these areas through one clip region, over whatever
    // the window held before.
    juce::RectangleList<int> region;
    region.add (view.layout.headerArea);
    region.add (view.layout.arcArea);
    for (const auto& track : view.layout.tracks)
        region.add (track.patternArea);
    juce::Image partial (juce::Image::ARGB, 1260, 820, true, juce::SoftwareImageType());
    partial.clear (partial.getBounds(), juce::Colours::magenta);
    {
        juce::Graphics g (partial);
        g.reduceClipRegion (region);
        MainPanelPainter::paint (g, view);
    }

    // The renderer may cover a shape's last column one level less when it
    // ends exactly on an edge of the clip region; anything more is a change.
    int differing = 0;
    for (const auto& r : region)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (! near (full.getPixelAt (x, y), partial.getPixelAt (x, y), 1) && differing++ < 10)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << full.getPixelAt (x, y).toDisplayString (true)
                                  << " painted in full, " << partial.getPixelAt (x, y).toDisplayString (true)
                                  << " in the poll's repaint";
    EXPECT_EQ (differing, 0);
}

// ---- from a running processor ------------------------------------------------------------

namespace
{
// Plays the processor from the song's start to `ppq` at 126 BPM.
void playTo (brux::test::ProcessorRig& rig, double ppq, bool playing = true)
{
    constexpr double bpm = 126.0;
    constexpr int block = 512;
    double at = 0.0;
    while (at < ppq)
    {
        rig.head.next = brux::test::ScriptedPlayHead::playingAt (at, bpm, playing);
        rig.run (block);
        at += block / rig.rate * bpm / 60.0;
    }
}

// True when step i of a track's strip shows a lit step.
bool stepLit (const juce::Image& image, const PanelView& view, int track, int i)
{
    const int n = std::clamp (view.snapshot.laneLength[track], 1, 32);
    const double cell = 508.0 / std::max (16, n);
    const auto strip = view.layout.tracks[(size_t) track].patternArea;
    const int x = (int) (strip.getX() + i * cell + 1.5 + cell / 2 - 1);
    const auto c = image.getPixelAt (x, strip.getY() + 23);
    return ! near (c, BruxColours::line, 6) && ! near (c, BruxColours::line2, 6);
}
} // namespace

TEST (PanelPaintingProcessor, PaintsTheBarTheProcessorPlays)
{
    brux::test::ProcessorRig rig;
    playTo (rig, 4.0 * 5 + 1.3); // into bar 5

    const auto view = PanelView::from (rig.proc);
    const auto& s = view.snapshot;
    ASSERT_TRUE (s.playing);
    ASSERT_EQ (s.bar, 5);
    const auto image = paintedPanel (view);

    int litSteps = 0;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        const int n = std::clamp (s.laneLength[t], 1, 32);
        for (int i = 0; i < n; ++i)
        {
            const bool on = ((s.laneMask[t] >> i) & 1u) != 0;
            EXPECT_EQ (stepLit (image, view, t, i), on) << "track " << t << " step " << i;
            litSteps += on ? 1 : 0;
        }
    }
    EXPECT_GT (litSteps, 6); // a playing techno bar has steps on several tracks

    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        const int n = std::clamp (s.laneLength[t], 1, 32);
        EXPECT_EQ (outlinedCells (image, view, t), std::vector<int> { (int) (s.position16 % n) }) << "track " << t;
    }

    // The energy bar and the arc's playhead come from the same snapshot.
    EXPECT_NEAR (runOf (image, 38, 1090, 1250, MainPanelPainter::phaseColour (s.phase)),
                 std::clamp (s.energy, 0.0f, 1.0f) * 150.0f, 1.0);
    const double total = std::max (1, s.arcBars);
    const double p = std::min ((double) (s.bar - s.arcStartBar), total);
    ASSERT_GE (p, 0.0);
    EXPECT_TRUE (near (image.getPixelAt ((int) std::floor (p * 1208.0 / total + 26.0), 111), BruxColours::text, 30));
}

TEST (PanelPaintingProcessor, StoppedProcessorWaitsWithoutPlayhead)
{
    brux::test::ProcessorRig rig;
    playTo (rig, 4.0 * 3 + 0.6, false);

    const auto view = PanelView::from (rig.proc);
    ASSERT_FALSE (view.snapshot.playing);
    const auto image = paintedPanel (view);
    EXPECT_GT (countIn (image, { 806, 14, 274, 38 }, greyText), 40);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_TRUE (outlinedCells (image, view, t).empty()) << "track " << t;
}
