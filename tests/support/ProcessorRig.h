#pragma once
// Helpers for driving the processor as a host would.

#include "core/plugin/BruxProcessor.h"
#include "tests/support/ProcessorAccess.h"

#include <optional>

namespace brux::test
{

// A play head whose answer the test sets block by block.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    std::optional<PositionInfo> next;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (next)
            return *next;
        return {};
    }

    static PositionInfo playingAt (double ppq, double bpm, bool playing = true)
    {
        PositionInfo p;
        p.setPpqPosition (ppq);
        p.setBpm (bpm);
        p.setIsPlaying (playing);
        return p;
    }
};

struct ProcessorRig
{
    BruxProcessor proc;
    ScriptedPlayHead head;
    juce::AudioBuffer<float> buffer { 2, 4096 };
    juce::MidiBuffer midi;
    double rate = 48000.0;

    explicit ProcessorRig (double sampleRate = 48000.0, int block = 512) : rate (sampleRate)
    {
        proc.setPlayConfigDetails (0, 2, sampleRate, block);
        proc.prepareToPlay (sampleRate, block);
        proc.setPlayHead (&head);
        midi.ensureSize (4096);
    }

    juce::MidiBuffer lastOutput; // what the processor sent in the last block

    // Like a host: the MIDI buffer carries this block's input in and the
    // plug-in's output back; the next block starts with fresh input.
    void run (int n)
    {
        buffer.setSize (2, n, false, false, true);
        proc.processBlock (buffer, midi);
        lastOutput.clear();
        lastOutput.addEvents (midi, 0, -1, 0);
        midi.clear();
    }

    void set (const char* id, float value) { proc.setParam (id, value); }
};

} // namespace brux::test
