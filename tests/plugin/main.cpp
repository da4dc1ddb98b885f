// Test entry: the processor needs the framework's message manager.
#include "tests/support/HeadlessDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    brux::test::stayOffStrayDisplays();
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
