// The instrument core without a plug-in around it: the sequence lock that
// publishes the display, the pin board, and the block pipeline's promises
// (the same events whatever the block size, compose-only runs that match
// sounding ones, the hosted-instrument hook, the root key rule).

#include "core/instrument/InstrumentCore.h"
#include "core/instrument/PinBoard.h"
#include "core/instrument/SeqLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using brux::Event;
using brux::InstrumentCore;
using brux::InstrumentSettings;

constexpr double kRate = 48000.0, kBpm = 126.0;

struct Record
{
    int64_t words[40];
};

TEST (SeqLock, ReadersNeverSeeHalfAStore)
{
    auto lock = std::make_unique<brux::SeqLock<Record>>();
    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            Record r {};
            for (int64_t i = 1; i <= 200000; ++i)
            {
                for (auto& w : r.words)
                    w = i;
                lock->store (r);
            }
            done = true;
        });
    int64_t reads = 0, last = 0;
    while (! done.load())
    {
        const Record r = lock->load();
        for (const auto w : r.words)
            ASSERT_EQ (w, r.words[0]) << "a torn copy";
        ASSERT_GE (r.words[0], last) << "went back in time";
        last = r.words[0];
        ++reads;
    }
    writer.join();
    EXPECT_GT (reads, 0);
    EXPECT_EQ (lock->load().words[39], 200000);
}

brux::LaneGenome (&lanesOfLength (int length))[brux::kNumTracks]
{
    static brux::LaneGenome lanes[brux::kNumTracks];
    for (auto& l : lanes)
        l.length = length;
    return lanes;
}

TEST (PinBoard, RequestsAreTakenInOrderAndAFullBoardIgnoresThem)
{
    brux::PinBoard board;
    // Clear, pin and pin given patterns in one block: the clear comes first,
    // then the patterns on show, then the given ones for the same bar.
    board.requestPin();
    board.requestClear();
    board.takeRequests (3, lanesOfLength (7));
    board.requestClear();
    board.requestPin();
    board.requestPinLanes (lanesOfLength (5));
    board.takeRequests (9, lanesOfLength (7));
    ASSERT_EQ (board.count(), 1);
    EXPECT_EQ (board.list()[0].bar, 10);
    EXPECT_EQ (board.list()[0].lanes[0].length, 5);
    // Pin and unpin in one block: stored, then removed again.
    board.requestPin();
    board.requestUnpin();
    board.takeRequests (12, lanesOfLength (7));
    ASSERT_EQ (board.count(), 1);
    EXPECT_EQ (board.list()[0].lanes[0].length, 5);
    board.requestPin();
    board.takeRequests (9, lanesOfLength (7));
    EXPECT_EQ (board.list()[0].lanes[0].length, 7) << "a new pin for a held bar overwrites it";

    // Fill the board; a request for a bar it already holds is consumed and
    // changes nothing (it would restart the conductor for no pin).
    for (int64_t bar = 20; board.count() < brux::kMaxPins; ++bar)
    {
        board.requestPin();
        board.takeRequests (bar, lanesOfLength (7));
    }
    const int version = board.version();
    board.requestPinLanes (lanesOfLength (3));
    board.takeRequests (9, lanesOfLength (7)); // bar 10 is pinned
    EXPECT_EQ (board.version(), version);
    EXPECT_EQ (board.list()[0].lanes[0].length, 7);
    board.takeRequests (9, lanesOfLength (7));
    EXPECT_EQ (board.version(), version) << "the request was consumed, not kept for later";
    board.requestPinLanes (lanesOfLength (3));
    board.takeRequests (9, lanesOfLength (7));
    EXPECT_EQ (board.list()[0].lanes[0].length, 7);
}

TEST (PinBoard, ARestoredListIsWhatASaveSeesUntilTheAudioTakesIt)
{
    brux::PinBoard board;
    brux::PinList restored;
    restored.pin (4, lanesOfLength (6));
    board.restore (restored);
    EXPECT_EQ (board.copy().size(), 1) << "saved before the next block";
    EXPECT_EQ (board.count(), 0);
    board.takeRequests (0, lanesOfLength (7));
    EXPECT_EQ (board.count(), 1);
    EXPECT_EQ (board.copy()[0].bar, 4);
}

//------------------------------------------------------------------------------
// The block pipeline

struct Played
{
    int64_t sample;
    Event event;
};

void record (void* context, int64_t sample, const Event& e)
{
    static_cast<std::vector<Played>*> (context)->push_back ({ sample, e });
}

InstrumentSettings defaultSettings()
{
    return brux::readInstrumentSettings (brux::param::defaults());
}

// Plays `samples` from ppq 0 in blocks of `block`; returns every event.
std::vector<Played> play (InstrumentCore& core, int64_t samples, int block, bool sound,
                          const InstrumentSettings& s = defaultSettings())
{
    std::vector<Played> out;
    core.prepare (kRate);
    core.setEventTap (record, &out);
    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block));
    for (int64_t pos = 0; pos < samples; pos += block)
    {
        InstrumentCore::Block b;
        b.numSamples = static_cast<int> (std::min<int64_t> (block, samples - pos));
        b.transport = { true, static_cast<double> (pos) * kBpm / 60.0 / kRate, kBpm };
        b.left = sound ? left.data() : nullptr;
        b.right = sound ? right.data() : nullptr;
        core.beginBlock (s);
        core.render (b);
    }
    return out;
}

bool sameEvents (const std::vector<Played>& a, const std::vector<Played>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].sample != b[i].sample || a[i].event.lane != b[i].event.lane || a[i].event.note != b[i].event.note
            || a[i].event.velocity != b[i].event.velocity || a[i].event.length != b[i].event.length)
            return false;
    return true;
}

TEST (InstrumentCore, TheSameEventsInEveryBlockSizeAndWithoutSound)
{
    const int64_t fourBars = static_cast<int64_t> (16 * 60.0 / kBpm * kRate);
    auto core = std::make_unique<InstrumentCore>();
    const auto reference = play (*core, fourBars, 512, true);
    ASSERT_GT (reference.size(), 16u);
    for (const int block : { 1, 37, 500, 4096 })
        EXPECT_TRUE (sameEvents (play (*core, fourBars, block, true), reference)) << "block " << block;
    EXPECT_TRUE (sameEvents (play (*core, fourBars, 512, false), reference)) << "compose only";
}

// Claims KICK and writes a constant into it, recording what it was given.
struct FakeHost final : brux::HostedInstruments
{
    int kickEvents = 0;
    float kickMacro = -1.0f;
    int plays = 0;
    int releases = 0;
    int playsBeforeLastRelease = -1;
    void releaseHeldNotes() noexcept override
    {
        ++releases;
        playsBeforeLastRelease = plays;
    }
    void play (const Event* events, int count, const float (&macros)[brux::kNumTracks][brux::kNumMacros], int n,
               float* const* left, float* const* right, bool (&hosted)[brux::kNumTracks]) noexcept override
    {
        ++plays;
        for (int i = 0; i < count; ++i)
            kickEvents += events[i].lane == brux::Kick ? 1 : 0;
        kickMacro = macros[brux::Kick][0];
        for (int i = 0; i < n; ++i)
            left[brux::Kick][i] = right[brux::Kick][i] = 0.25f;
        hosted[brux::Kick] = true;
    }
};

TEST (InstrumentCore, AHostedInstrumentPlaysItsTrackInsteadOfTheEngine)
{
    const int64_t oneBar = static_cast<int64_t> (4 * 60.0 / kBpm * kRate);
    InstrumentSettings kickOnly = defaultSettings();
    for (int t = 1; t < brux::kNumTracks; ++t)
        kickOnly.rack.trackGain[t] = 0.0f;
    kickOnly.rack.echoLevel = 0.0f;

    auto core = std::make_unique<InstrumentCore>();
    FakeHost host;
    core->setHostedInstruments (&host);
    const auto events = play (*core, oneBar, 512, true, kickOnly);
    EXPECT_EQ (
        host.kickEvents,
        std::count_if (events.begin(), events.end(), [] (const Played& p) { return p.event.lane == brux::Kick; }));
    EXPECT_GE (host.kickMacro, 0.0f);

    // The hosted constant reaches the output in place of the kick's thumps:
    // a steady level, where the engine would swing around zero.
    core->beginBlock (kickOnly);
    std::vector<float> left (512), right (512);
    InstrumentCore::Block b;
    b.numSamples = 512;
    b.transport = { true, 400.0, kBpm };
    b.left = left.data();
    b.right = right.data();
    core->render (b);
    for (int i = 256; i < 512; ++i)
        ASSERT_GT (left[(size_t) i], 0.05f) << i;
}

// The hosted instruments hear of a transport stop once, in the block it
// happens in and before that block's notes, so they can end what they hold.
TEST (InstrumentCore, HostedInstrumentsHearOfATransportStopOnceBeforeThatBlockPlays)
{
    auto core = std::make_unique<InstrumentCore>();
    core->prepare (kRate);
    FakeHost host;
    core->setHostedInstruments (&host);
    const InstrumentSettings s = defaultSettings();
    std::vector<float> left (512), right (512);
    double ppq = 0.0;
    const auto block = [&] (bool playing)
    {
        core->beginBlock (s);
        InstrumentCore::Block b;
        b.numSamples = 512;
        b.transport = { playing, ppq, kBpm };
        b.left = left.data();
        b.right = right.data();
        core->render (b);
        ppq += 512 * kBpm / 60.0 / kRate;
    };

    struct Step
    {
        bool playing;
        int releases; // after the block
    };
    const Step steps[] { { false, 0 }, { true, 0 }, { true, 0 }, { false, 1 }, { false, 1 },
                         { true, 1 },  { false, 2 }, { true, 2 } };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const int playsBefore = host.plays;
        block (steps[i].playing);
        EXPECT_EQ (host.releases, steps[i].releases) << "block " << i;
        if (i > 0 && steps[i].releases > steps[i - 1].releases)
            EXPECT_EQ (host.playsBeforeLastRelease, playsBefore) << "block " << i;
    }
}

TEST (InstrumentCore, APlayedKeyHoldsUntilTheKeyChoiceMoves)
{
    auto core = std::make_unique<InstrumentCore>();
    core->prepare (kRate);
    InstrumentSettings s = defaultSettings(); // ROT G: root 43
    core->beginBlock (s);
    EXPECT_EQ (core->rootNote(), 43);
    core->notePlayed (61); // C#
    core->beginBlock (s);
    EXPECT_EQ (core->rootNote(), 37);
    s.keyChoice = 2; // D
    core->beginBlock (s);
    EXPECT_EQ (core->rootNote(), 38);
    core->notePlayed (64);
    core->forgetPlayedKey();
    core->beginBlock (s);
    EXPECT_EQ (core->rootNote(), 38);
}

} // namespace
