/*
 * Holds the fixed data behind the slot menus: the sample categories in menu order, the text a
 * sample item shows, the macro roles, and the folder the plug-in dialog starts in. Both tables are
 * function-local statics, built on the first call and returned by reference.
 */
#include "ui/SlotMenus.h"

#include "hosting/PluginFormats.h"

namespace SlotMenus
{

const std::array<Category, 11>& categories()
{
    static const std::array<Category, 11> table { {
        { "K", "Kickar" },
        { "H", "Hats och cymbaler" },
        { "C", "Clap och snare" },
        { "P", "Perc" },
        { "B", "Bas" },
        { "S", "Stabs och ackord" },
        { "L", "Leads" },
        { "T", "Texturer" },
        { "V", "Röster" },
        { "X", "FX" },
        { "F", "Smedja" },
    } };
    return table;
}

juce::String sampleItemText (const std::string& name)
{
    const auto full = juce::String::fromUTF8 (name.c_str());
    const int underscore = full.indexOfChar ('_');
    // A name without an underscore has no category prefix to strip, and its item shows empty text.
    if (underscore < 0)
        return {};
    return full.substring (underscore + 1).replaceCharacter ('_', ' ');
}

const char* macroRole (int macro)
{
    static const char* const roles[] { "öppenhet (följer energin)", "klang 1", "klang 2", "klang 3" };
    return macro >= 0 && macro < 4 ? roles[macro] : "";
}

juce::File pluginStartFolder()
{
    // Formats are tried in the order PluginFormats::all gives, and the first whose user folder
    // exists wins.
    for (const auto& format : PluginFormats::all())
        if (const auto folder = format->userFolder(); folder.isDirectory())
            return folder;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

} // namespace SlotMenus
