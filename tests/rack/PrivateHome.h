#pragma once
// A private home folder for tests that touch the user's files: the favourites
// file (application-data folder = $HOME/.config) and the VST3 folder
// ($HOME/.vst3) of the tests never are the user's. The framework resolves "~"
// from $HOME on every call, so switching it per test is enough.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace brux::test
{

class PrivateHome
{
public:
    PrivateHome()
        : folder (
            juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("brux-home-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateHome()
    {
        if (previous.has_value())
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
        folder.deleteRecursively();
    }

    const juce::File& path() const noexcept { return folder; }

private:
    juce::File folder;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (PrivateHome)
};

} // namespace brux::test
