// brux: the instrument from a terminal.

#include "CliArgs.h"
#include "Commands.h"

#include <iostream>

namespace
{
const char* kHelp = R"(brux - generative techno instrument, command-line tool

Usage:
  brux render --bars N [--bpm T] [--rate R] [--block B] [--param ID=VALUE]...
              [--sound T=NAME]... [--state FILE] [--save-state FILE] --out FILE.wav
      Plays the instrument from bar 0 with a simulated host transport rolling at
      T BPM (default 126) and sample rate R (default 48000), in host blocks of B
      samples (default 512), and writes N bars as a 24-bit stereo WAV file.
      --param sets a parameter in its own units before playing: a number for
      number parameters, the choice index for choice lists, 0 or 1 for switches
      (e.g. --param seed=42 --param stil=3 --param kaos=0.8). Repeatable.
      --sound chooses a track's sound: T is the track (0..5 or KICK, HAT,
      CLICK, PERC, BAS, STAB) and NAME a sample name of the library (see
      brux samples), "synt" for the track's own synthesis engine, or
      "brux:R:V" for the acid voice with recipe R (0..9) and variant V.
      Without it each track plays its sample from the kit. Repeatable.
      --state loads a saved state (the block a host stores in its project)
      before the options above apply; --save-state writes the state after
      the render.
      Prints one summary line: bars, seconds of audio, peak dBFS and the render
      speed as a multiple of real time.

  brux bars [--param ID=VALUE]... --from F --count N
      Composes from bar 0 with the settings those parameter values give and
      prints bars F..F+N-1, one JSON object per line: style, phase, energy, arc
      position, key offset, cut track, density, drifts, track gates, each
      track's live pattern (length, then ";step,velocity,open,P,M,interval" per
      sounding step) and the four sound macros of each track.

  brux events [--param ID=VALUE]... --bars N --rate R --bpm T --block B
      Runs the instrument with a host playing from 0 at T BPM and rate R in
      blocks of B samples (at most 512) until N bars are reached, and prints
      every note event that reaches the mixer as one JSON object per line:
      absolute sample, track, note, velocity, open flag, gate length.

  brux samples [--category C] [--render DIR]
      Lists the built-in samples, one per line: name, category, mono/stereo,
      seconds, root key (or "-"). --category keeps one category (K, H, C, P,
      B, S, L, T, V, X, F). --render writes each listed sample to DIR as a
      24-bit WAV file instead.

  brux export-midi --bars N [--param ID=VALUE]... --out FILE.mid
      Writes the song the settings compose, N bars from bar 0 at the TEMPO
      parameter, as a standard MIDI file: format 1, 960 ticks per quarter
      note, a tempo track and one named track per instrument (KICK..STAB),
      with swing, micro timing, gate lengths and the modulation lanes'
      stutters and transpositions.

  brux learn FILE.mid... [--out-style FILE]
      Learns a style from one or more MIDI loops and prints it: the six
      patterns in the step-letter language with their slots, tempo, swing,
      micro timing, track weights and scale. --out-style also writes it as
      the XML element a saved project stores.

  brux --help
      Shows this text.

Errors (unknown options or parameter ids, values out of range, an output
path that cannot be written) are reported on stderr with exit status 2; no
partial output file is left behind.
)";
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::cout << kHelp;
        return args.empty() ? 2 : 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const std::string command = args[0];
    const std::vector<std::string> rest (args.begin() + 1, args.end());
    try
    {
        if (command == "render")
            return brux::cli::runRender (rest);
        if (command == "bars")
            return brux::cli::runBars (rest);
        if (command == "events")
            return brux::cli::runEvents (rest);
        if (command == "samples")
            return brux::cli::runSamples (rest);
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
}
