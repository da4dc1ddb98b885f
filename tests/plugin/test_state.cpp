#include "TestHost.h"

#include <gtest/gtest.h>

namespace
{
float rawValue (BruxProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }
} // namespace

TEST (State, SavedParametersRestoreIntoANewInstance)
{
    juce::MemoryBlock block;
    {
        BruxProcessor a;
        a.setParam ("seed", 777.0f);
        a.setParam ("stil", 12.0f);
        a.setParam ("b8djup", -0.25f);
        a.setParam ("las5", 1.0f);
        a.setParam ("tempo", 141.3f);
        a.getStateInformation (block);
    }
    ASSERT_GT (block.getSize(), 0u);

    BruxProcessor b;
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (rawValue (b, "seed"), 777.0f);
    EXPECT_FLOAT_EQ (rawValue (b, "stil"), 12.0f);
    EXPECT_FLOAT_EQ (rawValue (b, "b8djup"), -0.25f);
    EXPECT_FLOAT_EQ (rawValue (b, "las5"), 1.0f);
    EXPECT_NEAR (rawValue (b, "tempo"), 141.3f, 1e-4f);

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("BRUX"));
    EXPECT_EQ (xml->getNumChildElements(), 107);
}

TEST (State, GarbageLeavesTheCurrentStateAlone)
{
    BruxProcessor p;
    p.setParam ("seed", 55.0f);
    const char junk[] = "definitely not a saved state";
    p.setStateInformation (junk, sizeof (junk));
    p.setStateInformation (nullptr, 0);
    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), wrongRoot);
    p.setStateInformation (wrongRoot.getData(), (int) wrongRoot.getSize());
    EXPECT_FLOAT_EQ (rawValue (p, "seed"), 55.0f);
}
