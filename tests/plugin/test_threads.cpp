// The processor driven from two threads at once, as a host and an open
// editor drive it: an audio thread plays blocks while the message thread
// reads the display, moves parameters, pins, changes sounds, learns a style,
// steps through ideas, saves and restores the project and exports MIDI.
//
// Run normally these check that what the message thread reads is whole and
// consistent; run under ThreadSanitizer (the test command does) they prove
// that nothing crosses the threads without synchronisation.

#include "tests/support/ProcessorRig.h"
#include "conductor/learning/LearnedStyle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using brux::test::ScriptedPlayHead;

namespace
{
constexpr double kRate = 48000.0;

// A play head that rolls on its own, for a free-running audio thread.
class RollingPlayHead : public juce::AudioPlayHead
{
public:
    std::atomic<int64_t> sample { 0 };
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm (126.0);
        p.setIsPlaying (true);
        p.setTimeInSamples (sample.load());
        p.setPpqPosition (static_cast<double> (sample.load()) * 126.0 / 60.0 / kRate);
        return p;
    }
};

// Plays blocks on its own thread until stopped.
class AudioThread
{
public:
    explicit AudioThread (BruxProcessor& p) : proc (p)
    {
        proc.setPlayConfigDetails (0, 2, kRate, 256);
        proc.prepareToPlay (kRate, 256);
        proc.setPlayHead (&head);
        worker = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 256);
                juce::MidiBuffer midi;
                while (! stopRequested.load())
                {
                    midi.clear();
                    proc.processBlock (buffer, midi);
                    head.sample += 256;
                    blocks.fetch_add (1);
                }
            });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopRequested.store (true);
        if (worker.joinable())
            worker.join();
    }

    // Waits until the audio thread has played `n` more blocks.
    void waitBlocks (int n)
    {
        const int until = blocks.load() + n;
        while (blocks.load() < until)
            std::this_thread::yield();
    }

private:
    BruxProcessor& proc;
    RollingPlayHead head;
    std::atomic<bool> stopRequested { false };
    std::atomic<int> blocks { 0 };
    std::thread worker;
};

} // namespace

TEST (Threads, DisplaySnapshotIsAlwaysOneWholeBlock)
{
    BruxProcessor proc;
    AudioThread audio (proc);
    audio.waitBlocks (4);

    // Every field of one block's snapshot belongs to that block: the lane
    // masks have no bit beyond their lengths, the bar lies inside its arc,
    // and position and bar move forward together.
    int64_t lastPosition = -1;
    for (int i = 0; i < 3000; ++i)
    {
        const auto s = proc.getUiSnapshot();
        ASSERT_TRUE (s.playing);
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            ASSERT_GE (s.laneLength[t], brux::kMinLength);
            ASSERT_LE (s.laneLength[t], brux::kMaxSteps);
            if (s.laneLength[t] < 32)
            {
                ASSERT_EQ (s.laneMask[t] >> s.laneLength[t], 0u) << "track " << t;
            }
        }
        ASSERT_GE (s.bar, s.arcStartBar);
        ASSERT_GE (s.position16, lastPosition);
        ASSERT_LE (std::abs (s.bar - s.position16 / 16), 1) << "the bar on show is near where the block ended";
        lastPosition = s.position16;
    }
}

TEST (Threads, EditorAndHostWorkDuringPlayback)
{
    BruxProcessor proc;
    AudioThread audio (proc);
    audio.waitBlocks (2);

    juce::MemoryBlock saved;
    for (int round = 0; round < 6; ++round)
    {
        // Parameters as the editor and host automation move them.
        proc.setParam ("kaos", 0.1f * round);
        proc.setParam ("stil", static_cast<float> (round % 4));
        proc.setParam ("b3mal", static_cast<float> (round % 12));
        // Pins and the display.
        proc.requestPin();
        (void) proc.getUiSnapshot();
        (void) proc.takeTrackHit (round % brux::kNumTracks);
        (void) proc.getBpmNow();
        // Sounds, dice and ideas.
        proc.setSoundChoice (round % brux::kNumTracks, round % 2 == 0 ? "synt" : "");
        proc.shuffleLaneSound (1);
        (void) proc.randomizeBana (round % brux::kNumBanor);
        (void) proc.newIdea();
        (void) proc.sparkIdea();
        (void) proc.stepIdea (-1);
        proc.followKit();
        // A learned style, the project and an export.
        brux::LearnedStyle style;
        style.setName ("TRÅD");
        style.setPattern (brux::Kick, "x...x...x...x...");
        proc.publishLearnedStyle (std::move (style));
        proc.getStateInformation (saved);
        proc.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        EXPECT_TRUE (proc.exportMidi (2, 126.0).has_value());
        audio.waitBlocks (3);
    }
    // The requests of a busy message thread still land, in order.
    proc.requestClearPins();
    proc.requestPin();
    audio.waitBlocks (3);
    audio.stop();
    EXPECT_EQ (proc.getPinCount(), 1);
    EXPECT_NE (proc.getLearnedStyle(), nullptr);
}
