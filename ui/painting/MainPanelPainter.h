#pragma once
// The main panel's painting: everything on the panel that is not a child
// control (header, arc display, track rows with their step patterns, the tab
// band's hint line and labels, the status line). It paints from a plain view
// of the panel, so it can be exercised without a panel or an editor: the
// panel fills a PanelView from its layout and state and calls
// MainPanelPainter::paint.

#include "common/CoreTypes.h"
#include "core/instrument/UiSnapshot.h"
#include "ui/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

class BruxProcessor;

/** The panel as the painter sees it: its layout, its view state and the values
    of the processor it shows. Plain data, copied freely. */
struct PanelView
{
    static constexpr int kNumTracks = brux::kNumTracks;
    static_assert (kNumTracks == PanelLayout::kNumTracks);

    // ---- where everything is (the panel's layout) -------------------------------------
    // The painter paints the bands and strips; on DIRIGENT the box labels go
    // left of the boxes, on STÖK the headings by KROSS and the echo's time box.
    PanelLayout layout;

    // ---- the panel's view state ------------------------------------------------------
    int currentTab = PanelLayout::conductorTab;
    bool standalone = false;
    juce::String status;                     // the status line; empty shows the pin count and hint
    std::array<float, kNumTracks> meters {}; // decaying per-track peak levels of the poll

    // ---- what the processor shows ----------------------------------------------------
    brux::UiSnapshot snapshot; // the audio thread's display snapshot
    int currentKit = -1;       // 0..43, anything else shows no kit name
    juce::String learnedName;  // the learned style's name, empty when there is none

    /** The processor's part: its snapshot, current kit, learned style name and
        whether it runs stand-alone. Layout, tab, status and meters are left as
        they are (they belong to the panel). Message thread. */
    void takeFrom (const BruxProcessor& processor);

    /** A view showing `tab` with the layout the panel would have, filled from
        the processor (for painting without a panel). */
    static PanelView from (const BruxProcessor& processor, int tab = PanelLayout::conductorTab);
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
