/*
 * KnobPlugin builds one TestKnob per Spec, in the order given, so a parameter's index is its
 * position in the spec list and tests can refer to knobs by index. Each TestKnob keeps its Spec
 * for the fixed answers (name, ID, steps, flags) and holds an atomic current value that starts at
 * Spec::value. The plug-in's state is one float per parameter in that same order, and
 * setStateInformation reads it back in that order. KnobPluginEditor is created only when the
 * plug-in was built with withEditor.
 */
#pragma once
// A plug-in made in code, for host-rack tests that need a given set of
// parameters (or an editor, or none) without building a VST3 bundle. Its
// saved state is the parameter values, so an undo can be checked exactly.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace brux::test
{

class TestKnob : public juce::HostedAudioProcessorParameter
{
public:
    // Describes one knob; value is both the starting value and the default the knob reports.
    struct Spec
    {
        juce::String name;
        float value = 0.5f;
        int steps = 0; // > 0: discrete with that many steps
        bool automatable = true;
        bool meta = false;
    };

    explicit TestKnob (const Spec& s) : spec (s), value (s.value) {}

    // The ID is the name with blanks removed, e.g. "Filter Cutoff" becomes "FilterCutoff".
    juce::String getParameterID() const override { return spec.name.removeCharacters (" "); }
    float getValue() const override { return value.load(); }
    void setValue (float v) override { value.store (v); }
    float getDefaultValue() const override { return spec.value; }
    juce::String getName (int maximumLength) const override { return spec.name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    // Text is read as the raw normalised number, with no mapping or clamping.
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    bool isAutomatable() const override { return spec.automatable; }
    bool isMetaParameter() const override { return spec.meta; }
    bool isDiscrete() const override { return spec.steps > 0; }
    bool isBoolean() const override { return spec.steps == 2; }
    int getNumSteps() const override
    {
        // Continuous knobs report the framework's default step count rather than zero.
        return spec.steps > 0 ? spec.steps : juce::AudioProcessor::getDefaultNumParameterSteps();
    }

private:
    Spec spec;
    // Atomic, so getValue and setValue may run on different threads without a torn float.
    std::atomic<float> value;
};

class KnobPluginEditor : public juce::AudioProcessorEditor
{
public:
    explicit KnobPluginEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (300, 200); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

class KnobPlugin : public juce::AudioPluginInstance
{
public:
    // Only a stereo output bus is declared, with no input. Parameters are added in spec order, so
    // index i is specs[i].
    KnobPlugin (const std::vector<TestKnob::Spec>& specs, bool withEditor = false)
        : juce::AudioPluginInstance (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
          editorOfItsOwn (withEditor)
    {
        for (const auto& s : specs)
            addHostedParameter (std::make_unique<TestKnob> (s));
    }

    // The instrument the macro rules were made for.
    static std::unique_ptr<KnobPlugin> instrument (bool withEditor = false)
    {
        // Ten knobs, where Bypass is a two-step switch and Waveform a three-step one. "Out",
        // "Outline" and "Output Cutoff" share a prefix, and "Output Cutoff" shares a word with
        // "Filter Cutoff".
        return std::make_unique<KnobPlugin> (std::vector<TestKnob::Spec> { { "Filter Cutoff", 0.5f },
                                                                           { "Resonance", 0.2f },
                                                                           { "Amp Release", 0.9f },
                                                                           { "FX Mix", 0.5f },
                                                                           { "Volume", 0.8f },
                                                                           { "Bypass", 0.0f, 2 },
                                                                           { "Waveform", 0.0f, 3 },
                                                                           { "Output Cutoff", 0.5f },
                                                                           { "Out", 0.5f },
                                                                           { "Outline", 0.5f } },
                                             withEditor);
    }

    static juce::PluginDescription describe (const juce::String& name)
    {
        juce::PluginDescription d;
        d.name = name;
        d.descriptiveName = name;
        d.pluginFormatName = "Fake";
        d.fileOrIdentifier = "/fake/" + name;
        d.isInstrument = true;
        d.numOutputChannels = 2;
        return d;
    }

    void fillInPluginDescription (juce::PluginDescription& d) const override { d = describe ("Fake"); }
    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Output is silence and MIDI is ignored. The using declaration below keeps the base class's
    // other processBlock overloads visible, since this override would otherwise hide them.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    using juce::AudioPluginInstance::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return editorOfItsOwn; }
    juce::AudioProcessorEditor* createEditor() override
    {
        // The caller owns the new editor; with no editor the result matches hasEditor() returning
        // false.
        return editorOfItsOwn ? new KnobPluginEditor (*this) : nullptr;
    }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& dest) override
    {
        // false makes the stream overwrite dest rather than append. Each parameter adds four bytes
        // in index order, so the ten-knob instrument gives 40 bytes.
        juce::MemoryOutputStream out (dest, false);
        for (auto* p : getParameters())
            out.writeFloat (p->getValue());
    }

    void setStateInformation (const void* data, int size) override
    {
        juce::MemoryInputStream in (data, (size_t) size, false);
        // Reads in the order getStateInformation wrote. A short block leaves the trailing
        // parameters unchanged, extra bytes are ignored, and setValue notifies no listeners.
        for (auto* p : getParameters())
            if (in.getNumBytesRemaining() >= 4)
                p->setValue (in.readFloat());
    }

    // Every value in index order, for comparing before and after a change.
    std::vector<float> values() const
    {
        std::vector<float> v;
        for (auto* p : getParameters())
            v.push_back (p->getValue());
        return v;
    }

private:
    // Fixed at construction; hasEditor and createEditor both follow it.
    bool editorOfItsOwn;
};

} // namespace brux::test
