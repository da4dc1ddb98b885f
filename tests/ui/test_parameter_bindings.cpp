// The editor's controls and the parameter table: every row of the table is
// bound to exactly one control of the panel, found by what the control does
// (it follows the parameter), not by how it was built; and binding a control
// to an id the processor lacks stops the build instead of leaving a dead control.

#include "test_layout_rig.h"

#include "core/params/ParameterTable.h"
#include "ui/ParameterBindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

using namespace brux::test;

namespace
{
// Every control of the panel that can follow a parameter, with the value it
// shows: a slider's (also a knob's) value, a box's selected item, a button's
// toggle state.
std::map<juce::Component*, double> shownValues (juce::Component& panel)
{
    std::map<juce::Component*, double> values;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            values[slider] = slider->getValue();
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            values[box] = box->getSelectedId();
        else if (auto* button = dynamic_cast<juce::Button*> (&c))
            values[button] = button->getToggleState() ? 1.0 : 0.0;
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (panel);
    return values;
}

// The controls whose shown value follows the parameter when it moves to the
// other end of its range (and back).
std::vector<juce::Component*> controlsFollowing (BruxPanel& panel, juce::RangedAudioParameter& parameter)
{
    const auto before = shownValues (panel);
    const float was = parameter.getValue();
    parameter.setValueNotifyingHost (was < 0.5f ? 1.0f : 0.0f);
    const auto after = shownValues (panel);
    parameter.setValueNotifyingHost (was);

    std::vector<juce::Component*> following;
    for (const auto& [control, value] : after)
        if (before.at (control) != value)
            following.push_back (control);
    return following;
}
} // namespace

// "Bound" means the control follows the parameter and moves it. TEMPO and
// SPELA are bound in a plug-in host too, where they never show: there the
// host's transport runs the song, but a project opened in the stand-alone
// program must find them where it left them.
TEST_F (PanelTest, EveryRowOfTheParameterTableIsBoundToExactlyOneControl)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_Standalone })
    {
        EditorRig rig (wrapper);
        auto& panel = rig.panel();
        const bool standalone = panel.isStandalone();
        SCOPED_TRACE (standalone ? "stand-alone" : "plug-in");
        auto& tree = rig.proc().getParameters();

        std::map<juce::Component*, std::string> boundTo;
        for (const auto& row : brux::param::table())
        {
            SCOPED_TRACE (row.id);
            auto* parameter = tree.getParameter (row.id);
            ASSERT_NE (parameter, nullptr);
            const auto following = controlsFollowing (panel, *parameter);
            ASSERT_EQ (following.size(), 1u) << "controls following the parameter";
            auto* control = following.front();
            EXPECT_TRUE (boundTo.emplace (control, row.id).second) << "also bound to " << boundTo[control];

            // The control moves the parameter too.
            const float was = parameter->getValue();
            if (auto* slider = dynamic_cast<juce::Slider*> (control))
                slider->setValue (slider->getValue() == slider->getMinimum() ? slider->getMaximum()
                                                                             : slider->getMinimum(),
                                  juce::sendNotificationSync);
            else if (auto* box = dynamic_cast<juce::ComboBox*> (control))
                box->setSelectedItemIndex (box->getSelectedItemIndex() == 0 ? box->getNumItems() - 1 : 0,
                                           juce::sendNotificationSync);
            else if (auto* button = dynamic_cast<juce::Button*> (control))
                button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
            EXPECT_NE (parameter->getValue(), was) << "the control does not move its parameter";
            parameter->setValueNotifyingHost (was);

            // Reachable: it shows on one of the tabs, except TEMPO and SPELA
            // in a plug-in host.
            bool shows = false;
            for (int tab = 0; tab < 3; ++tab)
            {
                panel.showTab (tab);
                shows = shows || showsOn (panel, *control);
            }
            panel.showTab (0);
            const bool transport = row.id == brux::param::tempo || row.id == brux::param::spela;
            EXPECT_EQ (shows, standalone || ! transport);
        }
        EXPECT_EQ ((int) boundTo.size(), brux::param::kNumParameters);
    }
}

TEST_F (PanelTest, BindingAnIdTheProcessorLacksStopsTheBuild)
{
    ProcessorRig host;
    auto& tree = host.proc.getParameters();
    ParameterBindings bindings (tree);

    Knob knob;
    juce::ComboBox box;
    juce::TextButton toggle;
    juce::Slider slider;
    EXPECT_THROW (bindings.bind (knob, "b9mal", "X"), std::logic_error); // lanes end at 8
    EXPECT_THROW (bindings.bind (box, "Kit"), std::logic_error);         // ids are case-sensitive
    EXPECT_THROW (bindings.bind (toggle, "las6"), std::logic_error);     // tracks end at 5
    EXPECT_THROW (bindings.bind (slider, ""), std::logic_error);
    EXPECT_EQ (knob.attachment, nullptr);
    EXPECT_EQ (box.getNumItems(), 0) << "nothing filled in before the failure";

    // The same controls bind to ids the table has.
    EXPECT_NO_THROW (bindings.bind (knob, brux::param::kaos, "KAOS"));
    EXPECT_NO_THROW (bindings.bind (box, brux::param::kit));
    EXPECT_NO_THROW (bindings.bind (toggle, brux::param::trackParamId (5, brux::param::las)));
    EXPECT_NO_THROW (bindings.bind (slider, brux::param::laneParamId (8, brux::param::steg)));
    EXPECT_NE (knob.attachment, nullptr);
    EXPECT_EQ (box.getNumItems(), (int) brux::param::table()[brux::param::rKit].choices.size());
}
