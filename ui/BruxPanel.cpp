#include "ui/BruxPanel.h"

#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"
#include "ui/painting/MainPanelPainter.h"

BruxPanel::BruxPanel (BruxProcessor& p)
    : processor (p), standalone (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone), tooltips (this, 600),
      conductor (p.getParameters(), standalone), trackRows (makeTrackRows (p.getParameters())), lanes (p),
      mess (p.getParameters()), about ("BRUX", sprak::trU ("Techno-dirigent · bygger låten medan den spelar"))
{
    setLookAndFeel (&lnf);

    addAndMakeVisible (header);
    addChildComponent (conductor);
    for (auto& row : trackRows)
        addAndMakeVisible (*row);
    const std::array<const char*, PanelLayout::numTabs> tabNames { "DIRIGENT", "BANOR", "STÖK" };
    for (size_t k = 0; k < tabButtons.size(); ++k)
    {
        tabButtons[k].setButtonText (sprak::trU (tabNames[k]));
        tabButtons[k].setClickingTogglesState (false);
        addAndMakeVisible (tabButtons[k]);
    }
    addChildComponent (lanes);
    addChildComponent (mess);
    addChildComponent (about);
    installActions();

    setSize (kWidth, kHeight);
    showTab (PanelLayout::conductorTab);
    refreshSlots();
    // A project whose plug-ins could not all come back says so when it is
    // opened: the slots stay empty (and are saved unchanged) until the user acts.
    slots.showRestoreProblems();
    startTimer (kPollMs);
}

BruxPanel::~BruxPanel()
{
    stopTimer();
    // No child may keep drawing with the look and feel destroyed with us.
    setLookAndFeel (nullptr);
}

std::array<std::unique_ptr<TrackRow>, BruxPanel::kNumTracks>
BruxPanel::makeTrackRows (juce::AudioProcessorValueTreeState& parameters)
{
    std::array<std::unique_ptr<TrackRow>, kNumTracks> rows;
    for (int t = 0; t < kNumTracks; ++t)
        rows[(size_t) t] = std::make_unique<TrackRow> (parameters, t);
    return rows;
}

//==============================================================================
// Tabs and layout

void BruxPanel::showTab (int tab)
{
    currentTab = juce::jlimit (0, PanelLayout::numTabs - 1, tab);
    for (size_t k = 0; k < tabButtons.size(); ++k)
        tabButtons[k].setColour (juce::TextButton::buttonColourId,
                                 (int) k == currentTab ? BruxColours::sodiumDk : BruxColours::raised);
    conductor.setVisible (currentTab == PanelLayout::conductorTab);
    lanes.setVisible (currentTab == PanelLayout::lanesTab);
    mess.setVisible (currentTab == PanelLayout::messTab);
    repaint();
}

void BruxPanel::resized()
{
    // The panel is always its fixed size, so the layout depends only on the
    // kind of program it runs in.
    layout = computePanelLayout (standalone);
    header.place (layout.header);
    for (size_t t = 0; t < trackRows.size(); ++t)
        trackRows[t]->place (layout.tracks[t]);
    for (size_t k = 0; k < tabButtons.size(); ++k)
        tabButtons[k].setBounds (layout.tabButtons[k]);
    conductor.place (layout.conductor);
    lanes.place (layout.lanes);
    mess.place (layout.mess);
    about.setBounds (layout.about);
}

//==============================================================================
// Painting and the logo

void BruxPanel::paint (juce::Graphics& g)
{
    // Everything that is not a control is painted from a plain view of the
    // panel and the processor.
    PanelView view;
    view.takeFrom (processor);
    view.layout = layout;
    view.currentTab = currentTab;
    view.standalone = standalone;
    view.status = status;
    view.meters = meters;
    MainPanelPainter::paint (g, view);
}

void BruxPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! layout.logoArea.contains (e.getPosition()))
        return;
    about.setBounds (getLocalBounds());
    about.setVisible (true);
    about.toFront (false);
}
