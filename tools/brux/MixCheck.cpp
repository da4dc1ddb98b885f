// brux mixcheck: how loud each track sits in the default mix, style by style
// and seed by seed, so the built-in kits can be balanced against each other.
//
// Every run plays the instrument as a host would at its default settings
// (the kit follows the style, every track plays its kit sample) with one
// track soloed: the other five levels are 0, so the master chain (pump,
// echo, soft clip) treats the soloed track exactly as in the full mix. The
// loudness of a track is the RMS of the stereo output over the bars of the
// groove in which that track has notes, so a track that drops out for a
// breakdown is not counted quieter for it (and one that plays in fewer than
// an eighth of the bars is not counted at all).

#include "CliArgs.h"
#include "Commands.h"

#include "common/Names.h"
#include "conductor/style/Style.h"
#include "core/features/MusicInPlay.h"
#include "core/features/ParameterAccess.h"
#include "core/features/SoundAssignment.h"
#include "core/instrument/InstrumentCore.h"
#include "core/params/ParameterTable.h"
#include "sound/library/KitTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace brux::cli
{
namespace
{
struct MixOptions
{
    int seeds = 50;
    int firstSeed = 1;
    std::vector<int> styles; // 0..15; empty = all
    double bpm = 126.0;
    int fromBar = 16, toBar = 48;
    double rate = 44100.0;
    int jobs = 2;
    bool perKit = false;
    bool perSeed = false;
};

std::vector<int> parseStyles (const std::string& text)
{
    std::vector<int> out;
    std::stringstream in (text);
    std::string item;
    while (std::getline (in, item, ','))
        out.push_back (requireInt ("--styles", item, 0, kNumStyles - 1));
    if (out.empty())
        throw CliError { "--styles needs a list of style indices 0..15" };
    return out;
}

OptionTable mixCheckTable (MixOptions& o)
{
    return {
        "mixcheck",
        "Measures the balance of the default mix: for every style and seed it plays the instrument at its default "
        "settings once per track with the other tracks' levels at 0, and prints each track's RMS in dBFS over the "
        "measured bars in which the track plays: the median per style and the seeds where the kick does not lead, "
        "where the hats sit more than 18 dB under it, or where a track is more than 1 dB above it. Exit status 1 "
        "when a seed is out of balance.",
        {
            wholeNumberOption ("--seeds", "N", 1, 9999, o.seeds, "Seeds per style."),
            wholeNumberOption ("--first-seed", "S", 1, 9999, o.firstSeed, "The first seed."),
            { "--styles", "A,B,...", "The styles measured, as indices 0..15 (default all 16).",
              [&o] (const std::string& v) { o.styles = parseStyles (v); } },
            { "--bars", "F-T", "The bars measured, from F to T (default 16-48).",
              [&o] (const std::string& v)
              {
                  const auto dash = v.find ('-');
                  if (dash == std::string::npos)
                      throw CliError { "--bars: expected FROM-TO, e.g. 16-48" };
                  o.fromBar = requireInt ("--bars", v.substr (0, dash), 1, 10000);
                  o.toBar = requireInt ("--bars", v.substr (dash + 1), o.fromBar + 1, 10001);
              } },
            numberOption ("--bpm", "T", 80.0, 160.0, o.bpm, "The tempo in BPM."),
            numberOption ("--rate", "R", 22050.0, 192000.0, o.rate, "The sample rate in Hz."),
            wholeNumberOption ("--jobs", "J", 1, 64, o.jobs, "Renders run at a time."),
            switchOption ("--kits", o.perKit, "Adds the loudness per kit."),
            switchOption ("--each", o.perSeed, "Adds a line per seed."),
        },
    };
}

OptionTable mixCheckHelp()
{
    static MixOptions unused;
    return mixCheckTable (unused);
}

MixOptions parseMixCheck (const std::vector<std::string>& args)
{
    MixOptions o;
    mixCheckTable (o).parse (args);
    if (o.firstSeed + o.seeds - 1 > 9999)
        throw CliError { "mixcheck: seeds run past 9999" };
    if (o.styles.empty())
        for (int s = 0; s < kNumStyles; ++s)
            o.styles.push_back (s);
    return o;
}

// The parameters as plain values at their defaults, as the features see them.
class TableParameters final : public ParameterAccess
{
public:
    param::Values values = param::defaults();

    float value (std::string_view id) const override
    {
        const int row = param::rowOf (id);
        return row >= 0 ? values[(size_t) row] : 0.0f;
    }
    void set (std::string_view id, float v) override
    {
        const int row = param::rowOf (id);
        if (row < 0)
            return;
        const auto& spec = param::table()[(size_t) row];
        values[(size_t) row] = std::clamp (v, spec.lo, spec.hi);
    }
};

// What the processor tells the sound assignment: the settings and what the
// display snapshot shows, so the kit follows the live style.
class CoreMusic final : public MusicInPlaySource
{
public:
    CoreMusic (const InstrumentCore& c, const TableParameters& p) : core (c), params (p) {}

    MusicInPlay musicInPlay() const override
    {
        const auto shown = core.snapshot();
        const auto settings = readInstrumentSettings (params.values);
        return MusicInPlay::of (settings.conductor, shown.playing, shown.songId, shown.style);
    }

private:
    const InstrumentCore& core;
    const TableParameters& params;
};

struct Job
{
    int style = 0, seed = 1, track = 0;
};

// One solo run: per bar of the groove, the output's energy, whether the
// soloed track had notes, and the kit in play.
struct SoloResult
{
    std::vector<double> energy; // sum over the bar of (L^2 + R^2) / 2
    std::vector<int64_t> frames;
    std::vector<bool> plays;
    std::vector<int> kit;
};

struct TapState
{
    std::vector<bool>* plays = nullptr;
    int track = 0;
    int firstBar = 0;
    double framesPerBar = 1.0;
    int64_t start = 0; // the tap counts samples from the start of the run
};

void tapEvent (void* context, int64_t sample, const Event& e)
{
    auto& t = *static_cast<TapState*> (context);
    if (e.lane != t.track)
        return;
    const int bar = (int) std::floor ((double) (sample + t.start) / t.framesPerBar) - t.firstBar;
    if (bar >= 0 && bar < (int) t.plays->size())
        (*t.plays)[(size_t) bar] = true;
}

// Denormals flushed to zero while a run plays, as the processor does for
// every callback (decaying echo lines would otherwise crawl through them).
class FlushDenormals
{
public:
#if defined(__SSE__)
    FlushDenormals() : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | 0x8040);
    }
    ~FlushDenormals()
    {
        _mm_setcsr (saved);
    }

private:
    unsigned saved;
#endif
};

SoloResult playSolo (const MixOptions& o, const Job& job)
{
    const FlushDenormals flush;
    TableParameters params;
    params.values[param::rSeed] = (float) job.seed;
    params.values[param::rStil] = (float) (job.style + 1);
    for (int t = 0; t < kNumTracks; ++t)
        if (t != job.track)
            params.values[(size_t) param::trackRow (t, param::lvl)] = 0.0f;

    auto core = std::make_unique<InstrumentCore>();
    CoreMusic music (*core, params);
    SoundAssignment sounds (core->rack(), params, music);
    core->prepare (o.rate);
    sounds.refresh();

    const int bars = o.toBar - o.fromBar;
    SoloResult r;
    r.energy.assign ((size_t) bars, 0.0);
    r.frames.assign ((size_t) bars, 0);
    r.plays.assign ((size_t) bars, false);
    r.kit.assign ((size_t) bars, -1);

    // The music is a function of the bar position, so the run may start one
    // bar before the groove: that bar lets tails and echoes settle in.
    const double framesPerBar = 4.0 * 60.0 / o.bpm * o.rate;
    const int64_t start = (int64_t) std::ceil ((o.fromBar - 1) * framesPerBar);
    TapState tap { &r.plays, job.track, o.fromBar, framesPerBar, start };
    core->setEventTap (tapEvent, &tap);

    const int64_t end = (int64_t) std::ceil (o.toBar * framesPerBar);
    std::array<float, kMaxSubBlock> left {}, right {};
    const int followEvery = std::max (1, (int) (0.1 * o.rate / kMaxSubBlock)); // the processor's 100 ms timer
    int blocks = 0;
    for (int64_t pos = start; pos < end;)
    {
        const int n = (int) std::min<int64_t> (kMaxSubBlock, end - pos);
        InstrumentSettings settings = readInstrumentSettings (params.values);
        core->beginBlock (settings);
        InstrumentCore::Block block;
        block.transport.playing = true;
        block.transport.bpm = o.bpm;
        block.transport.ppq = (double) pos / o.rate * o.bpm / 60.0;
        block.numSamples = n;
        block.left = left.data();
        block.right = right.data();
        core->render (block);
        for (int i = 0; i < n; ++i)
        {
            const int bar = (int) std::floor ((double) (pos + i) / framesPerBar) - o.fromBar;
            if (bar < 0 || bar >= bars)
                continue;
            r.energy[(size_t) bar] += 0.5
                * ((double) left[(size_t) i] * left[(size_t) i] + (double) right[(size_t) i] * right[(size_t) i]);
            ++r.frames[(size_t) bar];
            if (r.kit[(size_t) bar] < 0)
                r.kit[(size_t) bar] = sounds.currentKit();
        }
        pos += n;
        if (++blocks % followEvery == 0)
            sounds.followKit(); // what the processor's timer does every 100 ms
    }
    return r;
}

double toDb (double energy, double frames)
{
    return frames > 0 && energy > 0 ? 10.0 * std::log10 (energy / frames) : -INFINITY;
}

std::string cell (double db)
{
    char buf[16];
    if (std::isfinite (db))
        std::snprintf (buf, sizeof buf, "%7.1f", db);
    else
        std::snprintf (buf, sizeof buf, "%7s", "-");
    return buf;
}

double median (std::vector<double> v)
{
    v.erase (std::remove_if (v.begin(), v.end(), [] (double x) { return ! std::isfinite (x); }), v.end());
    if (v.empty())
        return -INFINITY;
    std::sort (v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The balance a techno mix needs, for one seed: the kick leads (no track
// more than 1 dB above it, so it is also within 2 dB of the loudest) and the
// hats, when they play, are no more than 18 dB under it.
struct Verdict
{
    bool kickLeads = true, hatsHeard = true, nothingAbove = true;
};
Verdict judge (const std::array<double, kNumTracks>& db)
{
    Verdict v;
    const double kick = db[Kick];
    if (! std::isfinite (kick))
        return v;
    double loudest = -INFINITY;
    for (int t = 0; t < kNumTracks; ++t)
        if (std::isfinite (db[(size_t) t]))
        {
            loudest = std::max (loudest, db[(size_t) t]);
            if (t != Kick && db[(size_t) t] > kick + 1.0)
                v.nothingAbove = false;
        }
    v.kickLeads = loudest - kick <= 2.0;
    v.hatsHeard = ! std::isfinite (db[Hat]) || kick - db[Hat] <= 18.0;
    return v;
}

int runMixCheck (const std::vector<std::string>& args)
{
    const MixOptions o = parseMixCheck (args);

    std::vector<Job> jobs;
    for (int style : o.styles)
        for (int s = 0; s < o.seeds; ++s)
            for (int t = 0; t < kNumTracks; ++t)
                jobs.push_back ({ style, o.firstSeed + s, t });
    std::vector<SoloResult> results (jobs.size());
    std::atomic<size_t> next { 0 }, done { 0 };
    const auto work = [&]
    {
        for (size_t k; (k = next++) < jobs.size();)
        {
            results[k] = playSolo (o, jobs[k]);
            const size_t finished = ++done;
            if (finished * 20 / jobs.size() != (finished - 1) * 20 / jobs.size())
                std::fprintf (stderr, "mixcheck: %zu of %zu runs\n", finished, jobs.size());
        }
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < std::min<int> (o.jobs, (int) jobs.size()); ++j)
        threads.emplace_back (work);
    work();
    for (auto& t : threads)
        t.join();

    std::printf ("brux mixcheck: %zu styles x %d seeds (from %d), each track solo at default settings,\n"
                 "RMS of the output in dBFS over the bars %d-%d at %.1f BPM in which the track plays\n\n",
                 o.styles.size(), o.seeds, o.firstSeed, o.fromBar, o.toBar, o.bpm);

    // Per style: the median of each track over the seeds, then the counts of
    // seeds that break each rule.
    std::printf ("%-22s", "style (median)");
    for (int t = 0; t < kNumTracks; ++t)
        std::printf ("%7s", laneName (t));
    std::printf ("   kick leads  hats heard  none above\n");

    struct KitSum
    {
        std::array<double, kNumTracks> energy {};
        std::array<double, kNumTracks> frames {};
    };
    std::map<int, KitSum> kits;
    int runs = 0, leads = 0, heard = 0, hatRuns = 0, above = 0;
    std::vector<std::string> failures;
    std::array<std::vector<double>, kNumTracks> all;
    size_t k = 0;
    for (int style : o.styles)
    {
        std::array<std::vector<double>, kNumTracks> perTrack;
        int styleLeads = 0, styleHeard = 0, styleHatRuns = 0, styleAbove = 0;
        for (int s = 0; s < o.seeds; ++s)
        {
            std::array<double, kNumTracks> db {};
            int kitAtStart = -1;
            for (int t = 0; t < kNumTracks; ++t, ++k)
            {
                const SoloResult& r = results[k];
                // A track that plays in fewer than an eighth of the bars only
                // drops in (a fill, a breakdown); its loudness says nothing.
                const auto played = std::count (r.plays.begin(), r.plays.end(), true);
                double e = 0, f = 0;
                for (size_t b = 0; b < r.energy.size(); ++b)
                    if (r.plays[b] && played * 8 >= (long) r.plays.size())
                    {
                        e += r.energy[b];
                        f += (double) r.frames[b];
                        auto& ks = kits[r.kit[b]];
                        ks.energy[(size_t) t] += r.energy[b];
                        ks.frames[(size_t) t] += (double) r.frames[b];
                    }
                db[(size_t) t] = toDb (e, f);
                perTrack[(size_t) t].push_back (db[(size_t) t]);
                all[(size_t) t].push_back (db[(size_t) t]);
                if (t == Kick && ! r.kit.empty())
                    kitAtStart = r.kit.front();
            }
            const Verdict v = judge (db);
            ++runs;
            styleLeads += v.kickLeads;
            styleAbove += v.nothingAbove;
            if (std::isfinite (db[Hat]) && std::isfinite (db[Kick]))
            {
                ++styleHatRuns;
                styleHeard += v.hatsHeard;
            }
            std::ostringstream line;
            line << "  style " << style << " seed " << (o.firstSeed + s) << " kit "
                 << (kitAtStart >= 0 ? kKits[kitAtStart].name : "?") << ":";
            for (int t = 0; t < kNumTracks; ++t)
                line << cell (db[(size_t) t]);
            if (! v.kickLeads || ! v.hatsHeard || ! v.nothingAbove)
                failures.push_back (line.str() + (v.kickLeads ? "" : "  kick not leading")
                                    + (v.hatsHeard ? "" : "  hats too quiet")
                                    + (v.nothingAbove ? "" : "  a track above the kick"));
            else if (o.perSeed)
                std::printf ("%s\n", line.str().c_str());
        }
        leads += styleLeads;
        above += styleAbove;
        heard += styleHeard;
        hatRuns += styleHatRuns;
        char name[64];
        std::snprintf (name, sizeof name, "%2d %s", style, kStyles[style].name);
        std::printf ("%-22.22s", name);
        for (int t = 0; t < kNumTracks; ++t)
            std::printf ("%s", cell (median (perTrack[(size_t) t])).c_str());
        std::printf ("   %4d/%-4d   %4d/%-4d   %4d/%-4d\n", styleLeads, o.seeds, styleHeard, styleHatRuns, styleAbove,
                     o.seeds);
    }
    std::printf ("%-22s", "all (median)");
    for (int t = 0; t < kNumTracks; ++t)
        std::printf ("%s", cell (median (all[(size_t) t])).c_str());
    std::printf ("   %4d/%-4d   %4d/%-4d   %4d/%-4d\n", leads, runs, heard, hatRuns, above, runs);

    if (o.perKit)
    {
        std::printf ("\n%-22s", "kit (all bars played)");
        for (int t = 0; t < kNumTracks; ++t)
            std::printf ("%7s", laneName (t));
        std::printf ("\n");
        for (const auto& [kit, sum] : kits)
        {
            if (kit < 0 || kit >= kNumKits)
                continue;
            std::printf ("%-22.22s", kKits[kit].name);
            for (int t = 0; t < kNumTracks; ++t)
                std::printf ("%s", cell (toDb (sum.energy[(size_t) t], sum.frames[(size_t) t])).c_str());
            std::printf ("\n");
        }
    }

    if (! failures.empty())
    {
        std::printf ("\nseeds out of balance (%zu):\n", failures.size());
        for (const auto& f : failures)
            std::printf ("%s\n", f.c_str());
    }
    const bool balanced = failures.empty();
    std::printf ("\n%s: kick leads in %d/%d runs, hats within 18 dB in %d/%d, no track above the kick in %d/%d\n",
                 balanced ? "balanced" : "out of balance", leads, runs, heard, hatRuns, above, runs);
    return balanced ? 0 : 1;
}
} // namespace

const Command kMixCheck { "mixcheck", mixCheckHelp, runMixCheck };

} // namespace brux::cli
