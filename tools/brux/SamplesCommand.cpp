// brux samples: lists the built-in sample library or writes it out as WAV files.

#include "CliArgs.h"
#include "Commands.h"

#include "sound/library/SampleLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace brux::cli
{
namespace
{
// Filled by the option table's callbacks during parsing. haveCategory tells an empty --category
// value apart from no --category, and an empty renderDir means list rather than write.
struct SamplesOptions
{
    std::string category;
    bool haveCategory = false;
    std::string renderDir;
};

// The returned callbacks write into o by reference, so o must outlive every parse of this table.
OptionTable samplesTable (SamplesOptions& o)
{
    return {
        "samples",
        "Lists the built-in samples, one per line: name, category, mono/stereo, seconds, root key (or \"-\").",
        {
            { "--category", "C", "Keeps one category: K, H, C, P, B, S, L, T, V, X or F.",
              [&o] (const std::string& v)
              {
                  o.category = v;
                  o.haveCategory = true;
              } },
            { "--render", "DIR", "Writes each listed sample to DIR as a 24-bit WAV file instead of listing it.",
              [&o] (const std::string& v)
              {
                  if (v.empty())
                      throw CliError { "samples: --render needs a folder" };
                  o.renderDir = v;
              } },
        },
    };
}

// Help needs only the table's text, so the callbacks are bound to a static SamplesOptions that no
// parse fills; being static, it outlives the table.
OptionTable samplesHelp()
{
    static SamplesOptions unused;
    return samplesTable (unused);
}

// Maps pitch classes 0 to 11 onto note names with flats. Any other value, such as -1, gives "-".
std::string rootName (int pitchClass)
{
    static const char* names[12] { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    return pitchClass >= 0 && pitchClass < 12 ? names[pitchClass] : "-";
}

// Little-endian, as RIFF requires: put16 of 0x1234 writes 0x34 and then 0x12.
void put16 (std::ostream& out, uint16_t v)
{
    out.put ((char) (v & 0xFF));
    out.put ((char) (v >> 8));
}
void put32 (std::ostream& out, uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        out.put ((char) ((v >> (8 * b)) & 0xFF));
}

// A plain 24-bit PCM RIFF/WAVE file of the sample's frames (without the
// trailing 0 the library appends for interpolation).
bool writeWav24 (const std::filesystem::path& path, const SampleData& s)
{
    // Sizes follow from 3 bytes per sample. A mono sample of 48000 frames at 48000 Hz has 144000
    // data bytes and a RIFF size of 144036, which is 4 for WAVE, 24 for the fmt chunk, 8 for the
    // data header, plus the data.
    const uint16_t channels = s.isStereo() ? 2 : 1;
    const uint32_t frames = (uint32_t) s.frames();
    const uint32_t rate = (uint32_t) std::lround (s.sampleRate);
    const uint32_t dataBytes = frames * channels * 3u;
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    if (! out)
        return false;
    out.write ("RIFF", 4);
    put32 (out, 36u + dataBytes);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    put32 (out, 16);
    put16 (out, 1); // PCM
    put16 (out, channels);
    put32 (out, rate);
    put32 (out, rate * channels * 3u);
    put16 (out, (uint16_t) (channels * 3u));
    put16 (out, 24);
    out.write ("data", 4);
    put32 (out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
        {
            const float x = c == 0 ? s.left[i] : s.right[i];
            // Values are clamped to ±1 and scaled to the 24-bit range. A negative value cast to
            // uint32_t keeps its two's complement, so its low three bytes are the 24-bit value:
            // -1.0 gives -8388607, written as 01 00 80.
            const long v = std::lround (std::clamp (x, -1.0f, 1.0f) * 8388607.0);
            const uint32_t u = (uint32_t) v;
            out.put ((char) (u & 0xFF));
            out.put ((char) ((u >> 8) & 0xFF));
            out.put ((char) ((u >> 16) & 0xFF));
        }
    // A write that failed anywhere leaves the stream failed, so this reports failure of any write
    // as well as of the open.
    return (bool) out;
}

int runSamples (const std::vector<std::string>& args)
{
    SamplesOptions o;
    samplesTable (o).parse (args);
    auto& library = SampleLibrary::get();
    const std::vector<std::string> names = o.haveCategory ? library.namesIn (o.category) : library.names();
    if (o.haveCategory && names.empty())
        throw CliError { "samples: no samples in category \"" + o.category + "\"" };

    // Every sample is decoded before anything is printed or written, so one that fails stops the
    // command with no listing and no files.
    std::vector<std::pair<std::string, const SampleData*>> samples;
    for (const auto& name : names)
    {
        const SampleData* s = library.load (name);
        if (s == nullptr)
            throw CliError { "samples: cannot decode " + name };
        samples.emplace_back (name, s);
    }

    if (o.renderDir.empty())
    {
        for (const auto& [name, s] : samples)
        {
            char seconds[32];
            // e.g. 96000 frames at 48000 Hz prints 2.000.
            std::snprintf (seconds, sizeof seconds, "%.3f", s->frames() / s->sampleRate);
            std::cout << name << '\t' << SampleLibrary::categoryOf (name) << '\t' << (s->isStereo() ? "stereo" : "mono")
                      << '\t' << seconds << '\t' << rootName (s->rootPitchClass) << '\n';
        }
        return 0;
    }

    const std::filesystem::path dir (o.renderDir);
    std::error_code ec;
    // The error code is ignored; only whether the folder exists afterwards decides, so a folder
    // that already exists passes.
    std::filesystem::create_directories (dir, ec);
    if (! std::filesystem::is_directory (dir))
        throw CliError { "samples: cannot create folder " + o.renderDir };
    for (const auto& [name, s] : samples)
    {
        // Written under a temporary name and moved into place when complete.
        const auto target = dir / (name + ".wav");
        const auto part = dir / (name + ".wav.part");
        // On a failed write or rename the .part file is removed before the error. Files already
        // written for earlier samples stay.
        if (! writeWav24 (part, *s))
        {
            std::filesystem::remove (part, ec);
            throw CliError { "samples: cannot write " + target.string() };
        }
        std::filesystem::rename (part, target, ec);
        if (ec)
        {
            std::filesystem::remove (part, ec);
            throw CliError { "samples: cannot write " + target.string() };
        }
    }
    std::cout << samples.size() << " samples written to " << dir.string() << '\n';
    return 0;
}
} // namespace

const Command kSamples { "samples", samplesHelp, runSamples };

} // namespace brux::cli
