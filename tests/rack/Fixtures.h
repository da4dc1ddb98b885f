#pragma once
// Where the hosting tests find their VST3 plug-ins: the fixtures built with
// the tests (tests/rack/fixtures) and BRUX's own VST3 build.

#include <unistd.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace brux::test
{

// FixtureSynth (instrument, stereo), FixtureBare (instrument, mono, no
// editor), FixtureFxStereo (x0.5 and channels swapped), FixtureFxMono
// (x0.5, one channel), FixtureFxWide (2 in, 6 out), FixtureFxNaN (right
// channel NaN), NullFactory (loads, makes nothing).
inline juce::File fixtureBundle (const juce::String& name)
{
    return juce::File (BRUX_FIXTURE_DIR).getChildFile (name + ".vst3");
}

inline juce::File bruxBundle()
{
    return juce::File (BRUX_VST3_BUNDLE);
}

// A folder of the test's own, removed with it.
struct TempFolder
{
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("brux-hosting-" + juce::String ((int) ::getpid()), "", false))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    // A copy of a fixture bundle inside the folder.
    juce::File copyOf (const juce::String& name) const
    {
        const auto target = folder.getChildFile (name + ".vst3");
        fixtureBundle (name).copyDirectoryTo (target);
        return target;
    }

    juce::File folder;
};

} // namespace brux::test
