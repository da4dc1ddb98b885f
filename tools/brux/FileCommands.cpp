// brux export-midi and brux learn: the MIDI side of the instrument from a
// terminal.

#include "CliArgs.h"
#include "PartFile.h"
#include "Commands.h"
#include "SongOptions.h"
#include "core/plugin/BruxProcessor.h"
#include "conductor/learning/LearnedStyle.h"
#include "conductor/learning/StyleLearner.h"
#include "conductor/midi/MidiFile.h"
#include "common/Names.h"

#include <cstdio>
#include <iostream>
#include <optional>

namespace brux::cli
{
namespace
{
// Writes next to the target first and moves into place when complete.
void writeWhole (const std::string& path, const void* data, size_t size, const std::string& what)
{
    // A relative path is taken from the working directory; an absolute one is kept as it is.
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
    if (out.isDirectory())
        throw CliError { what + ": " + path + " is a directory" };
    // Both the write into the side file and the commit must succeed; either failure gives the same
    // error.
    PartFile part (out);
    if (! part.file().replaceWithData (data, size) || ! part.commit())
        throw CliError { what + ": cannot write " + path };
}

struct ExportOptions
{
    // Zero until --bars, a required option limited to 1..65536, sets it.
    int bars = 0;
    std::string out;
    SongOptions song;
};

// Each option is bound to a field of o, so parse fills o in place; the returned table must not
// outlive o.
OptionTable exportMidiTable (ExportOptions& o)
{
    using Presence = Option::Presence;
    return {
        "export-midi",
        "Writes the song the settings compose, N bars from bar 0, as a standard MIDI file: format 1, 960 ticks per "
        "quarter note, a tempo track and one named track per instrument (KICK..STAB), with swing, micro timing, "
        "gate lengths and the modulation lanes' stutters and transpositions.",
        {
            wholeNumberOption ("--bars", "N", 1, 65536, o.bars, "Bars to write, from bar 0.", Presence::required),
            o.song.tempoOption(),
            o.song.paramOption(),
            o.song.styleOption(),
            textOption ("--out", "FILE.mid", o.out, "The MIDI file to write.", Presence::required),
        },
    };
}

OptionTable exportMidiHelp()
{
    // Static so that the references held by the table stay valid after return; the help only
    // prints the table and never reads these values.
    static ExportOptions unused;
    return exportMidiTable (unused);
}

int runExportMidi (const std::vector<std::string>& args)
{
    ExportOptions o;
    // Parsing comes first, so option errors are thrown before a processor is built.
    exportMidiTable (o).parse (args);

    BruxProcessor proc;
    o.song.applyTo (proc);
    const double bpm = o.song.tempo();
    // No bytes means the song could not be written; that becomes a CliError, and no file is
    // created.
    const auto bytes = proc.exportMidi (o.bars, bpm);
    if (! bytes)
        throw CliError { "export-midi: the song could not be written as MIDI" };
    writeWhole (o.out, bytes->data(), bytes->size(), "export-midi");
    std::cout << "wrote " << o.bars << " bars at " << juce::String (bpm, 1) << " BPM to " << o.out << " ("
              << bytes->size() << " bytes)\n";
    return 0;
}

// MIDI loops are small; anything larger is not one.
constexpr juce::int64 kMaxLoopBytes = 2 * 1024 * 1024;

// Why a file cannot teach a style, or nothing when it can.
std::optional<std::string> unreadable (const juce::File& file, juce::MemoryBlock& bytes)
{
    // The cheap checks run first, and the size cap applies before loading, so a file over 2 MB is
    // never read into memory.
    if (file.isDirectory())
        return "is a folder";
    if (! file.existsAsFile())
        return "no such file";
    if (file.getSize() == 0)
        return "is empty";
    if (file.getSize() > kMaxLoopBytes)
        return "is larger than 2 MB, too large for a MIDI loop";
    if (! file.loadFileAsData (bytes))
        return "cannot be read";
    const std::span<const uint8_t> view (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    if (! readMidiFile (view))
        return "is not a standard MIDI file";
    const MidiLoopFile loop { file.getFileName().toStdString(), view };
    // Learns from this one file to confirm it yields notes; runLearn then learns again from all
    // accepted files together.
    if (learnStyle ({ &loop, 1 }).filesRead == 0)
        return "holds no notes to learn from";
    return std::nullopt;
}

// Numbers as a person reads them: the saved form keeps every digit of the
// float ("0.029999999329447746"), the report does not need them.
std::string readable (const std::string& value)
{
    juce::StringArray parts;
    // Splits on commas so that lists such as weights are shortened entry by entry:
    // "0.029999999329447746" prints as "0.03" with %.4g, and a part that is not a number stays
    // unchanged.
    parts.addTokens (juce::String (value), ",", "");
    for (auto& part : parts)
        if (const auto v = parseNumber (part.toStdString()))
        {
            char buf[32];
            std::snprintf (buf, sizeof (buf), "%.4g", *v);
            part = buf;
        }
    return parts.joinIntoString (",").toStdString();
}

struct LearnOptions
{
    juce::Array<juce::File> files;
    std::string outStyle;
};

OptionTable learnTable (LearnOptions& o)
{
    Option outStyle = textOption ("--out-style", "FILE", o.outStyle,
                                  "Also writes the style to FILE, which render, bars, events and export-midi play "
                                  "with --style FILE.");
    // Sets what the value must be, as OptionTable reads it when checking or describing the option.
    outStyle.needs = "a file";
    return { "learn",
             "Learns a style from one or more MIDI loops and prints it: the six patterns in the step-letter "
             "language with their slots, tempo, swing, micro timing, track weights and scale. Files that cannot be "
             "read are named with the reason on stderr; when none can be read, the exit status is 2.",
             { outStyle },
             OptionTable::Missing::allTogether,
             "FILE.mid...",
             [&o] (const std::string& path)
             { o.files.add (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path))); } };
}

OptionTable learnHelp()
{
    static LearnOptions unused;
    return learnTable (unused);
}

int runLearn (const std::vector<std::string>& args)
{
    LearnOptions o;
    learnTable (o).parse (args);
    // Having no file at all is an error of its own, separate from files that cannot be read.
    if (o.files.isEmpty())
        throw CliError { "learn: give one or more MIDI files" };

    std::vector<std::pair<std::string, juce::MemoryBlock>> loops;
    for (const auto& f : o.files)
    {
        juce::MemoryBlock bytes;
        // Unreadable files are reported and skipped; accepted files keep the bytes that unreadable
        // already loaded, so each file is read once.
        if (const auto why = unreadable (f, bytes))
            std::cerr << "brux: learn: skipped " << f.getFullPathName() << ": " << *why << "\n";
        else
            loops.emplace_back (f.getFileName().toStdString(), std::move (bytes));
    }
    // Some files were skipped and none remain, so the CliError is thrown.
    if (loops.empty())
        throw CliError { "learn: none of the files could be read as a MIDI loop" };

    BruxProcessor proc;
    proc.learnStyleFromData (loops);
    const auto* style = proc.getLearnedStyle();
    if (style == nullptr)
        throw CliError { "learn: the loops gave no style" };
    std::cout << "learned style " << style->name() << " from " << loops.size()
              << (loops.size() == 1 ? " file" : " files") << "\n";
    std::cout << "name    " << style->name() << "\norigin  " << style->origin() << "\n";
    for (int t = 0; t < kNumTracks; ++t)
        std::cout << juce::String (laneName (t)).paddedRight (' ', 8) << style->pattern (t)
                  << (style->slotPattern (t).empty() ? "" : "   slots " + style->slotPattern (t)) << "\n";
    const auto props = toProperties (*style);
    // Only these five keys are printed, each shortened by readable; the style file written below
    // keeps every property at full precision.
    for (const auto& [key, value] : props)
        if (key == "bpm" || key == "swing" || key == "micro" || key == "weights" || key == "scale")
            std::cout << juce::String (key).paddedRight (' ', 8) << readable (value) << "\n";

    if (! o.outStyle.empty())
    {
        // The same form the project state stores.
        juce::XmlElement styleElement ("LARD");
        // Every property becomes an attribute, with its value kept as full UTF-8 text and not
        // shortened.
        for (const auto& [key, value] : props)
            styleElement.setAttribute (juce::String (key), juce::String::fromUTF8 (value.c_str()));
        const auto text = styleElement.toString();
        // Written through writeWhole, so a failed write is reported as "learn: cannot write".
        writeWhole (o.outStyle, text.toRawUTF8(), text.getNumBytesAsUTF8(), "learn");
        std::cout << "wrote the style to " << o.outStyle << " (play it with --style " << o.outStyle << ")\n";
    }
    return 0;
}
} // namespace

// Each command pairs its name with a help function, which builds its table over static unused
// options, and with a run function.
const Command kExportMidi { "export-midi", exportMidiHelp, runExportMidi };
const Command kLearn { "learn", learnHelp, runLearn };

} // namespace brux::cli
