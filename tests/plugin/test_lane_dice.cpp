/*
 * Checks the lane randomizers on a bare processor. randomizeBana (lane) must, for lanes 0 to 7,
 * return its status text and leave that lane's "b<n>" parameters within the allowed ranges, and
 * return empty text for any other index. randomizeBanor must report and switch on between three
 * and five lanes, with every lane after them set to target 0.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

namespace
{
// Reads a parameter's current raw value; the result is dereferenced, so the id must name an
// existing parameter.
float raw (BruxProcessor& p, const std::string& id) { return p.getParameters().getRawParameterValue (id)->load(); }
} // namespace

TEST (LaneDice, OneLaneGetsValidSettingsAndTheStatusText)
{
    BruxProcessor p;
    for (int round = 0; round < 200; ++round)
    {
        // Cycles lanes 0 to 7, 25 rounds each.
        const int lane = round % 8;
        EXPECT_EQ (p.randomizeBana (lane), "Bana " + juce::String (lane + 1) + " slumpad.");
        // Lanes are numbered from 0 but parameter ids from 1: lane 0 uses "b1…".
        const std::string b = "b" + std::to_string (lane + 1);
        const float target = raw (p, b + "mal"), steps = raw (p, b + "steg"), hits = raw (p, b + "slag");
        EXPECT_NE (target, 0.0f); // never "Av"
        EXPECT_NE (raw (p, b + "takt"), 3.0f); // never "1/4"
        EXPECT_GE (hits, 1.0f);
        // Hits stay between 1 and half the steps: 8 steps allow up to 4 hits, and 1 step still
        // allows 1.
        EXPECT_LE (hits, std::max (steps / 2.0f, 1.0f));
        EXPECT_LT (raw (p, b + "rot"), steps);
        const float depth = std::abs (raw (p, b + "djup"));
        EXPECT_GE (depth, 0.35f - 1e-6f);
        EXPECT_LE (depth, 0.9f + 1e-6f);
        if (raw (p, b + "djup") < 0.0f)
        {
            EXPECT_TRUE (target == 1.0f || target == 2.0f); // only Filter and Ton go negative
        }
        EXPECT_GE (raw (p, b + "decay"), 0.1f - 1e-6f);
        EXPECT_LE (raw (p, b + "decay"), 0.6f + 1e-6f);
    }
    EXPECT_TRUE (p.randomizeBana (8).isEmpty());
    EXPECT_TRUE (p.randomizeBana (-1).isEmpty());
}

TEST (LaneDice, AFreshSetStartsThreeToFiveLanes)
{
    BruxProcessor p;
    for (int round = 0; round < 50; ++round)
    {
        const auto text = p.randomizeBanor();
        // The lane count is read back from the status text and must match the exact sentence.
        const int n = text.fromFirstOccurrenceOf ("Nya banor: ", false, false).getIntValue();
        ASSERT_TRUE (n >= 3 && n <= 5) << text;
        EXPECT_EQ (text, juce::String::fromUTF8 ("Nya banor: ") + juce::String (n) + juce::String::fromUTF8 (" igång."));
        for (int j = 1; j <= 8; ++j)
        {
            const float target = raw (p, "b" + std::to_string (j) + "mal");
            // Lanes 1 to n get a target; every later lane stays off.
            if (j <= n)
                EXPECT_NE (target, 0.0f);
            else
                EXPECT_EQ (target, 0.0f);
        }
    }
}
