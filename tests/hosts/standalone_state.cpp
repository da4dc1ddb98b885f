// Prepares the stand-alone program's settings file in $HOME so that it starts
// with the hosting fixture instrument FixtureSynth playing BAS (its macros
// linked), the way the program saves a session it quits with. The slot
// screenshots use it to show a hosted plug-in's window without walking
// through the file dialog.
//
//   brux_standalone_state
//
// Writes $HOME/.config/BRUX.settings; exit status 0 on success.

#include "core/plugin/BruxProcessor.h"

#include <iostream>

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    constexpr int kBas = 4;

    const auto bundle = juce::File (BRUX_FIXTURE_DIR).getChildFile ("FixtureSynth.vst3");
    auto processor = std::make_unique<BruxProcessor>();
    const auto error = processor->hostRack().loadFile (kBas, bundle, false);
    if (error.isNotEmpty())
    {
        std::cerr << "brux_standalone_state: " << error << "\n";
        return 1;
    }
    processor->hostRack().autoLink (kBas);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // Where and how the framework's stand-alone program keeps its state.
    juce::PropertiesFile::Options options;
    options.applicationName = "BRUX";
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    juce::PropertiesFile settings (options);
    settings.setValue ("filterState", state.toBase64Encoding());
    if (! settings.saveIfNeeded())
    {
        std::cerr << "brux_standalone_state: cannot write " << settings.getFile().getFullPathName() << "\n";
        return 1;
    }
    std::cout << settings.getFile().getFullPathName() << "\n";
    return 0;
}
