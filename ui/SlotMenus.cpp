#include "ui/SlotMenus.h"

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
    if (underscore < 0)
        return {};
    return full.substring (underscore + 1).replaceCharacter ('_', ' ');
}

const char* macroRole (int macro)
{
    static const char* const roles[] { "öppenhet (följer energin)", "klang 1", "klang 2", "klang 3" };
    return macro >= 0 && macro < 4 ? roles[macro] : "";
}

juce::String parameterName (const juce::AudioPluginInstance& instance, int index)
{
    const auto& parameters = instance.getParameters();
    if (index < 0 || index >= parameters.size())
        return {};
    return parameters[index]->getName (24).substring (0, 24);
}

juce::File pluginStartFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto vst3 = home.getChildFile (".vst3");
    return vst3.isDirectory() ? vst3 : home;
}

juce::File pluginBundleOf (const juce::File& chosen)
{
    for (auto f = chosen; f.getFullPathName().isNotEmpty(); f = f.getParentDirectory())
    {
        if (f.hasFileExtension ("vst3"))
            return f;
        if (f.getParentDirectory() == f)
            break;
    }
    return chosen;
}

} // namespace SlotMenus
