// brux render: plays the instrument offline from bar 0 and writes a WAV file.

#include "CliArgs.h"
#include "Commands.h"
#include "OfflineHost.h"

#include "common/Names.h"
#include "sound/library/SampleLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <unistd.h>

namespace brux::cli
{
namespace
{
struct RenderOptions
{
    int bars = 0;
    double bpm = 126.0;
    double rate = 48000.0;
    int block = 512;
    std::vector<ParamSetting> params;
    std::vector<std::pair<int, std::string>> sounds;
    std::string state, saveState;
    std::string out;
};

// "T=NAME": T a track index or name, NAME a sample, "synt" or "brux:R:V".
std::pair<int, std::string> parseSound (const std::string& text)
{
    const auto eq = text.find ('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw CliError { "--sound: expected TRACK=NAME, got \"" + text + "\"" };
    const std::string track = text.substr (0, eq), name = text.substr (eq + 1);
    int t = -1;
    for (int i = 0; i < kNumTracks; ++i)
        if (juce::String (track).equalsIgnoreCase (laneName (i)) || track == std::to_string (i))
            t = i;
    if (t < 0)
        throw CliError { "--sound: unknown track \"" + track + "\" (0..5 or KICK, HAT, CLICK, PERC, BAS, STAB)" };
    if (name == "synt")
        return { t, name };
    if (name.rfind ("brux:", 0) == 0)
    {
        const auto tokens = juce::StringArray::fromTokens (juce::String (name), ":", "");
        if (tokens.size() != 3 || ! parseNumber (tokens[1].toStdString()) || ! parseNumber (tokens[2].toStdString()))
            throw CliError { "--sound: an acid sound is written brux:RECIPE:VARIANT, got \"" + name + "\"" };
        return { t, name };
    }
    const auto& names = SampleLibrary::get().names();
    if (std::find (names.begin(), names.end(), name) == names.end())
        throw CliError { "--sound: no sample called \"" + name + "\" (see brux samples)" };
    return { t, name };
}

RenderOptions parseRender (const std::vector<std::string>& args)
{
    RenderOptions o;
    bool haveBars = false;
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
        {
            o.bars = requireInt (a, next(), 1, 100000);
            haveBars = true;
        }
        else if (a == "--bpm")
            o.bpm = requireNumber (a, next(), 20.0, 400.0);
        else if (a == "--rate")
            o.rate = requireNumber (a, next(), 8000.0, 384000.0);
        else if (a == "--block")
            o.block = requireInt (a, next(), 1, 65536);
        else if (a == "--param")
            o.params.push_back (parseParamSetting (next()));
        else if (a == "--sound")
            o.sounds.push_back (parseSound (next()));
        else if (a == "--state")
            o.state = next();
        else if (a == "--save-state")
            o.saveState = next();
        else if (a == "--out")
            o.out = next();
        else
            throw CliError { "render: unknown option \"" + a + "\"" };
    }
    if (! haveBars)
        throw CliError { "render: --bars N is required" };
    if (o.out.empty())
        throw CliError { "render: --out FILE.wav is required" };
    return o;
}

void drawProgress (double fraction)
{
    constexpr int width = 40;
    const int filled = static_cast<int> (fraction * width);
    std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.') << "] "
              << static_cast<int> (fraction * 100.0) << "%" << std::flush;
}
} // namespace

int runRender (const std::vector<std::string>& args)
{
    const RenderOptions o = parseRender (args);

    BruxProcessor proc;
    if (! o.state.empty())
    {
        juce::MemoryBlock block;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (o.state));
        if (! file.existsAsFile() || file.getSize() > 16 * 1024 * 1024 || ! file.loadFileAsData (block))
            throw CliError { "render: cannot read the state file " + o.state };
        if (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()) == nullptr)
            throw CliError { "render: " + o.state + " is not a saved BRUX state" };
        proc.setStateInformation (block.getData(), (int) block.getSize());
    }
    for (const auto& p : o.params)
        applyParam (proc.getParameters(), p);
    for (const auto& [track, name] : o.sounds)
        proc.setSoundChoice (track, juce::String::fromUTF8 (name.c_str()));
    proc.refreshSounds(); // the kit that the parameters ask for

    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (o.out));
    if (outFile.isDirectory())
        throw CliError { "render: " + o.out + " is a directory" };
    // Written next to the target and moved into place only when complete,
    // so a failed render never leaves a partial file under the real name.
    const juce::File partFile = outFile.getSiblingFile (outFile.getFileName() + ".part");
    juce::TemporaryFile guard (partFile); // deletes the part file on every exit
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (partFile);
    if (! static_cast<juce::FileOutputStream*> (stream.get())->openedOk())
        throw CliError { "render: cannot write " + o.out };

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), o.rate, 2, 24, {}, 0));
    if (writer == nullptr)
        throw CliError { "render: cannot create a WAV writer for " + o.out };
    stream.release(); // the writer owns the stream now

    proc.setPlayConfigDetails (0, 2, o.rate, o.block);
    proc.prepareToPlay (o.rate, o.block);

    SimulatedPlayHead head;
    head.bpm = o.bpm;
    head.sampleRate = o.rate;
    proc.setPlayHead (&head);

    const double seconds = o.bars * 4.0 * 60.0 / o.bpm;
    const int64_t total = static_cast<int64_t> (std::ceil (seconds * o.rate));
    juce::AudioBuffer<float> buffer (2, o.block);
    juce::MidiBuffer midi;
    const bool showProgress = isatty (STDERR_FILENO) != 0;
    float peak = 0.0f;

    const auto started = std::chrono::steady_clock::now();
    int lastPercent = -1;
    for (int64_t pos = 0; pos < total;)
    {
        const int n = static_cast<int> (std::min<int64_t> (o.block, total - pos));
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        head.sample = pos;
        proc.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, buffer.getMagnitude (ch, 0, n));
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            throw CliError { "render: writing " + o.out + " failed" };
        pos += n;
        const int percent = static_cast<int> (100 * pos / total);
        if (showProgress && percent != lastPercent)
        {
            drawProgress (static_cast<double> (pos) / static_cast<double> (total));
            lastPercent = percent;
        }
    }
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    if (showProgress)
        std::cerr << "\n";

    writer.reset(); // flushes and closes the file
    proc.releaseResources();
    if (! partFile.moveFileTo (outFile))
        throw CliError { "render: cannot move the result to " + o.out };

    if (! o.saveState.empty())
    {
        juce::MemoryBlock block;
        proc.getStateInformation (block);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (o.saveState));
        if (! file.replaceWithData (block.getData(), block.getSize()))
            throw CliError { "render: cannot write the state file " + o.saveState };
    }

    const double peakDb = peak > 0.0f ? 20.0 * std::log10 (peak) : -INFINITY;
    const double speed = elapsed > 0.0 ? seconds / elapsed : INFINITY;
    std::cout << "rendered " << o.bars << " bars, " << juce::String (seconds, 2) << " s of audio, peak "
              << (std::isfinite (peakDb) ? juce::String (peakDb, 1).toStdString() : std::string ("-inf")) << " dBFS, "
              << juce::String (speed, 1) << "x real time -> " << outFile.getFullPathName() << "\n";
    return 0;
}

} // namespace brux::cli
