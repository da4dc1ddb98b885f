/*
 * Registers one hosted format, VST3, in a static list built on first use. Every PluginFormats
 * function loops over that list in order. Lookup by name, the claim by extension, the file dialog
 * pattern and the names string all follow from the entries, so adding a format changes no caller.
 */
#include "hosting/PluginFormats.h"

namespace
{
// VST3: a plug-in is a bundle folder NAME.vst3 (the framework also takes a
// single file of that name), installed per user in ~/.vst3.
class Vst3Format final : public HostedFormat
{
public:
    juce::String name() const override { return juce::VST3PluginFormat::getFormatName(); }
    juce::String extension() const override { return "vst3"; }
    juce::File userFolder() const override { return juce::File ("~/.vst3"); }

    bool mayBeInstalled (const juce::PluginDescription& description) const override
    {
        // A bundle folder counts too, since exists() holds for directories. An identifier that is
        // not a path gives false.
        return juce::File::createFileWithoutCheckingPath (description.fileOrIdentifier).exists();
    }

    std::unique_ptr<juce::AudioPluginFormat> createFrameworkFormat() const override
    {
        return std::make_unique<juce::VST3PluginFormat>();
    }
};
} // namespace

const std::vector<std::unique_ptr<HostedFormat>>& PluginFormats::all()
{
    // The list is built in an immediately called lambda because a braced list would have to copy
    // the unique_ptrs.
    static const auto formats = []
    {
        std::vector<std::unique_ptr<HostedFormat>> list;
        list.push_back (std::make_unique<Vst3Format>());
        return list;
    }();
    return formats;
}

const HostedFormat* PluginFormats::named (const juce::String& formatName)
{
    for (const auto& format : all())
        if (format->name() == formatName)
            return format.get();
    return nullptr;
}

const HostedFormat* PluginFormats::claiming (const juce::File& file)
{
    for (const auto& format : all())
        if (format->claims (file))
            return format.get();
    return nullptr;
}

juce::File PluginFormats::pluginOf (const juce::File& chosen)
{
    // Walks up to the first ancestor a format claims: a file inside Synth.vst3/Contents/ yields
    // Synth.vst3. The loop stops at the root, where the parent is the file itself, or at an empty
    // path, and then returns the chosen file unchanged.
    for (auto f = chosen; f.getFullPathName().isNotEmpty(); f = f.getParentDirectory())
    {
        if (claiming (f) != nullptr)
            return f;
        if (f.getParentDirectory() == f)
            break;
    }
    return chosen;
}

bool PluginFormats::mayBeInstalled (const juce::PluginDescription& description)
{
    const auto* format = named (description.pluginFormatName);
    // An unknown format name counts as possibly installed, so only a known format can report a
    // plug-in gone.
    return format == nullptr || format->mayBeInstalled (description);
}

juce::String PluginFormats::wildcard()
{
    juce::StringArray patterns;
    for (const auto& format : all())
        patterns.add ("*." + format->extension());
    // With only VST3 this gives "*.vst3". More formats would be joined by semicolons.
    return patterns.joinIntoString (";");
}

juce::String PluginFormats::names()
{
    juce::StringArray list;
    for (const auto& format : all())
        list.add (format->name());
    return list.joinIntoString ("/");
}
