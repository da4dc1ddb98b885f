// A project with hosted plug-ins, saved and restored through the real plug-in
// wrappers: BRUX's LV2 and VST3 builds, hosted by the framework's LV2 and
// VST3 hosting, play a fixture instrument and a fixture effect from their
// saved state. Part of the host-test program (it has its own copy of the
// framework with both kinds of hosting).

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace
{
enum class Wrapper
{
    lv2,
    vst3
};

std::unique_ptr<juce::AudioPluginInstance> loadBrux (Wrapper wrapper, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (wrapper == Wrapper::lv2)
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        format->searchPathsForPlugins (juce::FileSearchPath (BRUX_LV2_DIR), true, false);
        format->findAllTypesForFile (found, BRUX_LV2_URI);
    }
    else
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (found, juce::File (BRUX_VST3_BUNDLE).getFullPathName());
    }
    if (found.isEmpty())
    {
        error = "BRUX not found";
        return {};
    }
    return format->createInstanceFromDescription (*found[0], 48000.0, 512, error);
}

juce::String describeFixture (const juce::String& name)
{
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile (found, juce::File (BRUX_FIXTURE_DIR).getChildFile (name + ".vst3").getFullPathName());
    if (found.isEmpty())
        return {};
    return found[0]->createXml()->toString();
}

// BRUX's own state block inside what a host stores: the LV2 wrapper keeps it
// as one base64 string in the Turtle text, the VST3 host as the component
// state of its XML. `edit` gets BRUX's XML and may change it; the host's
// block is rebuilt around the result.
juce::MemoryBlock editBruxState (Wrapper wrapper, const juce::MemoryBlock& hostState,
                                 const std::function<void (juce::XmlElement&)>& edit)
{
    const auto editBlock = [&] (const juce::MemoryBlock& block) -> juce::MemoryBlock
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml == nullptr || ! xml->hasTagName ("BRUX"))
            return {};
        edit (*xml);
        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
        return out;
    };

    if (wrapper == Wrapper::vst3)
    {
        auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock inner;
        if (component == nullptr || ! inner.fromBase64Encoding (component->getAllSubText()))
            return {};
        const auto edited = editBlock (inner);
        if (edited.isEmpty())
            return {};
        component->deleteAllChildElements();
        component->addTextElement (edited.toBase64Encoding());
        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary (*head, out);
        return out;
    }

    // The one string literal that decodes to BRUX's block.
    const auto text = hostState.toString().toStdString();
    const std::regex literal ("\"([0-9]+\\.[.A-Za-z0-9+]*)\"");
    for (std::sregex_iterator it (text.begin(), text.end(), literal), end; it != end; ++it)
    {
        juce::MemoryBlock inner;
        if (! inner.fromBase64Encoding (juce::String ((*it)[1].str())))
            continue;
        const auto edited = editBlock (inner);
        if (edited.isEmpty())
            continue;
        auto result = text;
        result.replace ((size_t) (*it).position (1), (size_t) (*it).length (1),
                        edited.toBase64Encoding().toStdString());
        return juce::MemoryBlock (result.data(), result.size());
    }
    return {};
}

std::unique_ptr<juce::XmlElement> bruxXml (Wrapper wrapper, const juce::MemoryBlock& hostState)
{
    std::unique_ptr<juce::XmlElement> found;
    editBruxState (wrapper, hostState,
                   [&] (juce::XmlElement& xml) { found = std::make_unique<juce::XmlElement> (xml); });
    return found;
}

class RollingHead : public juce::AudioPlayHead
{
public:
    int64_t sample = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm (126.0);
        p.setIsPlaying (true);
        p.setTimeInSamples (sample);
        p.setPpqPosition ((double) sample / 48000.0 * 126.0 / 60.0);
        return p;
    }
};

// Two bars from bar 0, both channels interleaved.
std::vector<float> render (juce::AudioPluginInstance& plugin)
{
    RollingHead head;
    plugin.setPlayHead (&head);
    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::vector<float> out;
    const int total = 48000 * 4;
    for (head.sample = 0; head.sample < total; head.sample += 512)
    {
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                out.push_back (buffer.getSample (ch, i));
    }
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return out;
}

class RackInWrapper : public testing::TestWithParam<Wrapper>
{
};
} // namespace

TEST_P (RackInWrapper, SavedPluginsComeBackAndPlayTheSame)
{
    const auto wrapper = GetParam();
    const auto synth = describeFixture ("FixtureSynth");
    const auto effect = describeFixture ("FixtureFxStereo");
    ASSERT_TRUE (synth.isNotEmpty() && effect.isNotEmpty()) << "fixtures not built in " BRUX_FIXTURE_DIR;

    juce::String error;
    auto first = loadBrux (wrapper, error);
    ASSERT_NE (first, nullptr) << error;
    juce::MemoryBlock plain;
    first->getStateInformation (plain);

    // A project whose KICK is played by the fixture synth through the fixture
    // effect... (hand-made: the rack entries as BRUX writes them).
    const auto withPlugins = editBruxState (wrapper, plain,
                                            [&] (juce::XmlElement& xml)
                                            {
                                                auto* rack = xml.getChildByName ("RACK");
                                                ASSERT_NE (rack, nullptr);
                                                auto* kick = rack->createNewChildElement ("SLOT");
                                                kick->setAttribute ("lane", 0);
                                                kick->setAttribute ("fx", 0);
                                                kick->setAttribute ("desc", synth);
                                                kick->setAttribute ("m0", "0 0.1 0.9");
                                                auto* fx = rack->createNewChildElement ("SLOT");
                                                fx->setAttribute ("lane", 0);
                                                fx->setAttribute ("fx", 1);
                                                fx->setAttribute ("desc", effect);
                                            });
    ASSERT_FALSE (withPlugins.isEmpty());
    first->setStateInformation (withPlugins.getData(), (int) withPlugins.getSize());

    // ...saved by the host: BRUX writes both slots with their plug-ins' state.
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    const auto savedXml = bruxXml (wrapper, saved);
    ASSERT_NE (savedXml, nullptr);
    const auto* rack = savedXml->getChildByName ("RACK");
    ASSERT_NE (rack, nullptr);
    ASSERT_EQ (rack->getNumChildElements(), 2);
    EXPECT_EQ (rack->getChildElement (0)->getStringAttribute ("m0"), "0 0.1 0.9");
    EXPECT_TRUE (rack->getChildElement (0)->getStringAttribute ("state").isNotEmpty());
    EXPECT_EQ (rack->getChildElement (1)->getIntAttribute ("fx"), 1);

    // Two new instances restored from it play exactly alike, and like the
    // first; without the plug-ins the song sounds different.
    auto second = loadBrux (wrapper, error);
    auto third = loadBrux (wrapper, error);
    auto bare = loadBrux (wrapper, error);
    ASSERT_TRUE (second != nullptr && third != nullptr && bare != nullptr) << error;
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    third->setStateInformation (saved.getData(), (int) saved.getSize());
    bare->setStateInformation (plain.getData(), (int) plain.getSize());

    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    const auto againXml = bruxXml (wrapper, savedAgain);
    ASSERT_NE (againXml, nullptr);
    EXPECT_TRUE (againXml->getChildByName ("RACK")->isEquivalentTo (rack, false));

    const auto a = render (*first), b = render (*second), c = render (*third), d = render (*bare);
    EXPECT_TRUE (b == c) << "two restored instances differ";
    EXPECT_TRUE (a == b) << "the restored instance differs from the saved one";
    EXPECT_FALSE (a == d) << "the hosted plug-ins changed nothing";
}

INSTANTIATE_TEST_SUITE_P (Hosting, RackInWrapper, testing::Values (Wrapper::lv2, Wrapper::vst3),
                          [] (const testing::TestParamInfo<Wrapper>& info)
                          { return info.param == Wrapper::lv2 ? "LV2" : "VST3"; });
