// Prepares the stand-alone program's settings file in $HOME so that it starts
// with the hosting fixture instrument FixtureSynth playing BAS (its macros
// linked), the way the program saves a session it quits with. The slot
// screenshots use it to show a hosted plug-in's window without walking
// through the file dialog. With --playing it prepares instead a session with
// SPELA on and no hosted plug-in, so the program composes and plays as soon
// as it has an audio device (bench/editor_cpu.sh measures the editor then).
//
//   brux_standalone_state [--playing]
//
// Writes $HOME/.config/BRUX.settings; exit status 0 on success.

#include "core/plugin/BruxProcessor.h"
#include "core/plugin/OutcomeWords.h"

#include <iostream>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    constexpr int kBas = 4;
    const bool playing = argc > 1 && juce::String (argv[1]) == "--playing";

    auto processor = std::make_unique<BruxProcessor>();
    if (playing)
    {
        auto* spela = processor->getParameters().getParameter ("spela");
        if (spela == nullptr)
        {
            std::cerr << "brux_standalone_state: no SPELA parameter\n";
            return 1;
        }
        spela->setValueNotifyingHost (1.0f);
    }
    else
    {
        const auto bundle = juce::File (BRUX_FIXTURE_DIR).getChildFile ("FixtureSynth.vst3");
        const auto problem = processor->hostRack().loadFile (kBas, bundle, false, HostRack::Favourite::record);
        if (problem.happened())
        {
            std::cerr << "brux_standalone_state: " << brux::wordOutcome (problem, brux::Language::english) << "\n";
            return 1;
        }
        processor->hostRack().autoLink (kBas);
    }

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
