#include "tests/support/ProcessorRig.h"
#include "conductor/style/PatternCodec.h"

#include <gtest/gtest.h>

#include <thread>

using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;

namespace
{
constexpr double kRate = 48000.0, kBpm = 120.0; // one bar = 96000 samples

void playTo (ProcessorRig& rig, double bar)
{
    rig.head.next = ScriptedPlayHead::playingAt (bar * 4.0, kBpm);
    rig.run (64);
}

} // namespace

TEST (Pins, ListStaysSortedAndUnpinTakesTheMostRecent)
{
    brux::PinList list;
    brux::LaneGenome lanes[brux::kNumTracks];
    ASSERT_TRUE (list.pin (10, lanes));
    ASSERT_TRUE (list.pin (4, lanes));
    ASSERT_TRUE (list.pin (7, lanes));
    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0].bar, 4);
    EXPECT_EQ (list[1].bar, 7);
    EXPECT_EQ (list[2].bar, 10);
    ASSERT_TRUE (list.unpinLatest());
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[0].bar, 4);
    EXPECT_EQ (list[1].bar, 10);

    // The same bar twice: one pin, now the most recent.
    lanes[0].length = 5;
    ASSERT_TRUE (list.pin (4, lanes));
    EXPECT_EQ (list.size(), 2);
    EXPECT_EQ (list[0].lanes[0].length, 5);
    list.unpinLatest();
    EXPECT_EQ (list.size(), 1);
    EXPECT_EQ (list[0].bar, 10);

    // A full list takes nothing: neither a new bar nor new patterns for a
    // bar it already holds.
    for (int b = 100; list.size() < brux::kMaxPins; ++b)
        list.pin (b, lanes);
    EXPECT_FALSE (list.pin (5000, lanes));
    lanes[0].length = 7;
    EXPECT_FALSE (list.pin (10, lanes));
    EXPECT_EQ (list.size(), brux::kMaxPins);
    EXPECT_EQ (list[0].lanes[0].length, 16) << "the pin of bar 10 kept its patterns";
}

TEST (Pins, RequestsPinTheNextBarWithThePatternsOnShow)
{
    ProcessorRig rig (kRate);
    playTo (rig, 5.5);
    const auto shown = rig.proc.core().shownState();
    ASSERT_EQ (shown.bar, 5);
    const int version = rig.proc.getPinsVersion();

    rig.proc.requestPin();
    playTo (rig, 5.6);
    ASSERT_EQ (rig.proc.getPinCount(), 1);
    EXPECT_EQ (rig.proc.getUiSnapshot().pinCount, 1);
    EXPECT_GT (rig.proc.getPinsVersion(), version);
    const auto pins = rig.proc.copyPins();
    EXPECT_EQ (pins[0].bar, 6);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_EQ (brux::encodePattern (pins[0].lanes[t]), brux::encodePattern (shown.lanes[t]));

    // From the pinned bar on, the conductor plays the pinned patterns.
    playTo (rig, 6.1);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_EQ (brux::encodePattern (rig.proc.core().shownState().lanes[t]), brux::encodePattern (shown.lanes[t]));
}

TEST (Pins, RequestsOfOneBlockRunClearThenPinThenUnpin)
{
    ProcessorRig rig (kRate);
    playTo (rig, 2.0);
    rig.proc.requestPin();
    playTo (rig, 2.1);
    ASSERT_EQ (rig.proc.getPinCount(), 1);

    // Clear and pin together: exactly the new pin remains.
    playTo (rig, 9.0);
    rig.proc.requestClearPins();
    rig.proc.requestPin();
    playTo (rig, 9.1);
    ASSERT_EQ (rig.proc.getPinCount(), 1);
    EXPECT_EQ (rig.proc.copyPins()[0].bar, 10);

    // Pin and unpin together: the new pin is stored, then removed again.
    playTo (rig, 12.0);
    rig.proc.requestPin();
    rig.proc.requestUnpin();
    playTo (rig, 12.1);
    ASSERT_EQ (rig.proc.getPinCount(), 1);
    EXPECT_EQ (rig.proc.copyPins()[0].bar, 10);
}

TEST (Pins, AHeldLockPostponesRequestsWithoutLosingThem)
{
    ProcessorRig rig (kRate);
    playTo (rig, 3.0);
    {
        // Saving the project holds the pin lock on the message thread;
        // copyPins takes the same lock, so hold it via a parallel copy.
        rig.proc.requestPin();
        std::atomic<bool> holding { false }, release { false };
        std::thread saver (
            [&]
            {
                // copyPins waits for the lock; emulate a long save by taking it
                // through repeated copies until told to stop.
                holding = true;
                while (! release)
                    (void) rig.proc.copyPins();
            });
        while (! holding)
        {
        }
        // While the saver keeps taking the lock, some blocks may skip the
        // request; it must be handled once the lock is free.
        for (int i = 0; i < 20; ++i)
            playTo (rig, 3.0 + i * 0.01);
        release = true;
        saver.join();
    }
    playTo (rig, 3.5);
    EXPECT_EQ (rig.proc.getPinCount(), 1);
}
