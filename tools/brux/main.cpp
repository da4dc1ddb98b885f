// brux: the instrument from a terminal.

#include "CliArgs.h"
#include "Commands.h"

#include <iostream>

namespace
{
struct CommandHelp
{
    const char* name;
    const char* text;
};

// One entry per command: `brux --help` prints them all, `brux CMD --help` its own.
const CommandHelp kCommands[] {
    { "render", R"(  brux render --bars N [--bpm T] [--rate R] [--block B] [--param ID=VALUE]...
              [--style FILE] [--sound T=NAME]... [--host T=PATH.vst3]... [--fx T=PATH.vst3]...
              [--state FILE] [--save-state FILE] --out FILE.wav
      Plays the instrument from bar 0 with a simulated host transport rolling at
      T BPM (default: the tempo parameter, 126) and sample rate R (default
      48000), in host blocks of B samples (default 512), and writes N bars as a
      24-bit stereo WAV file.
      --param sets a parameter in its own units before playing: a number for
      number parameters, a whole number for whole-number parameters, 0 or 1
      for switches, the index or the name of a choice (case does not matter),
      e.g. --param seed=42 --param stil=3 --param kit=auto --param kaos=0.8.
      brux params lists every id. Repeatable.
      --style plays a learned style (the file brux learn --out-style writes)
      as style 17, LEARNED.
      --sound chooses a track's sound: T is the track (0..5 or KICK, HAT,
      CLICK, PERC, BAS, STAB) and NAME a sample name of the library (see
      brux samples), "synt" for the track's own synthesis engine, or
      "brux:R:V" for the acid voice with recipe R (0..9) and variant V.
      Without it each track plays its sample from the kit. Repeatable.
      --host plays track T with the VST3 instrument in the bundle PATH.vst3
      instead of the track's own sound; --fx runs track T through the VST3
      effect in PATH.vst3. T as for --sound. Repeatable; given after --state,
      they replace what the state has in those places.
      --state loads a saved state (the block a host stores in its project)
      before the options above apply; --save-state writes the state after
      the render.
      Renders over 1 GB say their size first; a render that does not fit on
      the target's volume is refused. Ctrl-C stops a render and removes the
      partial file.
      Prints one summary line: bars, seconds of audio, peak dBFS and the render
      speed as a multiple of real time.
)" },
    { "bars", R"(  brux bars [--param ID=VALUE]... [--style FILE] --from F --count N
      Composes from bar 0 with the settings those parameter values give and
      prints bars F..F+N-1, one JSON object per line: style, phase, energy, arc
      position, key offset, cut track, density, drifts, track gates, each
      track's live pattern (length, then ";step,velocity,open,P,M,interval" per
      sounding step) and the four sound macros of each track.
)" },
    { "events", R"(  brux events [--param ID=VALUE]... [--style FILE] --bars N --rate R [--bpm T] --block B
      Runs the instrument with a host playing from 0 at T BPM (default: the
      tempo parameter) and rate R in blocks of B samples (at most 512) until N
      bars are reached, and prints every note event that reaches the mixer as
      one JSON object per line: absolute sample, track, note, velocity, open
      flag, gate length.
)" },
    { "params", R"(  brux params
      Lists every parameter, one per line: id, name, kind, range, default and
      unit; a choice parameter lists each index with its name below it.
)" },
    { "samples", R"(  brux samples [--category C] [--render DIR]
      Lists the built-in samples, one per line: name, category, mono/stereo,
      seconds, root key (or "-"). --category keeps one category (K, H, C, P,
      B, S, L, T, V, X, F). --render writes each listed sample to DIR as a
      24-bit WAV file instead.
)" },
    { "mixcheck", R"(  brux mixcheck [--seeds N] [--first-seed S] [--styles A,B,...] [--bars F-T] [--bpm T]
                [--rate R] [--jobs J] [--kits] [--each]
      Measures the balance of the default mix: for every style (default all
      16) and N seeds from S (default 50 from 1) it plays the instrument at
      its default settings once per track with the other tracks' levels at 0,
      and prints each track's RMS in dBFS over the bars F-T (default 16-48)
      at T BPM (default 126) in which the track plays: the median per style
      and the seeds where the kick does not lead, where the hats sit more
      than 18 dB under it, or where a track is more than 1 dB above it.
      --kits adds the loudness per kit, --each a line per seed. Runs J
      renders at a time (default 2). Exit status 1 when a seed is out of
      balance.
)" },
    { "export-midi", R"(  brux export-midi --bars N [--bpm T] [--param ID=VALUE]... [--style FILE] --out FILE.mid
      Writes the song the settings compose, N bars from bar 0 at T BPM
      (default: the tempo parameter, 126), as a standard MIDI file: format 1,
      960 ticks per quarter note, a tempo track and one named track per
      instrument (KICK..STAB), with swing, micro timing, gate lengths and the
      modulation lanes' stutters and transpositions.
)" },
    { "learn", R"(  brux learn FILE.mid... [--out-style FILE]
      Learns a style from one or more MIDI loops and prints it: the six
      patterns in the step-letter language with their slots, tempo, swing,
      micro timing, track weights and scale. Files that cannot be read are
      named with the reason on stderr; when none can be read, the exit status
      is 2. --out-style also writes the style to FILE, which render, bars,
      events and export-midi play with --style FILE.
)" },
};

const char* kIntro = "brux - generative techno instrument, command-line tool\n\nUsage:\n";
const char* kOutro = R"(  brux --help | brux COMMAND --help | brux --version

Errors (unknown options or parameter ids, values out of range, an output
path that cannot be written) are reported on stderr with exit status 2; no
partial output file is left behind.
)";

void printHelp (std::ostream& out)
{
    out << kIntro;
    for (const auto& c : kCommands)
        out << c.text << "\n";
    out << kOutro;
}

const CommandHelp* helpOf (const std::string& command)
{
    for (const auto& c : kCommands)
        if (command == c.name)
            return &c;
    return nullptr;
}

bool asksForHelp (const std::vector<std::string>& args)
{
    for (const auto& a : args)
        if (a == "--help" || a == "-h")
            return true;
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    if (args.empty())
    {
        printHelp (std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        const auto* one = args.size() > 1 ? helpOf (args[1]) : nullptr;
        if (one != nullptr)
            std::cout << "Usage:\n" << one->text;
        else
            printHelp (std::cout);
        return 0;
    }
    if (args[0] == "--version" || args[0] == "-V")
    {
        std::cout << "brux " << JucePlugin_VersionString << "\n";
        return 0;
    }

    const std::string command = args[0];
    const std::vector<std::string> rest (args.begin() + 1, args.end());
    if (const auto* one = helpOf (command); one != nullptr && asksForHelp (rest))
    {
        std::cout << "Usage:\n" << one->text;
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        if (command == "render")
            return brux::cli::runRender (rest);
        if (command == "bars")
            return brux::cli::runBars (rest);
        if (command == "events")
            return brux::cli::runEvents (rest);
        if (command == "params")
            return brux::cli::runParams (rest);
        if (command == "samples")
            return brux::cli::runSamples (rest);
        if (command == "mixcheck")
            return brux::cli::runMixCheck (rest);
        if (command == "export-midi")
            return brux::cli::runExportMidi (rest);
        if (command == "learn")
            return brux::cli::runLearn (rest);
        std::cerr << "brux: unknown command \"" << command << "\" (see brux --help)\n";
        return 2;
    }
    catch (const brux::cli::CliError& e)
    {
        std::cerr << "brux: " << e.message << "\n";
        return 2;
    }
    catch (const brux::cli::Interrupted& e)
    {
        std::cerr << "brux: interrupted; the partial file was removed\n";
        return 128 + e.signal;
    }
}
