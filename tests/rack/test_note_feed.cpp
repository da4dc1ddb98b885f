// The note feed on plain data: the MIDI one instrument slot gets per
// sub-block from the sub-block's events, with note-offs carried across
// sub-blocks of any size, the STAB chord, the fixed list of carried
// note-offs when it is full, and ending every carried note at once.

#include "hosting/NoteFeed.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Events.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using brux::test::noteEvent;

namespace
{
constexpr int kOn = 0x90;
constexpr int kOff = 0x80;

struct Message
{
    int sample = 0;
    int status = 0;
    int note = 0;
    int velocity = 0;

    bool operator== (const Message&) const = default;
};

void PrintTo (const Message& m, std::ostream* out)
{
    *out << "{" << m.sample << ": " << (m.status == kOn ? "on " : "off ") << m.note << " v" << m.velocity << "}";
}

// Feeds sub-blocks of the given sizes, the events all in the first one, and
// returns each sub-block's MIDI.
struct Fed
{
    NoteFeed feed;
    juce::MidiBuffer midi;

    Fed() { midi.ensureSize (NoteFeed::kMostMessages * 12); }

    std::vector<Message> run (const std::vector<brux::Event>& events, int track, int n)
    {
        feed.build (events.data(), (int) events.size(), track, n, midi);
        std::vector<Message> messages;
        for (const auto m : midi)
            messages.push_back ({ m.samplePosition, m.data[0], m.data[1], m.data[2] });
        return messages;
    }
};

struct TimingCase
{
    const char* name;
    int track;
    std::vector<brux::Event> events;
    std::vector<int> subBlocks;
    std::vector<std::vector<Message>> expected; // per sub-block
};

void PrintTo (const TimingCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoteFeedTiming : public testing::TestWithParam<TimingCase>
{
};
} // namespace

TEST_P (NoteFeedTiming, EveryMessageLandsOnItsSample)
{
    const auto& c = GetParam();
    Fed fed;
    std::vector<std::vector<Message>> got;
    for (size_t i = 0; i < c.subBlocks.size(); ++i)
        got.push_back (fed.run (i == 0 ? c.events : std::vector<brux::Event> {}, c.track, c.subBlocks[i]));
    EXPECT_EQ (got, c.expected);
    EXPECT_EQ (fed.feed.pending(), 0) << "every note-off went out";
}

INSTANTIATE_TEST_SUITE_P (
    NoteFeed, NoteFeedTiming,
    testing::Values (
        // 100 + 900 = 1000 = 512 + 488: the note-off one full sub-block later.
        TimingCase { "CarriedIntoTheNextSubBlock",
                     brux::Kick,
                     { noteEvent (brux::Kick, 36, 100, 900) },
                     { 512, 512 },
                     { { { 100, kOn, 36, 127 } }, { { 488, kOff, 36, 0 } } } },
        // Carried through a sub-block it does not fall in, then out at 188.
        TimingCase { "CarriedThroughShortSubBlocks",
                     brux::Kick,
                     { noteEvent (brux::Kick, 36, 100, 900) },
                     { 512, 300, 300 },
                     { { { 100, kOn, 36, 127 } }, {}, { { 188, kOff, 36, 0 } } } },
        // A note ending exactly at the end goes out on the next sub-block's first sample.
        TimingCase { "EndsOnTheBoundary",
                     brux::Bas,
                     { noteEvent (brux::Bas, 40, 500, 12) },
                     { 512, 64 },
                     { { { 500, kOn, 40, 127 } }, { { 0, kOff, 40, 0 } } } },
        TimingCase { "ZeroLengthLastsOneSample",
                     brux::Perc,
                     { noteEvent (brux::Perc, 50, 7, 0) },
                     { 512 },
                     { { { 7, kOn, 50, 127 }, { 8, kOff, 50, 0 } } } },
        // Other tracks' events are not this slot's.
        TimingCase { "OnlyTheTracksOwnEvents",
                     brux::Hat,
                     { noteEvent (brux::Kick, 36, 0, 10), noteEvent (brux::Hat, 42, 20, 10, 0.5f),
                       noteEvent (brux::Stab, 60, 30, 10) },
                     { 256 },
                     { { { 20, kOn, 42, 64 }, { 30, kOff, 42, 0 } } } },
        // Offsets outside the sub-block are clamped into it.
        TimingCase { "OffsetsClampedIntoTheSubBlock",
                     brux::Click,
                     { noteEvent (brux::Click, 60, -5, 1), noteEvent (brux::Click, 61, 700, 1) },
                     { 64, 64 },
                     { { { 0, kOn, 60, 127 }, { 1, kOff, 60, 0 }, { 63, kOn, 61, 127 } }, { { 0, kOff, 61, 0 } } } },
        // Velocity: nearest of v * 127 (ties to even), within 1..127.
        TimingCase { "VelocitiesWithinOneTo127",
                     brux::Click,
                     { noteEvent (brux::Click, 60, 0, 1, 0.0f), noteEvent (brux::Click, 61, 2, 1, 1.5f),
                       noteEvent (brux::Click, 62, 4, 1, 0.5f) },
                     { 64 },
                     { { { 0, kOn, 60, 1 },
                         { 1, kOff, 60, 0 },
                         { 2, kOn, 61, 127 },
                         { 3, kOff, 61, 0 },
                         { 4, kOn, 62, 64 },
                         { 5, kOff, 62, 0 } } } },
        // A minor seventh on each STAB note, each note clamped on its own,
        // carried note-offs in the order of the chord.
        TimingCase { "StabChordClampedAndCarried",
                     brux::Stab,
                     { noteEvent (brux::Stab, 120, 3, 600) },
                     { 512, 512 },
                     { { { 3, kOn, 120, 127 }, { 3, kOn, 123, 127 }, { 3, kOn, 127, 127 }, { 3, kOn, 127, 127 } },
                       { { 91, kOff, 120, 0 }, { 91, kOff, 123, 0 }, { 91, kOff, 127, 0 }, { 91, kOff, 127, 0 } } } }),
    [] (const testing::TestParamInfo<TimingCase>& c) { return std::string (c.param.name); });

// The carried list keeps its order as it shrinks: note-offs that fall in a
// sub-block leave, the others move closer, in the order they were carried.
TEST (NoteFeed, CarriedNoteOffsLeaveInTurnAndKeepTheirOrder)
{
    Fed fed;
    fed.run ({ noteEvent (brux::Bas, 40, 0, 1100), noteEvent (brux::Bas, 41, 10, 600),
               noteEvent (brux::Bas, 42, 20, 2000), noteEvent (brux::Bas, 43, 30, 700) },
             brux::Bas, 512);
    EXPECT_EQ (fed.feed.pending(), 4);
    EXPECT_EQ (fed.run ({}, brux::Bas, 512), (std::vector<Message> { { 98, kOff, 41, 0 }, { 218, kOff, 43, 0 } }));
    EXPECT_EQ (fed.feed.pending(), 2);
    EXPECT_EQ (fed.run ({}, brux::Bas, 512), (std::vector<Message> { { 76, kOff, 40, 0 } }));
    EXPECT_EQ (fed.run ({}, brux::Bas, 512), (std::vector<Message> { { 484, kOff, 42, 0 } }));
    EXPECT_EQ (fed.feed.pending(), 0);
}

// A full list never loses a note-off: each note that does not fit takes the
// place of the carried note that ends soonest, whose note-off goes out just
// before the new note-on; all the others come out on their samples later.
TEST (NoteFeed, AFullListSendsTheSoonestNoteOffEarlyInsteadOfDroppingOne)
{
    Fed fed;
    // 128 carried note-offs; the one due soonest is the 40th (note 40).
    std::vector<brux::Event> many;
    for (int i = 0; i < NoteFeed::kMaxPending; ++i)
        many.push_back (noteEvent (brux::Kick, i, 0, i == 40 ? 1100 : 5000 + i));
    EXPECT_EQ (fed.run (many, brux::Kick, 512).size(), many.size()) << "every note-on, no note-off yet";
    ASSERT_EQ (fed.feed.pending(), NoteFeed::kMaxPending);

    // Two more long notes while full: 40 leaves early at the first one's
    // sample, then 0 (the soonest of the rest), each before the note-on.
    EXPECT_EQ (fed.run ({ noteEvent (brux::Bas, 1, 0, 1), noteEvent (brux::Kick, 99, 17, 8000),
                          noteEvent (brux::Kick, 98, 30, 8000) },
                        brux::Kick, 512),
               (std::vector<Message> {
                   { 17, kOff, 40, 0 }, { 17, kOn, 99, 127 }, { 30, kOff, 0, 0 }, { 30, kOn, 98, 127 } }));
    EXPECT_EQ (fed.feed.pending(), NoteFeed::kMaxPending);

    // The rest on their own samples: 1..127 but 40 in their order, then the
    // two new ones (8017 and 8030 samples into the second sub-block).
    std::vector<Message> offs;
    for (int i = 0; i < 30; ++i)
        for (const auto& m : fed.run ({}, brux::Kick, 512))
            offs.push_back (m);
    ASSERT_EQ ((int) offs.size(), NoteFeed::kMaxPending);
    std::vector<int> notes;
    for (const auto& m : offs)
        notes.push_back (m.note);
    std::vector<int> expected;
    for (int note = 1; note < NoteFeed::kMaxPending; ++note)
        if (note != 40)
            expected.push_back (note);
    expected.push_back (99);
    expected.push_back (98);
    EXPECT_EQ (notes, expected);
    EXPECT_EQ (offs[offs.size() - 2], (Message { 8017 - 15 * 512, kOff, 99, 0 }));
    EXPECT_EQ (offs.back(), (Message { 8030 - 15 * 512, kOff, 98, 0 }));
    EXPECT_EQ (fed.feed.pending(), 0);
}

// When the notes must end now, every carried note-off falls on the first
// sample of the next sub-block, in its order, before that sub-block's notes.
TEST (NoteFeed, ReleaseAllEndsEveryCarriedNoteOnTheNextFirstSample)
{
    Fed fed;
    fed.run ({ noteEvent (brux::Bas, 40, 0, 5000), noteEvent (brux::Bas, 41, 10, 600) }, brux::Bas, 512);
    ASSERT_EQ (fed.feed.pending(), 2);
    fed.feed.releaseAll();
    EXPECT_EQ (fed.run ({ noteEvent (brux::Bas, 42, 0, 5) }, brux::Bas, 64),
               (std::vector<Message> { { 0, kOff, 40, 0 }, { 0, kOff, 41, 0 }, { 0, kOn, 42, 127 }, { 5, kOff, 42, 0 } }));
    EXPECT_EQ (fed.feed.pending(), 0);
}

TEST (NoteFeed, ResetForgetsTheCarriedNoteOffs)
{
    Fed fed;
    fed.run ({ noteEvent (brux::Kick, 36, 0, 5000), noteEvent (brux::Kick, 38, 0, 5000) }, brux::Kick, 512);
    ASSERT_EQ (fed.feed.pending(), 2);
    fed.feed.reset();
    EXPECT_EQ (fed.feed.pending(), 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (fed.run ({}, brux::Kick, 512).empty());
}

// The audio thread's part: a buffer reserved for the most a sub-block can
// bring never grows, however full the sub-block.
TEST (NoteFeedAllocation, TheFullestSubBlockAllocatesNothing)
{
    if (! brux::test::AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    NoteFeed feed;
    juce::MidiBuffer midi;
    midi.ensureSize (NoteFeed::kMostMessages * 12);
    std::vector<brux::Event> full;
    for (int i = 0; i < brux::kMaxEvents; ++i)
        full.push_back (noteEvent (brux::Stab, 40 + i % 60, i % 512, i % 2 == 0 ? 5 : 4000));
    const auto allocations = brux::test::AllocationCounter::count (
        [&]
        {
            for (int block = 0; block < 8; ++block)
                feed.build (full.data(), (int) full.size(), brux::Stab, 512, midi);
        });
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (feed.pending(), NoteFeed::kMaxPending);
}
