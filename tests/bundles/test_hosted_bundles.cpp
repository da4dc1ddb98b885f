// Hosts the built plug-in bundles through the framework's LV2 and VST3 host
// implementations and checks what a host sees: parameters, state, blocks of
// awkward sizes with a custom play head.

#include "../support/HeadlessDisplay.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
enum class Format { lv2, vst3 };

std::string formatName (const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::lv2 ? "LV2" : "VST3";
}

class RollingPlayHead : public juce::AudioPlayHead
{
public:
    int64_t sample = 0;
    double rate = 48000.0;
    bool reportEveryBlock = true;
    mutable int calls = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        ++calls;
        PositionInfo p;
        p.setBpm (128.0);
        p.setIsPlaying (true);
        p.setTimeInSamples (sample);
        p.setPpqPosition ((double) sample / rate * 128.0 / 60.0);
        return p;
    }
};

std::unique_ptr<juce::AudioPluginInstance> load (Format format, double rate, int block, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    if (format == Format::lv2)
    {
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        const auto uris = pluginFormat->searchPathsForPlugins (juce::FileSearchPath (BRUX_LV2_DIR), true, false);
        if (! uris.contains (BRUX_LV2_URI))
        {
            error = "bundle not found in " BRUX_LV2_DIR;
            return {};
        }
        pluginFormat->findAllTypesForFile (found, BRUX_LV2_URI);
    }
    else
    {
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        pluginFormat->findAllTypesForFile (found, juce::File (BRUX_VST3_BUNDLE).getFullPathName());
    }
    if (found.isEmpty())
    {
        error = "no plug-in description";
        return {};
    }
    return pluginFormat->createInstanceFromDescription (*found[0], rate, block, error);
}

juce::String textOfDefault (juce::AudioProcessorParameter* p)
{
    return p->getText (p->getDefaultValue(), 100);
}

// Runs a few blocks and lets messages through, so parameter changes travel
// between host and plug-in in both directions.
void runBlocks (juce::AudioPluginInstance& plugin)
{
    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
    {
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    plugin.releaseResources();
}

class HostedBundle : public testing::TestWithParam<Format>
{
};

// A transport rolling from bar 0 at 126 BPM, reported either exactly or the
// way a host that counts musical time in ticks reports it: quarter notes
// rounded to the nearest 1/1920, the sample position exact (negative during
// its pre-roll), blocks that do not start on any power-of-two grid.
class HostTransport : public juce::AudioPlayHead
{
public:
    static constexpr double bpm = 126.0;
    static constexpr double rate = 48000.0;
    bool roundsToTicks = false;
    bool playing = false;
    int64_t sample = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm (bpm);
        p.setIsPlaying (playing);
        p.setTimeSignature (TimeSignature { 4, 4 });
        p.setTimeInSamples (sample);
        double ppq = (double) sample / rate * bpm / 60.0;
        if (roundsToTicks)
            ppq = std::round (ppq * 1920.0) / 1920.0;
        p.setPpqPosition (ppq);
        return p;
    }
};

constexpr int kBars = 16;

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

// Renders the default song with every track but the kick silenced, from bar 0
// for kBars bars; the result starts at bar 0 whatever the host did before it.
juce::AudioBuffer<float> renderKicks (juce::AudioPluginInstance& plugin, HostTransport& head)
{
    const auto total = (int) std::ceil (kBars * 4 * 60.0 / HostTransport::bpm * HostTransport::rate);
    juce::AudioBuffer<float> out (2, total);
    out.clear();
    plugin.setPlayHead (&head);
    plugin.setPlayConfigDetails (0, 2, HostTransport::rate, 1024);
    plugin.prepareToPlay (HostTransport::rate, 1024);
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    auto run = [&] (int n)
    {
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
    };

    for (const auto* name : { "HAT NIV", "CLICK NIV", "PERC NIV", "BAS NIV", "STAB NIV" })
    {
        auto* level = parameterNamed (plugin, name);
        EXPECT_NE (level, nullptr) << name;
        if (level != nullptr)
            level->setValueNotifyingHost (0.0f);
    }
    // Stopped, the way the tick-counting host sits a little after the start
    // before an export; the parameter changes arrive meanwhile.
    head.playing = false;
    head.sample = head.roundsToTicks ? 256 : 0;
    for (int i = 0; i < 8; ++i)
    {
        run (1024);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    head.playing = true;
    int firstBlock = 512, nextBlocks = 512;
    if (head.roundsToTicks)
    {
        // Its export: a pre-roll that ends at bar 0, then its 1024-sample
        // cycle split there.
        head.sample = -768;
        run (768);
        firstBlock = 256;
        nextBlocks = 1024;
    }
    for (head.sample = 0; head.sample < total;)
    {
        const int n = juce::jmin (head.sample == 0 ? firstBlock : nextBlocks, (int) (total - head.sample));
        run (n);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, (int) head.sample, buffer, ch, 0, n);
        head.sample += n;
    }
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return out;
}

// Each kick's first audible sample: the kick decays within a beat, so every
// kick starts from silence.
std::vector<int> kickOnsets (const juce::AudioBuffer<float>& audio)
{
    constexpr float threshold = 2.0e-4f;
    constexpr int quietBefore = 1000;
    std::vector<int> onsets;
    int quiet = quietBefore;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const float level = juce::jmax (std::abs (audio.getSample (0, i)), std::abs (audio.getSample (1, i)));
        if (level < threshold)
        {
            ++quiet;
            continue;
        }
        if (quiet >= quietBefore)
            onsets.push_back (i);
        quiet = 0;
    }
    return onsets;
}

void writeWav (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), HostTransport::rate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr) << file.getFullPathName();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

TEST_P (HostedBundle, DescribesItselfAsTheInstrument)
{
    juce::String error;
    auto plugin = load (GetParam(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    const auto desc = plugin->getPluginDescription();
    EXPECT_EQ (desc.name, "BRUX");
    EXPECT_TRUE (desc.isInstrument);
    if (GetParam() == Format::vst3)
        EXPECT_EQ (desc.version, "1.1.0"); // the LV2 host does not read versions
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
}

TEST_P (HostedBundle, ReportsAllParametersWithTheirDefaults)
{
    juce::String error;
    auto plugin = load (GetParam(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    // VST3 adds its own bypass parameter at the end; count ours.
    juce::Array<juce::AudioProcessorParameter*> params;
    for (auto* p : plugin->getParameters())
        if (! p->getName (100).equalsIgnoreCase ("Bypass"))
            params.add (p);
    ASSERT_EQ (params.size(), 107);

    if (GetParam() == Format::vst3)
    {
        // VST3 keeps the plug-in's own order.
        EXPECT_EQ (params.getFirst()->getName (100), "SEED");
        EXPECT_EQ (textOfDefault (params.getFirst()), "126");
        EXPECT_EQ (params.getLast()->getName (100), juce::String::fromUTF8 ("STAB LÅS"));
        EXPECT_LT (params.getLast()->getDefaultValue(), 0.5f);
        EXPECT_EQ (params[11]->getName (100), "TEMPO");
        EXPECT_EQ (textOfDefault (params[11]), "126.0 BPM");
        return;
    }

    // LV2 names parameters by URI (the host lists them sorted); the id is the tail.
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    for (auto* p : params)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        ASSERT_NE (hosted, nullptr);
        byId[hosted->getParameterID().fromLastOccurrenceOf (":", false, false)] = p;
    }
    ASSERT_EQ (byId.size(), 107u);
    ASSERT_TRUE (byId.count ("seed") && byId.count ("las5") && byId.count ("b8decay") && byId.count ("tempo"));
    EXPECT_EQ (byId["seed"]->getName (100), "SEED");
    EXPECT_NEAR (byId["seed"]->getDefaultValue(), 125.0f / 9998.0f, 1e-6f); // 126 in 1..9999
    EXPECT_EQ (byId["las5"]->getName (100), juce::String::fromUTF8 ("STAB LÅS"));
    EXPECT_LT (byId["las5"]->getDefaultValue(), 0.5f);
    EXPECT_NEAR (byId["tempo"]->getDefaultValue(), (126.0f - 80.0f) / 80.0f, 1e-6f);
    EXPECT_NEAR (byId["b8decay"]->getDefaultValue(), 0.3f, 1e-6f);
}

TEST_P (HostedBundle, StateSavedByTheHostRestoresInANewInstance)
{
    juce::String error;
    juce::MemoryBlock state;
    auto findByName = [] (juce::AudioPluginInstance& p, const juce::String& name) -> juce::AudioProcessorParameter* {
        for (auto* param : p.getParameters())
            if (param->getName (100) == name)
                return param;
        return nullptr;
    };
    float seedValue = 0.0f, kaosValue = 0.0f;
    {
        auto a = load (GetParam(), 48000.0, 512, error);
        ASSERT_NE (a, nullptr) << error;
        auto* seed = findByName (*a, "SEED");
        auto* kaos = findByName (*a, "KAOS");
        ASSERT_TRUE (seed != nullptr && kaos != nullptr);
        seed->setValueNotifyingHost (0.5f);
        kaos->setValueNotifyingHost (0.9f);
        seedValue = seed->getValue();
        kaosValue = kaos->getValue();
        // LV2 delivers parameter changes to the plug-in inside its run call.
        runBlocks (*a);
        a->getStateInformation (state);
    }
    ASSERT_GT (state.getSize(), 0u);

    auto b = load (GetParam(), 48000.0, 512, error);
    ASSERT_NE (b, nullptr) << error;
    EXPECT_NE (findByName (*b, "SEED")->getValue(), seedValue);
    b->setStateInformation (state.getData(), (int) state.getSize());
    // Some wrappers report restored values through the audio path and the
    // message thread; on a busy machine that can take more than a few blocks.
    for (int round = 0; round < 50 && std::abs (findByName (*b, "SEED")->getValue() - seedValue) > 1e-4f; ++round)
        runBlocks (*b);
    EXPECT_NEAR (findByName (*b, "SEED")->getValue(), seedValue, 1e-4f);
    EXPECT_NEAR (findByName (*b, "KAOS")->getValue(), kaosValue, 1e-4f);
    EXPECT_EQ (findByName (*b, "SEED")->getCurrentValueAsText(), "5000");
}

TEST_P (HostedBundle, OddBlockSizesRunWithACustomPlayHead)
{
    juce::String error;
    auto plugin = load (GetParam(), 48000.0, 4096, error);
    ASSERT_NE (plugin, nullptr) << error;
    RollingPlayHead head;
    plugin->setPlayHead (&head);
    plugin->setPlayConfigDetails (0, 2, 48000.0, 4096);
    plugin->prepareToPlay (48000.0, 4096);

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    for (int round = 0; round < 3; ++round)
        for (int n : { 1, 37, 512, 1300, 4096 })
        {
            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
            plugin->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            head.sample += n;
        }
    plugin->releaseResources();
}

// What a user expects of a project: reopened, it plays the same music.
TEST_P (HostedBundle, RestoredStatePlaysIdenticalMusic)
{
    juce::String error;
    auto findByName = [] (juce::AudioPluginInstance& p, const juce::String& name) -> juce::AudioProcessorParameter* {
        for (auto* param : p.getParameters())
            if (param->getName (100) == name)
                return param;
        return nullptr;
    };
    auto a = load (GetParam(), 48000.0, 512, error);
    ASSERT_NE (a, nullptr) << error;
    findByName (*a, "SEED")->setValueNotifyingHost (0.31f);
    findByName (*a, "KAOS")->setValueNotifyingHost (0.9f);
    findByName (*a, "STIL")->setValueNotifyingHost (6.0f / 17.0f); // a fixed style
    runBlocks (*a);
    juce::MemoryBlock state;
    a->getStateInformation (state);

    auto b = load (GetParam(), 48000.0, 512, error);
    ASSERT_NE (b, nullptr) << error;
    b->setStateInformation (state.getData(), (int) state.getSize());
    runBlocks (*b);

    // Both play four bars from the top.
    std::vector<float> out[2];
    juce::AudioPluginInstance* plugins[2] { a.get(), b.get() };
    for (int k = 0; k < 2; ++k)
    {
        RollingPlayHead head;
        plugins[k]->setPlayHead (&head);
        plugins[k]->setPlayConfigDetails (0, 2, 48000.0, 512);
        plugins[k]->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 700; ++block)
        {
            buffer.clear();
            midi.clear();
            plugins[k]->processBlock (buffer, midi);
            out[k].insert (out[k].end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            head.sample += 512;
        }
        plugins[k]->releaseResources();
        plugins[k]->setPlayHead (nullptr);
    }
    double energy = 0.0;
    for (float v : out[0])
        energy += v * v;
    EXPECT_GT (energy, 1.0); // it played
    ASSERT_EQ (out[0].size(), out[1].size());
    size_t firstDifference = out[0].size();
    for (size_t i = 0; i < out[0].size() && firstDifference == out[0].size(); ++i)
        if (out[0][i] != out[1][i])
            firstDifference = i;
    EXPECT_EQ (firstDifference, out[0].size()) << "the restored instance differs from sample " << firstDifference;
}

// A host that rounds its quarter-note position to ticks while reporting the
// sample position exactly must hear every kick where an exact host does, also
// after its pre-roll. With BRUX_ONSET_DIR set, the exact render is written
// there for the comparison across hosts.
TEST_P (HostedBundle, KicksLandWhereTheSampleClockSaysWhenTheHostRoundsItsPosition)
{
    juce::String error;
    auto exactPlugin = load (GetParam(), HostTransport::rate, 1024, error);
    ASSERT_NE (exactPlugin, nullptr) << error;
    HostTransport exact;
    const auto exactAudio = renderKicks (*exactPlugin, exact);

    auto ticksPlugin = load (GetParam(), HostTransport::rate, 1024, error);
    ASSERT_NE (ticksPlugin, nullptr) << error;
    HostTransport ticks;
    ticks.roundsToTicks = true;
    const auto ticksAudio = renderKicks (*ticksPlugin, ticks);

    const auto a = kickOnsets (exactAudio);
    const auto b = kickOnsets (ticksAudio);
    // A kick on every beat of the bars, the first at the song's first sample
    // (the kick's attack makes sample 1 its first audible one).
    ASSERT_EQ (a.size(), (size_t) kBars * 4);
    EXPECT_EQ (a.front(), 1);
    ASSERT_EQ (b.size(), a.size());
    for (size_t k = 0; k < a.size(); ++k)
    {
        // One sample of leeway: a kick whose time falls exactly on a sample
        // boundary (every 7th beat at 126 BPM and 48 kHz) may round to either
        // neighbour depending on how the blocks divide the song. Rounded
        // positions moved kicks by up to 6 samples.
        EXPECT_LE (std::abs (b[k] - a[k]), 1) << "kick " << k << " at " << a[k] << " vs " << b[k];
    }

    if (const char* dir = std::getenv ("BRUX_ONSET_DIR"))
        writeWav (exactAudio, juce::File (dir).getChildFile (GetParam() == Format::lv2 ? "juce_lv2.wav" : "juce_vst3.wav"));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBundle, testing::Values (Format::lv2, Format::vst3), formatName);

int main (int argc, char** argv)
{
    brux::test::stayOffStrayDisplays();
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
