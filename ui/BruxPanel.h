#pragma once
// The instrument's main panel at a fixed 1260 × 820, made of the parts a user
// sees on it: the header with the idea row, the six track rows and a band of
// three tabs (DIRIGENT, BANOR, STÖK) with the tab bar and the status line.
// The panel lays them out (PanelLayout), paints everything that is not a
// control (MainPanelPainter), wires the click handlers and keeps the status
// line and a 33 ms poll that keeps it in step with the processor.
// Message thread only.

#include "ui/AboutOverlay.h"
#include "ui/ConductorTab.h"
#include "ui/LanesTab.h"
#include "ui/MessTab.h"
#include "ui/PanelHeader.h"
#include "ui/PanelLayout.h"
#include "ui/SlotController.h"
#include "ui/TrackRow.h"
#include "ui/look/BruxLnF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class BruxProcessor;

class BruxPanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int kWidth = PanelLayout::kWidth;
    static constexpr int kHeight = PanelLayout::kHeight;
    static constexpr int kNumTracks = PanelLayout::kNumTracks;
    static constexpr int kNumLanes = PanelLayout::kNumLanes;
    static constexpr int kNumMacros = PanelLayout::kNumMacros;
    static constexpr int kPollMs = 33;

    explicit BruxPanel (BruxProcessor&);
    ~BruxPanel() override;

    // Shows one tab (clamped to 0..2): its page shows, the others hide.
    void showTab (int tab);
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Whether the panel was built for the stand-alone program (its own
    // transport: the SPELA toggle and the TEMPO knob show).
    bool isStandalone() const noexcept { return standalone; }

    // Brings the texts, colours and enabled states of the six slot rows up to
    // date.
    void refreshSlots();

    // The slot rows' menus and what their items do, apart from the panel's
    // buttons (the panel shows the menus and the file dialog it asks for).
    SlotController& slotController() noexcept { return slots; }

    // What the timer does every 33 ms: meters, idea arrows, ÅNGRA, slot rows
    // and the live parts of the painting.
    void poll();

    // The export menu's bar counts and the wording of one of its items.
    static constexpr std::array<int, 6> kExportBars { 64, 128, 256, 512, 1024, 2048 };
    static juce::String exportItemText (int bars, double bpm);
    // Where the export dialog starts: the desktop folder, else home.
    static juce::File exportFolder();
    // The file name the export dialog proposes.
    static juce::String exportFileName (int seed, int bars);
    // Where the learn dialog starts: the home folder, or none.
    static juce::File learnStartFolder();

    // The two file dialogs' results. An empty result (a cancelled dialog)
    // changes nothing; otherwise the status line tells how it went.
    void exportTo (const juce::File& chosen, int bars);
    void learnFrom (const juce::Array<juce::File>& chosen);

    // The dialogs themselves (asynchronous).
    void doExport();
    void doLearnMidi();

    // The status line: the text of the last action, kept until the next one.
    // Setting it repaints only the status line.
    const juce::String& getStatus() const noexcept { return status; }
    void setStatus (const juce::String& text);

    // The tab shown (PanelLayout::Tab) and where everything is.
    int getCurrentTab() const noexcept { return currentTab; }
    const PanelLayout& getLayout() const noexcept { return layout; }

    // The parts, as the editor's tests press and measure them.
    PanelHeader& getHeader() noexcept { return header; }
    TrackRow& getTrackRow (int track) { return *trackRows.at ((size_t) track); }
    juce::TextButton& getTabButton (int tab) { return tabButtons.at ((size_t) tab); }
    ConductorTab& getConductorTab() noexcept { return conductor; }
    LanesTab& getLanesTab() noexcept { return lanes; }
    MessTab& getMessTab() noexcept { return mess; }
    AboutOverlay& getAbout() noexcept { return about; }

private:
    // What the tests read or set of the poll's own state.
    friend struct PanelTestAccess;

    void installActions();

    // Click handlers.
    void rollSeed();
    void rollKit();
    void rollLane (int lane);

    // The slot row's menus and the plug-in file dialog, shown at their
    // buttons; their results go to the slot controller (BruxPanelSlots.cpp).
    void slotMenu (int track);
    void fxMenu (int track);
    void showMacroMenu (const SlotController::MacroMenuTarget& target);
    void choosePluginFile (int track, bool isFx);
    SlotController::View slotView();

    void timerCallback() override;

    static std::array<std::unique_ptr<TrackRow>, kNumTracks> makeTrackRows (juce::AudioProcessorValueTreeState&);

    BruxProcessor& processor;
    const bool standalone;
    BruxLnF lnf;
    juce::TooltipWindow tooltips;
    PanelHeader header;
    ConductorTab conductor;
    std::array<std::unique_ptr<TrackRow>, kNumTracks> trackRows;
    std::array<juce::TextButton, PanelLayout::numTabs> tabButtons;
    LanesTab lanes;
    MessTab mess;
    AboutOverlay about;
    PanelLayout layout;

    int currentTab = PanelLayout::conductorTab;
    juce::String status;
    std::array<float, kNumTracks> meters {}; // decaying per-track peak levels
    int shownKit = -2;                       // the kit the slot rows show
    int lastLearnCount = -1;                 // the host rack's change count seen last
    int ticks = 0;                           // polls so far
    std::unique_ptr<juce::FileChooser> chooser;
    SlotController slots { processor, slotView() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BruxPanel)
};
