/*
 * Paints the main panel from a PanelView, which is a copy of the processor's UI snapshot, current
 * kit, learned style name and standalone flag, plus the layout and the current tab, built by
 * PanelView::from. paint fills the background and then draws the header, arc, tracks, tab band and
 * status in that order. Each section first tests the clip region, so a repaint of only the pattern
 * strips skips the other bands. A pattern strip blits its empty cells from CellRowCache and then
 * fills its lit steps as one path. The helpers in the anonymous namespace clamp snapshot values
 * before they reach drawing.
 */
#include "ui/painting/MainPanelPainter.h"

#include "common/Names.h"
#include "conductor/style/Style.h"
#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "sound/library/KitNames.h"
#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"
#include "ui/look/PanelFrame.h"
#include "ui/look/StyleNames.h"
#include "ui/look/TrackColours.h"
#include "ui/painting/CellRowCache.h"

#include <algorithm>
#include <cmath>

namespace
{
using juce::Justification;
using juce::Rectangle;

// phaseText accepts phases 0..4 only; phaseColour names cases 0..3, so phase 4 falls to its muted
// default.
constexpr int kNumPhases = 5;
// Room a rounded rectangle takes in a path: a move, four lines, four curves
// and a close, with their markers.
constexpr int kFloatsPerRoundedRect = 48;

// The name of a phase, translated; "?" for a value the conductor never gives.
juce::String phaseText (int phase)
{
    // The range is checked before the cast, so brux::phaseName only ever gets a value from 0..4.
    if (phase < 0 || phase >= kNumPhases)
        return "?";
    return sprak::trU (brux::phaseName (static_cast<brux::Phase> (phase)));
}

// Rounds halves to the even neighbour (the default floating-point rounding mode).
int roundHalfEven (double value)
{
    // std::nearbyint follows the current rounding mode: 12.5 gives 12 and 13.5 gives 14.
    return static_cast<int> (std::nearbyint (value));
}

// A share of a bar kept to 0..1; a value that is not a number shows as empty
// rather than reaching the renderer.
float unitShare (float value)
{
    // NaN and infinities give 0, and in-range values pass through; 1.3 gives 1 and -0.2 gives 0.
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
}

// The number of steps a track shows: its length kept to the pattern's range.
int shownLength (int length)
{
    // A length of 0 or less becomes 1, so callers can divide by the result or take a modulo of it
    // without a zero.
    return std::clamp (length, 1, brux::kMaxSteps);
}

// The step under the playhead of a track of n steps, or -1 when stopped.
int playheadStep (const brux::UiSnapshot& s, int n)
{
    if (! s.playing)
        return -1;
    // In C++ the remainder takes the dividend's sign, so a negative position gives a negative
    // step, which the next line moves into range: -3 % 16 is -3, shown as 13.
    const auto step = s.position16 % n;
    return static_cast<int> (step < 0 ? step + n : step);
}

// The hint line of each tab: what the controls on it do.
const char* hintOf (int tab)
{
    // Tabs 1 and 2 have their own hints, and any other tab value, 0 included, gets the default
    // line.
    switch (tab)
    {
        case 1:
            return "åtta euklidiska banor rycker i ljudet i egen takt · M1–M4 styr även dina VST:er · tärning per bana";
        case 2:
            return "KROSS och SKEV på allt utom kicken · EKO: sändning per spår med EKO-ratten, eller kasta med en "
                   "bana";
        default: return "en förändring per fras · KAOS ger fler · LÅS fryser · tärningen ger ny låt · GILLA fäster";
    }
}

// Indexed in step with layout.conductor.boxes, so the i-th label sits beside the i-th box; the
// labels are translated at paint time.
constexpr const char* kBoxLabels[PanelLayout::numBoxes] { "STIL", "KIT", "FRAS", "LÄNGD", "ROT", "KANALER" };

// drawPanel, except when the clip lies wholly inside the panel's plain
// interior (the poll's pattern strips inside the tracks panel): there the
// panel is one flat colour, and a rectangle gives the same pixels for a
// fraction of the cost of the rounded outline and fill.
void drawPanelWithin (juce::Graphics& g, Rectangle<int> area)
{
    constexpr int rim = 6; // the corner radius, which also covers the outline
    const auto inside = area.reduced (rim);
    // The four strips, each rim wide, are the panel's top, bottom, left and right edges. If the
    // clip touches any of them, or the area is too small to have an interior, the full rounded
    // panel is drawn.
    const bool rimVisible = inside.isEmpty() || g.clipRegionIntersects (area.withHeight (rim))
        || g.clipRegionIntersects (area.withTrimmedTop (area.getHeight() - rim))
        || g.clipRegionIntersects (area.withWidth (rim))
        || g.clipRegionIntersects (area.withTrimmedLeft (area.getWidth() - rim));
    if (rimVisible)
    {
        drawPanel (g, area, "", "");
        return;
    }
    g.setColour (BruxColours::panel);
    g.fillRect (inside);
}

void paintHeaderLeft (juce::Graphics& g, const PanelView& v)
{
    const auto h = v.layout.headerArea;
    // The logo takes up to 120 pixels. The text column starts right after it and is at most 340
    // wide, shrinking with the header, and nothing beyond the logo is drawn when the header is 120
    // pixels wide or less.
    const int logoWidth = std::min (120, h.getWidth());

    g.setColour (BruxColours::sodium);
    g.setFont (BruxFonts::bold (44.0f, 0.85f));
    g.drawText (sprak::tr ("BRUX"), h.withWidth (logoWidth), Justification::centredLeft);

    const int textX = h.getX() + logoWidth;
    const int textWidth = std::min (340, h.getWidth() - 120);
    if (textWidth <= 0)
        return;

    g.setFont (BruxFonts::regular (10.5f));
    g.drawText (sprak::trU ("TECHNO-DIRIGENT · KORBELMARK"),
                Rectangle<int> (textX, h.getY() + 6, textWidth, std::max (0, std::min (22, h.getHeight()) - 6)),
                Justification::bottomLeft);

    // The style and, right after it, the kit it plays with.
    const auto& s = v.snapshot;
    const int styleY = h.getY() + 22;
    const int styleHeight = std::clamp (h.getHeight() - 22, 0, 18);
    // styleNameOf's buffer is overwritten by its next call, so the name is copied into a String
    // here at once.
    const auto styleName = sprak::tr (sprak::trU (styleNameOf (s.style, v.learnedName)));
    const auto styleFont = BruxFonts::bold (13.0f);
    g.setColour (BruxColours::cold);
    g.setFont (styleFont);
    g.drawText (styleName, Rectangle<int> (textX, styleY, textWidth, styleHeight), Justification::centredLeft);
    // The measured width lets the kit label start 12 pixels after the style name's actual end,
    // whatever the name's length.
    const int styleWidth = static_cast<int> (std::ceil (styleFont.getStringWidthFloat (styleName)));

    const char* kit = brux::kitName (v.currentKit);
    g.setColour (BruxColours::sodium);
    g.setFont (BruxFonts::bold (11.0f));
    g.drawText (
        sprak::trU ("KIT ") + juce::String::fromUTF8 (kit).toUpperCase(),
        Rectangle<int> (textX + styleWidth + 12, styleY, std::max (0, textWidth - styleWidth - 12), styleHeight),
        Justification::centredLeft);

    // Only a built-in style has a description line; the learned style and negative indices skip
    // it.
    if (s.style >= 0 && s.style < brux::kNumStyles)
    {
        const auto& style = brux::kStyles[s.style];
        g.setColour (BruxColours::muted);
        g.setFont (BruxFonts::plain (9.5f));
        g.drawText (sprak::trU (style.description) + sprak::trU (" · ~") + juce::String (style.bpm) + " BPM",
                    Rectangle<int> (textX, styleY + 18, textWidth, std::clamp (h.getHeight() - 40, 0, 14)),
                    Justification::centredLeft);
    }
}

void paintHeaderRight (juce::Graphics& g, const PanelView& v)
{
    const auto h = v.layout.headerArea;
    const auto& s = v.snapshot;
    // The right block is the rightmost 440 pixels, or the whole header when it is narrower, and
    // the meters take its last 150 pixels.
    const auto block = h.withTrimmedLeft (h.getWidth() - std::min (440, h.getWidth()));
    const int meterX = block.getRight() - 150;
    const int cy = h.getY() + (h.getHeight() - 12) / 2;
    const auto phaseColour = MainPanelPainter::phaseColour (s.phase);

    g.setColour (BruxColours::muted);
    g.setFont (BruxFonts::regular (9.5f));
    g.drawText (sprak::tr ("ENERGI"), Rectangle<int> (meterX, cy - 22, 150, 12), Justification::centredLeft);

    const Rectangle<float> energyBar ((float) meterX, (float) (cy - 8), 150.0f, 12.0f);
    g.setColour (BruxColours::raised);
    g.fillRoundedRectangle (energyBar, 3.0f);
    g.setColour (phaseColour);
    // The fill is the share of 150 pixels: an energy of 0.4 fills 60.
    g.fillRoundedRectangle (energyBar.withWidth (unitShare (s.energy) * 150.0f), 3.0f);

    const Rectangle<float> cpuBar ((float) meterX, (float) (cy + 16), 150.0f, 6.0f);
    g.setColour (BruxColours::raised);
    g.fillRoundedRectangle (cpuBar, 2.0f);
    // Above 0.7 the load bar turns from the cold accent to sodium.
    g.setColour (s.load > 0.7f ? BruxColours::sodium : BruxColours::coldDk);
    g.fillRoundedRectangle (cpuBar.withWidth (unitShare (s.load) * 150.0f), 2.0f);

    g.setColour (BruxColours::muted);
    g.setFont (BruxFonts::regular (9.5f));
    // A load of 0.125 gives 12.5, which rounds half-even to "12%".
    g.drawText (sprak::tr ("CPU ") + juce::String (roundHalfEven (unitShare (s.load) * 100.0)) + "%",
                Rectangle<int> (meterX, cy + 24, 150, 12), Justification::centredLeft);

    // The transport and the position, right-aligned against the meters.
    const auto textArea = Rectangle<int> (block.getX(), h.getY(), std::max (0, meterX - 16 - block.getX()),
                                          h.getHeight());
    g.setFont (BruxFonts::bold (26.0f, 0.9f));
    if (s.playing)
    {
        g.setColour (phaseColour);
        // While playing, the phase name in its phase colour fills the top 38 pixels,
        // bottom-aligned; stopped, a muted waiting line takes its place.
        g.drawText (phaseText (s.phase), textArea.withHeight (std::min (38, h.getHeight())),
                    Justification::bottomRight);
    }
    else
    {
        g.setColour (BruxColours::muted);
        g.drawText (sprak::trU ("VÄNTAR PÅ PLAY"), textArea.withHeight (std::min (38, h.getHeight())),
                    Justification::bottomRight);
    }

    g.setColour (BruxColours::text);
    g.setFont (BruxFonts::regular (11.0f));
    // The bar is shown counting from one, so a snapshot bar of 0 reads "TAKT 1", and the root's
    // note name gets an "m" suffix.
    g.drawText (sprak::tr ("TAKT ") + juce::String (s.bar + 1) + "   ROT " + MainPanelPainter::noteName (s.displayRoot)
                    + "m",
                textArea.withTrimmedTop (std::min (38, h.getHeight())), Justification::topRight);
}
} // namespace

// ---- PanelView -------------------------------------------------------------------------

void PanelView::takeFrom (const BruxProcessor& processor)
{
    // Every field the painters read outside the layout and tab is copied here, so painting never
    // calls back into the processor.
    snapshot = processor.getUiSnapshot();
    currentKit = processor.getCurrentKit();
    const auto* learned = processor.getLearnedStyle();
    // Without a learned style the name is empty, and styleNameOf then falls back to its translated
    // "LÄRD".
    learnedName = learned != nullptr ? juce::String::fromUTF8 (learned->name().c_str()) : juce::String();
    standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

PanelView PanelView::from (const BruxProcessor& processor, int tab)
{
    PanelView view;
    view.takeFrom (processor);
    // The layout depends on the standalone flag, so takeFrom must run before it.
    view.layout = computePanelLayout (view.standalone);
    // The tab is clamped to 0..numTabs-1, so the tab-band checks only ever see a valid tab.
    view.currentTab = std::clamp (tab, 0, PanelLayout::numTabs - 1);
    return view;
}

// ---- MainPanelPainter ---------------------------------------------------------------------

juce::Colour MainPanelPainter::phaseColour (int phase)
{
    // Phases 0..3 have their own colours, and any other value, phase 4 included, gets muted.
    switch (phase)
    {
        case 0: return BruxColours::concrete;
        case 1: return BruxColours::cold;
        case 2: return BruxColours::sodium;
        case 3: return BruxColours::line2;
        default: return BruxColours::muted;
    }
}

const char* MainPanelPainter::noteName (int root)
{
    static constexpr const char* names[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Adding 12 before the second modulo keeps negative roots in range: -1 gives 11, "B", and 14
    // gives 2, "D".
    return names[((root % 12) + 12) % 12];
}

void MainPanelPainter::paint (juce::Graphics& g, const PanelView& view)
{
    // The ground fill comes first and every band draws over it, so the order of the calls below
    // sets what overlaps.
    g.fillAll (BruxColours::ground);
    paintHeader (g, view);
    // The arc is tested here; the other sections test their own bands inside their functions.
    if (g.clipRegionIntersects (view.layout.arcArea))
        paintArc (g, view, view.layout.arcArea);
    paintTracks (g, view);
    paintTabBand (g, view);
    paintStatus (g, view);
}

void MainPanelPainter::paintHeader (juce::Graphics& g, const PanelView& view)
{
    if (! g.clipRegionIntersects (view.layout.headerArea))
        return;
    paintHeaderLeft (g, view);
    paintHeaderRight (g, view);
}

void MainPanelPainter::paintArc (juce::Graphics& g, const PanelView& view, juce::Rectangle<int> area)
{
    const auto& s = view.snapshot;
    drawPanel (g, area, "", "");

    const int x0 = area.getX() + 12;
    const int w = std::max (0, area.getWidth() - 24);
    auto inner = Rectangle<int> (x0, area.getY() + 10, w, std::max (0, area.getHeight() - 20));
    // The arc's inner area splits into a 12-pixel text row, a 4-pixel gap and a bar row that takes
    // the rest.
    const auto textRow = inner.removeFromTop (std::min (12, inner.getHeight()));
    inner.removeFromTop (std::min (4, inner.getHeight()));
    const auto barRow = inner;

    g.setFont (BruxFonts::bold (9.5f));
    g.setColour (BruxColours::muted);
    g.drawText (sprak::trU ("BÅGE ") + juce::String (s.arcIndex + 1), textRow, Justification::centredLeft);
    if (s.pendingStyle >= 0)
    {
        g.setColour (BruxColours::cold);
        g.drawText (sprak::trU ("MIXAR IN → ") + sprak::trU (styleNameOf (s.pendingStyle, view.learnedName)), textRow,
                    Justification::centred);
    }
    g.setColour (BruxColours::muted);
    g.drawText (sprak::trU ("TÄTHET ") + juce::String (s.density) + "/" + juce::String (s.densityBudget), textRow,
                Justification::centredRight);

    // The arc's sections as bars along the row, each as wide as its share of the arc.
    const double total = std::max (1, s.arcBars);
    // The count is clamped to kMaxSections, so the indexing of arcStarts and arcPhases stays in
    // range.
    const int count = std::clamp (s.arcCount, 0, brux::kMaxSections);
    const auto barY = (float) barRow.getY();
    const auto barHeight = (float) barRow.getHeight();
    for (int i = 0; i < count; ++i)
    {
        const double start = s.arcStarts[i];
        // Each section ends where the next one starts, and the last ends at the arc's total. With
        // 32 bars, starts 0, 8 and 24, and w of 480, the bars are 120, 240 and 120 pixels wide.
        const double end = i + 1 < count ? s.arcStarts[i + 1] : total;
        const auto xs = (float) (start * w / total + x0);
        const auto xe = (float) (end * w / total + x0);
        // Each section loses a pixel at both ends to leave a gap, but keeps at least one pixel of
        // width.
        const Rectangle<float> section (xs + 1.0f, barY, std::max (1.0f, xe - xs - 2.0f), barHeight);
        const auto colour = phaseColour (s.arcPhases[i]);
        g.setColour (colour.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (section, 3.0f);
        // The phase name is drawn only in sections wider than 40 pixels, and text that still does
        // not fit ends in an ellipsis.
        if (section.getWidth() > 40.0f)
        {
            g.setColour (colour);
            g.setFont (BruxFonts::bold (9.0f));
            g.drawText (phaseText (s.arcPhases[i]),
                        Rectangle<float> (xs + 5.0f, barY, std::max (0.0f, section.getWidth() - 8.0f), barHeight)
                            .toNearestInt(),
                        Justification::centredLeft, true);
        }
    }

    // played counts bars since the arc began. A negative value, before the arc, draws no marker,
    // and a value past the end is held at the right edge. With bar 40, arcStartBar 32, 32 bars and
    // w of 480, the 2-pixel marker is centred 120 pixels in.
    const auto played = s.bar - s.arcStartBar;
    if (played >= 0)
    {
        const double p = std::min ((double) played, total);
        g.setColour (BruxColours::text);
        g.fillRect (Rectangle<float> ((float) (p * w / total + x0 - 1.0), barY - 2.0f, 2.0f, barHeight + 4.0f));
    }
}

void MainPanelPainter::paintTracks (juce::Graphics& g, const PanelView& view)
{
    if (! g.clipRegionIntersects (view.layout.tracksArea))
        return;
    // The tracks panel is drawn once for all rows, and each row then tests its own strips against
    // the clip.
    drawPanelWithin (g, view.layout.tracksArea);
    for (int t = 0; t < PanelView::kNumTracks; ++t)
        paintTrackRow (g, view, t);
}

void MainPanelPainter::paintTrackRow (juce::Graphics& g, const PanelView& view, int track)
{
    const auto& rects = view.layout.tracks[(size_t) track];
    const auto row = rects.rowArea;
    const auto& s = view.snapshot;
    const auto nameStrip = rects.nameStrip;
    if (g.clipRegionIntersects (nameStrip))
    {
        // An inactive track's name is drawn in a faded muted colour instead of its track colour.
        g.setColour (s.laneActive[track] != 0 ? laneColour (track) : BruxColours::muted.withAlpha (0.6f));
        g.setFont (BruxFonts::bold (12.0f));
        g.drawText (sprak::tr (brux::laneName (track)), nameStrip, Justification::centredLeft);

        // A length other than a bar's sixteen is spelled out beside the name.
        const int length = s.laneLength[track];
        // The note shows the clamped length over 16; a 12-step track reads "12/16".
        if (length != 16)
        {
            g.setColour (BruxColours::muted);
            g.setFont (BruxFonts::regular (9.0f));
            g.drawText (juce::String (shownLength (length)) + "/16",
                        Rectangle<int> (row.getX() + 40, row.getY(), 24, row.getHeight()), Justification::centredLeft);
        }
    }
    paintPattern (g, view, track);
}

void MainPanelPainter::paintPattern (juce::Graphics& g, const PanelView& view, int track)
{
    const auto area = view.layout.tracks[(size_t) track].patternArea;
    if (! g.clipRegionIntersects (area))
        return;

    const auto& s = view.snapshot;
    const int length = s.laneLength[track];
    const int n = shownLength (length);
    // Cells never stretch: a short pattern leaves the end of the strip empty,
    // so every track's steps line up under the same sixteenths.
    const float cell = (float) area.getWidth() / (float) std::max (16, n);
    // n is at least 1 here, which playheadStep's modulo relies on.
    const int playhead = playheadStep (s, n);
    const bool active = s.laneActive[track] != 0;
    const auto onColour = laneColour (track).withAlpha (active ? 0.9f : 0.25f);
    // The cells keep a 12-pixel margin above and below inside the pattern area.
    const auto top = (float) area.getY() + 12.0f;
    const auto cellHeight = (float) std::max (0, area.getHeight() - 24);
    const auto cellWidth = std::max (0.0f, cell - 3.0f);
    const uint32_t mask = s.laneMask[track];

    // The empty cells come ready-made (they change only with the length);
    // the lit steps of one colour are filled as one path, which costs a
    // fraction of one fill per step. Steps never overlap, so the pixels are
    // the same as step by step.
    const bool beats = length == 16; // other lengths have no beat grid
    g.setOpacity (1.0f);             // an image is drawn with the current colour's opacity
    // The cached row uses the same geometry as the loop below, a cell at i · cell + 1.5 that is
    // cell − 3 wide, so the lit steps and the playhead land on the cached cells; changing either
    // formula without the other misaligns them.
    g.drawImageAt (CellRowCache::getInstance()->row (n, beats, area.getWidth(), (int) cellHeight), area.getX(),
                   (int) top);

    juce::Path litCells;
    // One rounded rectangle's worth of floats per step is reserved, so adding every lit step needs
    // no regrowth.
    litCells.preallocateSpace (n * kFloatsPerRoundedRect);
    Rectangle<float> playheadCell, flashStep;
    bool playheadLit = false;

    for (int i = 0; i < n; ++i)
    {
        const float x = (float) area.getX() + (float) i * cell + 1.5f;
        const bool lit = ((mask >> i) & 1u) != 0;
        // A lit step is smaller than its cell: 2 pixels in on each side, 3 pixels down and a fixed
        // 16 pixels tall.
        const Rectangle<float> step (x + 2.0f, top + 3.0f, std::max (0.0f, cell - 7.0f), 16.0f);
        // The step under the playhead stays out of the shared path, so it can be filled brighter
        // after the path has been drawn.
        if (i == playhead)
        {
            playheadCell = { x, top, cellWidth, cellHeight };
            flashStep = step;
            playheadLit = lit;
        }
        else if (lit)
        {
            litCells.addRoundedRectangle (step, 2.0f);
        }
    }

    g.setColour (onColour);
    g.fillPath (litCells);

    if (playhead >= 0)
    {
        // The step under the playhead flashes with the track's last hit.
        if (playheadLit)
        {
            // The flash brightens by the track's meter plus 0.4, so a silent meter still gives a
            // step brighter by 0.4.
            g.setColour (onColour.brighter (view.meters[(size_t) track] + 0.4f));
            g.fillRoundedRectangle (flashStep, 2.0f);
        }
        g.setColour (BruxColours::text.withAlpha (0.8f));
        // The playhead outline frames the whole cell whether or not its step is lit.
        g.drawRoundedRectangle (playheadCell, 2.5f, 1.2f);
    }
}

void MainPanelPainter::paintTabBand (juce::Graphics& g, const PanelView& view)
{
    const auto band = view.layout.tabArea;
    if (! g.clipRegionIntersects (band))
        return;
    drawPanelWithin (g, band);

    // The hint leaves room on the left for the tab buttons and, on BANOR, on
    // the right for SLUMPA BANOR.
    g.setColour (BruxColours::muted);
    g.setFont (BruxFonts::regular (10.0f));
    // The hint starts 328 pixels in and gives up 340 pixels, plus 140 more on the lanes tab. A
    // 1000-pixel band gives a 660-pixel hint, or 520 on the lanes tab.
    const int hintWidth = std::max (0,
                                    band.getWidth() - 24 - 316 - (view.currentTab == PanelLayout::lanesTab ? 140 : 0));
    g.drawText (
        sprak::trU (hintOf (view.currentTab)),
        Rectangle<int> (band.getX() + 328, band.getY() + 10, hintWidth, std::clamp (band.getHeight() - 20, 0, 24)),
        Justification::centredRight);

    g.setFont (BruxFonts::bold (10.0f));
    const auto& layout = view.layout;
    // On the mess tab, the section captions sit on the lane area's top line, above the KROSS knob
    // and the echo time box, and the time box has its own caption just above it.
    if (view.currentTab == PanelLayout::messTab)
    {
        const auto echoBox = layout.mess.ekoTidBox;
        g.drawText (sprak::trU ("STÖK"), Rectangle<int> (layout.mess.krossKnob.getX(), layout.laneArea.getY(), 200, 10),
                    Justification::centredLeft);
        g.drawText (sprak::trU ("DUB-EKO"), Rectangle<int> (echoBox.getX(), layout.laneArea.getY(), 300, 10),
                    Justification::centredLeft);
        g.drawText (sprak::tr ("TID"), Rectangle<int> (echoBox.getX(), echoBox.getY() - 14, echoBox.getWidth(), 12),
                    Justification::centredLeft);
    }

    // The boxes' labels, beside the boxes while DIRIGENT shows them.
    if (view.currentTab != PanelLayout::conductorTab)
        return;
    for (int i = 0; i < PanelLayout::numBoxes; ++i)
    {
        const auto& box = layout.conductor.boxes[(size_t) i];
        // Each label is 58 pixels wide, right-aligned, and ends 6 pixels left of its box.
        g.drawText (sprak::trU (kBoxLabels[i]), Rectangle<int> (box.getX() - 64, box.getY(), 58, box.getHeight()),
                    Justification::centredRight);
    }
}

void MainPanelPainter::paintStatus (juce::Graphics& g, const PanelView& view)
{
    if (! g.clipRegionIntersects (view.layout.statusArea))
        return;
    g.setFont (BruxFonts::regular (11.0f));
    // With no status message, the line shows the pin count in muted; a status message replaces it
    // in the cold accent.
    if (view.status.isEmpty())
    {
        g.setColour (BruxColours::muted);
        g.drawText (sprak::trU ("Fästen: ") + juce::String (view.snapshot.pinCount)
                        + sprak::trU ("  ·  Spola i Bitwig: samma seed ger alltid samma takt på samma ställe."),
                    view.layout.statusArea, Justification::centredLeft);
    }
    else
    {
        g.setColour (BruxColours::cold);
        g.drawText (view.status, view.layout.statusArea, Justification::centredLeft);
    }
}
