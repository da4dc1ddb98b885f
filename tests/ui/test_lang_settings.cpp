// Where the language comes from: the settings file first, the system's locale
// when the file says nothing, and the language button writing the file.

#include "lang/LanguageSettings.h"
#include "test_lang_state.h"

#include <clocale>
#include <iostream>
#include <locale.h>

namespace
{
bool localeFinns (const char* name)
{
    if (locale_t l = ::newlocale (LC_ALL_MASK, name, (locale_t) nullptr))
    {
        ::freelocale (l);
        return true;
    }
    return false;
}

juce::String nuvarandeLocale()
{
    const char* l = std::setlocale (LC_ALL, nullptr);
    return l != nullptr ? juce::String (l) : juce::String();
}
} // namespace

class SprakInstallning : public SprakTest
{
protected:
    void skrivFil (const juce::String& value)
    {
        // Written by hand in the file's XML form, so a wrong place or format
        // of the reader shows.
        auto fil = settingsFile();
        ASSERT_TRUE (fil.getParentDirectory().createDirectory());
        ASSERT_TRUE (fil.replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"sprak\" val=\"" + value
            + "\"/>\n</PROPERTIES>\n"));
    }

    juce::String lastFranFil() const
    {
        auto xml = juce::parseXML (settingsFile());
        if (xml == nullptr)
            return "<no file>";
        for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
            if (v->getStringAttribute ("name") == "sprak")
                return v->getStringAttribute ("val");
        return "<no key>";
    }

    // An English system, as on a machine with only the C locales.
    static void engelsktSystem()
    {
        ::unsetenv ("LANG");
        ::unsetenv ("LC_ADDRESS");
        ::setenv ("LC_ALL", "C.UTF-8", 1);
        ASSERT_TRUE (sprak::systemSpeaksEnglish());
    }
};

TEST_F (SprakInstallning, FileLivesInTheHomeConfigFolder)
{
    EXPECT_EQ (sprak::settingsFileOptions().getDefaultFile(), settingsFile());
}

TEST_F (SprakInstallning, StoredValueDecidesAndOnlyEnMeansEnglish)
{
    engelsktSystem();
    const std::pair<const char*, bool> fall[] = {
        { "en", true }, { "sv", false }, { "EN", false }, { "fr", false }, { "english", false }
    };
    for (auto& [value, english] : fall)
    {
        skrivFil (value);
        sprak::laddat() = false;
        sprak::lage() = ! english;
        sprak::laddaOm();
        EXPECT_TRUE (sprak::laddat());
        EXPECT_EQ (sprak::lage(), english) << value;
    }
}

TEST_F (SprakInstallning, SwedishInTheFileBeatsAnEnglishSystem)
{
    engelsktSystem();
    skrivFil ("sv");
    sprak::laddaOm();
    EXPECT_FALSE (sprak::lage());
    EXPECT_EQ (sprak::trU ("KAOS"), "KAOS");
}

TEST_F (SprakInstallning, NoFileOrEmptyValueFallsBackToTheSystem)
{
    engelsktSystem();
    sprak::lage() = false;
    sprak::laddaOm();
    EXPECT_TRUE (sprak::lage()) << "missing file";

    skrivFil ("");
    sprak::lage() = false;
    sprak::laddaOm();
    EXPECT_TRUE (sprak::lage()) << "empty value";

    settingsFile().replaceWithText ("not xml at all");
    sprak::lage() = false;
    sprak::laddaOm();
    EXPECT_TRUE (sprak::lage()) << "unreadable file";
}

TEST_F (SprakInstallning, SwitchFlipsAndWritesTheFileBeforeReturning)
{
    // The first click of a process that has not loaded a language gives
    // English, whatever the flag held.
    sprak::laddat() = false;
    sprak::lage() = true;
    EXPECT_TRUE (sprak::vaxla());
    EXPECT_TRUE (sprak::laddat());
    EXPECT_TRUE (sprak::lage());
    EXPECT_EQ (lastFranFil(), "en");

    EXPECT_FALSE (sprak::vaxla());
    EXPECT_FALSE (sprak::lage());
    EXPECT_EQ (lastFranFil(), "sv");

    // The next editor reads the choice back.
    sprak::lage() = true;
    sprak::laddaOm();
    EXPECT_FALSE (sprak::lage());

    EXPECT_TRUE (sprak::vaxla());
    sprak::lage() = false;
    sprak::laddaOm();
    EXPECT_TRUE (sprak::lage());
}

// The system's language: the address locale's language first. Only the
// locales installed here can be tried; a name the C library does not know
// leaves the whole environment unusable and the "C" locale in force, which
// speaks no Swedish.
TEST_F (SprakInstallning, SystemLanguageFromTheEnvironment)
{
    const bool sv = localeFinns ("sv_SE.UTF-8");
    const bool en = localeFinns ("en_US.UTF-8");
    if (! sv)
        std::cout << "[ note ] sv_SE.UTF-8 is not installed: the Swedish cases expect English\n";

    struct Fall
    {
        const char* lang;
        const char* lcAll;
        const char* lcAddress;
        bool english;
    };
    const Fall fall[] = {
        { "C.UTF-8", nullptr, nullptr, true },
        { "en_US.UTF-8", nullptr, nullptr, true },
        { "sv_SE.UTF-8", nullptr, nullptr, ! sv },
        { "sv_SE.UTF-8", "C.UTF-8", nullptr, true }, // LC_ALL wins over LANG
        { "C.UTF-8", "sv_SE.UTF-8", nullptr, ! sv },
        { "sv_SE.UTF-8", "en_US.UTF-8", nullptr, true },
        { "en_US.UTF-8", nullptr, "sv_SE.UTF-8", ! (sv && en) }, // the address category decides
        { "sv_SE.UTF-8", nullptr, "C.UTF-8", true },
        { nullptr, nullptr, nullptr, true },
    };
    for (auto& f : fall)
    {
        setVariable ("LANG", f.lang ? std::optional<std::string> (f.lang) : std::nullopt);
        setVariable ("LC_ALL", f.lcAll ? std::optional<std::string> (f.lcAll) : std::nullopt);
        setVariable ("LC_ADDRESS", f.lcAddress ? std::optional<std::string> (f.lcAddress) : std::nullopt);
        EXPECT_EQ (sprak::systemSpeaksEnglish(), f.english)
            << "LANG=" << (f.lang ? f.lang : "-") << " LC_ALL=" << (f.lcAll ? f.lcAll : "-")
            << " LC_ADDRESS=" << (f.lcAddress ? f.lcAddress : "-");
    }
}

// Asking the system must not leave the environment's locale switched on for
// the rest of the process (a host formatting numbers in "C" would start
// writing decimal commas under a Swedish locale).
TEST_F (SprakInstallning, SystemQueryRestoresTheLocale)
{
    const auto innan = nuvarandeLocale();
    for (const char* env : { "C.UTF-8", "sv_SE.UTF-8", "en_US.UTF-8" })
    {
        ::setenv ("LC_ALL", env, 1);
        for (const char* forra : { "C", "C.UTF-8", "POSIX" })
        {
            ASSERT_NE (std::setlocale (LC_ALL, forra), nullptr);
            const auto forvantat = nuvarandeLocale();
            sprak::systemSpeaksEnglish();
            EXPECT_EQ (nuvarandeLocale(), forvantat) << "LC_ALL=" << env << ", set before: " << forra;
        }
    }
    std::setlocale (LC_ALL, innan.toRawUTF8());
}
