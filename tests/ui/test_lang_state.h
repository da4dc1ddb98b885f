#pragma once
// The language state is process-wide (one per loaded plug-in library), so
// every language test restores what it changes: the flags, HOME (the settings
// file lives under it) and the locale variables of the environment.

#include "lang/Sprak.h"

#include <unistd.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

class SprakTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousEnglish = sprak::lage();
        previousLoaded = sprak::laddat();
        for (const char* name : { "HOME", "LANG", "LC_ALL", "LC_ADDRESS", "LANGUAGE" })
            previousEnvironment[name] = readVariable (name);

        // A home of its own per test, so tests run in parallel never share a
        // settings file: ctest runs each test in a process of its own, so the
        // name carries the process id (two processes asking for the same free
        // name at once would both get it, and the first to finish would
        // delete the other's home).
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("brux-sprak-" + juce::String ((int) ::getpid()), "");
        ASSERT_TRUE (home.createDirectory());
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        sprak::lage() = previousEnglish;
        sprak::laddat() = previousLoaded;
        for (auto& [name, value] : previousEnvironment)
            setVariable (name.c_str(), value);
        home.deleteRecursively();
    }

    static void setVariable (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    static void swedish()
    {
        sprak::laddat() = true;
        sprak::lage() = false;
    }

    static void english()
    {
        sprak::laddat() = true;
        sprak::lage() = true;
    }

    juce::File settingsFile() const { return home.getChildFile (".config/Grelvotrix/KORBELMARK.settings"); }

    juce::File home;

private:
    static std::optional<std::string> readVariable (const char* name)
    {
        if (const char* v = std::getenv (name))
            return std::string (v);
        return std::nullopt;
    }

    bool previousEnglish = false;
    bool previousLoaded = false;
    std::map<std::string, std::optional<std::string>> previousEnvironment;
};
