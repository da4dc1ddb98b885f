#pragma once
// The main panel's painting: everything on the panel that is not a child
// control (header, arc display, track rows with their step patterns, the tab
// band's hint line and labels, the status line). It paints from a plain view
// of the panel, so it can be exercised without a panel or an editor: the
// panel fills a PanelView from its members and calls MainPanelPainter::paint.

#include "common/CoreTypes.h"
#include "core/instrument/UiSnapshot.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

class BruxProcessor;

/** The panel as the painter sees it: its areas, its view state and the values
    of the processor it shows. Plain data, copied freely. */
struct PanelView
{
    static constexpr int kNumTracks = brux::kNumTracks;

    /** The combo boxes of the DIRIGENT tab whose labels are painted beside them,
        in the order stil, kit, fras, längd, rot, kanaler. */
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

    struct Control
    {
        juce::Rectangle<int> bounds;
        bool visible = false;
    };

    // ---- the panel's areas (computed by its resized) ---------------------------------
    juce::Rectangle<int> bounds { 0, 0, 1260, 820 };
    juce::Rectangle<int> headerArea, arcArea, tracksArea, tabArea, logoArea, statusArea, laneArea;
    std::array<juce::Rectangle<int>, kNumTracks> rowAreas {};
    std::array<juce::Rectangle<int>, kNumTracks> patternAreas {};
    std::array<Control, numBoxes> boxes {}; // their labels are painted to their left
    Control krossKnob;                      // STÖK tab: the "STÖK" heading starts at its x
    Control ekoTidBox;                      // STÖK tab: "DUB-EKO" and "TID" are placed by it

    // ---- the panel's view state ------------------------------------------------------
    int currentTab = 0; // 0 DIRIGENT, 1 BANOR, 2 STÖK
    bool standalone = false;
    juce::String status;                     // the status line; empty shows the pin count and hint
    std::array<float, kNumTracks> meters {}; // decaying per-track peak levels of the poll

    // ---- what the processor shows ----------------------------------------------------
    brux::UiSnapshot snapshot; // the audio thread's display snapshot
    int currentKit = -1;       // 0..43, anything else shows no kit name
    juce::String learnedName;  // the learned style's name, empty when there is none

    /** The processor's part: its snapshot, current kit, learned style name and
        whether it runs stand-alone. Areas, tab, status and meters are left as
        they are (they belong to the panel). Message thread. */
    void takeFrom (const BruxProcessor& processor);

    /** The panel's fixed layout for a 1260 × 820 panel showing `tab`, as the
        panel's resized and showTab compute it (for painting without a panel). */
    void useFixedLayout (bool standaloneLayout, int tab);

    /** A view with the fixed layout, filled from the processor. */
    static PanelView from (const BruxProcessor& processor, int tab = 0);
};

/** Paints the main panel from a PanelView. Every step skips its work when it
    lies outside the graphics context's clip, so the poll's small repaints
    (header, arc band, pattern strips) cost only what they show. */
struct MainPanelPainter
{
    /** The whole panel, in the order background, header, arc, tracks, tab band, status line. */
    static void paint (juce::Graphics& g, const PanelView& view);

    static void paintHeader (juce::Graphics& g, const PanelView& view);
    static void paintArc (juce::Graphics& g, const PanelView& view, juce::Rectangle<int> area);
    static void paintTracks (juce::Graphics& g, const PanelView& view);
    static void paintTrackRow (juce::Graphics& g, const PanelView& view, int track);
    static void paintPattern (juce::Graphics& g, const PanelView& view, int track);
    static void paintTabBand (juce::Graphics& g, const PanelView& view);
    static void paintStatus (juce::Graphics& g, const PanelView& view);

    /** The colour of a conductor phase (energy bar, transport text, arc sections). */
    static juce::Colour phaseColour (int phase);

    /** The note name of a root key, "C".."B". */
    static const char* noteName (int root);
};
