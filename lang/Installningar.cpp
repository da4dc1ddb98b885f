#include "lang/Installningar.h"

#include <clocale>
#include <langinfo.h>
#include <string>

namespace sprak
{

juce::PropertiesFile::Options installningsVal()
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

std::unique_ptr<juce::PropertiesFile> oppnaInstallningar()
{
    return std::make_unique<juce::PropertiesFile> (installningsVal());
}

namespace
{
/** Puts the process's locale back as it was, also when the framework's own
    locale query (which sets the environment's locale and leaves it set)
    has run in between: a host that formats numbers in the "C" locale must
    not start writing decimal commas because an editor opened. */
class BevaraLocale
{
public:
    BevaraLocale()
    {
        if (const char* nu = std::setlocale (LC_ALL, nullptr))
            tidigare = nu;
    }

    ~BevaraLocale()
    {
        if (! tidigare.empty())
            std::setlocale (LC_ALL, tidigare.c_str());
    }

    BevaraLocale (const BevaraLocale&) = delete;
    BevaraLocale& operator= (const BevaraLocale&) = delete;

private:
    std::string tidigare;
};
} // namespace

bool systemetArEngelskt()
{
    const BevaraLocale bevara;

    juce::String adressSprak;
    {
        const BevaraLocale innan;
        std::setlocale (LC_ALL, "");
        if (const char* ab = nl_langinfo (_NL_ADDRESS_LANG_AB))
            adressSprak = juce::String::fromUTF8 (ab);
    }

    if (adressSprak.startsWithIgnoreCase ("sv"))
        return false;

    return ! juce::SystemStats::getDisplayLanguage().startsWith ("sv");
}

} // namespace sprak
