// brux render: plays the instrument offline from bar 0 and writes a WAV file.

#include "CliArgs.h"
#include "PartFile.h"
#include "Commands.h"
#include "SimulatedPlayHead.h"
#include "SongOptions.h"

#include "common/Names.h"
#include "core/plugin/OutcomeWords.h"
#include "hosting/HostRack.h"
#include "hosting/PluginFormats.h"
#include "sound/library/SampleLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace brux::cli
{
namespace
{
// A VST3 plug-in to host on a track: its instrument (--host) or its effect (--fx).
struct HostedPlugin
{
    // The track index that parseTrack resolved from the index or name before the '='.
    int track = 0;
    // The bundle path as written; it is resolved against the working directory only in
    // describeHosted.
    std::string path;
    // True for --fx and false for --host; together with track it names the slot a plug-in fills.
    bool isEffect = false;
};

// Settings that renderTable's takers fill during parse and runRender reads. The values set here
// are the defaults that the help prints, since a number option reports what its target holds when
// the table is built.
struct RenderOptions
{
    int bars = 0;
    SongOptions song;
    double rate = 48000.0;
    int block = 512;
    // Track and sound name pairs in command-line order; runRender applies them in that order.
    std::vector<std::pair<int, std::string>> sounds;
    std::vector<HostedPlugin> plugins;
    // Paths relative to the working directory; empty means the option was not given.
    std::string state, saveState;
    bool ownSoundForMissing = false;
    std::string out;
};

// A track given as its index or its name.
int parseTrack (const std::string& option, const std::string& track)
{
    // Matches a lane name regardless of case, or the exact decimal index: "2" gives track 2, but
    // "02" or " 2" matches nothing.
    for (int i = 0; i < kNumTracks; ++i)
        if (juce::String (track).equalsIgnoreCase (laneName (i)) || track == std::to_string (i))
            return i;
    // The message lists 0..5 and the six names as fixed text, whatever kNumTracks holds.
    throw CliError { option + ": unknown track \"" + track + "\" (0..5 or KICK, HAT, CLICK, PERC, BAS, STAB)" };
}

// "T=NAME": T a track index or name, NAME a sample, "synt" or "brux:R:V".
std::pair<int, std::string> parseSound (const std::string& text)
{
    // Splits at the first '=', so "1=a=b" gives the track "1" and the name "a=b".
    const auto eq = text.find ('=');
    // Refuses text without '=', an empty track before it or an empty name after it: "1", "=x" and
    // "1=" all fail here.
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw CliError { "--sound: expected TRACK=NAME, got \"" + text + "\"" };
    const std::string track = text.substr (0, eq), name = text.substr (eq + 1);
    const int t = parseTrack ("--sound", track);
    // The track's own synthesis needs no further check.
    if (name == "synt")
        return { t, name };
    // rfind at position 0 tests only for the "brux:" prefix and does not search the rest of the
    // text.
    if (name.rfind ("brux:", 0) == 0)
    {
        const auto tokens = juce::StringArray::fromTokens (juce::String (name), ":", "");
        // Exactly three parts, the last two numeric: "brux:3:1" passes, while "brux:3" and
        // "brux:x:1" are refused.
        if (tokens.size() != 3 || ! parseNumber (tokens[1].toStdString()) || ! parseNumber (tokens[2].toStdString()))
            throw CliError { "--sound: an acid sound is written brux:RECIPE:VARIANT, got \"" + name + "\"" };
        return { t, name };
    }
    // Any other name must match a library sample name exactly, with case.
    const auto& names = SampleLibrary::get().names();
    if (std::find (names.begin(), names.end(), name) == names.end())
        throw CliError { "--sound: no sample called \"" + name + "\" (see brux samples)" };
    return { t, name };
}

// "T=PATH.vst3" of --host and --fx.
HostedPlugin parseHosted (const std::string& option, const std::string& text)
{
    // The same TRACK=VALUE split as parseSound; the path itself is not checked until
    // describeHosted.
    const auto eq = text.find ('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw CliError { option + ": expected TRACK=PATH.vst3, got \"" + text + "\"" };
    // The option's own spelling decides the kind, so callers must pass exactly "--fx" or "--host".
    return { parseTrack (option, text.substr (0, eq)), text.substr (eq + 1), option == "--fx" };
}

// A track takes one instrument and one effect: a second one for the same
// slot would silently replace the first, so it is refused.
void addHosted (std::vector<HostedPlugin>& plugins, const std::string& option, const std::string& text)
{
    // A malformed value throws here, before the duplicate check runs.
    auto plugin = parseHosted (option, text);
    // A track may have one --host and one --fx at once; only a second plug-in of the same kind on
    // the same track is refused.
    for (const auto& earlier : plugins)
        if (earlier.track == plugin.track && earlier.isEffect == plugin.isEffect)
            throw CliError { option + ": track " + std::string (laneName (plugin.track)) + " is given twice ("
                             + earlier.path + " and " + plugin.path + "); a track takes one "
                             + (plugin.isEffect ? "effect" : "instrument") };
    plugins.push_back (std::move (plugin));
}

// The plug-in of the right kind in a bundle, or an error that says what is wrong.
juce::PluginDescription describeHosted (const HostRack& rack, const HostedPlugin& p)
{
    const std::string option = p.isEffect ? "--fx" : "--host";
    const auto where = option + " " + std::to_string (p.track) + "=" + p.path;
    // A relative path resolves against the working directory; an absolute path stands as given.
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (p.path.c_str()));
    if (! bundle.exists())
        throw CliError { where + ": no such file or folder" };
    if (PluginFormats::claiming (bundle) == nullptr)
        throw CliError { where + ": not a VST3 plug-in (a .vst3 bundle is needed)" };

    // Every plug-in type the rack finds in the bundle, of either kind.
    const auto found = rack.typesIn (bundle);
    if (found.isEmpty())
        throw CliError { where + ": holds no VST3 plug-in that loads on this machine" };
    // Takes the first type whose kind fits the slot: an instrument for --host, a non-instrument
    // for --fx; later matches are ignored.
    for (const auto* d : found)
        if (d->isInstrument != p.isEffect)
            return *d;
    // Every type found is of the wrong kind, so the message names the first one and the option
    // that would accept it.
    throw CliError { where + ": " + found[0]->name.toStdString()
                     + (p.isEffect ? " is an instrument; give it with --host" : " is an effect; give it with --fx") };
}

// Every taker writes into o, which therefore must outlive any parse of the returned table;
// renderHelp builds the same table over settings nobody reads.
OptionTable renderTable (RenderOptions& o)
{
    using Presence = Option::Presence;
    // Captures o by reference; the --host and --fx takers copy this lambda, so they still write
    // into o.plugins.
    const auto hosted = [&o] (const std::string& option, const std::string& text)
    { addHosted (o.plugins, option, text); };
    // With firstOnly, a missing required option is reported alone, the first in table order, so
    // --bars is named before --out.
    return {
        "render",
        "Plays the instrument from bar 0 with a simulated host transport and writes N bars as a 24-bit stereo WAV "
        "file. Renders over 1 GB say their size first; a render that does not fit on the target's volume is "
        "refused. Ctrl-C stops a render and removes the partial file. Prints one summary line: bars, seconds of "
        "audio, peak dBFS and the render speed as a multiple of real time.",
        {
            wholeNumberOption ("--bars", "N", 1, 100000, o.bars, "Bars to write, from bar 0.", Presence::required),
            o.song.tempoOption(),
            numberOption ("--rate", "R", 8000.0, 384000.0, o.rate, "The sample rate in Hz."),
            wholeNumberOption ("--block", "B", 1, 65536, o.block, "Samples per host block."),
            o.song.paramOption(),
            o.song.styleOption(),
            { "--sound", "T=NAME",
              "Chooses a track's sound: T is the track (0..5 or KICK, HAT, CLICK, PERC, BAS, STAB) and NAME a "
              "sample name of the library (see brux samples), \"synt\" for the track's own synthesis engine, or "
              "\"brux:R:V\" for the acid voice with recipe R (0..9) and variant V. Without it each track plays its "
              "sample from the kit.",
              [&o] (const std::string& v) { o.sounds.push_back (parseSound (v)); }, Presence::repeatable },
            { "--host", "T=PATH.vst3",
              "Plays track T (as for --sound) with the VST3 instrument in the bundle PATH.vst3 instead of the "
              "track's own sound, also when --state has another plug-in there. Each track takes one.",
              [hosted] (const std::string& v) { hosted ("--host", v); }, Presence::repeatable },
            { "--fx", "T=PATH.vst3",
              "Runs track T (as for --sound) through the VST3 effect in the bundle PATH.vst3, also when --state has "
              "another effect there. Each track takes one.",
              [hosted] (const std::string& v) { hosted ("--fx", v); }, Presence::repeatable },
            textOption ("--state", "FILE", o.state,
                        "Loads a saved state (the block a host stores in its project) before the other "
                        "options apply. When a hosted plug-in of the state cannot be restored, for any reason (not "
                        "on this machine, failing to start, its saved entry damaged), the render would not be the "
                        "project: it is refused with exit status 2, naming the track and the plug-in, unless "
                        "--own-sound-for-missing is given or --host/--fx replaces that plug-in."),
            switchOption ("--own-sound-for-missing", o.ownSoundForMissing,
                          "Renders a --state whose hosted plug-ins cannot all be restored: a track whose instrument "
                          "is missing plays its own sound, one whose effect is missing plays without it, and each "
                          "is named on stderr. --save-state keeps the saved entry of a plug-in that could not be "
                          "loaded as it was."),
            textOption ("--save-state", "FILE", o.saveState, "Writes the state after the render."),
            textOption ("--out", "FILE.wav", o.out, "The WAV file to write.", Presence::required),
        },
        OptionTable::Missing::firstOnly,
    };
}

// Ctrl-C or a kill during a render: the loop stops at the next block and the
// partial file is removed on the way out.
std::atomic<int> interruptedBy { 0 };
// The handler only stores into this atomic, which is usable from a signal handler only when it is
// lock-free; the assertion fails the build otherwise.
static_assert (std::atomic<int>::is_always_lock_free);

// C linkage, since it is installed as a plain signal handler; it records which signal arrived and
// the render loop acts on it at its next block.
extern "C" void onInterrupt (int signal)
{
    interruptedBy.store (signal);
}

// While it lives, SIGINT and SIGTERM only set interruptedBy instead of ending the process; the
// destructor puts back the handlers it found.
class InterruptGuard
{
public:
    InterruptGuard()
    {
        // Value-initialised, so sa_flags and the remaining fields are zero.
        struct sigaction action
        {
        };
        action.sa_handler = onInterrupt;
        // No signals beyond the one being handled are blocked while the handler runs.
        sigemptyset (&action.sa_mask);
        sigaction (SIGINT, &action, &previousInt);
        sigaction (SIGTERM, &action, &previousTerm);
    }
    ~InterruptGuard()
    {
        sigaction (SIGINT, &previousInt, nullptr);
        sigaction (SIGTERM, &previousTerm, nullptr);
    }

private:
    // The handlers in place before the constructor, restored by the destructor.
    struct sigaction previousInt
    {
    }, previousTerm {};
};

// Binary units with one decimal: 500 MiB prints "500.0 MB", and 2^31 bytes prints "2.0 GB".
std::string gigabytes (double bytes)
{
    constexpr double kMega = 1024.0 * 1024.0;
    if (bytes < 1024.0 * kMega)
        return juce::String (bytes / kMega, 1).toStdString() + " MB";
    return juce::String (bytes / (1024.0 * kMega), 1).toStdString() + " GB";
}

// The space a render needs, said before a long one starts, and refused when
// the target's volume does not have it.
void checkSpace (const juce::File& target, int64_t frames, int bars)
{
    // A 44-byte WAV header plus 2 channels at 3 bytes (24-bit) per frame: 10 s at 48000 Hz is
    // 480000 frames, 44 + 2880000 bytes.
    const double bytes = 44.0 + static_cast<double> (frames) * 2.0 * 3.0;
    // The free space of the directory that will hold both the part file and the result.
    double freeBytes = static_cast<double> (target.getParentDirectory().getBytesFreeOnVolume());
    // Tests stand in for a full disk with a figure of their own.
    if (const char* fake = std::getenv ("BRUX_TEST_FREE_BYTES"))
        freeBytes = std::atof (fake);
    constexpr double kSayAbove = 1024.0 * 1024.0 * 1024.0;
    // Only renders above 1 GiB announce their size, and on stderr so stdout keeps its single
    // summary line.
    if (bytes > kSayAbove)
        std::cerr << "brux: render: " << bars << " bars make a WAV file of about " << gigabytes (bytes) << "\n";
    // Throws before any file is created, so a refused render leaves nothing behind.
    if (freeBytes < bytes)
        throw CliError { "render: " + std::to_string (bars) + " bars need about " + gigabytes (bytes) + " but only "
                         + gigabytes (freeBytes) + " are free for " + target.getFullPathName().toStdString() };
}

// Redraws one stderr line through '\r': a fraction of 0.5 gives 20 '#', 20 '.' and "50%". The
// fraction must stay in 0..1 to keep both counts non-negative.
void drawProgress (double fraction)
{
    constexpr int width = 40;
    const int filled = static_cast<int> (fraction * width);
    std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.') << "] "
              << static_cast<int> (fraction * 100.0) << "%" << std::flush;
}

// What a render plays in place of a saved slot that could not be restored.
std::string playedInstead (const HostRack& rack, const brux::Outcome& problem)
{
    // A negative track means the problem belongs to no track slot.
    if (problem.track < 0)
        return "the entry is left out";
    const std::string track = laneName (problem.track);
    // A slot that loaded but whose restore went wrong after that still holds the plug-in.
    if (rack.isLoaded (problem.track, problem.effect))
        return track + " plays the plug-in as far as it was restored";
    return problem.effect ? track + " plays without the effect" : track + " plays its own sound instead";
}

// A slot of --state that could not be restored (whatever the reason) means
// the render is not the project; a batch job must be able to tell, so it is
// refused unless --own-sound-for-missing accepts it. A slot --host or --fx
// fills is the user's own choice and needs no saved plug-in.
void checkRestored (const HostRack& rack, const RenderOptions& o)
{
    // Keeps the restore problems whose slot no --host or --fx of the same track and kind fills.
    std::vector<brux::Outcome> unrestored;
    for (const auto& problem : rack.restoreProblems())
    {
        // A problem with a negative track matches no hosted plug-in, so it is always kept.
        const bool replaced = std::any_of (o.plugins.begin(), o.plugins.end(),
                                           [&problem] (const HostedPlugin& p)
                                           { return p.track == problem.track && p.isEffect == problem.effect; });
        if (! replaced)
            unrestored.push_back (problem);
    }
    if (unrestored.empty())
        return;

    const std::string where = "render: --state " + o.state + ": ";
    // Every unrestored slot is named on stderr, also when the render goes on.
    for (const auto& problem : unrestored)
    {
        std::cerr << "brux: " << where
                  << "a hosted plug-in could not be restored: " << wordOutcome (problem, Language::english);
        if (o.ownSoundForMissing)
            std::cerr << " (" << playedInstead (rack, problem) << ")";
        std::cerr << "\n";
    }
    // Without the switch the render is refused only after every problem has been listed.
    if (! o.ownSoundForMissing)
        throw CliError { where
                         + "refused, since the render would not be the project; --own-sound-for-missing renders it "
                           "anyway, without what could not be restored" };
}

// Help only: the static settings outlive the returned table, whose takers refer to them.
OptionTable renderHelp()
{
    static RenderOptions unused;
    return renderTable (unused);
}

int runRender (const std::vector<std::string>& args)
{
    RenderOptions o;
    // Parsing throws a CliError before the processor is made when any argument is wrong.
    renderTable (o).parse (args);

    BruxProcessor proc;
    // The state loads first, so tempo, parameters, style and sounds from the command line apply
    // over it.
    if (! o.state.empty())
    {
        juce::MemoryBlock block;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (o.state));
        // A missing file, one over 16 MiB and a read failure all give the same message.
        if (! file.existsAsFile() || file.getSize() > 16 * 1024 * 1024 || ! file.loadFileAsData (block))
            throw CliError { "render: cannot read the state file " + o.state };
        // Checks that the data holds a JUCE binary XML state before passing it to the processor.
        if (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()) == nullptr)
            throw CliError { "render: " + o.state + " is not a saved BRUX state" };
        proc.setStateInformation (block.getData(), (int) block.getSize());
    }
    o.song.applyTo (proc);
    for (const auto& [track, name] : o.sounds)
        proc.setSoundChoice (track, juce::String::fromUTF8 (name.c_str()));
    proc.refreshSounds(); // the kit that the parameters ask for

    // Hosted plug-ins: a render never records favourites in the user's files.
    auto& rack = proc.hostRack();
    // Checked before the --host and --fx plug-ins load, against the slots they will fill, so a
    // refused render starts no plug-in.
    checkRestored (rack, o);
    for (const auto& p : o.plugins)
    {
        // Throws when the bundle cannot be used, before loadDescription is tried.
        const auto description = describeHosted (rack, p);
        const auto problem = rack.loadDescription (p.track, description, {}, p.isEffect, HostRack::Favourite::skip);
        if (problem.happened())
            throw CliError { std::string (p.isEffect ? "--fx " : "--host ") + std::to_string (p.track) + "=" + p.path
                             + ": could not be started: " + wordOutcome (problem, Language::english).toStdString() };
    }

    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (o.out));
    // A directory is refused early; other path problems show when the part file is opened.
    if (outFile.isDirectory())
        throw CliError { "render: " + o.out + " is a directory" };
    const double bpm = o.song.tempo();
    // Four beats per bar: 8 bars at 120 BPM are 8 × 4 × 60 / 120 = 16 s.
    const double seconds = o.bars * 4.0 * 60.0 / bpm;
    // Rounded up so a trailing fraction of a frame still counts: 16 s at 48000 Hz gives 768000
    // frames.
    const int64_t total = static_cast<int64_t> (std::ceil (seconds * o.rate));
    // Runs before the part file exists.
    checkSpace (outFile, total, o.bars);
    // Written next to the target and moved into place only when complete,
    // so a failed render never leaves a partial file under the real name.
    PartFile partFile (outFile);
    partFile.file().deleteFile(); // a stale part file of an earlier run
    // A JUCE FileOutputStream opens an existing file at its end, which is why a stale part file is
    // deleted first.
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (partFile.file());
    if (! static_cast<juce::FileOutputStream*> (stream.get())->openedOk())
        throw CliError { "render: cannot write " + o.out };

    juce::WavAudioFormat wav;
    // Stereo, 24-bit, no metadata. A JUCE writer that fails to be created does not delete the
    // stream, so ownership moves from stream only after success.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), o.rate, 2, 24, {}, 0));
    if (writer == nullptr)
        throw CliError { "render: cannot create a WAV writer for " + o.out };
    stream.release(); // the writer owns the stream now

    // No inputs and two outputs at the chosen rate and block size; prepareToPlay must precede any
    // processBlock.
    proc.setPlayConfigDetails (0, 2, o.rate, o.block);
    proc.prepareToPlay (o.rate, o.block);

    SimulatedPlayHead head;
    head.bpm = bpm;
    head.sampleRate = o.rate;
    // The play head is a local here, so it lives while the loop processes blocks.
    proc.setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, o.block);
    juce::MidiBuffer midi;
    // Progress is drawn only on a terminal, so the logs of batch runs get no '\r' lines.
    const bool showProgress = isatty (STDERR_FILENO) != 0;
    float peak = 0.0f;

    const auto started = std::chrono::steady_clock::now();
    int lastPercent = -1;
    // Cleared before the guard installs its handlers, so an earlier signal does not stop this
    // render.
    interruptedBy.store (0);
    InterruptGuard interruptGuard;
    for (int64_t pos = 0; pos < total;)
    {
        // Checked once per block, so a stop takes effect within one block of audio.
        if (const int signal = interruptedBy.load())
        {
            if (showProgress)
                std::cerr << "\n";
            // Leaving by exception runs ~InterruptGuard and ~PartFile, so the handlers are
            // restored and the part file is deleted.
            throw Interrupted { signal };
        }
        // The last block may be shorter: 1000 frames with a block of 512 give 512, then 488.
        const int n = static_cast<int> (std::min<int64_t> (o.block, total - pos));
        // Shrinks only the used length for the last block; the allocation of the full block is
        // kept.
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        // The play head reports the sample position at this block's start.
        head.sample = pos;
        proc.processBlock (buffer, midi);
        // peak is the largest absolute sample over both channels and the whole render.
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, buffer.getMagnitude (ch, 0, n));
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            throw CliError { "render: writing " + o.out + " failed" };
        pos += n;
        // The product is 64-bit, so it cannot overflow; the bar is redrawn only when the whole
        // percent changes, at most 101 times.
        const int percent = static_cast<int> (100 * pos / total);
        if (showProgress && percent != lastPercent)
        {
            drawProgress (static_cast<double> (pos) / static_cast<double> (total));
            lastPercent = percent;
        }
    }
    // Measures only the render loop, not the loading before it or the state saving after it.
    const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    if (showProgress)
        std::cerr << "\n";

    writer.reset(); // flushes and closes the file
    proc.releaseResources();
    // Moved only after the writer has closed the file; a failed move leaves the part file for
    // ~PartFile to delete.
    if (! partFile.commit())
        throw CliError { "render: cannot move the result to " + o.out };

    // Saved after the render, so it holds what the processor holds at the end.
    if (! o.saveState.empty())
    {
        juce::MemoryBlock block;
        proc.getStateInformation (block);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (o.saveState));
        if (! file.replaceWithData (block.getData(), block.getSize()))
            throw CliError { "render: cannot write the state file " + o.saveState };
    }

    // Silence gives -inf, printed as "-inf"; a peak of 0.5 gives about -6.0 dBFS.
    const double peakDb = peak > 0.0f ? 20.0 * std::log10 (peak) : -INFINITY;
    // Seconds of audio per second of wall time: 16 s rendered in 2 s prints "8.0x".
    const double speed = elapsed > 0.0 ? seconds / elapsed : INFINITY;
    std::cout << "rendered " << o.bars << " bars, " << juce::String (seconds, 2) << " s of audio, peak "
              << (std::isfinite (peakDb) ? juce::String (peakDb, 1).toStdString() : std::string ("-inf")) << " dBFS, "
              << juce::String (speed, 1) << "x real time -> " << outFile.getFullPathName() << "\n";
    return 0;
}

} // namespace

// Pairs the command name with its help table and its runner.
const Command kRender { "render", renderHelp, runRender };

} // namespace brux::cli
