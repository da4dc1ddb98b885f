#include "ui/BruxPanel.h"

#include "common/Names.h"
#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "ui/look/BoxSetup.h"
#include "ui/look/BruxColours.h"
#include "ui/look/TrackColours.h"
#include "ui/painting/MainPanelPainter.h"

namespace
{
using sprak::trU;

// Header: the idea row starts right of the logo (120) and the tag line's
// text column (340), with a small margin.
constexpr int kIdeaRowOffset = 120 + 340 + 2;
// DIRIGENT tab: knob cells, and the rows of the columns beside them.
constexpr int kKnobCell = 80;
constexpr int kRowPitch = 32; // 28 high rows with 4 between them
constexpr int kBoxLabelWidth = 64;

void addTooltip (juce::SettableTooltipClient& control, const char* swedish)
{
    control.setTooltip (trU (swedish));
}
} // namespace

BruxPanel::BruxPanel (BruxProcessor& p)
    : processor (p), tooltips (this, 600), seedDice (trU ("Ny låt: slumpa seed")),
      kitDice (trU ("Slumpa ett annat kit")), about ("BRUX", trU ("Techno-dirigent · bygger låten medan den spelar")),
      standalone (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    setLookAndFeel (&lnf);
    buildMainControls();
    buildTrackRows();
    buildTabs();
    addChildComponent (about);
    installActions();

    setSize (kWidth, kHeight);
    showTab (dirigentTab);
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

//==============================================================================
// Construction

void BruxPanel::buildMainControls()
{
    auto& tree = processor.getParameters();

    seedKnob.attach (tree, "seed", "SEED");
    kaosKnob.attach (tree, "kaos", "KAOS");
    energiKnob.attach (tree, "energi", "ENERGI");
    svangKnob.attach (tree, "svang", juce::String::fromUTF8 ("SVÄNG"));
    pumpKnob.attach (tree, "pump", "PUMP");
    volymKnob.attach (tree, "volym", "VOLYM");
    tempoKnob.attach (tree, "tempo", "TEMPO");
    kaosKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::sodium);
    energiKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    pumpKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    for (auto* knob : { &seedKnob, &kaosKnob, &energiKnob, &svangKnob, &pumpKnob, &volymKnob, &tempoKnob })
        addAndMakeVisible (*knob);
    addAndMakeVisible (seedDice);

    const std::array<juce::ComboBox*, 6> boxes { &stilBox, &frasBox, &langdBox, &rotBox, &kanalerBox, &kitBox };
    const std::array<const char*, 6> boxIds { "stil", "fras", "langd", "rot", "kanaler", "kit" };
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        setupBox (*boxes[i], tree, boxIds[i]);
        if (tree.getParameter (boxIds[i]) != nullptr)
            boxAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                tree, boxIds[i], *boxes[i]);
    }
    addAndMakeVisible (kitDice);

    newIdeaButton.setButtonText (trU ("NY IDÉ"));
    similarButton.setButtonText (trU ("LIKNANDE"));
    prevIdeaButton.setButtonText (juce::String::fromUTF8 ("◀"));
    nextIdeaButton.setButtonText (juce::String::fromUTF8 ("▶"));
    sparkButton.setButtonText (trU ("GNISTA"));
    newIdeaButton.setColour (juce::TextButton::buttonColourId, BruxColours::sodiumDk);
    pinButton.setColour (juce::TextButton::buttonColourId, BruxColours::sodiumDk);
    sparkButton.setColour (juce::TextButton::buttonColourId, BruxColours::coldDk.darker (0.3f));

    addTooltip (kitBox, "Ljuden från VOMBAK. AUTO väljer ett kit som passar stilen och byter när stilen vandrar.");
    addTooltip (stilBox,
                "Rytmgrammatiken dirigenten följer. AUTO: seeden väljer, och med STILVANDRING glider den "
                "vidare mellan bågarna.");
    addTooltip (frasBox, "Takter mellan mutationerna.");
    addTooltip (langdBox, "Takter per låtbåge.");
    addTooltip (rotBox, "Grundton. Eller spela en tangent in i BRUX.");
    addTooltip (kanalerBox, "MIDI UT: GM-kanaler eller ett spår per kanal (KICK 1 ... STAB 6).");
    addTooltip (newIdeaButton,
                "En helt ny idé: ny låt, stil, kit och grundton. Den förra sparas, gå tillbaka med pilen.");
    addTooltip (similarButton, "Samma stil och kit, nytt mönster.");
    addTooltip (prevIdeaButton, "Förra idén");
    addTooltip (nextIdeaButton, "Nästa idé");
    addTooltip (sparkButton,
                "En oväntad förändring live: nytt ljud på ett spår, en ny bana, eko, kit, kaos eller "
                "sväng. Låten fortsätter.");
    addTooltip (energiAutoButton, "På: låtens båge styr energin. Av: ENERGI-ratten styr, live.");
    addTooltip (evighetButton, "Nya bågar föds i stället för att låten loopar. Går i evigheter utan att upprepa sig.");
    addTooltip (stilVandringButton, "Med STIL = AUTO glider stilen över i en granne vid nya bågar, ett spår per fras.");
    addTooltip (tonVandringButton, "Grundtonen vandrar en kvart eller kvint vid nya bågar.");
    addTooltip (midiUtButton, "Skickar noterna ut ur BRUX.");
    addTooltip (learnMidiButton, "Välj en eller flera MIDI-loopar. BRUX räknar fram en egen stil ur dem.");
    addTooltip (pinButton, "Fäst det som spelas nu: från nästa takt kretsar allt kring just detta.");
    addTooltip (unpinButton, "Ta bort det senaste fästet.");
    addTooltip (exportButton, "Spara hela låten som MIDI-fil, ett spår per instrument.");
    for (auto* box : boxes)
        addAndMakeVisible (*box);
    for (auto* button : { &newIdeaButton, &similarButton, &prevIdeaButton, &nextIdeaButton, &sparkButton })
        addAndMakeVisible (*button);

    const std::array<juce::TextButton*, 6> toggles { &energiAutoButton, &spelaButton,        &midiUtButton,
                                                     &evighetButton,    &stilVandringButton, &tonVandringButton };
    const std::array<const char*, 6> toggleIds { "energiAuto", "spela",        "midiUt",
                                                 "evighet",    "stilVandring", "tonVandring" };
    const std::array<const char*, 6> toggleTexts {
        "AUTO", "SPELA", "MIDI UT", "EVIGHET", "STILVANDRING", "TONVANDRING"
    };
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        toggles[i]->setButtonText (trU (toggleTexts[i]));
        toggles[i]->setClickingTogglesState (true);
        addAndMakeVisible (*toggles[i]);
        if (tree.getParameter (toggleIds[i]) != nullptr)
            toggleAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                tree, toggleIds[i], *toggles[i]);
    }

    learnMidiButton.setButtonText (trU ("LÄR MIDI..."));
    pinButton.setButtonText (trU ("GILLA"));
    unpinButton.setButtonText (trU ("ÅNGRA"));
    exportButton.setButtonText (trU ("EXPORT MIDI..."));
    for (auto* button : { &learnMidiButton, &pinButton, &unpinButton, &exportButton })
        addAndMakeVisible (*button);

    // The stand-alone program has no host transport: it plays and sets its
    // tempo itself.
    spelaButton.setVisible (standalone);
    tempoKnob.setVisible (standalone);
}

void BruxPanel::buildTrackRows()
{
    auto& tree = processor.getParameters();
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = static_cast<size_t> (t);
        const auto suffix = juce::String (t);

        auto& lock = lockButtons[i];
        lock.setButtonText (trU ("LÅS"));
        lock.setClickingTogglesState (true);
        addTooltip (lock, "Frys spåret: inga mutationer, ingen klangvandring");
        if (auto* parameter = tree.getParameter ("las" + suffix))
            lockAttachments[i] = std::make_unique<juce::ButtonParameterAttachment> (*parameter, lock, nullptr);

        levelKnobs[i].attach (tree, "lvl" + suffix, "NIV");
        levelKnobs[i].slider.setColour (juce::Slider::rotarySliderFillColourId, laneColour (t));
        echoKnobs[i].attach (tree, "eko" + suffix, "EKO");
        echoKnobs[i].slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);

        addTooltip (soundButtons[i], "Välj ljud: från kitet, ett eget ur biblioteket, BRUXs synt eller valfri VST3/AU");
        trackDice[i].setTooltip (trU ("Nytt ljud av samma sort på ") + trU (brux::laneName (t)));
        trackDice[i].colour = laneColour (t);
        showButtons[i].setButtonText (trU ("VISA"));
        addTooltip (showButtons[i], "Öppna pluggens fönster");
        addTooltip (fxButtons[i], "Effektplats: lägg DRAV, KRINBEL, SPOLT eller valfri effekt efter spårets ljud");
        for (int m = 0; m < kNumMacros; ++m)
            macroButtons[i][static_cast<size_t> (m)].setButtonText ("M" + juce::String (m + 1));

        addAndMakeVisible (lock);
        addAndMakeVisible (levelKnobs[i]);
        addAndMakeVisible (echoKnobs[i]);
        addAndMakeVisible (soundButtons[i]);
        addAndMakeVisible (trackDice[i]);
        addAndMakeVisible (showButtons[i]);
        addAndMakeVisible (fxButtons[i]);
        for (auto& macro : macroButtons[i])
            addAndMakeVisible (macro);
    }
}

void BruxPanel::buildTabs()
{
    auto& tree = processor.getParameters();
    const std::array<const char*, 3> tabNames { "DIRIGENT", "BANOR", "STÖK" };
    for (size_t k = 0; k < tabButtons.size(); ++k)
    {
        tabButtons[k].setButtonText (trU (tabNames[k]));
        tabButtons[k].setClickingTogglesState (false);
        addAndMakeVisible (tabButtons[k]);
    }

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto panel = std::make_unique<BanaPanel> (processor, lane);
        panel->onDice = [this, lane] { rollLane (lane); };
        addChildComponent (*panel);
        lanePanels.push_back (std::move (panel));
    }

    randomizeLanesButton.setButtonText (trU ("SLUMPA BANOR"));
    addTooltip (randomizeLanesButton, "Nya banor efter receptet: 3–5 igång, olika mål, spår och takter.");
    addChildComponent (randomizeLanesButton);

    krossKnob.attach (tree, "kross", "KROSS");
    skevKnob.attach (tree, "skev", "SKEV");
    ekoFbKnob.attach (tree, "ekoFb", trU ("ÅTERKOPPLING"));
    ekoTonKnob.attach (tree, "ekoTon", "TON");
    ekoNivKnob.attach (tree, "ekoNiv", trU ("NIVÅ"));
    krossKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::sodium);
    skevKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    for (auto* knob : { &krossKnob, &skevKnob, &ekoFbKnob, &ekoTonKnob, &ekoNivKnob })
        addChildComponent (*knob);
    setupBox (ekoTidBox, tree, "ekoTid");
    if (tree.getParameter ("ekoTid") != nullptr)
        ekoTidAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, "ekoTid",
                                                                                                     ekoTidBox);
    addChildComponent (ekoTidBox);
}

//==============================================================================
// Tabs and layout

void BruxPanel::showTab (int tab)
{
    currentTab = juce::jlimit (0, 2, tab);
    for (size_t k = 0; k < tabButtons.size(); ++k)
        tabButtons[k].setColour (juce::TextButton::buttonColourId,
                                 (int) k == currentTab ? BruxColours::sodiumDk : BruxColours::raised);

    const bool dirigent = currentTab == dirigentTab;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &seedKnob,
                                                                        &kaosKnob,
                                                                        &energiKnob,
                                                                        &svangKnob,
                                                                        &pumpKnob,
                                                                        &volymKnob,
                                                                        &seedDice,
                                                                        &stilBox,
                                                                        &frasBox,
                                                                        &langdBox,
                                                                        &rotBox,
                                                                        &kanalerBox,
                                                                        &kitBox,
                                                                        &kitDice,
                                                                        &energiAutoButton,
                                                                        &midiUtButton,
                                                                        &evighetButton,
                                                                        &stilVandringButton,
                                                                        &tonVandringButton,
                                                                        &learnMidiButton,
                                                                        &pinButton,
                                                                        &unpinButton,
                                                                        &exportButton })
        c->setVisible (dirigent);
    tempoKnob.setVisible (dirigent && standalone);
    spelaButton.setVisible (dirigent && standalone);

    const bool banor = currentTab == banorTab;
    for (auto& panel : lanePanels)
        panel->setVisible (banor);
    randomizeLanesButton.setVisible (banor);

    const bool stok = currentTab == stokTab;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &krossKnob, &skevKnob, &ekoFbKnob, &ekoTonKnob,
                                                                        &ekoNivKnob, &ekoTidBox })
        c->setVisible (stok);

    repaint();
}

void BruxPanel::resized()
{
    auto outer = getLocalBounds().reduced (14);
    headerArea = outer.removeFromTop (64);
    outer.removeFromTop (8);
    arcArea = outer.removeFromTop (58);
    outer.removeFromTop (10);
    tracksArea = outer.removeFromTop (292);
    outer.removeFromTop (10);
    tabArea = outer;
    logoArea = headerArea.withWidth (juce::jmin (120, headerArea.getWidth()));

    layoutHeader();
    layoutTracks();
    layoutTabBand();
    layoutDirigent();
    layoutStok();
    about.setBounds (getLocalBounds());
}

void BruxPanel::layoutHeader()
{
    const auto centred = [this] (int x, int w, int h)
    { return juce::Rectangle<int> (x, headerArea.getCentreY() - h / 2, w, h); };
    newIdeaButton.setBounds (centred (headerArea.getX() + kIdeaRowOffset, 100, 40));
    similarButton.setBounds (centred (newIdeaButton.getRight() + 5, 82, 32));
    sparkButton.setBounds (centred (similarButton.getRight() + 5, 68, 32));
    prevIdeaButton.setBounds (centred (sparkButton.getRight() + 5, 30, 32));
    nextIdeaButton.setBounds (centred (prevIdeaButton.getRight() + 3, 30, 32));
}

void BruxPanel::layoutTracks()
{
    auto rows = tracksArea.withTrimmedLeft (10).withTrimmedRight (10).withTrimmedTop (8);
    for (size_t t = 0; t < (size_t) kNumTracks; ++t)
    {
        rowAreas[t] = rows.removeFromTop (46);
        auto row = rowAreas[t];
        auto cluster = row.removeFromRight (466);

        row.removeFromLeft (64); // the track's name, painted
        lockButtons[t].setBounds (row.removeFromLeft (44).withSizeKeepingCentre (44, 22));
        row.removeFromLeft (8);
        patternAreas[t] = row.removeFromLeft (508);
        row.removeFromLeft (8);
        echoKnobs[t].setBounds (row.removeFromLeft (52).translated (0, 1));
        row.removeFromLeft (2);
        levelKnobs[t].setBounds (row.removeFromLeft (52).translated (0, 1));

        soundButtons[t].setBounds (cluster.removeFromLeft (148).withSizeKeepingCentre (148, 26));
        cluster.removeFromLeft (5);
        trackDice[t].setBounds (cluster.removeFromLeft (22).withSizeKeepingCentre (22, 22));
        cluster.removeFromLeft (5);
        fxButtons[t].setBounds (cluster.removeFromLeft (62).withSizeKeepingCentre (62, 26));
        cluster.removeFromLeft (4);
        showButtons[t].setBounds (cluster.removeFromLeft (48).withSizeKeepingCentre (48, 26));
        cluster.removeFromLeft (6);
        for (auto& macro : macroButtons[t])
        {
            macro.setBounds (cluster.removeFromLeft (38).withSizeKeepingCentre (38, 26));
            cluster.removeFromLeft (4);
        }
    }
}

void BruxPanel::layoutTabBand()
{
    auto band = tabArea.reduced (12, 10);
    auto bar = band.removeFromTop (24);
    for (size_t k = 0; k < tabButtons.size(); ++k)
        tabButtons[k].setBounds (bar.getX() + (int) k * (96 + 6), bar.getY() + 1, 96, 22);
    randomizeLanesButton.setBounds (bar.getRight() - 130, bar.getY() + 1, 130, 22);
    band.removeFromTop (8);
    statusArea = band.removeFromBottom (18);
    laneArea = band;

    const int column = laneArea.getWidth() / kNumLanes;
    for (size_t i = 0; i < lanePanels.size(); ++i)
        lanePanels[i]->setBounds (
            juce::Rectangle<int> (laneArea.getX() + (int) i * column, laneArea.getY(), column, laneArea.getHeight())
                .reduced (3, 0));
}

void BruxPanel::layoutDirigent()
{
    const int top = laneArea.getY();
    const auto cell = [&] (int i)
    { return juce::Rectangle<int> (laneArea.getX() + i * kKnobCell, top, kKnobCell, 110); };
    const std::array<Knob*, 7> strip {
        &seedKnob, &kaosKnob, &energiKnob, &svangKnob, &pumpKnob, &volymKnob, &tempoKnob
    };
    for (size_t i = 0; i < strip.size(); ++i)
        strip[i]->setBounds (cell ((int) i).reduced (4, 0));
    seedDice.setBounds (cell (0).getRight() - 22, top, 20, 20);
    energiAutoButton.setBounds (energiKnob.getX() + 8, energiKnob.getBottom() + 4, 56, 22);
    spelaButton.setBounds (tempoKnob.getX() + 4, tempoKnob.getBottom() + 4, 64, 22);

    const int stripWidth = kKnobCell * (standalone ? 7 : 6);
    const auto row = [top] (int x, int w, int r) { return juce::Rectangle<int> (x, top + r * kRowPitch + 2, w, 24); };

    const int boxX = laneArea.getX() + stripWidth + 16 + kBoxLabelWidth;
    stilBox.setBounds (row (boxX, 186, 0));
    kitBox.setBounds (row (boxX, 158, 1));
    kitDice.setBounds (boxX + 163, kitBox.getY() + 1, 22, 22);
    frasBox.setBounds (row (boxX, 186, 2));
    langdBox.setBounds (row (boxX, 186, 3));
    rotBox.setBounds (row (boxX, 186, 4));
    kanalerBox.setBounds (row (boxX, 186, 5));

    const int toggleX = boxX + 186 + 16;
    evighetButton.setBounds (row (toggleX, 140, 0));
    stilVandringButton.setBounds (row (toggleX, 140, 1));
    tonVandringButton.setBounds (row (toggleX, 140, 2));
    midiUtButton.setBounds (row (toggleX, 140, 3));

    const int actionX = toggleX + 140 + 16;
    const int actionW = laneArea.getRight() - actionX;
    learnMidiButton.setBounds (row (actionX, actionW, 0));
    pinButton.setBounds (row (actionX, actionW, 1));
    unpinButton.setBounds (row (actionX, actionW, 2));
    exportButton.setBounds (row (actionX, actionW, 3));
}

void BruxPanel::layoutStok()
{
    auto row = laneArea.withTrimmedTop (10).withHeight (110);
    krossKnob.setBounds (row.removeFromLeft (92));
    skevKnob.setBounds (row.removeFromLeft (92));
    row.removeFromLeft (40);
    ekoTidBox.setBounds (row.removeFromLeft (120).withTrimmedTop (30).withHeight (26));
    ekoFbKnob.setBounds (row.removeFromLeft (92));
    ekoTonKnob.setBounds (row.removeFromLeft (92));
    ekoNivKnob.setBounds (row.removeFromLeft (92));
}

//==============================================================================
// Painting and the logo

void BruxPanel::paint (juce::Graphics& g)
{
    // Everything that is not a child control is painted from a plain view of
    // the panel and the processor.
    PanelView view;
    view.takeFrom (processor);
    view.bounds = getLocalBounds();
    view.headerArea = headerArea;
    view.arcArea = arcArea;
    view.tracksArea = tracksArea;
    view.tabArea = tabArea;
    view.logoArea = logoArea;
    view.statusArea = statusArea;
    view.laneArea = laneArea;
    view.rowAreas = rowAreas;
    view.patternAreas = patternAreas;
    const std::array<const juce::Component*, PanelView::numBoxes> boxes { &stilBox,  &kitBox, &frasBox,
                                                                          &langdBox, &rotBox, &kanalerBox };
    for (size_t i = 0; i < boxes.size(); ++i)
        view.boxes[i] = { boxes[i]->getBounds(), boxes[i]->isVisible() };
    view.krossKnob = { krossKnob.getBounds(), krossKnob.isVisible() };
    view.ekoTidBox = { ekoTidBox.getBounds(), ekoTidBox.isVisible() };
    view.currentTab = currentTab;
    view.standalone = standalone;
    view.status = status;
    view.meters = meters;
    MainPanelPainter::paint (g, view);
}

void BruxPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! logoArea.contains (e.getPosition()))
        return;
    about.setBounds (getLocalBounds());
    about.setVisible (true);
    about.toFront (false);
}
