#pragma once
// The plug-ins the user loaded most recently, kept apart for instrument and
// effect slots in a small XML file in the user's configuration folder, and
// the maker's sibling plug-ins found in the user's VST3 folder. Both are read
// fresh from disk on every call (message thread only): the slot menus are
// built rarely, and a second instance of the instrument may have written the
// file in the meantime.

#include <juce_audio_processors/juce_audio_processors.h>

class FavouritesFile
{
public:
    // Entries kept per kind; the oldest falls out when a newer one comes in.
    static constexpr int kMaxPerKind = 12;

    static constexpr const char* kRootTag = "BRUXFAVORITER";
    static constexpr const char* kInstrumentTag = "INSTRUMENT";
    static constexpr const char* kEffectTag = "FX";
    static constexpr const char* kPluginTag = "PLUGIN";

    // favoriter.xml in Grelvotrix/BRUX of the user's application-data folder.
    static juce::File file();

    // The favourites of one kind, newest first. A missing or unreadable file
    // or group is simply an empty list.
    static juce::OwnedArray<juce::PluginDescription> load (bool isEffect);

    // Records a plug-in as the newest favourite of the kind of slot it was
    // loaded into and rewrites that group of the file. Never stops a load:
    // returns an empty text, or a note for the status line when the old file
    // could not be read and was kept aside under another name instead of
    // being overwritten.
    static juce::String add (const juce::PluginDescription& description, bool isEffect);

    // The same on any file.
    static juce::OwnedArray<juce::PluginDescription> loadFrom (const juce::File& favourites, bool isEffect);
    static juce::String addTo (const juce::File& favourites, const juce::PluginDescription& description, bool isEffect);

private:
    static const char* groupTag (bool isEffect) noexcept { return isEffect ? kEffectTag : kInstrumentTag; }
    static juce::String keepDamagedFile (const juce::File& favourites);
};

// The maker's other plug-ins, found as bundles named NAME.vst3 in the user's
// VST3 folder, so the slot menus can offer them without a scan.
class SiblingPlugins
{
public:
    static const juce::StringArray& instrumentNames();
    static const juce::StringArray& effectNames();

    // "~/.vst3", the only folder searched.
    static juce::Array<juce::File> folders();

    // The installed sibling bundles of one kind, in list order; each name
    // counts once, from the first folder that holds it.
    static juce::Array<juce::File> find (bool isEffect);
    static juce::Array<juce::File> findIn (const juce::Array<juce::File>& searchFolders, bool isEffect);
};
