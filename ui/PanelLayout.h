#pragma once
// Where everything on the main panel goes: one plain computation from "plug-in
// or stand-alone" and a zoom factor to every rectangle of the panel (its
// bands, the track rows, the tab pages and each control in them). The panel's
// parts take their rectangles from it, the painter paints the bands it gives,
// and the tests check it without a window. All rectangles are in the panel's
// coordinates; a part places its controls relative to its own bounds.

#include <juce_graphics/juce_graphics.h>

#include <array>

struct PanelLayout
{
    using Rect = juce::Rectangle<int>;

    // The panel's size at a zoom of 1.
    static constexpr int kWidth = 1260;
    static constexpr int kHeight = 820;
    static constexpr int kNumTracks = 6;
    static constexpr int kNumLanes = 8;
    static constexpr int kNumMacros = 4;

    // The tabs of the band below the track rows (DIRIGENT, BANOR, STÖK).
    enum Tab
    {
        conductorTab,
        lanesTab,
        messTab,
        numTabs
    };

    // The DIRIGENT tab's combo boxes, in the order of their column; the
    // painter writes their labels beside them.
    enum Box
    {
        stilBox,
        kitBox,
        frasBox,
        langdBox,
        rotBox,
        kanalerBox,
        numBoxes
    };

    // The idea row; the logo and the meters around it are painted.
    struct HeaderRects
    {
        Rect bounds, newIdeaButton, similarButton, sparkButton, prevIdeaButton, nextIdeaButton;
    };

    // One track's row: the painted name strip and pattern strip, and its
    // controls. The knobs sit a pixel low and reach a pixel past the row, so
    // the part's bounds enclose them as well as the row.
    struct TrackRowRects
    {
        Rect bounds, rowArea, nameStrip, patternArea;
        Rect lockButton, echoKnob, levelKnob, soundButton, trackDice, fxButton, showButton;
        std::array<Rect, kNumMacros> macroButtons;
    };

    struct ConductorRects
    {
        Rect bounds;
        Rect seedKnob, kaosKnob, energiKnob, svangKnob, pumpKnob, volymKnob, tempoKnob;
        Rect seedDice, energiAutoButton, spelaButton;
        std::array<Rect, numBoxes> boxes;
        Rect kitDice;
        Rect evighetButton, stilVandringButton, tonVandringButton, midiUtButton;
        Rect learnMidiButton, pinButton, unpinButton, exportButton;
    };

    // The lanes tab reaches up into the tab bar for SLUMPA BANOR.
    struct LanesRects
    {
        Rect bounds, randomizeLanesButton;
        std::array<Rect, kNumLanes> lanePanels;
    };

    struct MessRects
    {
        Rect bounds, krossKnob, skevKnob, ekoTidBox, ekoFbKnob, ekoTonKnob, ekoNivKnob;
    };

    Rect bounds;
    Rect headerArea, logoArea, arcArea, tracksArea, tabArea, laneArea, statusArea;
    HeaderRects header;
    std::array<TrackRowRects, kNumTracks> tracks;
    std::array<Rect, numTabs> tabButtons;
    ConductorRects conductor;
    LanesRects lanes;
    MessRects mess;
    Rect about;

    // Calls f on every rectangle above (what a zoom scales).
    template <class Function>
    void forEachRect (Function&& f);
};

// The panel's layout. Plug-in and stand-alone differ only on the DIRIGENT tab,
// where the stand-alone program's TEMPO knob widens the knob strip. At a
// scale other than 1 every rectangle is the one at 1 with its edges scaled
// and rounded, so neighbours stay neighbours.
PanelLayout computePanelLayout (bool standalone, float scale = 1.0f);

// One lane panel's controls, in its own coordinates: the ring's area at the
// top, then target, track and rate, steps, hits and rotation, depth and decay.
struct LaneColumnLayout
{
    using Rect = juce::Rectangle<int>;
    Rect patternArea, dice, malBox, sparBox, taktBox, stegSlider, slagSlider, rotSlider, djupKnob, decayKnob;
};

LaneColumnLayout computeLaneColumnLayout (juce::Rectangle<int> localBounds);

template <class Function>
void PanelLayout::forEachRect (Function&& f)
{
    for (auto* r : { &bounds, &headerArea, &logoArea, &arcArea, &tracksArea, &tabArea, &laneArea, &statusArea, &about })
        f (*r);
    for (auto* r : { &header.bounds, &header.newIdeaButton, &header.similarButton, &header.sparkButton,
                     &header.prevIdeaButton, &header.nextIdeaButton })
        f (*r);
    for (auto& row : tracks)
    {
        for (auto* r : { &row.bounds, &row.rowArea, &row.nameStrip, &row.patternArea, &row.lockButton, &row.echoKnob,
                         &row.levelKnob, &row.soundButton, &row.trackDice, &row.fxButton, &row.showButton })
            f (*r);
        for (auto& r : row.macroButtons)
            f (r);
    }
    for (auto& r : tabButtons)
        f (r);
    auto& c = conductor;
    for (auto* r : { &c.bounds,       &c.seedKnob,        &c.kaosKnob,      &c.energiKnob,         &c.svangKnob,
                     &c.pumpKnob,     &c.volymKnob,       &c.tempoKnob,     &c.seedDice,           &c.energiAutoButton,
                     &c.spelaButton,  &c.kitDice,         &c.evighetButton, &c.stilVandringButton, &c.tonVandringButton,
                     &c.midiUtButton, &c.learnMidiButton, &c.pinButton,     &c.unpinButton,        &c.exportButton })
        f (*r);
    for (auto& r : c.boxes)
        f (r);
    f (lanes.bounds);
    f (lanes.randomizeLanesButton);
    for (auto& r : lanes.lanePanels)
        f (r);
    for (auto* r : { &mess.bounds, &mess.krossKnob, &mess.skevKnob, &mess.ekoTidBox, &mess.ekoFbKnob, &mess.ekoTonKnob,
                     &mess.ekoNivKnob })
        f (*r);
}
