// brux export-midi and brux learn: the MIDI side of the instrument from a
// terminal.

#include "CliArgs.h"
#include "Commands.h"
#include "core/plugin/BruxProcessor.h"
#include "conductor/learning/LearnedStyle.h"
#include "common/Names.h"

#include <iostream>

namespace brux::cli
{
namespace
{
// Writes next to the target first and moves into place when complete.
void writeWhole (const std::string& path, const void* data, size_t size, const std::string& what)
{
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
    if (out.isDirectory())
        throw CliError { what + ": " + path + " is a directory" };
    const juce::File part = out.getSiblingFile (out.getFileName() + ".part");
    juce::TemporaryFile guard (part);
    if (! part.replaceWithData (data, size) || ! part.moveFileTo (out))
        throw CliError { what + ": cannot write " + path };
}
} // namespace

int runExportMidi (const std::vector<std::string>& args)
{
    int bars = 0;
    std::string out;
    std::vector<ParamSetting> params;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = [&]() -> const std::string&
        {
            if (i + 1 >= args.size())
                throw CliError { a + " needs a value" };
            return args[++i];
        };
        if (a == "--bars")
            bars = requireInt (a, next(), 1, 65536);
        else if (a == "--param")
            params.push_back (parseParamSetting (next()));
        else if (a == "--out")
            out = next();
        else
            throw CliError { "export-midi: unknown option \"" + a + "\"" };
    }
    if (bars == 0 || out.empty())
        throw CliError { "export-midi: --bars N and --out FILE.mid are required" };

    BruxProcessor proc;
    for (const auto& p : params)
        applyParam (proc.getParameters(), p);
    const double bpm = proc.parameterValue (brux::param::rTempo);
    const auto bytes = proc.exportMidi (bars, bpm);
    if (! bytes)
        throw CliError { "export-midi: the song could not be written as MIDI" };
    writeWhole (out, bytes->data(), bytes->size(), "export-midi");
    std::cout << "wrote " << bars << " bars at " << juce::String (bpm, 1) << " BPM to " << out << " (" << bytes->size()
              << " bytes)\n";
    return 0;
}

int runLearn (const std::vector<std::string>& args)
{
    juce::Array<juce::File> files;
    std::string outStyle;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--out-style")
        {
            if (i + 1 >= args.size())
                throw CliError { "--out-style needs a file" };
            outStyle = args[++i];
        }
        else if (args[i].rfind ("--", 0) == 0)
            throw CliError { "learn: unknown option \"" + args[i] + "\"" };
        else
            files.add (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (args[i])));
    }
    if (files.isEmpty())
        throw CliError { "learn: give one or more MIDI files" };

    BruxProcessor proc;
    const auto status = proc.learnStyleFromFiles (files);
    const auto* style = proc.getLearnedStyle();
    if (style == nullptr)
    {
        std::cerr << "brux: " << status << "\n";
        return 1;
    }
    std::cout << status << "\n";
    std::cout << "name   " << style->name() << "\norigin " << style->origin() << "\n";
    for (int t = 0; t < kNumTracks; ++t)
        std::cout << juce::String (laneName (t)).paddedRight (' ', 6) << " " << style->pattern (t)
                  << (style->slotPattern (t).empty() ? "" : "   slots " + style->slotPattern (t)) << "\n";
    const auto props = toProperties (*style);
    for (const auto& [key, value] : props)
        if (key == "bpm" || key == "swing" || key == "micro" || key == "weights" || key == "scale")
            std::cout << juce::String (key).paddedRight (' ', 8) << value << "\n";

    if (! outStyle.empty())
    {
        // The same form the project state stores.
        juce::XmlElement lard ("LARD");
        for (const auto& [key, value] : props)
            lard.setAttribute (juce::String (key), juce::String::fromUTF8 (value.c_str()));
        const auto text = lard.toString();
        writeWhole (outStyle, text.toRawUTF8(), text.getNumBytesAsUTF8(), "learn");
    }
    return 0;
}

} // namespace brux::cli
