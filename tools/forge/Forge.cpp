// brux_forge: synthesises the built-in sample library at build time.
//
//   brux_forge --out DIR [--asm FILE.S] [--table FILE.cpp] [--only NAME] [--jobs N] [--time]
//
// Writes every sample of the catalogue to DIR as a 16-bit FLAC file and,
// when asked, an assembly file that embeds those files with .incbin and a C++
// table naming them. Every sound comes from an integer-seeded recipe, so the
// same forge always writes the same bytes.

#include "Recipes.h"

#include <FLAC/stream_encoder.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace
{
using namespace forge;

struct Entry
{
    const char* name;
    Sound (*recipe) (Rng&);
};

const Entry kCatalogue[] {
#define FORGE_SAMPLE(n) { #n, &recipes::n },
#include "Catalogue.def"
#undef FORGE_SAMPLE
};

constexpr double kPeak = 0.933; // -0.6 dBFS
constexpr double kMaxSeconds = 11.5;

// FNV-1a of the name: each recipe's seed depends on its own name only, so
// adding or reordering samples never changes the others.
uint64_t seedOf (const char* name)
{
    uint64_t h = 1469598103934665603ull;
    for (const char* p = name; *p; ++p)
        h = (h ^ (unsigned char) *p) * 1099511628211ull;
    return h;
}

// A club system plays the low end in mono: below the crossover both sides
// carry their sum, so a wide sound keeps its bass when the two sides meet.
// The crossover is a Linkwitz-Riley pair, so a sound that is already mono
// comes through with its level untouched.
void monoLowEnd (Sound& s)
{
    constexpr double crossover = 180.0;
    Svf lowL[2], lowR[2], highL[2], highR[2];
    for (Svf* f : { lowL, lowR, highL, highR })
        for (int k = 0; k < 2; ++k)
            f[k].set (crossover, 0.70710678);
    for (size_t i = 0; i < s.l.size(); ++i)
    {
        const double l = s.l[i], r = s.r[i];
        const double low = 0.5 * (lowL[1].lowpass (lowL[0].lowpass (l)) + lowR[1].lowpass (lowR[0].lowpass (r)));
        s.l[i] = (float) (highL[1].highpass (highL[0].highpass (l)) + low);
        s.r[i] = (float) (highR[1].highpass (highR[0].highpass (r)) + low);
    }
}

// Makes the raw recipe output fit to ship: finite, bounded in length, nothing
// below 20 Hz, a mono low end, silent tail trimmed, peak at -0.6 dBFS.
void finish (Sound& s)
{
    std::vector<Buf*> chans { &s.l };
    if (s.isStereo())
    {
        chans.push_back (&s.r);
        const size_t n = std::max (s.l.size(), s.r.size());
        s.l.resize (n, 0.0f);
        s.r.resize (n, 0.0f);
    }
    const size_t maxFrames = (size_t) (kMaxSeconds * kRate);
    for (Buf* b : chans)
    {
        if (b->size() > maxFrames)
        {
            b->resize (maxFrames);
            fadeEnds (*b, 0.0, 0.05);
        }
        for (auto& x : *b)
            if (! std::isfinite (x))
                x = 0.0f;
        // Nothing below 20 Hz is music: a fourth-order Butterworth high-pass
        // there takes out offsets and sub-sonic swells (which a club system
        // cannot play but its limiter reacts to) and leaves a 41 Hz kick
        // within 0.02 dB.
        Svf a, c;
        a.set (20.0, 0.5411961);
        c.set (20.0, 1.3065630);
        for (auto& x : *b)
            x = (float) c.highpass (a.highpass (x));
    }
    if (s.isStereo())
        monoLowEnd (s);
    // Trim the tail once every channel is 90 dB below the peak.
    double peak = 0;
    for (Buf* b : chans)
        peak = std::max (peak, peakOf (*b));
    if (peak <= 0)
        return;
    size_t last = 0;
    for (Buf* b : chans)
        for (size_t i = b->size(); i-- > 0;)
            if (std::abs ((*b)[i]) > peak * 3.2e-5)
            {
                last = std::max (last, i);
                break;
            }
    const size_t keep = std::min (s.l.size(), last + (size_t) framesFor (0.005));
    for (Buf* b : chans)
    {
        b->resize (std::max<size_t> (keep, 16));
        fadeEnds (*b, 0.0, 0.003);
        // Remove what is left of the mean with a smooth bump over the whole
        // sound, which shifts nothing audible and adds no steps.
        const size_t n = b->size();
        double mean = 0;
        for (float x : *b)
            mean += x;
        mean /= (double) n;
        for (size_t i = 0; i < n; ++i)
        {
            const double w = std::sin (kPi * (i + 0.5) / n);
            (*b)[i] = (float) ((*b)[i] - 2.0 * mean * w * w);
        }
    }
    peak = 0;
    for (Buf* b : chans)
        peak = std::max (peak, peakOf (*b));
    for (Buf* b : chans)
        gain (*b, kPeak / peak);
}

bool writeFlac (const std::string& path, const Sound& s)
{
    const unsigned channels = s.isStereo() ? 2u : 1u;
    const size_t frames = s.l.size();
    FLAC__StreamEncoder* enc = FLAC__stream_encoder_new();
    if (enc == nullptr)
        return false;
    bool ok = FLAC__stream_encoder_set_channels (enc, channels) && FLAC__stream_encoder_set_bits_per_sample (enc, 16)
        && FLAC__stream_encoder_set_sample_rate (enc, (unsigned) kRate)
        && FLAC__stream_encoder_set_compression_level (enc, 5)
        && FLAC__stream_encoder_set_total_samples_estimate (enc, frames);
    ok = ok
        && FLAC__stream_encoder_init_file (enc, path.c_str(), nullptr, nullptr) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    if (ok)
    {
        std::vector<FLAC__int32> pcm (frames * channels);
        for (size_t i = 0; i < frames; ++i)
            for (unsigned c = 0; c < channels; ++c)
            {
                const double x = (c == 0 ? s.l[i] : s.r[i]) * 32767.0;
                pcm[i * channels + c] = (FLAC__int32) std::clamp (std::lround (x), -32768l, 32767l);
            }
        ok = FLAC__stream_encoder_process_interleaved (enc, pcm.data(), (unsigned) frames);
        ok = FLAC__stream_encoder_finish (enc) && ok;
    }
    FLAC__stream_encoder_delete (enc);
    return ok;
}

std::string asmQuoted (const std::string& path)
{
    std::string out = "\"";
    for (char c : path)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool writeAssembly (const std::string& file, const std::filesystem::path& dir)
{
    std::ofstream out (file, std::ios::trunc);
    out << "/* Generated by brux_forge: the forged samples as read-only data. */\n"
        << "    .section .rodata.brux_samples,\"a\",@progbits\n";
    int index = 0;
    for (const Entry& e : kCatalogue)
    {
        const std::string sym = "brux_sample_" + std::to_string (index++);
        out << "    .balign 16\n"
            << "    .globl " << sym << "\n"
            << "    .hidden " << sym << "\n"
            << "    .type " << sym << ", @object\n"
            << sym << ":\n"
            << "    .incbin " << asmQuoted ((dir / (std::string (e.name) + ".flac")).string()) << "\n"
            << "    .size " << sym << ", . - " << sym << "\n";
    }
    out << "    .section .note.GNU-stack,\"\",@progbits\n";
    return (bool) out;
}

bool writeTable (const std::string& file, const std::filesystem::path& dir)
{
    std::ofstream out (file, std::ios::trunc);
    out << "// Generated by brux_forge: the table of embedded sample files.\n\n"
        << "#include \"resources/EmbeddedResources.h\"\n\n"
        << "extern \"C\" {\n";
    const int count = (int) std::size (kCatalogue);
    for (int i = 0; i < count; ++i)
        out << "__attribute__ ((visibility (\"hidden\"))) extern const unsigned char brux_sample_" << i << "[];\n";
    out << "}\n\nnamespace brux\n{\n\nconst EmbeddedResource kEmbeddedResources[] {\n";
    for (int i = 0; i < count; ++i)
    {
        const std::string fileName = std::string (kCatalogue[i].name) + ".flac";
        const auto size = std::filesystem::file_size (dir / fileName);
        out << "    { \"" << fileName << "\", brux_sample_" << i << ", " << size << "u },\n";
    }
    out << "};\n\nconst int kNumEmbeddedResources = " << count << ";\n\n} // namespace brux\n";
    return (bool) out;
}

int usage()
{
    std::cerr << "usage: brux_forge --out DIR [--asm FILE.S] [--table FILE.cpp] [--only NAME] [--jobs N] [--time]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    std::string outDir, asmFile, tableFile, only;
    bool timing = false;
    int jobs = 2;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--out")
            outDir = next();
        else if (a == "--asm")
            asmFile = next();
        else if (a == "--table")
            tableFile = next();
        else if (a == "--only")
            only = next();
        else if (a == "--jobs")
            jobs = std::max (1, std::atoi (next().c_str()));
        else if (a == "--time")
            timing = true;
        else
            return usage();
    }
    if (outDir.empty())
        return usage();

    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path dir = std::filesystem::absolute (outDir);
    std::error_code ec;
    std::filesystem::create_directories (dir, ec);

    std::vector<const Entry*> todo;
    for (const Entry& e : kCatalogue)
        if (only.empty() || only == e.name)
            todo.push_back (&e);
    if (todo.empty())
    {
        std::cerr << "brux_forge: no sample named " << only << "\n";
        return 2;
    }

    std::atomic<size_t> nextIndex { 0 };
    std::atomic<bool> failed { false };
    const auto work = [&]
    {
        for (size_t k; (k = nextIndex++) < todo.size();)
        {
            const Entry& e = *todo[k];
            Rng rng (seedOf (e.name));
            Sound s = e.recipe (rng);
            finish (s);
            const std::string path = (dir / (std::string (e.name) + ".flac")).string();
            if (! writeFlac (path, s))
            {
                std::cerr << "brux_forge: cannot write " << path << "\n";
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < std::min<int> (jobs, (int) todo.size()); ++t)
        threads.emplace_back (work);
    work();
    for (auto& t : threads)
        t.join();
    if (failed)
        return 1;

    if (! asmFile.empty() && ! writeAssembly (asmFile, dir))
    {
        std::cerr << "brux_forge: cannot write " << asmFile << "\n";
        return 1;
    }
    if (! tableFile.empty() && ! writeTable (tableFile, dir))
    {
        std::cerr << "brux_forge: cannot write " << tableFile << "\n";
        return 1;
    }
    if (timing)
    {
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        std::printf ("brux_forge: %zu samples in %.2f s\n", todo.size(), seconds);
    }
    return 0;
}
