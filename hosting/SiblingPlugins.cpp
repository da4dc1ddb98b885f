/*
 * Looks for the maker's other plug-ins by joining each listed name with each hosted format's
 * extension inside each search folder and keeping the first file that exists. find searches the
 * formats' own user folders from folders(), while findIn takes any folder list. Nothing is cached,
 * so every call asks the disk again.
 */
#include "hosting/SiblingPlugins.h"

#include "hosting/PluginFormats.h"

// Built once on first use. Its order is the order of find's result.
const juce::StringArray& SiblingPlugins::instrumentNames()
{
    static const juce::StringArray names { "VOMBAK", "KLONTA", "SVIRP", "BRONGEL", "MULDRAX",
                                           "TORVEL", "FJASKO", "GNURP", "VELDRA" };
    return names;
}

const juce::StringArray& SiblingPlugins::effectNames()
{
    static const juce::StringArray names { "DRAV", "KRINBEL", "SPOLT", "OMBRIX" };
    return names;
}

juce::Array<juce::File> SiblingPlugins::folders()
{
    juce::Array<juce::File> list;
    // One folder per entry of PluginFormats::all(), in that order, which is also the folder order
    // findIn searches.
    for (const auto& format : PluginFormats::all())
        list.add (format->userFolder());
    return list;
}

juce::Array<juce::File> SiblingPlugins::find (bool isEffect)
{
    return findIn (folders(), isEffect);
}

juce::Array<juce::File> SiblingPlugins::findIn (const juce::Array<juce::File>& searchFolders, bool isEffect)
{
    // The first match of a name wins: within a folder, the formats in their order.
    const auto firstOf = [&searchFolders] (const juce::String& name)
    {
        for (const auto& folder : searchFolders)
            for (const auto& format : PluginFormats::all())
            {
                const auto plugin = folder.getChildFile (name + "." + format->extension());
                // A candidate with an empty path is skipped before exists() is asked of it.
                if (plugin.getFullPathName().isNotEmpty() && plugin.exists())
                    return plugin;
            }
        // An empty File means the name was not found; the caller below compares against it.
        return juce::File();
    };

    juce::Array<juce::File> found;
    // Names that are not installed are simply left out, so the result can be shorter than the list
    // or empty.
    for (const auto& name : isEffect ? effectNames() : instrumentNames())
        if (const auto plugin = firstOf (name); plugin != juce::File())
            found.add (plugin);
    return found;
}
