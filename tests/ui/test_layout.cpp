// The editor's fixed layout: every control's rectangle and on which tabs it
// shows, in a plug-in host and in the stand-alone program.

#include "test_layout_rig.h"

#include "ui/look/BruxColours.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace brux::test;

namespace
{
using R = juce::Rectangle<int>;

enum Tabs : unsigned
{
    never = 0,
    dirigent = 1,
    banor = 2,
    stok = 4,
    always = 7
};

struct Expected
{
    juce::String name;
    juce::Component* control;
    R bounds;
    unsigned tabs;
};

// The document's rectangles for a 1260 × 820 panel.
std::vector<Expected> expectedLayout (BruxPanel& p, bool standalone)
{
    std::vector<Expected> rows {
        { "NY IDÉ", &p.newIdeaButton, { 476, 26, 100, 40 }, always },
        { "LIKNANDE", &p.similarButton, { 581, 30, 82, 32 }, always },
        { "GNISTA", &p.sparkButton, { 668, 30, 68, 32 }, always },
        { "prev idea", &p.prevIdeaButton, { 741, 30, 30, 32 }, always },
        { "next idea", &p.nextIdeaButton, { 774, 30, 30, 32 }, always },
        { "tab DIRIGENT", &p.tabButtons[0], { 26, 467, 96, 22 }, always },
        { "tab BANOR", &p.tabButtons[1], { 128, 467, 96, 22 }, always },
        { "tab STÖK", &p.tabButtons[2], { 230, 467, 96, 22 }, always },
        { "SLUMPA BANOR", &p.randomizeLanesButton, { 1104, 467, 130, 22 }, banor },
        { "KROSS", &p.krossKnob, { 26, 508, 92, 110 }, stok },
        { "SKEV", &p.skevKnob, { 118, 508, 92, 110 }, stok },
        { "EKO TID", &p.ekoTidBox, { 250, 538, 120, 26 }, stok },
        { "ÅTERKOPPLING", &p.ekoFbKnob, { 370, 508, 92, 110 }, stok },
        { "TON", &p.ekoTonKnob, { 462, 508, 92, 110 }, stok },
        { "NIVÅ", &p.ekoNivKnob, { 554, 508, 92, 110 }, stok },
        { "SEED", &p.seedKnob, { 30, 498, 72, 110 }, dirigent },
        { "KAOS", &p.kaosKnob, { 110, 498, 72, 110 }, dirigent },
        { "ENERGI", &p.energiKnob, { 190, 498, 72, 110 }, dirigent },
        { "SVÄNG", &p.svangKnob, { 270, 498, 72, 110 }, dirigent },
        { "PUMP", &p.pumpKnob, { 350, 498, 72, 110 }, dirigent },
        { "VOLYM", &p.volymKnob, { 430, 498, 72, 110 }, dirigent },
        { "seed dice", &p.seedDice, { 84, 498, 20, 20 }, dirigent },
        { "AUTO", &p.energiAutoButton, { 198, 612, 56, 22 }, dirigent },
        { "about", &p.about, { 0, 0, 1260, 820 }, never },
    };
    if (standalone)
    {
        rows.push_back ({ "TEMPO", &p.tempoKnob, { 510, 498, 72, 110 }, dirigent });
        rows.push_back ({ "SPELA", &p.spelaButton, { 514, 612, 64, 22 }, dirigent });
    }
    else
    {
        // Never shown in a host: only their visibility is checked.
        rows.push_back ({ "TEMPO", &p.tempoKnob, {}, never });
        rows.push_back ({ "SPELA", &p.spelaButton, {}, never });
    }

    // The columns right of the knob strip move 80 right in the stand-alone program.
    const int shift = standalone ? 80 : 0;
    const int boxX = 586 + shift, toggleX = 788 + shift, actionX = 944 + shift, actionW = standalone ? 210 : 290;
    const std::pair<const char*, juce::Component*> boxes[] { { "STIL", &p.stilBox }, { "KIT", &p.kitBox },
                                                             { "FRAS", &p.frasBox }, { "LÄNGD", &p.langdBox },
                                                             { "ROT", &p.rotBox },   { "KANALER", &p.kanalerBox } };
    for (int r = 0; r < 6; ++r)
        rows.push_back ({ boxes[r].first, boxes[r].second, { boxX, 500 + 32 * r, r == 1 ? 158 : 186, 24 }, dirigent });
    rows.push_back ({ "kit dice", &p.kitDice, { boxX + 163, 533, 22, 22 }, dirigent });
    const std::pair<const char*, juce::Component*> toggles[] { { "EVIGHET", &p.evighetButton },
                                                               { "STILVANDRING", &p.stilVandringButton },
                                                               { "TONVANDRING", &p.tonVandringButton },
                                                               { "MIDI UT", &p.midiUtButton } };
    const std::pair<const char*, juce::Component*> actions[] { { "LÄR MIDI", &p.learnMidiButton },
                                                               { "GILLA", &p.pinButton },
                                                               { "ÅNGRA", &p.unpinButton },
                                                               { "EXPORT", &p.exportButton } };
    for (int r = 0; r < 4; ++r)
    {
        rows.push_back ({ toggles[r].first, toggles[r].second, { toggleX, 500 + 32 * r, 140, 24 }, dirigent });
        rows.push_back ({ actions[r].first, actions[r].second, { actionX, 500 + 32 * r, actionW, 24 }, dirigent });
    }

    for (int t = 0; t < 6; ++t)
    {
        const auto i = (size_t) t;
        const int y = 162 + 46 * t;
        const auto track = "track " + juce::String (t) + " ";
        rows.push_back ({ track + "LÅS", &p.lockButtons[i], { 88, y + 12, 44, 22 }, always });
        rows.push_back ({ track + "EKO", &p.echoKnobs[i], { 656, y + 1, 52, 46 }, always });
        rows.push_back ({ track + "NIV", &p.levelKnobs[i], { 710, y + 1, 52, 46 }, always });
        rows.push_back ({ track + "sound", &p.soundButtons[i], { 770, y + 10, 148, 26 }, always });
        rows.push_back ({ track + "dice", &p.trackDice[i], { 923, y + 12, 22, 22 }, always });
        rows.push_back ({ track + "FX", &p.fxButtons[i], { 950, y + 10, 62, 26 }, always });
        rows.push_back ({ track + "VISA", &p.showButtons[i], { 1016, y + 10, 48, 26 }, always });
        for (int m = 0; m < 4; ++m)
            rows.push_back ({ track + "M" + juce::String (m + 1),
                              &p.macroButtons[i][(size_t) m],
                              { 1070 + 42 * m, y + 10, 38, 26 },
                              always });
    }
    for (int lane = 0; lane < 8; ++lane)
        rows.push_back ({ "lane " + juce::String (lane),
                          p.lanePanels[(size_t) lane].get(),
                          { 29 + 151 * lane, 498, 145, 280 },
                          banor });
    return rows;
}

struct Variant
{
    const char* name;
    juce::AudioProcessor::WrapperType wrapper;
    bool standalone;
};
const Variant kVariants[] { { "LV2", juce::AudioProcessor::wrapperType_LV2, false },
                            { "VST3", juce::AudioProcessor::wrapperType_VST3, false },
                            { "Standalone", juce::AudioProcessor::wrapperType_Standalone, true } };
} // namespace

TEST_F (PanelTest, EditorIsTheFixedSizePanelWithTheLanguageButtonOnTop)
{
    EditorRig rig;
    EXPECT_EQ (rig.editor->getBounds(), R (0, 0, 1260, 820));
    EXPECT_FALSE (rig.editor->isResizable());
    EXPECT_EQ (rig.panel().getBounds(), R (0, 0, 1260, 820));
    EXPECT_EQ (rig.editor->languageButton.getBounds(), R (430, 22, 38, 14));
    EXPECT_TRUE (rig.editor->languageButton.isVisible());
    EXPECT_EQ (rig.editor->getChildren().getLast(), &rig.editor->languageButton);
    EXPECT_EQ (rig.editor->languageButton.getTooltip(), "Svenska / English");
}

TEST_F (PanelTest, BandsAndAreasAreWhereThePaintingExpectsThem)
{
    EditorRig rig;
    auto& p = rig.panel();
    EXPECT_EQ (p.headerArea, R (14, 14, 1232, 64));
    EXPECT_EQ (p.logoArea, R (14, 14, 120, 64));
    EXPECT_EQ (p.arcArea, R (14, 86, 1232, 58));
    EXPECT_EQ (p.tracksArea, R (14, 154, 1232, 292));
    EXPECT_EQ (p.tabArea, R (14, 456, 1232, 350));
    EXPECT_EQ (p.laneArea, R (26, 498, 1208, 280));
    EXPECT_EQ (p.statusArea, R (26, 778, 1208, 18));
    for (size_t t = 0; t < 6; ++t)
    {
        const int y = 162 + 46 * (int) t;
        EXPECT_EQ (p.rowAreas[t], R (24, y, 1212, 46)) << t;
        EXPECT_EQ (p.patternAreas[t], R (140, y, 508, 46)) << t;
    }
}

TEST_F (PanelTest, EveryControlSitsInItsRectangleAndShowsOnItsTabs)
{
    for (const auto& variant : kVariants)
    {
        SCOPED_TRACE (variant.name);
        EditorRig rig (variant.wrapper);
        auto& p = rig.panel();
        ASSERT_EQ (p.isStandalone(), variant.standalone);
        const auto expected = expectedLayout (p, variant.standalone);

        // Every child of the panel is in the table (the tooltip window aside).
        std::set<juce::Component*> listed;
        for (const auto& e : expected)
            listed.insert (e.control);
        for (auto* child : p.getChildren())
        {
            if (dynamic_cast<juce::TooltipWindow*> (child) == nullptr)
            {
                EXPECT_EQ (listed.count (child), 1u) << "a control without a rectangle: " << child->getName();
            }
        }

        EXPECT_EQ (p.currentTab, 0) << "a new panel starts on DIRIGENT";
        for (int tab = 0; tab < 3; ++tab)
        {
            p.showTab (tab);
            EXPECT_EQ (p.currentTab, tab);
            for (const auto& e : expected)
            {
                const bool shown = (e.tabs & (1u << tab)) != 0;
                EXPECT_EQ (e.control->isVisible(), shown) << e.name << " on tab " << tab;
                if (shown)
                {
                    EXPECT_EQ (e.control->getBounds(), e.bounds) << e.name;
                }
            }
            for (size_t k = 0; k < 3; ++k)
                EXPECT_EQ (p.tabButtons[k].findColour (juce::TextButton::buttonColourId),
                           (int) k == tab ? BruxColours::sodiumDk : BruxColours::raised)
                    << "tab button " << k << " with tab " << tab;
        }
    }
}

TEST_F (PanelTest, TabButtonsSwitchTabsAndOutOfRangeTabsAreClamped)
{
    EditorRig rig;
    auto& p = rig.panel();
    click (p.tabButtons[2]);
    EXPECT_EQ (p.currentTab, 2);
    EXPECT_TRUE (p.krossKnob.isVisible());
    click (p.tabButtons[1]);
    EXPECT_EQ (p.currentTab, 1);
    EXPECT_TRUE (p.lanePanels[7]->isVisible());
    EXPECT_FALSE (p.krossKnob.isVisible());
    p.showTab (9);
    EXPECT_EQ (p.currentTab, 2);
    p.showTab (-3);
    EXPECT_EQ (p.currentTab, 0);
    EXPECT_FALSE (p.tabButtons[0].getClickingTogglesState());
}

TEST_F (PanelTest, LanePanelColumnsAreLaidOutInside)
{
    EditorRig rig;
    auto& lane = *rig.panel().lanePanels[3];
    EXPECT_EQ (lane.patternArea, R (6, 4, 133, 66));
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

TEST_F (PanelTest, ControlsAreBoundToTheirParameters)
{
    EditorRig rig;
    auto& p = rig.panel();
    auto& tree = rig.proc().getParameters();
    const auto value = [&] (const char* id) { return tree.getRawParameterValue (id)->load(); };

    // Through each kind of binding: knob, box, toggle, lock, lane controls.
    p.kaosKnob.slider.setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("kaos"), 0.8f);
    p.levelKnobs[4].slider.setValue (1.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("lvl4"), 1.2f);
    p.frasBox.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("fras"), 2.0f);
    click (p.evighetButton);
    EXPECT_EQ (value ("evighet") > 0.5f, p.evighetButton.getToggleState());
    const bool lockedBefore = value ("las3") > 0.5f;
    click (p.lockButtons[3]);
    EXPECT_NE (value ("las3") > 0.5f, lockedBefore);
    rig.proc().setParam ("b5steg", 12.0f);
    EXPECT_EQ ((int) p.lanePanels[4]->stegSlider.getValue(), 12);
    p.lanePanels[4]->malBox.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("b5mal"), 3.0f);
}
