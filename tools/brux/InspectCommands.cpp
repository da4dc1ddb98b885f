// brux bars / brux events: print what the instrument composes, one JSON
// object per line, so runs can be compared byte for byte.

#include "CliArgs.h"
#include "Commands.h"
#include "SimulatedPlayHead.h"
#include "SongOptions.h"
#include "conductor/compose/Conductor.h"
#include "conductor/style/PatternCodec.h"

#include <cstdio>
#include <string>

namespace brux::cli
{
namespace
{
// Formats with "%.6g", six significant digits with trailing zeros dropped, so 48000.0 prints as
// 48000 and 0.1234567 as 0.123457, and equal values print the same bytes on every run.
std::string fmt (double v)
{
    char buf[64];
    std::snprintf (buf, sizeof (buf), "%.6g", v);
    return buf;
}

// One struct serves both commands: bars fills song, from and count, and events fills song, bars,
// rate and block.
struct InspectOptions
{
    SongOptions song;
    int from = 0, count = 0, bars = 0;
    double rate = 48000.0;
    int block = 512;
};

// The options write through references into o's fields, so o must outlive the parse call made on
// the returned table.
OptionTable barsTable (InspectOptions& o)
{
    using Presence = Option::Presence;
    return {
        "bars",
        "Composes from bar 0 with the settings those parameter values give and prints bars F..F+N-1, one JSON "
        "object per line: style, phase, energy, arc position, key offset, cut track, density, drifts, track gates, "
        "each track's live pattern (length, then \";step,velocity,open,P,M,interval\" per sounding step) and the "
        "four sound macros of each track.",
        {
            o.song.paramOption(),
            o.song.styleOption(),
            wholeNumberOption ("--from", "F", 0, 1000000, o.from, "The first bar printed.", Presence::required),
            wholeNumberOption ("--count", "N", 1, 1000000, o.count, "Bars printed.", Presence::required),
        },
    };
}

OptionTable eventsTable (InspectOptions& o)
{
    using Presence = Option::Presence;
    return {
        "events",
        "Runs the instrument with a host playing from 0 in blocks of B samples until N bars are reached, and "
        "prints every note event that reaches the mixer as one JSON object per line: absolute sample, track, note, "
        "velocity, open flag, gate length.",
        {
            o.song.paramOption(),
            o.song.styleOption(),
            wholeNumberOption ("--bars", "N", 1, 100000, o.bars, "Bars to play.", Presence::required),
            numberOption ("--rate", "R", 8000.0, 384000.0, o.rate, "The sample rate in Hz.", Presence::required),
            o.song.tempoOption(),
            wholeNumberOption ("--block", "B", 1, 512, o.block, "Samples per host block.", Presence::required),
        },
    };
}

// The static instance keeps the fields the options refer to alive after the call returns; only the
// table's text is used here.
OptionTable barsHelp()
{
    static InspectOptions unused;
    return barsTable (unused);
}

OptionTable eventsHelp()
{
    static InspectOptions unused;
    return eventsTable (unused);
}

// Keys are written in a fixed order and numbers through fmt, so two runs with the same settings
// give identical lines.
void printBar (const BarState& s)
{
    std::string line = "{\"bar\":" + std::to_string (s.bar) + ",\"style\":" + std::to_string (s.style)
        + ",\"pendingStyle\":" + std::to_string (s.pendingStyle) + ",\"phase\":" + std::to_string (s.phase)
        + ",\"energy\":" + fmt (s.energy) + ",\"arcIndex\":" + std::to_string (s.arcIndex)
        + ",\"arcStartBar\":" + std::to_string (s.arcStartBar) + ",\"arcBars\":" + std::to_string (s.arcBars)
        + ",\"keyOffset\":" + std::to_string (s.keyOffset) + ",\"mutedLane\":" + std::to_string (s.mutedLane)
        + ",\"muteUntilBar\":" + std::to_string (s.muteUntilBar) + ",\"density\":" + std::to_string (s.density)
        + ",\"densityBudget\":" + std::to_string (s.densityBudget) + ",\"stabDrift\":" + fmt (s.stabDrift)
        + ",\"swingDrift\":" + fmt (s.swingDrift) + ",\"active\":[";
    // Appended piece by piece: "literal" + std::string trips a false
    // -Wrestrict warning in g++ 12's inlined copies.
    for (int t = 0; t < kNumTracks; ++t)
    {
        // The separator goes before every element but the first, so no trailing comma is written.
        line += t ? "," : "";
        line += s.active[t] ? "1" : "0";
    }
    line += "],\"lanes\":[";
    for (int t = 0; t < kNumTracks; ++t)
    {
        // Each track's encoded pattern is written as a JSON string between quotes.
        line += t ? ",\"" : "\"";
        line += encodePattern (s.lanes[t]);
        line += "\"";
    }
    line += "],\"macros\":[";
    for (int t = 0; t < kNumTracks; ++t)
    {
        line += t ? ",[" : "[";
        for (int k = 0; k < kNumMacros; ++k)
        {
            line += k ? "," : "";
            line += fmt (s.macros[t][k]);
        }
        line += "]";
    }
    line += "]}\n";
    std::fputs (line.c_str(), stdout);
}

// Has the event tap's signature; the context pointer is ignored, since runEvents registers it with
// nullptr.
void printEvent (void*, int64_t sample, const Event& e)
{
    std::printf ("{\"sample\":%lld,\"lane\":%d,\"note\":%d,\"velocity\":%s,\"open\":%d,\"length\":%d}\n",
                 static_cast<long long> (sample), e.lane, e.note, fmt (e.velocity).c_str(), e.open ? 1 : 0, e.length);
}

// Runs the conductor by itself from the processor's settings, with no audio; every bar before F is
// still advanced, so printed bars match a run that started at 0.
int runBars (const std::vector<std::string>& args)
{
    InspectOptions o;
    barsTable (o).parse (args);
    BruxProcessor proc;
    o.song.applyTo (proc);

    Conductor conductor;
    conductor.settings = proc.buildSettings();
    conductor.buildFirstArc();
    conductor.reset();
    // The last bar printed: F=4 with N=3 gives 6, and the loop stops once the state's bar reaches
    // it.
    const long long last = o.from + o.count - 1;
    while (conductor.state.bar < last)
    {
        conductor.advance();
        if (conductor.state.bar >= o.from)
            printBar (conductor.state);
    }
    std::fflush (stdout);
    return 0;
}

int runEvents (const std::vector<std::string>& args)
{
    InspectOptions o;
    eventsTable (o).parse (args);
    BruxProcessor proc;
    o.song.applyTo (proc);
    const double bpm = o.song.tempo();

    // No inputs and two outputs, matching the two-channel buffer passed to processBlock below.
    proc.setPlayConfigDetails (0, 2, o.rate, o.block);
    proc.prepareToPlay (o.rate, o.block);
    SimulatedPlayHead head;
    head.bpm = bpm;
    head.sampleRate = o.rate;
    proc.setPlayHead (&head);
    proc.core().setEventTap (printEvent, nullptr);

    // Run up to and including the block whose end reaches N bars.
    const double endSample = static_cast<double> (o.bars) * 16.0 / (bpm / 60.0 * 4.0 / o.rate);
    juce::AudioBuffer<float> buffer (2, o.block);
    juce::MidiBuffer midi;
    for (int64_t pos = 0;; pos += o.block)
    {
        // Set before each block so the play head reports this block's start as its sample and ppq
        // position.
        head.sample = pos;
        midi.clear();
        proc.processBlock (buffer, midi);
        // The block whose end reaches endSample is still played: 192000 samples in blocks of 512
        // end after exactly 375 blocks.
        if (static_cast<double> (pos + o.block) >= endSample)
            break;
    }
    std::fflush (stdout);
    return 0;
}
} // namespace

// Each command pairs its name with the function printing its help and the one running it.
const Command kBars { "bars", barsHelp, runBars };
const Command kEvents { "events", eventsHelp, runEvents };

} // namespace brux::cli
