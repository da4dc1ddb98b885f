#pragma once
// The maker's other plug-ins, found as plug-in files named after them in the
// user's plug-in folder of each hosted format (NAME.vst3 in ~/.vst3), so the
// slot menus can offer them without a scan. Read from disk on every call
// (message thread only).

#include <juce_core/juce_core.h>

class SiblingPlugins
{
public:
    static const juce::StringArray& instrumentNames();
    static const juce::StringArray& effectNames();

    // The hosted formats' user folders ("~/.vst3"), the only ones searched.
    static juce::Array<juce::File> folders();

    // The installed sibling plug-ins of one kind, in list order; each name
    // counts once, from the first folder that holds it.
    static juce::Array<juce::File> find (bool isEffect);
    static juce::Array<juce::File> findIn (const juce::Array<juce::File>& searchFolders, bool isEffect);
};
