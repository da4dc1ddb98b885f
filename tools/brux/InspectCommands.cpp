// brux bars / brux events: print what the instrument composes, one JSON
// object per line, so runs can be compared byte for byte.

#include "CliArgs.h"
#include "Commands.h"
#include "OfflineHost.h"
#include "SongOptions.h"
#include "conductor/compose/Conductor.h"
#include "conductor/style/PatternCodec.h"

#include <cstdio>
#include <string>

namespace brux::cli
{
namespace
{
std::string fmt (double v)
{
    char buf[64];
    std::snprintf (buf, sizeof (buf), "%.6g", v);
    return buf;
}

struct InspectOptions
{
    SongOptions song;
    long long from = 0, count = 0, bars = 0;
    double rate = 48000.0;
    int block = 512;
    bool haveFrom = false, haveCount = false, haveBars = false, haveRate = false, haveBlock = false;
};

InspectOptions parse (const std::string& command, const std::vector<std::string>& args)
{
    InspectOptions o;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = [&]() -> const std::string&
        {
            if (i + 1 >= args.size())
                throw CliError { a + " needs a value" };
            return args[++i];
        };
        if (a != "--bpm" && o.song.take (a, next))
            continue;
        else if (command == "events" && a == "--bpm")
            o.song.take (a, next);
        else if (command == "bars" && a == "--from")
        {
            o.from = requireInt (a, next(), 0, 1000000);
            o.haveFrom = true;
        }
        else if (command == "bars" && a == "--count")
        {
            o.count = requireInt (a, next(), 1, 1000000);
            o.haveCount = true;
        }
        else if (command == "events" && a == "--bars")
        {
            o.bars = requireInt (a, next(), 1, 100000);
            o.haveBars = true;
        }
        else if (command == "events" && a == "--rate")
        {
            o.rate = requireNumber (a, next(), 8000.0, 384000.0);
            o.haveRate = true;
        }
        else if (command == "events" && a == "--block")
        {
            o.block = requireInt (a, next(), 1, 512);
            o.haveBlock = true;
        }
        else
            throw CliError { command + ": unknown option \"" + a + "\"" };
    }
    if (command == "bars" && ! (o.haveFrom && o.haveCount))
        throw CliError { "bars: --from F and --count N are required" };
    if (command == "events" && ! (o.haveBars && o.haveRate && o.haveBlock))
        throw CliError { "events: --bars N, --rate R and --block B are required" };
    return o;
}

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
        line += t ? "," : "";
        line += s.active[t] ? "1" : "0";
    }
    line += "],\"lanes\":[";
    for (int t = 0; t < kNumTracks; ++t)
    {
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

void printEvent (void*, int64_t sample, const Event& e)
{
    std::printf ("{\"sample\":%lld,\"lane\":%d,\"note\":%d,\"velocity\":%s,\"open\":%d,\"length\":%d}\n",
                 static_cast<long long> (sample), e.lane, e.note, fmt (e.velocity).c_str(), e.open ? 1 : 0, e.length);
}
} // namespace

int runBars (const std::vector<std::string>& args)
{
    const InspectOptions o = parse ("bars", args);
    BruxProcessor proc;
    o.song.applyTo (proc);

    Conductor conductor;
    conductor.settings = proc.buildSettings();
    conductor.buildFirstArc();
    conductor.reset();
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
    const InspectOptions o = parse ("events", args);
    BruxProcessor proc;
    o.song.applyTo (proc);
    const double bpm = o.song.tempo();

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
        head.sample = pos;
        midi.clear();
        proc.processBlock (buffer, midi);
        if (static_cast<double> (pos + o.block) >= endSample)
            break;
    }
    std::fflush (stdout);
    return 0;
}

} // namespace brux::cli
