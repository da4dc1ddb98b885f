// The editor's fixed layout: every control's rectangle and on which tabs it
// shows, in a plug-in host and in the stand-alone program.

#include "test_layout_rig.h"

#include "ui/look/BruxColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

using namespace brux::test;

namespace
{
using R = juce::Rectangle<int>;

enum Tabs : unsigned
{
    // Hidden on every tab. The about overlay and the host-only TEMPO and SPELA use this.
    never = 0,
    dirigent = 1,
    banor = 2,
    stok = 4,
    // 7 is 1 | 2 | 4, so the control shows on all three tabs.
    always = 7
};

// One row of the document's layout: where the layout puts a thing, the part
// or control of the panel that takes that place, the rectangle the document
// gives (empty: not checked) and on which tabs it shows.
struct Expected
{
    // Used only to label failure messages.
    juce::String name;
    // Picks this row's rectangle out of a `computePanelLayout` result. The tests compare it with
    // both `bounds` and the live component's position.
    std::function<R (const PanelLayout&)> inLayout;
    // Reaches the live component on the panel. Its address is what the child walk uses to
    // recognise table entries.
    std::function<juce::Component&(BruxPanel&)> onPanel;
    // An empty rectangle skips the absolute check. The layout and the panel must then still agree
    // with each other.
    R bounds;
    // A mask of `Tabs` bits naming the tabs this row shows on.
    unsigned tabs;
    // The child walk descends into a part's children instead of requiring them in the table.
    bool part = false; // a part holds controls of its own
};

// The document's rectangles for a 1260 × 820 panel.
std::vector<Expected> expectedLayout (bool standalone)
{
    using L = const PanelLayout&;
    using P = BruxPanel&;
    using C = juce::Component&;
    // The about row covers the whole 1260 × 820 panel and is hidden on every tab.
    std::vector<Expected> rows {
        { "header",
          [] (L l) { return l.header.bounds; },
          [] (P p) -> C { return p.getHeader(); },
          { 14, 14, 1232, 64 },
          always,
          true },
        { "NY IDÉ",
          [] (L l) { return l.header.newIdeaButton; },
          [] (P p) -> C { return p.getHeader().newIdeaButton; },
          { 476, 26, 100, 40 },
          always },
        { "LIKNANDE",
          [] (L l) { return l.header.similarButton; },
          [] (P p) -> C { return p.getHeader().similarButton; },
          { 581, 30, 82, 32 },
          always },
        { "GNISTA",
          [] (L l) { return l.header.sparkButton; },
          [] (P p) -> C { return p.getHeader().sparkButton; },
          { 668, 30, 68, 32 },
          always },
        { "prev idea",
          [] (L l) { return l.header.prevIdeaButton; },
          [] (P p) -> C { return p.getHeader().prevIdeaButton; },
          { 741, 30, 30, 32 },
          always },
        { "next idea",
          [] (L l) { return l.header.nextIdeaButton; },
          [] (P p) -> C { return p.getHeader().nextIdeaButton; },
          { 774, 30, 30, 32 },
          always },
        { "about", [] (L l) { return l.about; }, [] (P p) -> C { return p.getAbout(); }, { 0, 0, 1260, 820 }, never },

        { "BANOR page",
          [] (L l) { return l.lanes.bounds; },
          [] (P p) -> C { return p.getLanesTab(); },
          { 26, 467, 1208, 311 },
          banor,
          true },
        { "SLUMPA BANOR",
          [] (L l) { return l.lanes.randomizeLanesButton; },
          [] (P p) -> C { return p.getLanesTab().randomizeLanesButton; },
          { 1104, 467, 130, 22 },
          banor },

        { "STÖK page",
          [] (L l) { return l.mess.bounds; },
          [] (P p) -> C { return p.getMessTab(); },
          { 26, 498, 1208, 280 },
          stok,
          true },
        { "KROSS",
          [] (L l) { return l.mess.krossKnob; },
          [] (P p) -> C { return p.getMessTab().krossKnob; },
          { 26, 508, 92, 110 },
          stok },
        { "SKEV",
          [] (L l) { return l.mess.skevKnob; },
          [] (P p) -> C { return p.getMessTab().skevKnob; },
          { 118, 508, 92, 110 },
          stok },
        { "EKO TID",
          [] (L l) { return l.mess.ekoTidBox; },
          [] (P p) -> C { return p.getMessTab().ekoTidBox; },
          { 250, 538, 120, 26 },
          stok },
        { "ÅTERKOPPLING",
          [] (L l) { return l.mess.ekoFbKnob; },
          [] (P p) -> C { return p.getMessTab().ekoFbKnob; },
          { 370, 508, 92, 110 },
          stok },
        { "TON",
          [] (L l) { return l.mess.ekoTonKnob; },
          [] (P p) -> C { return p.getMessTab().ekoTonKnob; },
          { 462, 508, 92, 110 },
          stok },
        { "NIVÅ",
          [] (L l) { return l.mess.ekoNivKnob; },
          [] (P p) -> C { return p.getMessTab().ekoNivKnob; },
          { 554, 508, 92, 110 },
          stok },

        { "DIRIGENT page",
          [] (L l) { return l.conductor.bounds; },
          [] (P p) -> C { return p.getConductorTab(); },
          { 26, 498, 1208, 280 },
          dirigent,
          true },
        { "SEED",
          [] (L l) { return l.conductor.seedKnob; },
          [] (P p) -> C { return p.getConductorTab().seedKnob; },
          { 30, 498, 72, 110 },
          dirigent },
        { "KAOS",
          [] (L l) { return l.conductor.kaosKnob; },
          [] (P p) -> C { return p.getConductorTab().kaosKnob; },
          { 110, 498, 72, 110 },
          dirigent },
        { "ENERGI",
          [] (L l) { return l.conductor.energiKnob; },
          [] (P p) -> C { return p.getConductorTab().energiKnob; },
          { 190, 498, 72, 110 },
          dirigent },
        { "SVÄNG",
          [] (L l) { return l.conductor.svangKnob; },
          [] (P p) -> C { return p.getConductorTab().svangKnob; },
          { 270, 498, 72, 110 },
          dirigent },
        { "PUMP",
          [] (L l) { return l.conductor.pumpKnob; },
          [] (P p) -> C { return p.getConductorTab().pumpKnob; },
          { 350, 498, 72, 110 },
          dirigent },
        { "VOLYM",
          [] (L l) { return l.conductor.volymKnob; },
          [] (P p) -> C { return p.getConductorTab().volymKnob; },
          { 430, 498, 72, 110 },
          dirigent },
        { "seed dice",
          [] (L l) { return l.conductor.seedDice; },
          [] (P p) -> C { return p.getConductorTab().seedDice; },
          { 84, 498, 20, 20 },
          dirigent },
        { "AUTO",
          [] (L l) { return l.conductor.energiAutoButton; },
          [] (P p) -> C { return p.getConductorTab().energiAutoButton; },
          { 198, 612, 56, 22 },
          dirigent },
    };
    // Never shown in a host: there only their visibility is checked.
    rows.push_back ({ "TEMPO", [] (L l) { return l.conductor.tempoKnob; },
                      [] (P p) -> C { return p.getConductorTab().tempoKnob; },
                      standalone ? R { 510, 498, 72, 110 } : R {}, standalone ? dirigent : never });
    // Like TEMPO, a host gets an empty rectangle and `never`. The absolute check is skipped there,
    // but the control must stay hidden on all three tabs.
    rows.push_back ({ "SPELA", [] (L l) { return l.conductor.spelaButton; },
                      [] (P p) -> C { return p.getConductorTab().spelaButton; },
                      standalone ? R { 514, 612, 64, 22 } : R {}, standalone ? dirigent : never });

    // The order of these names must match `getTabButton(k)` and tab index k.
    const char* const tabNames[] { "tab DIRIGENT", "tab BANOR", "tab STÖK" };
    // k = 2 gives x = 26 + 204 = 230. The buttons sit at 26, 128 and 230, each 96 wide with a
    // 6-pixel gap.
    for (int k = 0; k < 3; ++k)
        rows.push_back ({ tabNames[k],
                          [k] (L l) { return l.tabButtons[(size_t) k]; },
                          [k] (P p) -> C { return p.getTabButton (k); },
                          { 26 + 102 * k, 467, 96, 22 },
                          always });

    // The columns right of the knob strip move 80 right in the stand-alone program.
    const int shift = standalone ? 80 : 0;
    // Stand-alone gives boxX 666, toggleX 868 and actionX 1024 with width 210. A host gives
    // actionX 944 with width 290. In both cases the action column ends at 1234, the right edge of
    // the pages.
    const int boxX = 586 + shift, toggleX = 788 + shift, actionX = 944 + shift, actionW = standalone ? 210 : 290;
    using Box = std::function<juce::ComboBox&(ConductorTab&)>;
    // Entry r must be the control the layout places at `conductor.boxes[r]`.
    const std::pair<const char*, Box> boxes[] {
        { "STIL", [] (ConductorTab& c) -> juce::ComboBox& { return c.stilBox; } },
        { "KIT", [] (ConductorTab& c) -> juce::ComboBox& { return c.kitBox; } },
        { "FRAS", [] (ConductorTab& c) -> juce::ComboBox& { return c.frasBox; } },
        { "LÄNGD", [] (ConductorTab& c) -> juce::ComboBox& { return c.langdBox; } },
        { "ROT", [] (ConductorTab& c) -> juce::ComboBox& { return c.rotBox; } },
        { "KANALER", [] (ConductorTab& c) -> juce::ComboBox& { return c.kanalerBox; } },
    };
    // Rows start at y 500 and step 32. KIT (r == 1) is 158 wide instead of 186, which leaves room
    // for the kit dice at boxX + 163, still inside the 186 column.
    for (int r = 0; r < 6; ++r)
        rows.push_back ({ boxes[r].first,
                          [r] (L l) { return l.conductor.boxes[(size_t) r]; },
                          [box = boxes[r].second] (P p) -> C { return box (p.getConductorTab()); },
                          { boxX, 500 + 32 * r, r == 1 ? 158 : 186, 24 },
                          dirigent });
    // y 533 puts the dice inside the KIT row, which runs from 532 to 556.
    rows.push_back ({ "kit dice",
                      [] (L l) { return l.conductor.kitDice; },
                      [] (P p) -> C { return p.getConductorTab().kitDice; },
                      { boxX + 163, 533, 22, 22 },
                      dirigent });
    using Button = std::function<juce::TextButton&(ConductorTab&)>;
    using Place = std::function<R (const PanelLayout::ConductorRects&)>;
    // Each entry holds a label, the accessor for the live button and the accessor for its
    // rectangle in the layout.
    const std::tuple<const char*, Button, Place> toggles[] {
        { "EVIGHET", [] (ConductorTab& c) -> juce::TextButton& { return c.evighetButton; },
          [] (const auto& c) { return c.evighetButton; } },
        { "STILVANDRING", [] (ConductorTab& c) -> juce::TextButton& { return c.stilVandringButton; },
          [] (const auto& c) { return c.stilVandringButton; } },
        { "TONVANDRING", [] (ConductorTab& c) -> juce::TextButton& { return c.tonVandringButton; },
          [] (const auto& c) { return c.tonVandringButton; } },
        { "MIDI UT", [] (ConductorTab& c) -> juce::TextButton& { return c.midiUtButton; },
          [] (const auto& c) { return c.midiUtButton; } },
    };
    // Action r shares a row with toggle r, in the column to its right.
    const std::tuple<const char*, Button, Place> actions[] {
        { "LÄR MIDI", [] (ConductorTab& c) -> juce::TextButton& { return c.learnMidiButton; },
          [] (const auto& c) { return c.learnMidiButton; } },
        { "GILLA", [] (ConductorTab& c) -> juce::TextButton& { return c.pinButton; },
          [] (const auto& c) { return c.pinButton; } },
        { "ÅNGRA", [] (ConductorTab& c) -> juce::TextButton& { return c.unpinButton; },
          [] (const auto& c) { return c.unpinButton; } },
        { "EXPORT", [] (ConductorTab& c) -> juce::TextButton& { return c.exportButton; },
          [] (const auto& c) { return c.exportButton; } },
    };
    // For each of the four rows, two entries are added: the toggle and then the action.
    for (int r = 0; r < 4; ++r)
    {
        // Each tuple pairs a column's entry with that column's x and width.
        for (const auto& [column, x, w] :
             { std::tuple { &toggles[r], toggleX, 140 }, std::tuple { &actions[r], actionX, actionW } })
        {
            // The lambdas below use init-captures because structured bindings cannot be captured
            // by name before C++20.
            const auto& [name, button, place] = *column;
            rows.push_back ({ name,
                              [place = place] (L l) { return place (l.conductor); },
                              [button = button] (P p) -> C { return button (p.getConductorTab()); },
                              { x, 500 + 32 * r, w, 24 },
                              dirigent });
        }
    }

    // Six track rows 46 apart. Row 5 starts at y 162 + 230 = 392.
    for (int t = 0; t < 6; ++t)
    {
        // A `size_t` copy, used to index the layout's track array.
        const auto i = (size_t) t;
        // y is the top of the row. Every control in the row is placed relative to it.
        const int y = 162 + 46 * t;
        // Prefix that makes each failure message name the track.
        const auto track = "track " + juce::String (t) + " ";
        // Shared by all the track's entries, so every control is fetched through the same row.
        const auto row = [t] (P p) -> TrackRow& { return p.getTrackRow (t); };
        // The row is a part that holds the controls below. The parts test requires each of them to
        // lie inside these 47-pixel bounds.
        rows.push_back ({ track + "row",
                          [i] (L l) { return l.tracks[i].bounds; },
                          [row] (P p) -> C { return row (p); },
                          { 24, y, 1212, 47 },
                          always,
                          true });
        // LÅS starts at x 88, the right edge of the painted name strip (24 + 64).
        rows.push_back ({ track + "LÅS",
                          [i] (L l) { return l.tracks[i].lockButton; },
                          [row] (P p) -> C { return row (p).lockButton; },
                          { 88, y + 12, 44, 22 },
                          always });
        // EKO and NIV start at y + 1 and are 46 tall, so they end exactly at the row's bottom.
        rows.push_back ({ track + "EKO",
                          [i] (L l) { return l.tracks[i].echoKnob; },
                          [row] (P p) -> C { return row (p).echoKnob; },
                          { 656, y + 1, 52, 46 },
                          always });
        rows.push_back ({ track + "NIV",
                          [i] (L l) { return l.tracks[i].levelKnob; },
                          [row] (P p) -> C { return row (p).levelKnob; },
                          { 710, y + 1, 52, 46 },
                          always });
        // x 770 leaves the pattern strip (140 to 648) and the knobs clear.
        rows.push_back ({ track + "sound",
                          [i] (L l) { return l.tracks[i].soundButton; },
                          [row] (P p) -> C { return row (p).soundButton; },
                          { 770, y + 10, 148, 26 },
                          always });
        rows.push_back ({ track + "dice",
                          [i] (L l) { return l.tracks[i].trackDice; },
                          [row] (P p) -> C { return row (p).trackDice; },
                          { 923, y + 12, 22, 22 },
                          always });
        rows.push_back ({ track + "FX",
                          [i] (L l) { return l.tracks[i].fxButton; },
                          [row] (P p) -> C { return row (p).fxButton; },
                          { 950, y + 10, 62, 26 },
                          always });
        rows.push_back ({ track + "VISA",
                          [i] (L l) { return l.tracks[i].showButton; },
                          [row] (P p) -> C { return row (p).showButton; },
                          { 1016, y + 10, 48, 26 },
                          always });
        // m = 3 gives x 1196 and a right edge of 1234, inside the row, which ends at 1236.
        for (size_t m = 0; m < 4; ++m)
            rows.push_back ({ track + "M" + juce::String (m + 1),
                              [i, m] (L l) { return l.tracks[i].macroButtons[m]; },
                              [row, m] (P p) -> C { return row (p).macroButtons[m]; },
                              { 1070 + 42 * (int) m, y + 10, 38, 26 },
                              always });
    }
    // Lanes are 145 wide and 151 apart. Lane 7 spans 1086 to 1231, inside the BANOR page, which
    // ends at 1234.
    for (size_t lane = 0; lane < 8; ++lane)
        rows.push_back ({ "lane " + juce::String (lane),
                          [lane] (L l) { return l.lanes.lanePanels[lane]; },
                          [lane] (P p) -> C { return *p.getLanesTab().lanePanels[lane]; },
                          { 29 + 151 * (int) lane, 498, 145, 280 },
                          banor });
    // The rows come back in a fixed order, but no test relies on that order.
    return rows;
}

// One way the editor can be hosted. The two plug-in variants both use the host layout.
struct Variant
{
    const char* name;
    // Passed to `EditorRig`, which decides whether the panel reports itself as stand-alone.
    juce::AudioProcessor::WrapperType wrapper;
    bool standalone;
};
// LV2 and VST3 share a layout but are run separately through the editor.
const Variant kVariants[] { { "LV2", juce::AudioProcessor::wrapperType_LV2, false },
                            { "VST3", juce::AudioProcessor::wrapperType_VST3, false },
                            { "Standalone", juce::AudioProcessor::wrapperType_Standalone, true } };

// The controls each part of the layout holds, with the part's bounds.
std::vector<std::pair<R, std::vector<R>>> partsOf (const PanelLayout& l)
{
    // Each pair is a part's bounds and the rectangles it must hold. The containment test and the
    // painted-strip test both use this list.
    std::vector<std::pair<R, std::vector<R>>> parts;
    const auto& h = l.header;
    parts.push_back (
        { h.bounds, { h.newIdeaButton, h.similarButton, h.sparkButton, h.prevIdeaButton, h.nextIdeaButton } });
    // The name strip and pattern area are left out. They are painted, not controls.
    for (const auto& t : l.tracks)
    {
        std::vector<R> controls { t.lockButton, t.echoKnob, t.levelKnob, t.soundButton,
                                  t.trackDice,  t.fxButton, t.showButton };
        controls.insert (controls.end(), t.macroButtons.begin(), t.macroButtons.end());
        parts.push_back ({ t.bounds, controls });
    }
    const auto& c = l.conductor;
    // TEMPO and SPELA are listed in both modes. Their layout rectangles must fit the conductor
    // page even where they never show.
    std::vector<R> conductor { c.seedKnob,           c.kaosKnob,          c.energiKnob,   c.svangKnob,
                               c.pumpKnob,           c.volymKnob,         c.tempoKnob,    c.seedDice,
                               c.energiAutoButton,   c.spelaButton,       c.kitDice,      c.evighetButton,
                               c.stilVandringButton, c.tonVandringButton, c.midiUtButton, c.learnMidiButton,
                               c.pinButton,          c.unpinButton,       c.exportButton };
    // The six choice boxes go after the knobs and buttons.
    conductor.insert (conductor.end(), c.boxes.begin(), c.boxes.end());
    parts.push_back ({ c.bounds, conductor });
    // The lane panels and the randomize button must fit the BANOR page.
    std::vector<R> lanes (l.lanes.lanePanels.begin(), l.lanes.lanePanels.end());
    lanes.push_back (l.lanes.randomizeLanesButton);
    parts.push_back ({ l.lanes.bounds, lanes });
    const auto& m = l.mess;
    // The STÖK controls and the STÖK page.
    parts.push_back ({ m.bounds, { m.krossKnob, m.skevKnob, m.ekoTidBox, m.ekoFbKnob, m.ekoTonKnob, m.ekoNivKnob } });
    // Five kinds of part come back: the header, one per track row, the conductor page, the BANOR
    // page and the STÖK page.
    return parts;
}
} // namespace

// Checks only rows with a non-empty documented rectangle, once per variant.
TEST (PanelLayout, GivesTheDocumentedRectangles)
{
    for (const auto& variant : kVariants)
    {
        SCOPED_TRACE (variant.name);
        // Pure layout with no editor, so this test needs no fixture.
        const auto layout = computePanelLayout (variant.standalone);
        for (const auto& e : expectedLayout (variant.standalone))
        {
            if (! e.bounds.isEmpty())
            {
                // The row name in the message tells which rectangle went wrong.
                EXPECT_EQ (e.inLayout (layout), e.bounds) << e.name;
            }
        }
    }
}

// Runs the host layout and the stand-alone layout.
TEST (PanelLayout, PartsHoldTheirControlsAndLeaveThePaintedStripsClear)
{
    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone);
        // Both checks below use the same `partsOf` list.
        const auto layout = computePanelLayout (standalone);
        // A part clips what it holds: a control reaching out of it would lose pixels.
        for (const auto& [part, controls] : partsOf (layout))
            for (const auto& control : controls)
                EXPECT_TRUE (part.contains (control)) << part.toString() << " does not hold " << control.toString();

        // No control covers what the panel paints: the names, the patterns, the status line.
        std::vector<R> painted { layout.statusArea, layout.logoArea };
        // Each track paints its name and its pattern, so both strips must stay free of controls.
        for (const auto& t : layout.tracks)
        {
            painted.push_back (t.nameStrip);
            painted.push_back (t.patternArea);
        }
        // Only the controls are checked against the painted strips. A part itself may cover them.
        for (const auto& [part, controls] : partsOf (layout))
            for (const auto& control : controls)
                for (const auto& strip : painted)
                    EXPECT_FALSE (control.intersects (strip)) << control.toString() << " covers " << strip.toString();
    }
}

// Uses the stand-alone layout only.
TEST (PanelLayout, ZoomScalesEveryRectangleByItsEdges)
{
    // The unzoomed reference that each zoomed layout is compared with.
    auto plain = computePanelLayout (true);
    // 0.75 checks that zooming out rounds the same way as zooming in.
    for (const float scale : { 2.0f, 1.5f, 0.75f })
    {
        SCOPED_TRACE (scale);
        auto zoomed = computePanelLayout (true, scale);
        std::vector<R> expected, got;
        // `forEachRect` must visit both layouts in the same order, otherwise index i would pair
        // different rectangles.
        plain.forEachRect ([&] (R& r) { expected.push_back (r); });
        zoomed.forEachRect ([&] (R& r) { got.push_back (r); });
        // ASSERT stops this scale early so the indexing below cannot run past either vector.
        ASSERT_EQ (got.size(), expected.size());
        // Rounding edges rather than sizes keeps touching rectangles touching. At 1.5, x 1 width 1
        // maps its edges 1→2 and 2→3, giving width 1, whereas scaling the width would give 2.
        const auto edge = [scale] (int v) { return (int) std::lround (v * (double) scale); };
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ (got[i],
                       R::leftTopRightBottom (edge (expected[i].getX()), edge (expected[i].getY()),
                                              edge (expected[i].getRight()), edge (expected[i].getBottom())))
                << "rectangle " << i << " " << expected[i].toString();
        // At 1.5 the panel becomes 1890 × 1230. At 0.75 it becomes 945 × 615.
        EXPECT_EQ (zoomed.bounds, R (0, 0, edge (1260), edge (820)));
        // Neighbours stay neighbours: the track rows still follow one another without a gap.
        for (size_t t = 0; t + 1 < zoomed.tracks.size(); ++t)
            EXPECT_EQ (zoomed.tracks[t].rowArea.getBottom(), zoomed.tracks[t + 1].rowArea.getY()) << t;
    }
}

// Uses the rig's default wrapper.
TEST_F (PanelTest, EditorIsTheFixedSizePanelWithTheLanguageButtonOnTop)
{
    EditorRig rig;
    EXPECT_EQ (rig.editor->getBounds(), R (0, 0, 1260, 820));
    // A fixed panel: the host cannot resize it.
    EXPECT_FALSE (rig.editor->isResizable());
    EXPECT_EQ (rig.panel().getBounds(), R (0, 0, 1260, 820));
    // The language button sits just left of NY IDÉ, which starts at x 476.
    EXPECT_EQ (rig.editor->languageButton.getBounds(), R (430, 22, 38, 14));
    EXPECT_TRUE (rig.editor->languageButton.isVisible());
    // Being the last child makes it the front-most component in JUCE, so the panel cannot cover
    // it.
    EXPECT_EQ (rig.editor->getChildren().getLast(), &rig.editor->languageButton);
    EXPECT_EQ (rig.editor->languageButton.getTooltip(), "Svenska / English");
}

// These are the areas the panel paints itself rather than leaving to controls.
TEST_F (PanelTest, BandsAndAreasAreWhereThePaintingExpectsThem)
{
    EditorRig rig;
    const auto& l = rig.panel().getLayout();
    EXPECT_EQ (l.headerArea, R (14, 14, 1232, 64));
    // The logo shares the header's left edge, top and height.
    EXPECT_EQ (l.logoArea, R (14, 14, 120, 64));
    EXPECT_EQ (l.arcArea, R (14, 86, 1232, 58));
    EXPECT_EQ (l.tracksArea, R (14, 154, 1232, 292));
    EXPECT_EQ (l.tabArea, R (14, 456, 1232, 350));
    EXPECT_EQ (l.laneArea, R (26, 498, 1208, 280));
    // The status line starts at y 778, the bottom of the lane area (498 + 280).
    EXPECT_EQ (l.statusArea, R (26, 778, 1208, 18));
    for (size_t t = 0; t < 6; ++t)
    {
        const int y = 162 + 46 * (int) t;
        // `rowArea` is 46 tall, one pixel less than the 47-pixel track row in the table.
        EXPECT_EQ (l.tracks[t].rowArea, R (24, y, 1212, 46)) << t;
        EXPECT_EQ (l.tracks[t].nameStrip, R (24, y, 64, 46)) << t;
        EXPECT_EQ (l.tracks[t].patternArea, R (140, y, 508, 46)) << t;
    }
}

// Runs once per hosting variant, each with its own editor.
TEST_F (PanelTest, EveryControlSitsInItsRectangleAndShowsOnItsTabs)
{
    for (const auto& variant : kVariants)
    {
        SCOPED_TRACE (variant.name);
        EditorRig rig (variant.wrapper);
        auto& p = rig.panel();
        // Confirms the wrapper really selected the expected layout before the table is used.
        ASSERT_EQ (p.isStandalone(), variant.standalone);
        const auto expected = expectedLayout (variant.standalone);
        // The layout is computed separately so the panel can be compared with it.
        const auto layout = computePanelLayout (variant.standalone);

        // Every component on the panel is in the table: a part, or a control
        // of a part (whose own pieces are its business), or the tooltip window.
        std::set<juce::Component*> controls, parts;
        // Files each entry's component under part or control by its address.
        for (const auto& e : expected)
            (e.part ? parts : controls).insert (&e.onPanel (p));
        // `std::function` lets the lambda call itself. It recurses only into parts, so pieces
        // inside a control are never inspected.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& holder)
        {
            for (auto* child : holder.getChildren())
            {
                // Any other child that is not the tooltip window must be in the table exactly
                // once.
                if (parts.count (child) == 1)
                {
                    walk (*child);
                }
                else if (dynamic_cast<juce::TooltipWindow*> (child) == nullptr)
                {
                    EXPECT_EQ (controls.count (child), 1u) << "a control without a rectangle: " << child->getName();
                }
            }
        };
        // Starts from the panel's own children.
        walk (p);

        // Tab 0 is DIRIGENT.
        EXPECT_EQ (p.getCurrentTab(), 0) << "a new panel starts on DIRIGENT";
        for (int tab = 0; tab < 3; ++tab)
        {
            // Every entry is checked again after each switch, so a control that appears or moves
            // on another tab is caught.
            p.showTab (tab);
            EXPECT_EQ (p.getCurrentTab(), tab);
            for (const auto& e : expected)
            {
                auto& control = e.onPanel (p);
                // Example: `banor` (2) on tab 1 gives 2 & 2, so the control is shown; on tab 0 it
                // gives 2 & 1 = 0, so it is hidden.
                const bool shown = (e.tabs & (1u << tab)) != 0;
                EXPECT_EQ (showsOn (p, control), shown) << e.name << " on tab " << tab;
                // Where the layout puts it, on every tab.
                EXPECT_EQ (boundsOn (p, control), e.inLayout (layout)) << e.name;
                if (! e.bounds.isEmpty())
                {
                    EXPECT_EQ (boundsOn (p, control), e.bounds) << e.name;
                }
            }
            // The current tab's button is coloured `sodiumDk` and the other two `raised`.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ (p.getTabButton (k).findColour (juce::TextButton::buttonColourId),
                           k == tab ? BruxColours::sodiumDk : BruxColours::raised)
                    << "tab button " << k << " with tab " << tab;
        }
    }
}

// Clicks the tab buttons and calls `showTab` directly with out-of-range indexes.
TEST_F (PanelTest, TabButtonsSwitchTabsAndOutOfRangeTabsAreClamped)
{
    EditorRig rig;
    auto& p = rig.panel();
    // Switches to STÖK by clicking its tab button.
    click (p.getTabButton (2));
    EXPECT_EQ (p.getCurrentTab(), 2);
    EXPECT_TRUE (showsOn (p, p.getMessTab().krossKnob));
    click (p.getTabButton (1));
    EXPECT_EQ (p.getCurrentTab(), 1);
    // The last lane panel shows on BANOR, while STÖK's knob is hidden again.
    EXPECT_TRUE (showsOn (p, *p.getLanesTab().lanePanels[7]));
    EXPECT_FALSE (showsOn (p, p.getMessTab().krossKnob));
    // Indexes past the end clamp to the last tab, and negative ones clamp to the first.
    p.showTab (9);
    EXPECT_EQ (p.getCurrentTab(), 2);
    p.showTab (-3);
    EXPECT_EQ (p.getCurrentTab(), 0);
    // The buttons do not toggle on click, so a tab button's look comes only from the current tab.
    EXPECT_FALSE (p.getTabButton (0).getClickingTogglesState());
}

// Lane 3 is one sample lane. These rectangles are inside the 145 × 280 lane panel.
TEST_F (PanelTest, LanePanelColumnsAreLaidOutInside)
{
    EditorRig rig;
    auto& lane = *rig.panel().getLanesTab().lanePanels[3];
    // 6 + 133 = 139 leaves a 6-pixel margin on each side of the 145 width.
    EXPECT_EQ (lane.patternArea, R (6, 4, 133, 66));
    // The two knobs at the bottom split the 133 width as 66 + 67.
    const std::pair<juce::Component*, R> parts[] {
        { &lane.dice, { 119, 4, 20, 20 } },        { &lane.malBox, { 6, 74, 133, 22 } },
        { &lane.sparBox, { 6, 99, 133, 22 } },     { &lane.taktBox, { 6, 124, 133, 22 } },
        { &lane.stegSlider, { 6, 151, 133, 17 } }, { &lane.slagSlider, { 6, 170, 133, 17 } },
        { &lane.rotSlider, { 6, 189, 133, 17 } },  { &lane.djupKnob, { 6, 210, 66, 66 } },
        { &lane.decayKnob, { 72, 210, 67, 66 } },
    };
    for (const auto& [control, bounds] : parts)
    {
        EXPECT_EQ (control->getBounds(), bounds);
        EXPECT_TRUE (control->isVisible());
    }
}

// Drives each kind of control and reads the processor's parameter tree.
TEST_F (PanelTest, ControlsAreBoundToTheirParameters)
{
    EditorRig rig;
    auto& p = rig.panel();
    auto& conductor = p.getConductorTab();
    auto& lane5 = *p.getLanesTab().lanePanels[4];
    auto& tree = rig.proc().getParameters();
    // Reads the raw value the processor sees, not a normalised one.
    const auto value = [&] (const char* id) { return tree.getRawParameterValue (id)->load(); };

    // Through each kind of binding: knob, box, toggle, lock, lane controls.
    conductor.kaosKnob.slider.setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("kaos"), 0.8f);
    // Track row 4 maps to `lvl4`, so track ids use the same zero-based index as the panel.
    p.getTrackRow (4).levelKnob.slider.setValue (1.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("lvl4"), 1.2f);
    conductor.frasBox.setSelectedItemIndex (2, juce::sendNotificationSync);
    // A box stores its item index: index 2 reads as 2.0.
    EXPECT_FLOAT_EQ (value ("fras"), 2.0f);
    click (conductor.evighetButton);
    // The starting state is not fixed, so the parameter must simply agree with the toggle.
    EXPECT_EQ (value ("evighet") > 0.5f, conductor.evighetButton.getToggleState());
    const bool lockedBefore = value ("las3") > 0.5f;
    click (p.getTrackRow (3).lockButton);
    // Compared with the value before the click, so the check works from either starting state.
    EXPECT_NE (value ("las3") > 0.5f, lockedBefore);
    // The reverse direction: a change in the processor must reach the lane's slider.
    rig.proc().setParam ("b5steg", 12.0f);
    EXPECT_EQ ((int) lane5.stegSlider.getValue(), 12);
    // `lanePanels[4]` uses the `b5` ids, so lane ids count from one.
    lane5.malBox.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("b5mal"), 3.0f);
}
