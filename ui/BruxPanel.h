#pragma once
// The instrument's main panel: every control bound to the host parameters,
// laid out at a fixed 1260 × 820 in a header, the six track rows and a band
// of three tabs (DIRIGENT, BANOR, STÖK); the click handlers, the status line
// and a 33 ms poll that keeps the panel in step with the processor.
// Message thread only.

#include "ui/AboutOverlay.h"
#include "ui/BanaPanel.h"
#include "ui/SlotController.h"
#include "ui/look/BruxLnF.h"
#include "ui/look/DiceButton.h"
#include "ui/look/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class BruxProcessor;

class BruxPanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int kWidth = 1260;
    static constexpr int kHeight = 820;
    static constexpr int kNumTracks = 6;
    static constexpr int kNumLanes = 8;
    static constexpr int kNumMacros = 4;
    static constexpr int kPollMs = 33;
    enum Tab
    {
        dirigentTab,
        banorTab,
        stokTab
    };

    explicit BruxPanel (BruxProcessor&);
    ~BruxPanel() override;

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

    // The panel's controls, in the order they are built. Public so the
    // editor's tests can press and measure them.
    BruxProcessor& processor;
    BruxLnF lnf;
    juce::TooltipWindow tooltips;
    Knob seedKnob, kaosKnob, energiKnob, svangKnob, pumpKnob, volymKnob, tempoKnob;
    DiceButton seedDice;
    juce::ComboBox stilBox, frasBox, langdBox, rotBox, kanalerBox, kitBox;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 6> boxAttachments;
    DiceButton kitDice;
    juce::TextButton newIdeaButton, similarButton, prevIdeaButton, nextIdeaButton, sparkButton;
    std::array<DiceButton, kNumTracks> trackDice;
    int shownKit = -2;
    juce::TextButton energiAutoButton, spelaButton, midiUtButton, evighetButton, stilVandringButton, tonVandringButton;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 6> toggleAttachments;
    juce::TextButton learnMidiButton, pinButton, unpinButton, exportButton;
    juce::String status;
    std::array<juce::TextButton, kNumTracks> lockButtons;
    std::array<std::unique_ptr<juce::ButtonParameterAttachment>, kNumTracks> lockAttachments;
    std::array<Knob, kNumTracks> levelKnobs, echoKnobs;
    int currentTab = dirigentTab;
    std::array<juce::TextButton, 3> tabButtons;
    std::vector<std::unique_ptr<BanaPanel>> lanePanels;
    juce::TextButton randomizeLanesButton;
    Knob krossKnob, skevKnob, ekoFbKnob, ekoTonKnob, ekoNivKnob;
    juce::ComboBox ekoTidBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> ekoTidAttachment;
    juce::Rectangle<int> laneArea;
    std::array<juce::TextButton, kNumTracks> soundButtons, showButtons, fxButtons;
    std::array<std::array<juce::TextButton, kNumMacros>, kNumTracks> macroButtons;
    int lastLearnCount = -1;
    int ticks = 0;
    std::unique_ptr<juce::FileChooser> chooser;
    AboutOverlay about;
    juce::Rectangle<int> headerArea, arcArea, tracksArea, tabArea, logoArea, statusArea;
    std::array<juce::Rectangle<int>, kNumTracks> rowAreas, patternAreas;
    std::array<float, kNumTracks> meters {};

private:
    void buildMainControls();
    void buildTrackRows();
    void buildTabs();
    void installActions();

    void layoutHeader();
    void layoutTracks();
    void layoutTabBand();
    void layoutDirigent();
    void layoutStok();

    // Click handlers.
    void rollSeed();
    void rollKit();
    void rollLane (int lane);
    void setStatus (const juce::String& text);

    // The slot row's menus and the plug-in file dialog, shown at their
    // buttons; their results go to the slot controller (BruxPanelSlots.cpp).
    void slotMenu (int track);
    void fxMenu (int track);
    void showMacroMenu (int track, int macro);
    void choosePluginFile (int track, bool isFx);
    SlotController::View slotView();

    void timerCallback() override;

    const bool standalone;
    SlotController slots { processor, slotView() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BruxPanel)
};
