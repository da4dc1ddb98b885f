#include "lang/LanguageSettings.h"

#include <clocale>
#include <langinfo.h>
#include <string>

namespace sprak
{

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "KORBELMARK";
    o.filenameSuffix = ".settings";
    o.folderName = ".config/Grelvotrix";
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 3000;
    o.commonToAllUsers = false;
    return o;
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile()
{
    return std::make_unique<juce::PropertiesFile> (settingsFileOptions());
}

namespace
{
/** Puts the process's locale back as it was, also when the framework's own
    locale query (which sets the environment's locale and leaves it set)
    has run in between: a host that formats numbers in the "C" locale must
    not start writing decimal commas because an editor opened. */
class LocaleRestorer
{
public:
    LocaleRestorer()
    {
        if (const char* current = std::setlocale (LC_ALL, nullptr))
            previous = current;
    }

    ~LocaleRestorer()
    {
        if (! previous.empty())
            std::setlocale (LC_ALL, previous.c_str());
    }

    LocaleRestorer (const LocaleRestorer&) = delete;
    LocaleRestorer& operator= (const LocaleRestorer&) = delete;

private:
    std::string previous;
};
} // namespace

bool systemSpeaksEnglish()
{
    const LocaleRestorer restorer;

    juce::String addressLanguage;
    {
        const LocaleRestorer aroundQuery;
        std::setlocale (LC_ALL, "");
        if (const char* abbreviation = nl_langinfo (_NL_ADDRESS_LANG_AB))
            addressLanguage = juce::String::fromUTF8 (abbreviation);
    }

    if (addressLanguage.startsWithIgnoreCase ("sv"))
        return false;

    return ! juce::SystemStats::getDisplayLanguage().startsWith ("sv");
}

} // namespace sprak
