/*
 * Tests the text form of a lane. encodePattern writes the length, then for each on step inside the
 * length a ";"-led group of index, velocity, open, probability x 100, micro x 1000 and interval,
 * each rounded. decodePattern reads that form back, and on any malformed input it returns false
 * and leaves its output as it was.
 */
#include "conductor/style/PatternCodec.h"

#include <gtest/gtest.h>

using namespace brux;

TEST (PatternCodec, EncodesOnlyOnStepsWithRoundedFields)
{
    LaneGenome g;
    g.length = 4;
    g.steps[0].on = 1;
    g.steps[0].velocity = 100;
    g.steps[2].on = 1;
    g.steps[2].velocity = 96;
    g.steps[2].open = 1;
    g.steps[5].on = 1; // beyond the length: not written
    EXPECT_EQ (encodePattern (g), "4;0,100,0,100,0,0;2,96,1,100,0,0");

    LaneGenome silent;
    silent.length = 16;
    // A lane with no on step encodes as its length alone.
    EXPECT_EQ (encodePattern (silent), "16");

    LaneGenome h;
    h.length = 3;
    h.steps[1].on = 1;
    h.steps[1].micro = 0.15f;
    h.steps[1].probability = 0.5f;
    h.steps[1].interval = -2;
    EXPECT_EQ (encodePattern (h), "3;1,100,0,50,150,-2");

    // 0.125 x 100 = 12.5 in float: halves go to the even neighbour.
    h.steps[1].probability = 0.125f;
    h.steps[1].micro = 0.0025f; // 2.5 -> 2
    EXPECT_EQ (encodePattern (h), "3;1,100,0,12,2,-2");
}

TEST (PatternCodec, DecodeRoundTripsAndRejectsDamage)
{
    LaneGenome out;
    ASSERT_TRUE (decodePattern ("4;0,100,0,100,0,0;2,96,1,100,0,0", out));
    EXPECT_EQ (out.length, 4);
    EXPECT_TRUE (out.steps[0].on && out.steps[2].on && out.steps[2].open);
    EXPECT_FALSE (out.steps[1].on);
    EXPECT_EQ (encodePattern (out), "4;0,100,0,100,0,0;2,96,1,100,0,0");

    ASSERT_TRUE (decodePattern ("32;31,1,0,50,150,-12", out));
    EXPECT_FLOAT_EQ (out.steps[31].micro, 0.15f);
    EXPECT_FLOAT_EQ (out.steps[31].probability, 0.5f);
    EXPECT_EQ (out.steps[31].interval, -12);

    // Set to 7 before the rejects, so any partial write by a failed decode would show up.
    out.length = 7;
    // The rejects cover an empty string, lengths outside 3..32, a non-number, an empty or trailing
    // group, an index equal to the length, velocity, open, probability and micro out of range, too
    // few or too many fields, a stray space, an empty field and a number too long to parse.
    for (const char* bad :
         { "", "2", "33", "-4", "x", "4;", "4;4,100,0,100,0,0", "4;0,128,0,100,0,0", "4;0,100,2,100,0,0",
           "4;0,100,0,101,0,0", "4;0,100,0,100,0", "4;0,100,0,100,0,0,1", "4;0,100,0,100,0,0;", "4 ;0,100,0,100,0,0",
           "4;0,,0,100,0,0", "99999999999999999999999", "4;0,100,0,100,0,200" })
    {
        EXPECT_FALSE (decodePattern (bad, out)) << bad;
        EXPECT_EQ (out.length, 7) << bad; // untouched
    }
}
