// The editor's tests build components, which need the framework's message
// manager and a font system, but no display.
#include "tests/support/HeadlessDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    brux::test::stayOffStrayDisplays();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
