/*
 * Computes every rectangle of the panel in one pass. computePanelLayout cuts the 1260 by 820 panel
 * into bands from the top, then the helpers fill in the header, the six track rows, the tab band
 * and the two remaining tabs. The helpers must run in this order, since the tab helpers read
 * laneArea, which only layOutTabBand sets. Zoom is applied last, to every rectangle at once.
 * computeLaneColumnLayout stands apart and works in a lane panel's own coordinates.
 */
#include "ui/PanelLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
using Rect = PanelLayout::Rect;

// Bands of the panel, from the top.
constexpr int kMargin = 14;
constexpr int kHeaderHeight = 64;
constexpr int kArcHeight = 58;
// From 820 the margins leave 792, and 64 + 8 + 58 + 10 + 292 + 10 leaves 350 for the tab area. The
// track band's six 46-high rows take 276 of the 284 left after its 8-pixel top trim.
constexpr int kTracksHeight = 292;
constexpr int kLogoWidth = 120;
// Header: the idea row starts right of the logo (120) and the tag line's
// text column (340), with a small margin.
constexpr int kIdeaRowOffset = 120 + 340 + 2;
// Track rows.
constexpr int kRowHeight = 46;
constexpr int kNameStripWidth = 64;
constexpr int kPatternWidth = 508;
// A row's left part uses 64 + 44 + 8 + 508 + 8 + 52 + 2 + 52 = 738 of the 1212 pixels, beside the
// 466-wide slot cluster on the right.
constexpr int kSlotClusterWidth = 466;
// DIRIGENT tab: knob cells, and the rows of the columns beside them.
constexpr int kKnobCell = 80;
constexpr int kRowPitch = 32; // 28 high rows with 4 between them
constexpr int kBoxLabelWidth = 64;
// STÖK tab.
constexpr int kMessKnobWidth = 92;

void layOutHeader (PanelLayout& l)
{
    auto& h = l.header;
    h.bounds = l.headerArea;
    const auto centred = [&] (int x, int w, int height)
    { return Rect (x, l.headerArea.getCentreY() - height / 2, w, height); };
    // At zoom 1 the header's centre is y 46. NY IDÉ, 40 high, sits at y 26 from x 476, and the
    // 32-high buttons at y 30 follow it to the right, ending at x 804.
    h.newIdeaButton = centred (l.headerArea.getX() + kIdeaRowOffset, 100, 40);
    h.similarButton = centred (h.newIdeaButton.getRight() + 5, 82, 32);
    h.sparkButton = centred (h.similarButton.getRight() + 5, 68, 32);
    h.prevIdeaButton = centred (h.sparkButton.getRight() + 5, 30, 32);
    h.nextIdeaButton = centred (h.prevIdeaButton.getRight() + 3, 30, 32);
}

void layOutTracks (PanelLayout& l)
{
    auto rows = l.tracksArea.withTrimmedLeft (10).withTrimmedRight (10).withTrimmedTop (8);
    for (auto& t : l.tracks)
    {
        t.rowArea = rows.removeFromTop (kRowHeight);
        auto row = t.rowArea;
        auto cluster = row.removeFromRight (kSlotClusterWidth);

        t.nameStrip = row.removeFromLeft (kNameStripWidth);
        t.lockButton = row.removeFromLeft (44).withSizeKeepingCentre (44, 22);
        row.removeFromLeft (8);
        t.patternArea = row.removeFromLeft (kPatternWidth);
        row.removeFromLeft (8);
        t.echoKnob = row.removeFromLeft (52).translated (0, 1);
        row.removeFromLeft (2);
        t.levelKnob = row.removeFromLeft (52).translated (0, 1);

        t.soundButton = cluster.removeFromLeft (148).withSizeKeepingCentre (148, 26);
        cluster.removeFromLeft (5);
        t.trackDice = cluster.removeFromLeft (22).withSizeKeepingCentre (22, 22);
        cluster.removeFromLeft (5);
        t.fxButton = cluster.removeFromLeft (62).withSizeKeepingCentre (62, 26);
        cluster.removeFromLeft (4);
        t.showButton = cluster.removeFromLeft (48).withSizeKeepingCentre (48, 26);
        cluster.removeFromLeft (6);
        for (auto& macro : t.macroButtons)
        {
            macro = cluster.removeFromLeft (38).withSizeKeepingCentre (38, 26);
            cluster.removeFromLeft (4);
        }
        t.bounds = t.rowArea.getUnion (t.echoKnob).getUnion (t.levelKnob);
    }
}

// The tab bar, the content area of the tabs and the status line below it.
void layOutTabBand (PanelLayout& l)
{
    // At zoom 1 the band is (26, 466, 1208, 330), and each tab button is 96 wide at a 102 pitch.
    // After the gap and the 18-high status line, laneArea is (26, 498, 1208, 280).
    auto band = l.tabArea.reduced (12, 10);
    auto bar = band.removeFromTop (24);
    for (size_t k = 0; k < l.tabButtons.size(); ++k)
        l.tabButtons[k] = Rect (bar.getX() + (int) k * (96 + 6), bar.getY() + 1, 96, 22);
    band.removeFromTop (8);
    l.statusArea = band.removeFromBottom (18);
    l.laneArea = band;

    auto& lanes = l.lanes;
    lanes.randomizeLanesButton = Rect (bar.getRight() - 130, bar.getY() + 1, 130, 22);
    // Integer division gives 1208 / 8 = 151-wide columns, each narrowed by 3 on both sides to 145;
    // any remainder stays unused at the right.
    const int column = l.laneArea.getWidth() / PanelLayout::kNumLanes;
    for (size_t i = 0; i < lanes.lanePanels.size(); ++i)
        lanes.lanePanels[i] = Rect (l.laneArea.getX() + (int) i * column, l.laneArea.getY(), column,
                                    l.laneArea.getHeight())
                                  .reduced (3, 0);
    lanes.bounds = l.laneArea.getUnion (lanes.randomizeLanesButton);
}

void layOutConductor (PanelLayout& l, bool standalone)
{
    auto& c = l.conductor;
    c.bounds = l.laneArea;
    const int top = l.laneArea.getY();
    const auto cell = [&] (int i) { return Rect (l.laneArea.getX() + i * kKnobCell, top, kKnobCell, 110); };
    const std::array<Rect*, 7> strip { &c.seedKnob, &c.kaosKnob,  &c.energiKnob, &c.svangKnob,
                                       &c.pumpKnob, &c.volymKnob, &c.tempoKnob };
    for (size_t i = 0; i < strip.size(); ++i)
        *strip[i] = cell ((int) i).reduced (4, 0);
    c.seedDice = Rect (cell (0).getRight() - 22, top, 20, 20);
    c.energiAutoButton = Rect (c.energiKnob.getX() + 8, c.energiKnob.getBottom() + 4, 56, 22);
    c.spelaButton = Rect (c.tempoKnob.getX() + 4, c.tempoKnob.getBottom() + 4, 64, 22);

    // TEMPO shows only in the stand-alone program; the columns follow the strip.
    const int stripWidth = kKnobCell * (standalone ? 7 : 6);
    const auto row = [top] (int x, int w, int r) { return Rect (x, top + r * kRowPitch + 2, w, 24); };

    // At zoom 1 the boxes start at 26 + 480 + 16 + 64 = 586 in the plug-in and at 666 stand-alone;
    // the 64 stays free for the labels the painter writes.
    const int boxX = l.laneArea.getX() + stripWidth + 16 + kBoxLabelWidth;
    for (int b = 0; b < PanelLayout::numBoxes; ++b)
        c.boxes[(size_t) b] = row (boxX, b == PanelLayout::kitBox ? 158 : 186, b);
    c.kitDice = Rect (boxX + 163, c.boxes[PanelLayout::kitBox].getY() + 1, 22, 22);

    const int toggleX = boxX + 186 + 16;
    c.evighetButton = row (toggleX, 140, 0);
    c.stilVandringButton = row (toggleX, 140, 1);
    c.tonVandringButton = row (toggleX, 140, 2);
    c.midiUtButton = row (toggleX, 140, 3);

    const int actionX = toggleX + 140 + 16;
    // The action column takes what is left. In the plug-in the toggles start at 788 and the
    // actions at 944, so actionW is 1234 − 944 = 290; stand-alone it is 210.
    const int actionW = l.laneArea.getRight() - actionX;
    c.learnMidiButton = row (actionX, actionW, 0);
    c.pinButton = row (actionX, actionW, 1);
    c.unpinButton = row (actionX, actionW, 2);
    c.exportButton = row (actionX, actionW, 3);
}

void layOutMess (PanelLayout& l)
{
    auto& m = l.mess;
    m.bounds = l.laneArea;
    // The STÖK row starts 10 below the lane area. The echo-time box is pushed 30 down inside its
    // 120-wide slot, to y 538 when the lane area starts at 498.
    auto row = l.laneArea.withTrimmedTop (10).withHeight (110);
    m.krossKnob = row.removeFromLeft (kMessKnobWidth);
    m.skevKnob = row.removeFromLeft (kMessKnobWidth);
    row.removeFromLeft (40);
    m.ekoTidBox = row.removeFromLeft (120).withTrimmedTop (30).withHeight (26);
    m.ekoFbKnob = row.removeFromLeft (kMessKnobWidth);
    m.ekoTonKnob = row.removeFromLeft (kMessKnobWidth);
    m.ekoNivKnob = row.removeFromLeft (kMessKnobWidth);
}

Rect scaledRect (Rect r, float scale)
{
    // Edges, not sizes, are scaled and rounded, so two rectangles that share an edge still share
    // it. At 1.5, spans 0–5 and 5–10 become 0–8 and 8–15, since 7.5 rounds to 8.
    const auto edge = [scale] (int v) { return (int) std::lround ((double) v * scale); };
    return Rect::leftTopRightBottom (edge (r.getX()), edge (r.getY()), edge (r.getRight()), edge (r.getBottom()));
}
} // namespace

PanelLayout computePanelLayout (bool standalone, float scale)
{
    PanelLayout l;
    l.bounds = Rect (0, 0, PanelLayout::kWidth, PanelLayout::kHeight);

    auto outer = l.bounds.reduced (kMargin);
    l.headerArea = outer.removeFromTop (kHeaderHeight);
    outer.removeFromTop (8);
    l.arcArea = outer.removeFromTop (kArcHeight);
    outer.removeFromTop (10);
    l.tracksArea = outer.removeFromTop (kTracksHeight);
    outer.removeFromTop (10);
    l.tabArea = outer;
    l.logoArea = l.headerArea.withWidth (std::min (kLogoWidth, l.headerArea.getWidth()));

    layOutHeader (l);
    layOutTracks (l);
    layOutTabBand (l);
    layOutConductor (l, standalone);
    layOutMess (l);
    l.about = l.bounds;

    if (scale != 1.0f)
        l.forEachRect ([scale] (Rect& r) { r = scaledRect (r, scale); });
    return l;
}

LaneColumnLayout computeLaneColumnLayout (juce::Rectangle<int> localBounds)
{
    LaneColumnLayout c;
    // For a 145 by 280 lane panel at zoom 1 the inset leaves 272 rows, which the stack below fills
    // exactly: 66 + 4 + 3 × 25 + 2 + 3 × 19 + 2 + 66.
    auto area = localBounds.reduced (6, 4);
    c.patternArea = area.removeFromTop (std::min (area.getHeight(), 66));
    c.dice = Rect (c.patternArea.getRight() - 20, c.patternArea.getY(), 20, 20);

    area.removeFromTop (4);
    for (auto* box : { &c.malBox, &c.sparBox, &c.taktBox })
    {
        *box = area.removeFromTop (22);
        area.removeFromTop (3);
    }
    area.removeFromTop (2);
    for (auto* slider : { &c.stegSlider, &c.slagSlider, &c.rotSlider })
    {
        *slider = area.removeFromTop (17);
        area.removeFromTop (2);
    }
    area.removeFromTop (2);
    auto knobs = area.removeFromTop (std::min (area.getHeight(), 66));
    // Depth gets half the width, rounded down, and decay the rest, so 133 splits into 66 and 67.
    c.djupKnob = knobs.removeFromLeft (knobs.getWidth() / 2);
    c.decayKnob = knobs;
    return c;
}
