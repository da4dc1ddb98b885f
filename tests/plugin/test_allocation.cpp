#include "tests/support/ProcessorRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using brux::test::AllocationCounter;
using brux::test::ProcessorRig;
using brux::test::rackOf;
using brux::test::ScriptedPlayHead;

namespace
{
// Kept out of line and escaping through a volatile so the compiler cannot
// elide the allocations this checks for.
void* volatile sink = nullptr;
[[gnu::noinline]] void allocateTwice()
{
    sink = new int (3);
    delete static_cast<int*> (sink);
    std::vector<float> v (100);
    sink = v.data();
}
} // namespace

TEST (Allocation, CounterSeesNewAndMalloc)
{
    if (! AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    AllocationCounter::arm();
    allocateTwice();
    const size_t seen = AllocationCounter::disarm();
    EXPECT_GE (seen, 2u);
}

// Runs the processor the way a host does — playing, stopping, jumping, odd
// block sizes, MIDI input, automation between blocks — on a separate audio
// thread, and counts every heap allocation made on that thread inside
// processBlock after the first block.
TEST (Allocation, ProcessBlockNeverAllocates)
{
    if (! AllocationCounter::countingWorks())
        GTEST_SKIP() << "allocations are not counted in this build";
    ProcessorRig rig (48000.0, 512);
    rig.proc.setParam ("b5mal", 6.0f);
    rig.proc.setParam ("b6mal", 2.0f);
    rig.proc.setParam ("b7mal", 11.0f);
    rig.proc.setParam ("b8mal", 4.0f);
    rig.proc.setParam ("kross", 1.0f);
    rig.proc.setParam ("skev", 1.0f);
    rig.proc.setParam ("ekoFb", 1.0f);
    rig.proc.setParam ("midiUt", 1.0f);
    // Some tracks on the acid voice, so every kind of engine runs.
    for (int t : { 2, 4 })
    {
        rackOf (rig.proc).acid[(size_t) t]->select (5, 77);
        rackOf (rig.proc).source[t] = brux::SourceAcid;
    }

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    size_t allocations = 0;
    std::thread audio (
        [&]
        {
            buffer.setSize (2, 512, false, false, true);
            rig.head.next = ScriptedPlayHead::playingAt (0.0, 126.0);
            rig.proc.processBlock (buffer, midi); // first block: allowed to settle

            const int sizes[] { 1, 37, 512, 1300, 4096, 256, 99 };
            double ppq = 0.0;
            for (int i = 0; i < 400; ++i)
            {
                const int n = sizes[i % 7];
                buffer.setSize (2, n, false, false, true);
                midi.clear();
                if (i % 50 == 7)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 100), 0);
                const bool playing = (i / 60) % 3 != 2; // stop now and then
                if (i == 200)
                    ppq = 12.0; // jump back
                if (i % 3 == 0)
                    rig.head.next = ScriptedPlayHead::playingAt (ppq, 126.0, playing);
                else
                    rig.head.next.reset(); // hosts that only report changes

                AllocationCounter::arm();
                rig.proc.processBlock (buffer, midi);
                allocations += AllocationCounter::disarm();
                ppq += n / 48000.0 * 126.0 / 60.0;
            }
        });
    // Automation from the "message thread" while audio runs.
    for (int i = 0; i < 20; ++i)
    {
        rig.proc.setParam ("kaos", (float) (i % 10) / 10.0f);
        rig.proc.setParam ("b1djup", (float) (i % 5) / 5.0f - 0.5f);
    }
    audio.join();
    EXPECT_EQ (allocations, 0u);
}
