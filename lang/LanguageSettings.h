#pragma once
// Where the language choice comes from: the small settings file the language
// button writes, and the system's language when the file says nothing.

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

namespace sprak
{

/** The options of the settings file: ~/.config/Grelvotrix/KORBELMARK.settings
    on Linux, XML, holding only the key "sprak" ("en" or "sv"). */
juce::PropertiesFile::Options settingsFileOptions();

/** Opens (and reads) the settings file; a missing or unreadable file gives an
    empty one. */
std::unique_ptr<juce::PropertiesFile> openSettingsFile();

/** The key of the stored language in the settings file. */
inline constexpr const char* kLanguageKey = "sprak";

/** Asks the C library which language the environment's locale speaks: false
    (Swedish) when the address locale's language abbreviation, or else the
    framework's display language, starts with "sv"; true otherwise. The
    process's locale is the same afterwards as before. Message thread only:
    it changes the global locale for a moment. */
bool systemSpeaksEnglish();

} // namespace sprak
