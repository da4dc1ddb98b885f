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
        forraLage = sprak::lage();
        forraLaddat = sprak::laddat();
        for (const char* namn : { "HOME", "LANG", "LC_ALL", "LC_ADDRESS", "LANGUAGE" })
            forraMiljo[namn] = las (namn);

        // A home of its own per test, so tests run in parallel never share a
        // settings file: ctest runs each test in a process of its own, so the
        // name carries the process id (two processes asking for the same free
        // name at once would both get it, and the first to finish would
        // delete the other's home).
        hem = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("brux-sprak-" + juce::String ((int) ::getpid()), "");
        ASSERT_TRUE (hem.createDirectory());
        ::setenv ("HOME", hem.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        sprak::lage() = forraLage;
        sprak::laddat() = forraLaddat;
        for (auto& [namn, varde] : forraMiljo)
            satt (namn.c_str(), varde);
        hem.deleteRecursively();
    }

    static void satt (const char* namn, const std::optional<std::string>& varde)
    {
        if (varde)
            ::setenv (namn, varde->c_str(), 1);
        else
            ::unsetenv (namn);
    }

    static void svenska()
    {
        sprak::laddat() = true;
        sprak::lage() = false;
    }

    static void engelska()
    {
        sprak::laddat() = true;
        sprak::lage() = true;
    }

    juce::File installningsFil() const { return hem.getChildFile (".config/Grelvotrix/KORBELMARK.settings"); }

    juce::File hem;

private:
    static std::optional<std::string> las (const char* namn)
    {
        if (const char* v = std::getenv (namn))
            return std::string (v);
        return std::nullopt;
    }

    bool forraLage = false;
    bool forraLaddat = false;
    std::map<std::string, std::optional<std::string>> forraMiljo;
};
