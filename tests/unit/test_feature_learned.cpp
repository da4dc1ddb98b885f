// The learned style: handing it to the audio thread, clearing it, and
// learning it from MIDI loops.

#include "test_feature_fakes.h"

#include "conductor/midi/MidiExport.h"
#include "core/features/LearnedStyleExchange.h"
#include "core/features/OutcomeText.h"
#include "core/features/SoundAssignment.h"
#include "core/features/StyleLearning.h"
#include "sound/rack/Rack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace brux;
using brux::test::FakeParameters;
using brux::test::FakeSong;

namespace
{
LearnedStyle styleNamed (const char* name)
{
    LearnedStyle style;
    style.setName (name);
    style.setPattern (Kick, "x...x...x...x...");
    return style;
}

// Four bars of kick on the beat and hats between.
std::vector<uint8_t> kickLoop()
{
    std::vector<ExportNote> notes;
    for (int q = 0; q < 16; ++q)
    {
        notes.push_back ({ static_cast<double> (q), Kick, 36, 1.0f, 0.25, 1 });
        notes.push_back ({ q + 0.5, Hat, 42, 0.7f, 0.1, 2 });
    }
    return writeMidiExport (notes, 128.0, 4).value();
}
} // namespace

TEST (FeatureLearnedStyle, PublicationsAlternateRecordsAndMoveTheVersion)
{
    LearnedStyleExchange exchange;
    EXPECT_EQ (exchange.current(), nullptr);
    EXPECT_EQ (exchange.version(), 0);
    EXPECT_EQ (exchange.acquire().record, nullptr);

    exchange.publish (styleNamed ("A"));
    const LearnedStyle* a = exchange.current();
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a->name(), "A");
    EXPECT_EQ (exchange.version(), 1);

    exchange.publish (styleNamed ("B"));
    const auto reading = exchange.acquire();
    EXPECT_EQ (reading.version, 2);
    ASSERT_NE (reading.record, nullptr);
    EXPECT_EQ (reading.record->name(), "B");
    EXPECT_NE (reading.record, a); // written into the other record
    EXPECT_EQ (a->name(), "A");    // which the audio thread may still read
}

TEST (FeatureLearnedStyle, ClearLeavesNoLearnedStyleWhateverWasLearned)
{
    // A project without a learned style is restored into an instance that
    // learned one before: none may remain, and the conductor must notice.
    LearnedStyleExchange exchange;
    exchange.publish (styleNamed ("A"));
    exchange.publish (styleNamed ("B"));
    const LearnedStyle* b = exchange.current();
    exchange.clear();
    EXPECT_EQ (exchange.current(), nullptr);
    EXPECT_EQ (exchange.version(), 3);
    const auto reading = exchange.peek();
    EXPECT_EQ (reading.record, nullptr);
    EXPECT_EQ (reading.version, 3);

    // The next style goes into the record not published last, which a block
    // begun before clear() may still read.
    exchange.publish (styleNamed ("C"));
    ASSERT_NE (exchange.current(), nullptr);
    EXPECT_EQ (exchange.current()->name(), "C");
    EXPECT_NE (exchange.current(), b);
    EXPECT_EQ (b->name(), "B");
    EXPECT_EQ (exchange.version(), 4);
}

TEST (FeatureLearnedStyle, PublishingWaitsForABlockThatReadsTheSpareRecord)
{
    LearnedStyleExchange exchange;
    exchange.publish (styleNamed ("A"));

    std::atomic<bool> reading { false }, released { false };
    std::string seen;
    std::thread audio (
        [&]
        {
            LearnedStyleExchange::BlockScope block (exchange);
            const auto r = exchange.acquire(); // record "A", version 1
            reading.store (true);
            // Holds the block while the message thread publishes twice; the
            // second publication would overwrite "A".
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
            seen = r.record->name();
            released.store (true);
        });
    while (! reading.load())
        std::this_thread::yield();

    exchange.publish (styleNamed ("B")); // the spare record: no wait
    exchange.publish (styleNamed ("C")); // "A"'s record: waits for the block
    EXPECT_TRUE (released.load());
    audio.join();
    EXPECT_EQ (seen, "A");
    EXPECT_EQ (exchange.current()->name(), "C");
}

TEST (FeatureLearnedStyle, UnreadableFilesChangeNothing)
{
    FakeParameters params;
    LearnedStyleExchange learned;
    FakeSong song (params, &learned);
    Rack rack;
    SoundAssignment sounds (rack, params, song);

    const std::string junk = "MThd but not really";
    const std::vector<uint8_t> junkBytes (junk.begin(), junk.end());
    const MidiLoopFile files[] { { "a.mid", junkBytes }, { "empty.mid", {} } };
    const Outcome o = learnStyleFromLoops (files, learned, params, sounds);
    EXPECT_EQ (o.kind, OutcomeKind::nothingLearned);
    EXPECT_EQ (learned.current(), nullptr);
    EXPECT_EQ (learned.version(), 0);
    EXPECT_EQ (params.setCount(), 0);
}

TEST (FeatureLearnedStyle, ALearnedStyleIsPublishedChosenAndGetsItsKit)
{
    FakeParameters params;
    LearnedStyleExchange learned;
    FakeSong song (params, &learned);
    Rack rack;
    SoundAssignment sounds (rack, params, song);
    sounds.refresh();
    params.set ("svang", 0.3f);

    const auto loop = kickLoop();
    const std::vector<uint8_t> junk { 1, 2, 3 };
    const MidiLoopFile files[] { { "/loops/groove.mid", loop }, { "broken.mid", junk } };
    const Outcome o = learnStyleFromLoops (files, learned, params, sounds);

    ASSERT_EQ (o.kind, OutcomeKind::styleLearned);
    EXPECT_EQ (o.name, "GROOVE");
    EXPECT_EQ (o.count, 1);
    EXPECT_EQ (o.skipped, 1);

    // What is published is the learner's result for the swing in play.
    LearnOptions options;
    options.baseSwing = 0.3f;
    const LearnResult direct = learnStyle (files, options);
    ASSERT_TRUE (direct.style.has_value());
    ASSERT_NE (learned.current(), nullptr);
    EXPECT_EQ (*learned.current(), *direct.style);
    EXPECT_EQ (describe (o), direct.status);
    EXPECT_EQ (learned.version(), 1);

    // The style choice moves to the learned style, the sounds to its kit.
    EXPECT_EQ (params["stil"], 17.0f);
    EXPECT_EQ (params.sets["stil"], 1);
    EXPECT_EQ (sounds.currentKit(), plainKit());

    // Learning again publishes through the other record.
    const LearnedStyle* first = learned.current();
    learnStyleFromLoops (files, learned, params, sounds);
    EXPECT_NE (learned.current(), first);
    EXPECT_EQ (learned.version(), 2);
}
