/*
 * Tests the Conductor's arc planning: how each arc is cut into sections, and how the player steps
 * through those arcs bar by bar. Some tests call buildArc directly through build and check the
 * section layout. Other tests run buildFirstArc, then reset, then advance once per bar, and
 * compare the conductor's state with the arc they expect. Every Conductor is made by
 * withArcSettings, so each test changes only the settings it is probing. The later tests check
 * that key and style drift happen only where one arc gives way to the next.
 */
#include "conductor/compose/Conductor.h"
#include "conductor/style/Style.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using namespace brux;

namespace
{

// Gives buildArc's out parameters one place to live. The section array is value-initialised, so a
// slot that buildArc never writes keeps a known value that a test can check.
struct Built
{
    Section s[kMaxSections] {};
    int count = 0;
    int total = 0;
};

// Returns a fresh Built for arc index n, so two calls with the same Conductor and index can be
// compared field by field.
Built build (const Conductor& c, int n)
{
    Built b;
    c.buildArc (n, b.s, b.count, b.total);
    return b;
}

// endless defaults to true, which lets arcs past the first one be built. Every other setting keeps
// its default value.
Conductor withArcSettings (uint32_t seed, int phrase, int arcLength, bool endless = true)
{
    Conductor c;
    c.settings.seed = seed;
    c.settings.phrase = phrase;
    c.settings.arcLength = arcLength;
    c.settings.endless = endless;
    return c;
}

// Contiguous sections from bar 0, each a whole number of phrases, that add
// up to the total; a drop always follows a tension.
void expectWellFormed (const Built& b, int unit)
{
    ASSERT_GE (b.count, 1);
    // The upper bound is the same 63-section budget that the overflow test expects buildArc to
    // stop at.
    ASSERT_LE (b.count, 63);
    int sum = 0;
    for (int i = 0; i < b.count; ++i)
    {
        const Section& s = b.s[i];
        // Each start must equal the running sum, so sections have no gaps and begin at bar 0. For
        // example, sections of 16, 32 and 16 bars start at 0, 16 and 48, for a total of 64.
        EXPECT_EQ (s.startBar, sum) << "section " << i;
        EXPECT_GE (s.bars, unit);
        EXPECT_EQ (s.bars % unit, 0) << "section " << i;
        if (s.phase == static_cast<int> (Phase::Drop))
            EXPECT_EQ (b.s[i - 1].phase, static_cast<int> (Phase::Tension));
        sum += s.bars;
    }
    EXPECT_EQ (b.total, sum);
}

} // namespace

TEST (ArcBuild, FirstArcOpensWithIntroAndClosesWithRelease)
{
    const int phrases[] = { 4, 8, 16, 32 };
    const int lengths[] = { 64, 128, 192, 256, 512 };
    for (int phrase : phrases)
        for (int arcLength : lengths)
        {
            // Gathers the intro lengths seen over all 40 seeds, so every allowed length must
            // actually occur, not just be allowed.
            std::set<int> intros;
            for (uint32_t seed = 1; seed <= 40; ++seed)
            {
                SCOPED_TRACE (testing::Message() << "phrase " << phrase << " arc " << arcLength << " seed " << seed);
                const Built b = build (withArcSettings (seed, phrase, arcLength), 0);
                expectWellFormed (b, phrase);
                EXPECT_EQ (b.s[0].phase, static_cast<int> (Phase::Intro));
                EXPECT_EQ (b.s[0].startBar, 0);
                intros.insert (b.s[0].bars);
                for (int i = 1; i < b.count; ++i)
                    EXPECT_NE (b.s[i].phase, static_cast<int> (Phase::Intro));
                const Section& last = b.s[b.count - 1];
                EXPECT_EQ (last.phase, static_cast<int> (Phase::Release));
                EXPECT_GE (last.bars, 16);
                // Arc 0 is never shorter than the requested length or four phrases. For example,
                // phrase 32 with arc 64 must give at least 128 bars.
                EXPECT_GE (b.total, std::max (arcLength, 4 * phrase));
            }
            // Two or three phrases, but at least 16 bars.
            const std::set<int> expected = phrase * 3 <= 16 ? std::set<int> { 16 }
                : phrase * 2 < 16                           ? std::set<int> { 16, phrase * 3 }
                                                            : std::set<int> { phrase * 2, phrase * 3 };
            // Traced through the expected set: phrase 4 gives {16}, because three phrases are only
            // 12 bars; phrase 8 gives {16, 24}; phrase 16 gives {32, 48}; phrase 32 gives {64,
            // 96}.
            EXPECT_EQ (intros, expected) << "phrase " << phrase << " arc " << arcLength;
        }
}

TEST (ArcBuild, LaterArcsFillTheirLengthExactlyWithoutIntro)
{
    struct Case
    {
        int phrase;
        int arcLength;
        int expectedTotal;
    };
    const Case cases[] = {
        { 8, 128, 128 },  { 8, 64, 64 },   { 4, 512, 512 },
        { 16, 192, 192 }, { 32, 64, 256 }, // never shorter than eight phrases
        { 32, 192, 256 },                  // whole phrases only: 192 / 32 = 6 phrases -> 8
        { 8, 20, 64 },                     // never shorter than 64 bars
    };
    for (const Case& k : cases)
        for (uint32_t seed : { 1u, 126u, 4711u, 9999u })
        {
            const Conductor c = withArcSettings (seed, k.phrase, k.arcLength);
            // laterArcLength is read without building anything. It must still agree with the total
            // of every built arc from index 1 to 30.
            EXPECT_EQ (c.laterArcLength(), k.expectedTotal);
            std::set<int> endings;
            for (int n = 1; n <= 30; ++n)
            {
                SCOPED_TRACE (testing::Message()
                              << "phrase " << k.phrase << " arc " << k.arcLength << " seed " << seed << " n " << n);
                const Built b = build (c, n);
                expectWellFormed (b, k.phrase);
                EXPECT_EQ (b.total, k.expectedTotal);
                for (int i = 0; i < b.count; ++i)
                    EXPECT_NE (b.s[i].phase, static_cast<int> (Phase::Intro));
                const int last = b.s[b.count - 1].phase;
                EXPECT_TRUE (last == static_cast<int> (Phase::Release) || last == static_cast<int> (Phase::Groove));
                endings.insert (last);
            }
            EXPECT_EQ (endings.size(), 2u) << "both endings occur";
        }
}

TEST (ArcBuild, ArcsAreKeyedBySeedAndIndexAndNeverOverflow)
{
    const Conductor c = withArcSettings (126, 8, 128);
    const Built a = build (c, 3);
    // Building the same index twice from the same Conductor must give identical bar counts, so the
    // layout depends only on the settings and the index.
    const Built again = build (c, 3);
    ASSERT_EQ (a.count, again.count);
    for (int i = 0; i < a.count; ++i)
        EXPECT_EQ (a.s[i].bars, again.s[i].bars);

    int differs = 0;
    for (int n = 1; n < 20; ++n)
    {
        const Built x = build (c, n), y = build (c, n + 1);
        bool same = x.count == y.count;
        for (int i = 0; same && i < x.count; ++i)
            same = x.s[i].phase == y.s[i].phase && x.s[i].bars == y.s[i].bars;
        differs += same ? 0 : 1;
    }
    // More than 10 of the 19 neighbouring index pairs must differ in count, phase or bars, which
    // shows that the index feeds the layout.
    EXPECT_GT (differs, 10);

    // Far beyond the offered lengths the section budget runs out: the
    // builder stops at 63 sections and still closes arc 0 with a release.
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        // Phrase 1 with 100000 bars would need far more sections than the buffer holds, which
        // forces the section budget to run out.
        const Conductor big = withArcSettings (seed, 1, 100000);
        for (int n : { 0, 1 })
        {
            Built b;
            b.s[63].bars = -777; // the last slot must stay untouched
            big.buildArc (n, b.s, b.count, b.total);
            EXPECT_EQ (b.count, 63);
            EXPECT_EQ (b.s[63].bars, -777);
            // The unit is 1 because the phrase is one bar. Only arc 0 must still end with a
            // release; arc 1 is just checked for a sound layout.
            expectWellFormed (b, 1);
            if (n == 0)
                EXPECT_EQ (b.s[62].phase, static_cast<int> (Phase::Release));
        }
    }
}

TEST (ArcPlacement, WithoutEndlessTheFirstArcLoopsWithoutItsIntro)
{
    for (uint32_t seed : { 3u, 126u, 2024u })
    {
        Conductor c = withArcSettings (seed, 8, 128, false);
        c.settings.style = 0;
        c.buildFirstArc();
        // reset must follow buildFirstArc. The first advance after reset lands on bar 0, as the
        // bar assertion below requires.
        c.reset();
        const Arc& arc = c.firstArc();
        const int q = arc.totalBars;
        const int loopStart = arc.sections[1].startBar;
        // The loop point is the end of the intro, so replays skip the intro.
        ASSERT_EQ (loopStart, arc.sections[0].bars);
        const int len = q - loopStart;
        for (int64_t b = 0; b < q + 3 * len + 5; ++b)
        {
            c.advance();
            ASSERT_EQ (c.state.bar, b);
            const int64_t position = b - c.state.arcStartBar;
            // For example, with q = 128 and a 16-bar intro, len is 112. Bar 128 maps to position
            // 16, and bar 240 maps back to 16.
            const int64_t expected = b < q ? b : loopStart + (b - q) % len;
            ASSERT_EQ (position, expected) << "bar " << b;
            ASSERT_EQ (c.state.arcIndex, 0);
            ASSERT_EQ (c.state.arcBars, q);
            ASSERT_EQ (c.laterArcIndex(), 0);
            int section = 0;
            // Finds the last section whose start is at or before the position, which is the
            // section that should be playing.
            while (section + 1 < arc.count && arc.sections[section + 1].startBar <= position)
                ++section;
            ASSERT_EQ (c.state.phase, arc.sections[section].phase) << "bar " << b;
            // Without endless there is no arc boundary, so the key offset must never leave 0.
            ASSERT_EQ (c.state.keyOffset, 0);
        }
    }
}

TEST (ArcPlacement, EndlessArcsFollowTheFirstArcBackToBack)
{
    Conductor c = withArcSettings (77, 8, 128, true);
    c.settings.style = 3;
    c.buildFirstArc();
    c.reset();
    const int q = c.firstArc().totalBars;
    // Copied before any advance, so building on the reference gives the arc that should be in
    // play, untouched by c's running state.
    const Conductor reference = c;
    for (int64_t b = 0; b < q + 3 * 128 + 1; ++b)
    {
        c.advance();
        // For example, if q were 144, bar 144 starts arc 1 at bar 144, and bar 272 starts arc 2 at
        // bar 272.
        const int expectedArc = b < q ? 0 : static_cast<int> ((b - q) / 128 + 1);
        ASSERT_EQ (c.state.arcIndex, expectedArc) << "bar " << b;
        ASSERT_EQ (c.state.arcStartBar, b < q ? 0 : q + (expectedArc - 1) * 128);
        ASSERT_EQ (c.state.arcBars, b < q ? q : 128);
        ASSERT_EQ (c.currentArcBars(), c.state.arcBars);
        // Compared by address: the conductor must hand out its own first-arc or later-arc object,
        // not a copy.
        ASSERT_EQ (&c.arcInPlay(), b < q ? &c.firstArc() : &c.laterArc());
        if (b >= q)
        {
            // The arc in play is the freshly built arc of that index.
            ASSERT_EQ (c.laterArcIndex(), expectedArc);
            const Built fresh = build (reference, expectedArc);
            ASSERT_EQ (c.laterArc().count, fresh.count);
            const int64_t position = b - c.state.arcStartBar;
            int section = 0;
            while (section + 1 < fresh.count && fresh.s[section + 1].startBar <= position)
                ++section;
            ASSERT_EQ (c.state.phase, fresh.s[section].phase) << "bar " << b;
        }
    }
}

TEST (ArcDrift, KeyAndStyleDriftOnlyAtArcStartsAndStayInBounds)
{
    // Short arcs (64 bars, phrase 4) so that many arcs pass quickly.
    for (uint32_t seed : { 5u, 126u, 8000u })
    {
        Conductor c = withArcSettings (seed, 4, 64, true);
        c.buildFirstArc();
        c.reset();
        std::set<int> keys;
        int styleChanges = 0, arcs = 0;
        int lastKey = 0, lastStyle = c.state.style, lastArc = 0;
        for (int64_t b = 0; b < c.firstArc().totalBars + 200 * 64; ++b)
        {
            c.advance();
            const BarState& s = c.state;
            ASSERT_GE (s.keyOffset, -5);
            ASSERT_LE (s.keyOffset, 6);
            ASSERT_GE (s.style, 0);
            ASSERT_LT (s.style, kNumStyles);
            ASSERT_LT (s.pendingStyle, kNumStyles);
            const bool newArc = s.arcIndex != lastArc;
            if (s.keyOffset != lastKey)
            {
                ASSERT_TRUE (newArc) << "bar " << b;
                // The difference is reduced to 0..11. For example, going from 3 to -4 gives -7,
                // which becomes 5, so a fifth down counts like a fourth up.
                const int step = ((s.keyOffset - lastKey) % 12 + 12) % 12;
                ASSERT_TRUE (step == 5 || step == 7) << "a fourth or a fifth";
            }
            if (newArc)
            {
                ++arcs;
                // A pending style of 0 or more means a style change is queued; -1 means none is.
                if (s.pendingStyle >= 0)
                {
                    // A drifted style is one of the current style's neighbours.
                    const Style& from = kStyles[s.style];
                    ASSERT_TRUE (std::count (from.neighbours, from.neighbours + 4, s.pendingStyle) > 0);
                    ASSERT_NE (s.pendingStyle, s.style);
                }
            }
            if (s.style != lastStyle)
                ++styleChanges;
            keys.insert (s.keyOffset);
            lastKey = s.keyOffset;
            lastStyle = s.style;
            lastArc = s.arcIndex;
        }
        // Counts changes of arc index, so exactly the 200 later arcs of 64 bars must begin.
        EXPECT_EQ (arcs, 200);
        EXPECT_EQ (keys.size(), 12u) << "the key wanders through every offset";
        EXPECT_GT (styleChanges, 50);
    }
}

TEST (ArcDrift, DriftNeedsItsSwitchesAndAnAutomaticStyle)
{
    struct Case
    {
        int style;
        bool styleDrift;
        bool keyDrift;
        bool expectStyleMoves;
        bool expectKeyMoves;
    };
    const Case cases[] = {
        { -1, false, true, false, true },
        { -1, true, false, true, false },
        { 4, true, true, false, true }, // a chosen style never drifts
        { -1, false, false, false, false },
    };
    for (const Case& k : cases)
    {
        Conductor c = withArcSettings (126, 4, 64, true);
        c.settings.style = k.style;
        c.settings.styleDrift = k.styleDrift;
        c.settings.keyDrift = k.keyDrift;
        c.buildFirstArc();
        c.reset();
        const int firstStyle = c.state.style;
        bool styleMoved = false, keyMoved = false;
        for (int64_t b = 0; b < c.firstArc().totalBars + 40 * 64; ++b)
        {
            c.advance();
            // A queued style counts as movement too, since pendingStyle can be set before the
            // active style changes.
            styleMoved = styleMoved || c.state.style != firstStyle || c.state.pendingStyle >= 0;
            keyMoved = keyMoved || c.state.keyOffset != 0;
        }
        EXPECT_EQ (styleMoved, k.expectStyleMoves) << "style " << k.style;
        EXPECT_EQ (keyMoved, k.expectKeyMoves) << "style " << k.style;
    }
}

TEST (ArcDrift, DriftDrawsComeFromTheArcKey)
{
    // Replays the drift decisions for each arc from its own key: style first
    // (only for an automatic built-in style), then the key.
    const uint32_t seed = 321;
    Conductor c = withArcSettings (seed, 8, 64, true);
    c.buildFirstArc();
    c.reset();
    const int q = c.firstArc().totalBars;
    int key = 0;
    for (int n = 1; n <= 60; ++n)
    {
        // Stops on the last bar of arc n-1, so styleBefore is the style in force just before the
        // next advance enters arc n.
        while (c.state.bar < q + (n - 1) * 64 - 1)
            c.advance();
        const int styleBefore = c.state.style;
        c.advance();
        ASSERT_EQ (c.state.arcIndex, n);

        // The draws are replayed in a fixed order: a style draw, then a key draw. When the style
        // branch is skipped, no next() is consumed, so the key test uses the second draw.
        Rng rng (hashOf (seed, static_cast<uint64_t> (n), 22295));
        int pending = -1;
        if (rng.uniform() < 0.7f)
        {
            // The neighbour is picked with two bits taken from the high half of next(). If that
            // neighbour is the current style, nothing becomes pending.
            const int next = kStyles[styleBefore].neighbours[(rng.next() >> 32) & 3];
            if (next != styleBefore)
                pending = next;
        }
        if (rng.uniform() < 0.6f)
        {
            const int moves[4] { 5, -5, 7, -7 };
            key += moves[(rng.next() >> 32) & 3];
            // Wraps the key into -5..6. For example, 3 + 7 = 10 becomes -2, and -3 - 5 = -8
            // becomes 4.
            key = key > 6 ? key - 12 : (key < -5 ? key + 12 : key);
        }
        ASSERT_EQ (c.state.keyOffset, key) << "arc " << n;
        // At position 0 the pending style has mixed in its first track (KICK)
        // and stays pending for five more phrases.
        ASSERT_EQ (c.state.pendingStyle, pending) << "arc " << n;
        if (pending >= 0)
            ASSERT_EQ (c.laneStyleIndex (Kick), pending);
    }
}
