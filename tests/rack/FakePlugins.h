#pragma once
// Plug-in instances made in code, for checking exactly what the host rack
// hands a hosted plug-in (MIDI with sample positions, parameter moves, the
// work buffer) and what it does with what comes back. The real VST3 path is
// checked with the fixture bundles; these see every detail of one call.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace brux::test
{

// A parameter that counts how often it is set.
class CountingParameter : public juce::AudioPluginInstance::HostedParameter
{
public:
    explicit CountingParameter (juce::String parameterName, float initial = 0.5f)
        : name (std::move (parameterName)), value (initial)
    {
    }

    float getValue() const override { return value.load(); }
    void setValue (float v) override
    {
        value.store (v);
        ++sets;
    }
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int maximumLength) const override { return name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    juce::String getParameterID() const override { return name; }

    const juce::String name;
    std::atomic<float> value;
    std::atomic<int> sets { 0 };
};

// One MIDI message as the plug-in received it.
struct ReceivedMidi
{
    int call = 0;   // which processBlock call, from 0
    int sample = 0; // position inside that call
    int status = 0; // 0x90 note-on, 0x80 note-off, 0xB0 controller
    int note = 0;   // the note, or the controller number
    int velocity = 0;

    bool operator== (const ReceivedMidi&) const = default;
};

inline void PrintTo (const ReceivedMidi& m, std::ostream* os)
{
    *os << "{call " << m.call << ", sample " << m.sample << ", "
        << (m.status == 0x90 ? "on " : m.status == 0x80 ? "off " : "cc ") << m.note
        << ", velocity " << m.velocity << "}";
}

struct FakeLayout
{
    int inputs = 0;
    int outputs = 2;
};

// A plug-in with a chosen number of input and output channels. By default it
// records its MIDI and the block sizes, writes `outputValue` to every output
// channel; `process` replaces that.
class FakePlugin : public juce::AudioPluginInstance
{
public:
    explicit FakePlugin (FakeLayout layout, int numParameters = 0) : juce::AudioPluginInstance (busesFor (layout))
    {
        for (int i = 0; i < numParameters; ++i)
        {
            auto p = std::make_unique<CountingParameter> ("P" + juce::String (i));
            parameters.push_back (p.get());
            addHostedParameter (std::move (p));
        }
        received.reserve (4096);
        blockSizes.reserve (4096);
    }

    // A rack deletes a plug-in it replaces or removes: what it received is
    // handed to `onDestroyed` first, for tests that look at it afterwards.
    ~FakePlugin() override
    {
        if (onDestroyed)
            onDestroyed (received);
    }

    static BusesProperties busesFor (FakeLayout layout)
    {
        BusesProperties buses;
        if (layout.inputs > 0)
            buses = buses.withInput ("In", juce::AudioChannelSet::canonicalChannelSet (layout.inputs), true);
        if (layout.outputs > 0)
            buses = buses.withOutput ("Out", juce::AudioChannelSet::canonicalChannelSet (layout.outputs), true);
        return buses;
    }

    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        d.name = "Fake";
        d.pluginFormatName = "Fake";
        d.fileOrIdentifier = "fake";
        d.numInputChannels = getTotalNumInputChannels();
        d.numOutputChannels = getTotalNumOutputChannels();
    }
    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double, int) override { ++prepared; }
    void releaseResources() override { ++released; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& dest) override { dest = state; }
    void setStateInformation (const void* data, int size) override
    {
        state = juce::MemoryBlock (data, (size_t) size);
        stateSetBeforeFirstBlock = calls == 0;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // The rack's warm-up call while loading (polyphonic pressure only)
        // is counted apart from the calls that play.
        if (! midi.isEmpty() && ((*midi.begin()).data[0] & 0xF0) == 0xA0)
        {
            ++warmUps;
            warmUpEvents = midi.getNumEvents();
            warmedBeforeFirstBlock = calls == 0;
            return;
        }
        blockSizes.push_back (buffer.getNumSamples());
        channelsSeen = buffer.getNumChannels();
        for (const auto m : midi)
            received.push_back ({ calls, m.samplePosition, m.data[0] & 0xF0, m.data[1], m.data[2] });
        if (process)
            process (buffer);
        else
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), outputValue, buffer.getNumSamples());
        ++calls;
    }

    std::vector<CountingParameter*> parameters;
    std::vector<ReceivedMidi> received;
    std::vector<int> blockSizes;
    std::function<void (juce::AudioBuffer<float>&)> process;
    std::function<void (const std::vector<ReceivedMidi>&)> onDestroyed;
    float outputValue = 0.25f;
    int calls = 0;
    int warmUps = 0;
    int warmUpEvents = 0;
    bool warmedBeforeFirstBlock = false;
    int channelsSeen = 0;
    int prepared = 0;
    int released = 0;
    juce::MemoryBlock state;
    bool stateSetBeforeFirstBlock = false;
};

} // namespace brux::test
