#pragma once
// The plug-ins the user loaded most recently, kept apart for instrument and
// effect slots in a small XML file in the user's configuration folder. Read
// fresh from disk on every call (message thread only): the slot menus are
// built rarely, and a second instance of the instrument may have written the
// file in the meantime. (The host rack calls it HostRack::Favorites.)

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/features/Outcome.h"

class Favorites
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
    // returns nothing, or, when the old file could not be read, that it was
    // kept aside under another name instead of being overwritten (or left
    // untouched when even that failed).
    static brux::Outcome add (const juce::PluginDescription& description, bool isEffect);

    // The same on any file.
    static juce::OwnedArray<juce::PluginDescription> loadFrom (const juce::File& favourites, bool isEffect);
    static brux::Outcome addTo (const juce::File& favourites, const juce::PluginDescription& description,
                                bool isEffect);

private:
    static const char* groupTag (bool isEffect) noexcept { return isEffect ? kEffectTag : kInstrumentTag; }
    static brux::Outcome keepDamagedFile (const juce::File& favourites);
};
