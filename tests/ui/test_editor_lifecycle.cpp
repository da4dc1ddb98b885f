// The editor opened and closed again and again, the way a user toggles a
// plug-in window, while the host's audio thread keeps calling processBlock.
// Run it under AddressSanitizer (leaks, use after free of a closed editor's
// parts) and ThreadSanitizer (races on what the panel reads from the audio
// side: the display snapshot, the track hits, the kit, the pins).

#include "test_layout_rig.h"

#include <atomic>
#include <thread>

using namespace brux::test;

namespace
{
/** A host's audio thread: plays the transport forward block after block,
    with its own buffers and play head, until told to stop. */
class AudioThread
{
public:
    explicit AudioThread (BruxProcessor& p) : proc (p)
    {
        proc.setPlayHead (&head);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

    long blocks() const noexcept { return count.load(); }

private:
    void run()
    {
        constexpr int block = 512;
        constexpr double rate = 48000.0, bpm = 126.0;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        double ppq = 0.0;
        while (running.load())
        {
            head.next = ScriptedPlayHead::playingAt (ppq, bpm);
            buffer.clear();
            proc.processBlock (buffer, midi);
            midi.clear();
            ppq += block / rate * bpm / 60.0;
            count.fetch_add (1);
            std::this_thread::yield();
        }
    }

    BruxProcessor& proc;
    ScriptedPlayHead head;
    std::atomic<bool> running { true };
    std::atomic<long> count { 0 };
    std::thread thread;
};

/** Lets the editor's timers fire: the panel's 33 ms poll reads the processor
    while the audio thread writes it. */
void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
    {
        pumpMessages();
        juce::Thread::sleep (2);
    }
}
} // namespace

using EditorLifecycle = PanelTest;

TEST_F (EditorLifecycle, HundredOpenCloseCyclesWhileAudioRuns)
{
    ProcessorRig host;
    BruxProcessor& proc = host.proc;
    AudioThread audio (proc);

    juce::Image image (juce::Image::ARGB, BruxPanel::kWidth, BruxPanel::kHeight, true);
    for (int i = 0; i < 100; ++i)
    {
        SCOPED_TRACE (i);
        std::unique_ptr<juce::AudioProcessorEditor> editor (proc.createEditorIfNeeded());
        auto* brux = dynamic_cast<BruxEditor*> (editor.get());
        ASSERT_NE (brux, nullptr);
        ASSERT_EQ (proc.getActiveEditor(), editor.get());
        EXPECT_EQ (editor->getWidth(), BruxPanel::kWidth);
        EXPECT_EQ (editor->getHeight(), BruxPanel::kHeight);

        switch (i % 10)
        {
            case 0: // closed at once, before any poll
                break;
            case 3: // the language switched: the panel is rebuilt while audio runs
                click (brux->languageButton);
                brux->getPanel().poll();
                break;
            case 6: // closed after a click whose rebuild is still queued
                brux->languageButton.onClick();
                break;
            case 9: // painted, as a host's window would
            {
                pumpFor (40);
                juce::Graphics g (image);
                editor->paintEntireComponent (g, false);
                break;
            }
            default: pumpFor (40); break;
        }

        editor.reset();
        EXPECT_EQ (proc.getActiveEditor(), nullptr);
    }

    // Queued work of closed editors (a rebuild, a click) finds nothing to do.
    pumpFor (50);

    const long blocks = audio.blocks();
    audio.stop();
    RecordProperty ("audio_blocks", (int) blocks);
    // The point of the test is the overlap: the audio thread must really have
    // been running all along.
    EXPECT_GT (blocks, 100);
}
