/*
 * Tests the style module in three groups: parsePattern, which fills a LaneGenome from a string of
 * step letters; styleFor and automaticStyleIndex, which pick a Style by index, seed or learned
 * pointer; and the built-in kStyles table, checked first for structural rules and then against
 * values read by hand. Parser tests start from dirtyGenome, so any step the parser does not reset
 * shows up as a non-default field. Lookup tests compare addresses, so they pin down which table
 * row or learned object is returned, not only equal contents. Tests share no state; each one
 * builds its own genomes.
 */
#include "conductor/style/Style.h"
#include "common/Random.h"
#include "common/CoreTypes.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace brux;

namespace
{
// Asserts the reset state found on rests and on every step past the pattern length: off, closed,
// velocity 100, probability 1, no micro offset, no interval.
void expectDefaultStep (const Step& s)
{
    EXPECT_EQ (s.on, 0);
    EXPECT_EQ (s.open, 0);
    EXPECT_EQ (s.velocity, 100);
    EXPECT_EQ (s.probability, 1.0f);
    EXPECT_EQ (s.micro, 0.0f);
    EXPECT_EQ (s.interval, 0);
}

// Asserts an on step with a letter's velocity, open flag, micro offset and interval; probability
// is 1 for every letter tested, so it is not an argument.
void expectHit (const Step& s, int velocity, int open, float micro, int interval)
{
    EXPECT_EQ (s.on, 1);
    EXPECT_EQ (s.open, open);
    EXPECT_EQ (s.velocity, velocity);
    EXPECT_EQ (s.probability, 1.0f);
    EXPECT_EQ (s.micro, micro);
    EXPECT_EQ (s.interval, interval);
}

// A genome with every field of every step set away from its default, so
// the parser's reset is observable.
LaneGenome dirtyGenome()
{
    LaneGenome g;
    g.length = 29;
    for (auto& s : g.steps)
    {
        s.on = 1;
        s.open = 1;
        // These values match nothing a letter produces (velocities 100/124/96/66, micro 0 or 0.15,
        // intervals -2..12), so a leftover value cannot pass for a parsed one.
        s.velocity = 7;
        s.probability = 0.25f;
        s.micro = 0.9f;
        s.interval = -5;
    }
    return g;
}

// strlen as an int, so comparisons with int lengths do not mix signed and unsigned.
int len (const char* s)
{
    return static_cast<int> (std::strlen (s));
}
} // namespace

// ---------------------------------------------------------------------------
// Parser

TEST (StyleParse, LetterTable)
{
    LaneGenome g = dirtyGenome();
    // Thirteen characters give thirteen steps; 'z' and 'Q' show that unlisted lower- and
    // upper-case letters become plain hits, and '.' becomes a rest.
    parsePattern ("xXOgl357obz.Q", g);
    ASSERT_EQ (g.length, 13);
    expectHit (g.steps[0], 100, 0, 0.0f, 0);  // x
    expectHit (g.steps[1], 124, 0, 0.0f, 0);  // X accent
    expectHit (g.steps[2], 96, 1, 0.0f, 0);   // O open
    expectHit (g.steps[3], 66, 0, 0.0f, 0);   // g ghost
    expectHit (g.steps[4], 100, 0, 0.15f, 0); // l laid back
    expectHit (g.steps[5], 100, 0, 0.0f, 3);  // 3 minor third
    expectHit (g.steps[6], 100, 0, 0.0f, 7);  // 5 fifth
    expectHit (g.steps[7], 100, 0, 0.0f, 10); // 7 minor seventh
    expectHit (g.steps[8], 100, 0, 0.0f, 12); // o octave
    expectHit (g.steps[9], 100, 0, 0.0f, -2); // b whole tone down
    expectHit (g.steps[10], 100, 0, 0.0f, 0); // unlisted letter = x
    expectDefaultStep (g.steps[11]);          // rest
    expectHit (g.steps[12], 100, 0, 0.0f, 0); // unlisted capital = x
    // Steps beyond the pattern are reset as well, overwriting dirtyGenome's values up to
    // kMaxSteps.
    for (int i = 13; i < kMaxSteps; ++i)
        expectDefaultStep (g.steps[i]);
}

TEST (StyleParse, OtherCharactersAreHitsLikeX)
{
    // Letters outside the table, the digits other than 3, 5 and 7, punctuation and even a space
    // each parse as a plain x hit; as one-character patterns they pad to length 3.
    for (const char c : std::string ("aAcdefhiY0124689-+#* "))
    {
        LaneGenome g = dirtyGenome();
        // Two elements, so the single character is NUL-terminated for parsePattern.
        const char pat[2] = { c, '\0' };
        parsePattern (pat, g);
        SCOPED_TRACE (std::string ("letter '") + c + "'");
        ASSERT_EQ (g.length, 3);
        expectHit (g.steps[0], 100, 0, 0.0f, 0);
        expectDefaultStep (g.steps[1]);
        expectDefaultStep (g.steps[2]);
    }
}

TEST (StyleParse, NullAndEmptyGiveThreeSilentSteps)
{
    LaneGenome a = dirtyGenome();
    // A null pattern behaves like an empty one: length 3, every step a rest.
    parsePattern (nullptr, a);
    EXPECT_EQ (a.length, 3);
    for (const auto& s : a.steps)
        expectDefaultStep (s);

    LaneGenome b = dirtyGenome();
    parsePattern ("", b);
    EXPECT_EQ (b.length, 3);
    for (const auto& s : b.steps)
        expectDefaultStep (s);
}

// Patterns under three characters keep their hits in place and are padded with rests to length 3;
// a three-character pattern keeps its length.
TEST (StyleParse, ShortPatternsPadToThree)
{
    LaneGenome g = dirtyGenome();
    parsePattern ("x", g);
    EXPECT_EQ (g.length, 3);
    expectHit (g.steps[0], 100, 0, 0.0f, 0);
    expectDefaultStep (g.steps[1]);
    expectDefaultStep (g.steps[2]);

    g = dirtyGenome();
    parsePattern (".X", g);
    EXPECT_EQ (g.length, 3);
    expectDefaultStep (g.steps[0]);
    expectHit (g.steps[1], 124, 0, 0.0f, 0);
    expectDefaultStep (g.steps[2]);

    g = dirtyGenome();
    parsePattern ("xx.", g);
    EXPECT_EQ (g.length, 3);
    EXPECT_EQ (g.steps[0].on, 1);
    EXPECT_EQ (g.steps[1].on, 1);
    expectDefaultStep (g.steps[2]);

    g = dirtyGenome();
    parsePattern ("...", g);
    EXPECT_EQ (g.length, 3);
    for (const auto& s : g.steps)
        expectDefaultStep (s);
}

TEST (StyleParse, LengthIsCharacterCountAndLaterStepsAreDefault)
{
    // For every n from 3 to 32, with hits only at the two ends, length equals n and every other
    // step is a default rest.
    for (int n = 3; n <= 32; ++n)
    {
        std::string p (static_cast<size_t> (n), '.');
        p[0] = 'x';
        p[static_cast<size_t> (n - 1)] = 'X';
        LaneGenome g = dirtyGenome();
        parsePattern (p.c_str(), g);
        ASSERT_EQ (g.length, n);
        expectHit (g.steps[0], 100, 0, 0.0f, 0);
        expectHit (g.steps[n - 1], 124, 0, 0.0f, 0);
        for (int i = 1; i < n - 1; ++i)
            expectDefaultStep (g.steps[i]);
        for (int i = n; i < kMaxSteps; ++i)
            expectDefaultStep (g.steps[i]);
    }
}

TEST (StyleParse, FiveStepPatternRecursEveryFive)
{
    LaneGenome g;
    parsePattern ("x....", g);
    ASSERT_EQ (g.length, 5);
    // Played as a polymeter: sixteenth s reads step s mod length.
    for (int s = 0; s < 40; ++s)
        EXPECT_EQ (g.steps[s % g.length].on, s % 5 == 0 ? 1 : 0) << "sixteenth " << s;
}

TEST (StyleParse, LongPatternsAreCutTo32)
{
    // 40 characters: 32 rests, then eight hits that must be ignored.
    std::string p = std::string (32, '.') + "XXXXXXXX";
    // The length is checked so the cut at 32 is exercised with eight characters left over.
    ASSERT_EQ (p.size(), 40u);
    LaneGenome g = dirtyGenome();
    parsePattern (p.c_str(), g);
    EXPECT_EQ (g.length, 32);
    for (const auto& s : g.steps)
        expectDefaultStep (s);

    // 33 characters: the 32nd is read, the 33rd is not.
    std::string q = std::string (31, '.') + "gX";
    g = dirtyGenome();
    // Index 31 holds 'g' (velocity 66); the 'X' at index 32 would show up as 124 if it were read.
    parsePattern (q.c_str(), g);
    EXPECT_EQ (g.length, 32);
    expectHit (g.steps[31], 66, 0, 0.0f, 0);
    for (int i = 0; i < 31; ++i)
        expectDefaultStep (g.steps[i]);

    // Very long strings behave the same.
    std::string r (1000, 'O');
    g = dirtyGenome();
    // A thousand 'O's give 32 open hits at velocity 96, and nothing beyond the cap.
    parsePattern (r.c_str(), g);
    EXPECT_EQ (g.length, 32);
    for (const auto& s : g.steps)
        expectHit (s, 96, 1, 0.0f, 0);
}

// ---------------------------------------------------------------------------
// Lookup

TEST (StyleLookup, AutomaticUsesKeyedHash)
{
    // Reference values computed outside this code base from the hash
    // definition: hashOf(seed, 87, 0) AND 15.
    EXPECT_EQ (automaticStyleIndex (0), 10);
    EXPECT_EQ (automaticStyleIndex (1), 12);
    EXPECT_EQ (automaticStyleIndex (42), 11);
    EXPECT_EQ (automaticStyleIndex (126), 6);
    EXPECT_EQ (automaticStyleIndex (9999), 3);

    // Beyond the fixed values, 2000 seeds check that the index equals hashOf (seed, 87, 0) masked
    // to 0..15, and that styleFor with index -1 returns that row's address.
    for (uint32_t seed = 0; seed < 2000; ++seed)
    {
        const int expected = static_cast<int> (hashOf (seed, 87, 0) & 15u);
        ASSERT_EQ (automaticStyleIndex (seed), expected);
        // Index -1 selects the automatic, seed-driven style.
        ASSERT_EQ (&styleFor (-1, seed, nullptr), &kStyles[expected]);
        ASSERT_EQ (&styleFor (-1, seed, &kStyles[3]), &kStyles[expected]); // learned irrelevant
    }
}

TEST (StyleLookup, AutomaticIsStableAndCoversAllStyles)
{
    // Seeds 1..9999 must each give an in-range index, give the same index on a second call, and
    // together reach every one of the kNumStyles rows.
    bool seen[kNumStyles] {};
    for (uint32_t seed = 1; seed <= 9999; ++seed)
    {
        const int a = automaticStyleIndex (seed);
        ASSERT_GE (a, 0);
        ASSERT_LT (a, kNumStyles);
        ASSERT_EQ (a, automaticStyleIndex (seed));
        seen[a] = true;
    }
    for (int i = 0; i < kNumStyles; ++i)
        EXPECT_TRUE (seen[i]) << "style " << i;
}

TEST (StyleLookup, BuiltInIndicesReadTheTable)
{
    // An index in 0..kNumStyles-1 returns kStyles[i], whatever the seed or learned pointer.
    for (int i = 0; i < kNumStyles; ++i)
    {
        EXPECT_EQ (&styleFor (i, 126, nullptr), &kStyles[i]);
        EXPECT_EQ (&styleFor (i, 7, &kStyles[15]), &kStyles[i]);
    }
}

TEST (StyleLookup, LearnedIndex)
{
    // With no learned style, the learned index falls back to kStyles[0].
    EXPECT_EQ (&styleFor (kLearnedStyleIndex, 126, nullptr), &kStyles[0]);

    Style learned {};
    learned.name = "LÄRD";
    EXPECT_EQ (&styleFor (kLearnedStyleIndex, 126, &learned), &learned);
    // Index 16 also returns the learned object, the same as kLearnedStyleIndex.
    EXPECT_EQ (&styleFor (16, 1, &learned), &learned);
}

TEST (StyleLookup, OutOfRangeFallsBackToFirstStyle)
{
    Style learned {};
    // Each of these indices falls outside -1..16 and returns kStyles[0], even when a learned style
    // is supplied.
    for (int idx : { -2, -100, 17, 18, 1000 })
    {
        EXPECT_EQ (&styleFor (idx, 126, nullptr), &kStyles[0]) << idx;
        EXPECT_EQ (&styleFor (idx, 126, &learned), &kStyles[0]) << idx;
    }
}

// ---------------------------------------------------------------------------
// Table: structural checks

TEST (StyleTable, NamesInChoiceListOrder)
{
    // The style choice list is "AUTO (SEED)", these sixteen in this
    // order, then "LÄRD (MIDI)".
    const char* expected[kNumStyles] = {
        "LESS IS MORE", "HYPNOS",          "SPASTIK",     "MINIMAL NATION", "PURPOSE MAKER",  "DUBRAMENT",
        "PERLON SKEV",  "FASFÖRSKJUTNING", "SVENSK LOOP", "INDUSTRI",       "LOSING CONTROL", "NEBULIT",
        "BERGHAIN DUB", "BIRMINGHAM",      "SKIVSPELARE", "ACID MINIMAL",
    };
    // Position i must hold expected[i], which keeps the kStyles order tied to the choice list.
    for (int i = 0; i < kNumStyles; ++i)
    {
        ASSERT_NE (kStyles[i].name, nullptr);
        EXPECT_STREQ (kStyles[i].name, expected[i]) << "style " << i;
    }
    // "FASFÖRSKJUTNING" carries a UTF-8 Ö (two bytes).
    EXPECT_EQ (std::strlen (kStyles[7].name), 16u);
}

TEST (StyleTable, DescriptionsAreSingleNonEmptyLines)
{
    for (int i = 0; i < kNumStyles; ++i)
    {
        // Each description is longer than ten bytes and has no newline; comparing it with every
        // earlier one makes all sixteen pairwise distinct.
        const char* d = kStyles[i].description;
        ASSERT_NE (d, nullptr) << i;
        EXPECT_GT (std::strlen (d), 10u) << i;
        EXPECT_EQ (std::strchr (d, '\n'), nullptr) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_STRNE (d, kStyles[j].description) << i << " vs " << j;
    }
    // The first style's description must mention 126, the bpm that SpotChecksScalars expects for
    // style 0.
    EXPECT_NE (std::strstr (kStyles[0].description, "126"), nullptr);
}

TEST (StyleTable, PatternsUseOnlyTableLetters)
{
    for (int i = 0; i < kNumStyles; ++i)
        for (int t = 0; t < kNumTracks; ++t)
        {
            const char* p = kStyles[i].pat[t];
            const char* s = kStyles[i].slot[t];
            ASSERT_NE (p, nullptr);
            ASSERT_NE (s, nullptr);
            // Every main pattern has 1..32 characters drawn from the letter table.
            EXPECT_GE (len (p), 1) << i << "/" << t;
            EXPECT_LE (len (p), 32) << i << "/" << t;
            // strspn equals strlen only when every character is in the set, so table patterns use
            // only listed letters, even though the parser also accepts any other character.
            EXPECT_EQ (std::strspn (p, ".xXOgl357ob"), std::strlen (p)) << i << "/" << t << " " << p;
            // Slots mark positions with x only; every non-empty slot is 16 long.
            EXPECT_EQ (std::strspn (s, ".x"), std::strlen (s)) << i << "/" << t << " " << s;
            EXPECT_TRUE (len (s) == 0 || len (s) == 16) << i << "/" << t << " " << s;
        }
}

TEST (StyleTable, PatternLengths)
{
    // Read off the style table by counting characters: every main pattern is
    // 16 steps except these.
    struct Odd
    {
        int style, track, length;
    };
    const Odd odd[] = {
        { 0, Perc, 5 },  { 1, Click, 12 }, { 1, Perc, 5 },   { 2, Perc, 7 },   { 3, Perc, 6 },  { 4, Perc, 3 },
        { 6, Perc, 9 },  { 7, Hat, 15 },   { 7, Click, 12 }, { 7, Perc, 7 },   { 8, Perc, 3 },  { 9, Perc, 3 },
        { 10, Perc, 7 }, { 12, Perc, 8 },  { 13, Perc, 6 },  { 14, Perc, 17 }, { 15, Perc, 5 },
    };
    for (int i = 0; i < kNumStyles; ++i)
        for (int t = 0; t < kNumTracks; ++t)
        {
            // Defaults to 16 unless odd lists the (style, track) pair; for example, style 1 on
            // Click expects 12.
            int expected = 16;
            for (const auto& o : odd)
                if (o.style == i && o.track == t)
                    expected = o.length;
            EXPECT_EQ (len (kStyles[i].pat[t]), expected) << "style " << i << " track " << t;

            LaneGenome g;
            // Every table length lies in 3..32, so the parsed length must equal the character
            // count, with no padding or cut.
            parsePattern (kStyles[i].pat[t], g);
            EXPECT_EQ (g.length, expected);
        }
}

TEST (StyleTable, KickIsFourOnTheFloorEverywhere)
{
    for (int i = 0; i < kNumStyles; ++i)
    {
        // Every style shares one kick: an accent on step 0, plain hits on 4, 8 and 12, no slot and
        // weight 0.
        EXPECT_STREQ (kStyles[i].pat[Kick], "X...x...x...x...") << i;
        EXPECT_STREQ (kStyles[i].slot[Kick], "") << i;
        EXPECT_EQ (kStyles[i].weights[Kick], 0.0f) << i;
    }
}

TEST (StyleTable, EmptySlots)
{
    // Besides every KICK slot, exactly these slots are empty.
    for (int i = 0; i < kNumStyles; ++i)
        for (int t = 1; t < kNumTracks; ++t)
        {
            // Only these three (style, track) pairs may have an empty slot: 11/Click, 13/Stab and
            // 15/Stab.
            const bool empty = (i == 11 && t == Click) || (i == 13 && t == Stab) || (i == 15 && t == Stab);
            EXPECT_EQ (len (kStyles[i].slot[t]) == 0, empty) << i << "/" << t;
        }
}

TEST (StyleTable, NumericRanges)
{
    // Sanity bounds that every row of the style table satisfies (not rules of
    // the grammar themselves, except neighbours being valid style indices).
    for (int i = 0; i < kNumStyles; ++i)
    {
        const Style& s = kStyles[i];
        SCOPED_TRACE (i);
        EXPECT_GE (s.bpm, 120);
        EXPECT_LE (s.bpm, 140);
        EXPECT_GE (s.swing, 0.0f);
        EXPECT_LE (s.swing, 0.5f);
        EXPECT_GT (s.micro, 0.0f);
        EXPECT_LE (s.micro, 0.3f);
        for (float v : { s.cut, s.grit, s.dub, s.bright, s.acid })
        {
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
        }
        // Weights and ops must each have at least one positive entry, not only be non-negative.
        float wsum = 0.0f, osum = 0.0f;
        for (int t = 0; t < kNumTracks; ++t)
        {
            EXPECT_GE (s.weights[t], 0.0f);
            wsum += s.weights[t];
        }
        for (float o : s.ops)
        {
            EXPECT_GE (o, 0.0f);
            osum += o;
        }
        EXPECT_GT (wsum, 0.0f);
        EXPECT_GT (osum, 0.0f);
        // Scale entries span -2..12, the same range as the letter intervals.
        for (auto v : s.scale)
        {
            EXPECT_GE (v, -2);
            EXPECT_LE (v, 12);
        }
        for (int n : s.neighbours)
        {
            EXPECT_GE (n, 0);
            EXPECT_LT (n, kNumStyles);
        }
    }
}

TEST (StyleTable, LengthChoicesAreUsableAndPackedFirst)
{
    // "none" never occurs: every resizable track has at least one usable
    // length; usable entries come first and unused entries are below 3.
    for (int i = 0; i < kNumStyles; ++i)
        for (int r = 0; r < 3; ++r)
        {
            const auto& l = kStyles[i].lengths[r];
            // The first entry of each row is always usable; after the first entry below 3, no
            // later entry may be 3 or more. For example, {16, 15, 0, 0} passes, while {16, 0, 15,
            // 0} fails at k = 2.
            EXPECT_GE (l[0], 3) << i << "/" << r;
            bool ended = false;
            for (int k = 0; k < 4; ++k)
            {
                if (l[k] < 3)
                {
                    ended = true;
                    continue;
                }
                EXPECT_FALSE (ended) << i << "/" << r;
                EXPECT_LE (l[k], 32) << i << "/" << r;
            }
        }
}

// ---------------------------------------------------------------------------
// Table: values read by hand from the design tables

TEST (StyleTable, SpotChecksScalars)
{
    const Style& s0 = kStyles[0];
    EXPECT_EQ (s0.bpm, 126);
    EXPECT_FLOAT_EQ (s0.swing, 0.1f);
    EXPECT_FLOAT_EQ (s0.micro, 0.2f);
    EXPECT_FLOAT_EQ (s0.cut, 0.0f);
    EXPECT_FLOAT_EQ (s0.grit, 0.35f);

    const Style& s6 = kStyles[6]; // PERLON SKEV: heaviest shuffle
    EXPECT_EQ (s6.bpm, 124);
    EXPECT_FLOAT_EQ (s6.swing, 0.5f);
    EXPECT_FLOAT_EQ (s6.micro, 0.3f);
    EXPECT_FLOAT_EQ (s6.grit, 0.15f);

    const Style& s9 = kStyles[9]; // INDUSTRI
    EXPECT_EQ (s9.bpm, 138);
    EXPECT_FLOAT_EQ (s9.micro, 0.08f);
    EXPECT_FLOAT_EQ (s9.cut, 0.2f);
    EXPECT_FLOAT_EQ (s9.grit, 0.95f);
    EXPECT_FLOAT_EQ (s9.bright, 0.8f);

    const Style& s11 = kStyles[11]; // NEBULIT
    EXPECT_EQ (s11.bpm, 122);
    EXPECT_FLOAT_EQ (s11.dub, 0.95f);
    EXPECT_FLOAT_EQ (s11.bright, 0.2f);
    EXPECT_FLOAT_EQ (s11.acid, 0.3f);

    const Style& s15 = kStyles[15]; // ACID MINIMAL
    EXPECT_EQ (s15.bpm, 130);
    EXPECT_FLOAT_EQ (s15.swing, 0.15f);
    EXPECT_FLOAT_EQ (s15.acid, 0.9f);
    EXPECT_FLOAT_EQ (s15.cut, 0.1f);

    // The bpm column of the style table, summed.
    int bpmSum = 0;
    for (const auto& s : kStyles)
        bpmSum += s.bpm;
    // The sum of all sixteen bpm values, which catches a changed tempo in any row not spot-checked
    // above.
    EXPECT_EQ (bpmSum, 2068);
}

TEST (StyleTable, SpotChecksPatterns)
{
    EXPECT_STREQ (kStyles[0].pat[Hat], "..x...x...x..xO.");
    EXPECT_STREQ (kStyles[1].pat[Click], "x....x...x..");
    EXPECT_STREQ (kStyles[2].pat[Hat], "xxxlxxxOxxxlxxxO");
    EXPECT_STREQ (kStyles[3].pat[Bas], ".x.o..x..5.x..x.");
    EXPECT_STREQ (kStyles[6].pat[Perc], "x.3x..5.7");
    EXPECT_STREQ (kStyles[6].pat[Bas], ".x.3...x.5...x..");
    EXPECT_STREQ (kStyles[7].pat[Hat], "..x...x...x...x");
    EXPECT_STREQ (kStyles[8].pat[Hat], "x.O.x.O.x.O.x.Ox");
    EXPECT_STREQ (kStyles[11].pat[Stab], "x.......x.......");
    EXPECT_STREQ (kStyles[13].pat[Click], "x.gx.gx.x.gx.gx.");
    EXPECT_STREQ (kStyles[14].pat[Click], "..l...l.l.l...l.");
    EXPECT_STREQ (kStyles[14].pat[Perc], "x..x..x..x..x..x.");
    EXPECT_STREQ (kStyles[15].pat[Bas], ".xo..xox.ox..xo.");

    EXPECT_STREQ (kStyles[0].slot[Hat], "..x.x.x.x.x.xxx.");
    EXPECT_STREQ (kStyles[5].slot[Stab], "..xx..x...xx..x.");
    EXPECT_STREQ (kStyles[6].slot[Click], "x.xx.xx.xx.xx.xx");
    EXPECT_STREQ (kStyles[10].slot[Bas], ".x.x..xx.x.x..xx");
    EXPECT_STREQ (kStyles[12].slot[Hat], "x.xxx.xxx.xxx.xx");
    EXPECT_STREQ (kStyles[13].slot[Bas], "..x...x...x...x.");

    // Parsed: style 15's bass has octave jumps and plain hits.
    LaneGenome g;
    // In ".xo..xox.ox..xo.", index 2 is 'o' (interval 12), index 7 is 'x' (on, interval 0) and
    // index 3 is '.' (off).
    parsePattern (kStyles[15].pat[Bas], g);
    EXPECT_EQ (g.length, 16);
    EXPECT_EQ (g.steps[2].interval, 12);
    EXPECT_EQ (g.steps[7].interval, 0);
    EXPECT_EQ (g.steps[7].on, 1);
    EXPECT_EQ (g.steps[3].on, 0);
}

TEST (StyleTable, SpotChecksListsAndVectors)
{
    // Checks the listed lengths in order, then checks that the remaining entries, up to four in
    // all, are below 3 and so unused.
    auto expectLengths = [] (int style, int row, std::initializer_list<int> want)
    {
        int k = 0;
        for (int v : want)
            EXPECT_EQ (kStyles[style].lengths[row][k++], v) << style << "/" << row;
        for (; k < 4; ++k)
            EXPECT_LT (kStyles[style].lengths[row][k], 3) << style << "/" << row;
    };
    expectLengths (0, 0, { 16, 15 });
    expectLengths (0, 2, { 5, 7, 3, 9 });
    expectLengths (1, 1, { 12, 16, 10 });
    expectLengths (5, 2, { 16 });
    expectLengths (6, 2, { 9, 7, 11, 13 });
    expectLengths (7, 0, { 15, 16, 17 });
    expectLengths (14, 1, { 16, 17, 15 });
    expectLengths (14, 2, { 17, 15, 16 });

    // Six entries each, one per track, matching the weights and ops arrays indexed by k below.
    const float w5[6] = { 0, 0.5f, 0.5f, 2, 1, 2.5f };
    const float w15[6] = { 0, 1, 1, 1.5f, 3.5f, 0 };
    const float o7[6] = { 0.5f, 1, 0.5f, 2.5f, 0.5f, 0.5f };
    const float o11[6] = { 0, 1, 0.5f, 0, 0.5f, 2.5f };
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_FLOAT_EQ (kStyles[5].weights[k], w5[k]);
        EXPECT_FLOAT_EQ (kStyles[15].weights[k], w15[k]);
        EXPECT_FLOAT_EQ (kStyles[7].ops[k], o7[k]);
        EXPECT_FLOAT_EQ (kStyles[11].ops[k], o11[k]);
    }

    // Eight scale entries per style, compared exactly as int8_t.
    const int8_t sc6[8] = { 0, 0, 3, 5, 7, 10, 12, -2 };
    const int8_t sc9[8] = { 0, 0, 0, 0, 12, 0, 1, 0 };
    const int8_t sc15[8] = { 0, 0, 12, 3, 7, 10, -2, 12 };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (kStyles[6].scale[k], sc6[k]);
        EXPECT_EQ (kStyles[9].scale[k], sc9[k]);
        EXPECT_EQ (kStyles[15].scale[k], sc15[k]);
    }

    // Four neighbours per style for all sixteen rows; NumericRanges already requires each one to
    // be a valid index.
    const int nb[kNumStyles][4] = {
        { 1, 5, 10, 3 }, { 0, 15, 2, 14 }, { 1, 4, 9, 8 },  { 0, 4, 8, 6 },   { 3, 8, 9, 2 },  { 12, 1, 6, 11 },
        { 5, 0, 3, 7 },  { 1, 0, 5, 2 },   { 4, 3, 9, 2 },  { 4, 13, 2, 7 },  { 0, 3, 1, 15 }, { 12, 5, 1, 0 },
        { 5, 11, 3, 6 }, { 9, 4, 8, 2 },   { 7, 1, 0, 10 }, { 1, 10, 3, 13 },
    };
    for (int i = 0; i < kNumStyles; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (kStyles[i].neighbours[k], nb[i][k]) << i << "/" << k;
}
