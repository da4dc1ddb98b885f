#include "conductor/learning/StyleLearner.h"
#include "conductor/style/StepLetters.h"

#include "conductor/midi/MidiFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace brux
{

namespace
{
constexpr int kMaxLoopBars = 512;                    // notes further in than this are ignored
constexpr size_t kMaxLoopBytes = size_t { 2 } << 20; // loops are small; this bounds the memory a file can cost
constexpr double kEarly = 0.3; // a hit this much early (in sixteenths) still counts for the next step
// Halfway between the letters' own values.
constexpr double kLaidBackFrom = 0.075; // half the laid-back letter's delay
static_assert (microOfLetter ('l') / 2.0 - kLaidBackFrom < 1e-6 && kLaidBackFrom - microOfLetter ('l') / 2.0 < 1e-6);
constexpr int kAccentFrom = (velocityOfLetter ('x') + velocityOfLetter ('X')) / 2;
constexpr int kGhostUpTo = (velocityOfLetter ('g') + velocityOfLetter ('x')) / 2;
static_assert (kAccentFrom == 112 && kGhostUpTo == 83);
constexpr int kOwnPercNote = 75; // unshifted PERC note in this program's own files
constexpr int kNoTrack = -1;

// ---------------------------------------------------------------------------
// Sorting notes onto tracks

enum class Role
{
    none,
    track,
    drums
};

struct TrackRole
{
    Role role = Role::none;
    int track = kNoTrack;
    bool ownNames = false; // named exactly like one of our tracks
};

std::string lower (std::string_view s)
{
    std::string out (s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return out;
}

std::vector<std::string> words (const std::string& s)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : s)
    {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum)
            w += c;
        else if (! w.empty())
            out.push_back (std::move (w)), w.clear();
    }
    if (! w.empty())
        out.push_back (std::move (w));
    return out;
}

TrackRole roleForName (const std::string& trackName)
{
    static const char* const own[kNumTracks] { "kick", "hat", "click", "perc", "bas", "stab" };
    const std::string name = lower (trackName);
    std::string trimmed = name;
    while (! trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    while (! trimmed.empty() && trimmed.front() == ' ')
        trimmed.erase (trimmed.begin());
    for (int t = 0; t < kNumTracks; ++t)
        if (trimmed == own[t])
            return { Role::track, t, true };

    const auto w = words (name);
    auto has = [&w] (std::initializer_list<const char*> keys)
    {
        for (const auto& word : w)
            for (const char* k : keys)
                if (word == k)
                    return true;
        return false;
    };
    bool bassDrum = false;
    for (size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == "bass" && (w[i + 1] == "drum" || w[i + 1] == "drums"))
            bassDrum = true;

    if (bassDrum || has ({ "kick", "kicks", "bd", "bassdrum", "kickdrum" }))
        return { Role::track, Kick, false };
    if (has ({ "hat", "hats", "hihat", "hihats", "hh", "ride", "shaker", "cymbal", "cymbals" }))
        return { Role::track, Hat, false };
    if (has ({ "snare", "snares", "clap", "claps", "rim", "rimshot", "click", "sd", "cp" }))
        return { Role::track, Click, false };
    if (has ({ "perc", "tom", "toms", "conga", "congas", "bongo", "bongos", "cowbell", "clave", "claves" }))
        return { Role::track, Perc, false };
    if (has ({ "stab", "stabs", "chord", "chords", "pad", "pads", "keys" }))
        return { Role::track, Stab, false };
    if (has ({ "bass", "bas", "bassline", "sub", "acid" }))
        return { Role::track, Bas, false };
    if (has ({ "drum", "drums", "beat", "beats", "kit" }))
        return { Role::drums, kNoTrack, false };
    return {};
}

bool isOpenHatNote (int note) noexcept
{
    return note == 46 || note == 49 || note == 52 || note == 55 || note == 57;
}

int gmDrumTrack (int note) noexcept
{
    switch (note)
    {
        case 35:
        case 36: return Kick;
        case 42:
        case 44:
        case 46:
        case 49:
        case 51:
        case 52:
        case 53:
        case 54:
        case 55:
        case 57:
        case 59:
        case 69:
        case 70:
        case 82: return Hat;
        case 37:
        case 38:
        case 39:
        case 40: return Click;
        default: break;
    }
    if (note >= 27 && note <= 34)
        return Click;
    return Perc;
}

// ---------------------------------------------------------------------------
// One file's notes on the grid

struct RawHit
{
    double pos16; // sixteenths from the start of the file
    int track;
    int note;
    int velocity;
    bool open;
    bool ownPerc; // PERC from a track named PERC: offsets from note 75
};

struct StepHit
{
    int64_t step;  // sixteenth from the start of the loop
    double offset; // how far the hit lies after its step, in sixteenths
    int velocity;
    bool open;
    int interval; // PERC and BAS pitch offset in semitones
};

struct FileNotes
{
    std::vector<StepHit> hits[kNumTracks];
    int64_t steps = 0; // loop length, whole bars
    std::optional<double> bpm;
};

int mostFrequentNote (const std::vector<int>& notes)
{
    std::array<int, 128> count {};
    for (int n : notes)
        ++count[static_cast<size_t> (std::clamp (n, 0, 127))];
    int best = 0;
    for (int n = 1; n < 128; ++n)
        if (count[static_cast<size_t> (n)] > count[static_cast<size_t> (best)])
            best = n;
    return best;
}

template <typename T>
T median (std::vector<T> values)
{
    if (values.empty())
        return T {};
    const size_t mid = values.size() / 2;
    std::nth_element (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (mid), values.end());
    return values[mid];
}

struct PitchedNote
{
    int64_t tick;
    int note;
    int velocity;
};

// Pitched parts that are neither drums nor named go to BAS or STAB.
int pitchedTrack (const std::vector<PitchedNote>& notes)
{
    std::vector<int> pitches;
    pitches.reserve (notes.size());
    for (const auto& n : notes)
        pitches.push_back (n.note);
    int onsets = 0;
    int chords = 0;
    for (size_t i = 0; i < notes.size();)
    {
        size_t j = i;
        bool chord = false;
        while (j < notes.size() && notes[j].tick == notes[i].tick)
        {
            chord = chord || notes[j].note != notes[i].note;
            ++j;
        }
        ++onsets;
        chords += chord ? 1 : 0;
        i = j;
    }
    const bool chordal = onsets > 0 && chords * 10 >= onsets * 4;
    return (chordal || median (pitches) >= 60) ? Stab : Bas;
}

std::optional<FileNotes> notesOfFile (std::span<const uint8_t> bytes)
{
    const auto file = readMidiFile (bytes, MidiReadLimits { kMaxLoopBytes });
    if (! file)
        return std::nullopt;

    FileNotes out;

    // The first tempo of the file gives its bpm and, for SMPTE timing, the
    // length of a quarter note.
    int64_t tempoTick = std::numeric_limits<int64_t>::max();
    uint32_t microsPerQuarter = 0;
    int64_t endTick = 0;
    for (const auto& track : file->tracks)
        for (const auto& e : track.events)
        {
            endTick = std::max (endTick, e.tick);
            if (e.isMeta (meta::tempo) && e.payload.size() == 3 && e.tick < tempoTick)
            {
                const auto* p = reinterpret_cast<const uint8_t*> (e.payload.data());
                const uint32_t v = (uint32_t { p[0] } << 16) | (uint32_t { p[1] } << 8) | p[2];
                if (v > 0)
                {
                    tempoTick = e.tick;
                    microsPerQuarter = v;
                }
            }
        }
    if (microsPerQuarter > 0)
        out.bpm = std::clamp (60'000'000.0 / microsPerQuarter, 20.0, 400.0);
    const double bpm = out.bpm.value_or (120.0);

    double sixteenthsPerTick = 0.0;
    if (file->isSmpte())
    {
        const int fps = file->smpteFramesPerSecond();
        const double framesPerSecond = fps == 29 ? 29.97 : fps;
        sixteenthsPerTick = 4.0 * bpm / 60.0 / (framesPerSecond * file->smpteTicksPerFrame());
    }
    else
    {
        sixteenthsPerTick = 4.0 / file->ticksPerQuarter();
    }

    std::vector<RawHit> raw;
    std::map<int, std::vector<PitchedNote>> pitched; // by MIDI track index * 16 + channel

    for (size_t ti = 0; ti < file->tracks.size(); ++ti)
    {
        const MidiTrack& track = file->tracks[ti];
        // A name speaks for an instrument only when the track plays on one
        // channel; a track with several (all of a format 0 file, typically)
        // is named after the song.
        int channels = 0;
        for (const auto& e : track.events)
            if (e.isNoteOn())
                channels |= 1 << e.channel();
        const bool oneChannel = channels != 0 && (channels & (channels - 1)) == 0;
        const TrackRole role = oneChannel ? roleForName (track.name()) : TrackRole {};
        for (const auto& e : track.events)
        {
            if (! e.isNoteOn())
                continue;
            const double pos16 = static_cast<double> (e.tick) * sixteenthsPerTick;
            RawHit h { pos16, kNoTrack, e.data1, e.data2, false, false };
            if (role.role == Role::track)
            {
                h.track = role.track;
                h.open = role.track == Hat && isOpenHatNote (e.data1);
                h.ownPerc = role.ownNames && role.track == Perc;
            }
            else if (role.role == Role::drums || e.channel() == 9)
            {
                h.track = gmDrumTrack (e.data1);
                h.open = h.track == Hat && isOpenHatNote (e.data1);
            }
            else
            {
                const int key = static_cast<int> (ti) * 16 + e.channel();
                pitched[key].push_back ({ e.tick, e.data1, e.data2 });
                continue;
            }
            raw.push_back (h);
        }
    }
    for (auto& [key, notes] : pitched)
    {
        // Events of one MIDI track are already in time order.
        const int t = pitchedTrack (notes);
        for (const auto& n : notes)
            raw.push_back ({ static_cast<double> (n.tick) * sixteenthsPerTick, t, n.note, n.velocity, false, false });
    }
    if (raw.empty())
        return std::nullopt;

    // The loop starts at the bar of its first note.
    double first = std::numeric_limits<double>::max();
    for (const auto& h : raw)
        first = std::min (first, h.pos16);
    const int64_t startStep = static_cast<int64_t> (std::floor ((first + kEarly) / 16.0)) * 16;
    constexpr int64_t kMaxSteps16 = int64_t { kMaxLoopBars } * 16;

    // Reference notes for pitch offsets: the most frequent note of the part.
    std::vector<int> percNotes, basNotes;
    for (const auto& h : raw)
    {
        if (h.track == Perc && ! h.ownPerc)
            percNotes.push_back (h.note);
        if (h.track == Bas)
            basNotes.push_back (h.note);
    }
    const int percReference = percNotes.empty() ? kOwnPercNote : mostFrequentNote (percNotes);
    const int basReference = basNotes.empty() ? 0 : mostFrequentNote (basNotes);

    int64_t lastStep = -1;
    for (const auto& h : raw)
    {
        const double p = h.pos16 - static_cast<double> (startStep);
        if (! (p + kEarly >= 0.0) || ! (p < static_cast<double> (kMaxSteps16)))
            continue;
        const int64_t step = static_cast<int64_t> (std::floor (p + kEarly));
        if (step >= kMaxSteps16)
            continue;
        int interval = 0;
        if (h.track == Perc)
            interval = h.note - (h.ownPerc ? kOwnPercNote : percReference);
        else if (h.track == Bas)
            interval = h.note - basReference;
        out.hits[h.track].push_back ({ step, p - static_cast<double> (step), h.velocity, h.open, interval });
        lastStep = std::max (lastStep, step);
    }
    if (lastStep < 0)
        return std::nullopt;

    // Whole bars; the end of the track may add silent bars at the end, as
    // long as it does not claim more than the notes' own length again.
    int64_t bars = lastStep / 16 + 1;
    const double endBars = std::round ((static_cast<double> (endTick) * sixteenthsPerTick - startStep) / 16.0);
    if (endBars > static_cast<double> (bars) && endBars <= 2.0 * static_cast<double> (bars) && endBars <= kMaxLoopBars)
        bars = static_cast<int64_t> (endBars);
    out.steps = bars * 16;

    // One hit per step and track: the loudest velocity, the earliest time,
    // open when any was open, the lowest pitch of a chord.
    for (auto& hits : out.hits)
    {
        std::stable_sort (hits.begin(), hits.end(),
                          [] (const StepHit& a, const StepHit& b) { return a.step < b.step; });
        std::vector<StepHit> merged;
        for (const auto& h : hits)
        {
            if (! merged.empty() && merged.back().step == h.step)
            {
                StepHit& m = merged.back();
                m.velocity = std::max (m.velocity, h.velocity);
                m.offset = std::min (m.offset, h.offset);
                m.open = m.open || h.open;
                m.interval = std::min (m.interval, h.interval);
            }
            else
            {
                merged.push_back (h);
            }
        }
        hits = std::move (merged);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Folding the loops into patterns

struct Timing
{
    double baseline = 0.0;   // offset of unswung hits
    double swingDelay = 0.0; // extra delay of odd sixteenths (not KICK)

    double residual (int track, const StepHit& h) const noexcept
    {
        const bool swung = track != Kick && (h.step & 1) != 0;
        return h.offset - baseline - (swung ? swingDelay : 0.0);
    }
};

Timing measureTiming (const std::vector<FileNotes>& files)
{
    std::vector<double> kickEven, allEven, odd;
    for (const auto& f : files)
        for (int t = 0; t < kNumTracks; ++t)
            for (const auto& h : f.hits[t])
            {
                if ((h.step & 1) == 0)
                {
                    allEven.push_back (h.offset);
                    if (t == Kick)
                        kickEven.push_back (h.offset);
                }
                else if (t != Kick)
                {
                    odd.push_back (h.offset);
                }
            }
    Timing timing;
    timing.baseline = std::clamp (median (kickEven.size() >= 4 ? kickEven : allEven), -kEarly, kEarly);
    if (! odd.empty())
        timing.swingDelay = std::clamp (median (odd) - timing.baseline, 0.0, 0.25);
    return timing;
}

struct Fold
{
    int length = 16;
    double consistency = 1.0;
    std::vector<int64_t> hits;   // per phase: steps with a hit
    std::vector<int64_t> cycles; // per phase: steps that exist
};

Fold foldAt (const std::vector<FileNotes>& files, int track, int length)
{
    Fold f;
    f.length = length;
    f.hits.assign (static_cast<size_t> (length), 0);
    f.cycles.assign (static_cast<size_t> (length), 0);
    int64_t total = 0;
    for (const auto& file : files)
    {
        total += file.steps;
        for (int j = 0; j < length; ++j)
            f.cycles[static_cast<size_t> (j)] += file.steps / length + (j < file.steps % length ? 1 : 0);
        for (const auto& h : file.hits[track])
            ++f.hits[static_cast<size_t> (h.step % length)];
    }
    int64_t explained = 0;
    for (int j = 0; j < length; ++j)
        explained += std::max (f.hits[static_cast<size_t> (j)],
                               f.cycles[static_cast<size_t> (j)] - f.hits[static_cast<size_t> (j)]);
    f.consistency = total > 0 ? static_cast<double> (explained) / static_cast<double> (total) : 1.0;
    return f;
}

// The pattern length that explains the track best: 16 unless another length
// between 3 and 32 that repeats at least three times (32: twice) in the
// loops explains clearly more of it; among those, the shortest that is
// nearly as good as the best.
Fold chooseFold (const std::vector<FileNotes>& files, int track)
{
    int64_t total = 0;
    for (const auto& f : files)
        total += f.steps;

    Fold sixteen = foldAt (files, track, 16);
    std::vector<Fold> others;
    double best = sixteen.consistency;
    for (int length = kMinLength; length <= kMaxSteps; ++length)
    {
        if (length == 16)
            continue;
        const int64_t repeats = total / length;
        if (repeats < (length == 32 ? 2 : 3))
            continue;
        others.push_back (foldAt (files, track, length));
        best = std::max (best, others.back().consistency);
    }
    if (best <= sixteen.consistency + 0.04)
        return sixteen;
    for (auto& f : others)
        if (f.consistency >= best - 0.01)
            return std::move (f);
    return sixteen;
}

struct TrackPattern
{
    std::string main;
    std::string slot;
    float weight = 0.0f;
    double largestDelay = 0.0; // the most laid-back step's delay
};

TrackPattern patternFor (const std::vector<FileNotes>& files, int track, const Timing& timing)
{
    TrackPattern out;
    const Fold fold = chooseFold (files, track);
    const size_t length = static_cast<size_t> (fold.length);

    struct PhaseHits
    {
        std::vector<int> velocities;
        std::vector<double> residuals;
        std::vector<int> intervals;
        int open = 0;
    };
    std::vector<PhaseHits> phases (length);
    bool anyHit = false;
    for (const auto& file : files)
        for (const auto& h : file.hits[track])
        {
            PhaseHits& p = phases[static_cast<size_t> (h.step % fold.length)];
            p.velocities.push_back (h.velocity);
            p.residuals.push_back (timing.residual (track, h));
            p.intervals.push_back (h.interval);
            p.open += h.open ? 1 : 0;
            anyHit = true;
        }

    out.main.assign (length, '.');
    for (size_t j = 0; j < length; ++j)
    {
        const PhaseHits& p = phases[j];
        if (p.velocities.empty() || 2 * fold.hits[j] < fold.cycles[j])
            continue;

        const double delay = median (p.residuals);
        const int velocity = median (p.velocities);
        char letter = 'x';
        if (velocity >= kAccentFrom)
            letter = 'X';
        else if (velocity <= kGhostUpTo)
            letter = 'g';
        if (delay >= kLaidBackFrom)
        {
            letter = 'l';
            out.largestDelay = std::max (out.largestDelay, delay);
        }
        if (track == Perc || track == Bas)
        {
            // The most common pitch letter of the step; ties keep the root.
            std::map<char, int> votes;
            for (int i : p.intervals)
                ++votes[letterForInterval (i)];
            char pitch = 'x';
            int most = 0;
            for (const auto& [l, n] : votes)
                if (n > most || (n == most && l == 'x'))
                    pitch = l, most = n;
            if (pitch != 'x')
                letter = pitch;
        }
        if (track == Hat && 2 * p.open > static_cast<int> (p.velocities.size()))
            letter = 'O';
        out.main[j] = letter;
    }

    if (! anyHit)
        return out; // silent: no slot, never chosen for mutation

    // Slot: every step the loops ever played; when they never varied, also
    // the steps an eighth after each hit, so mutation has somewhere to go.
    if (track != Kick)
    {
        out.slot.assign (length, '.');
        bool varied = false;
        for (size_t j = 0; j < length; ++j)
            if (! phases[j].velocities.empty())
            {
                out.slot[j] = 'x';
                varied = varied || out.main[j] == '.';
            }
        if (! varied)
            for (size_t j = 0; j < length; ++j)
                if (out.main[j] != '.')
                    out.slot[(j + 2) % length] = 'x';
    }

    // Tracks that vary in the loops are chosen more often for mutation.
    if (track != Kick)
    {
        const double variation = std::min (1.0, (1.0 - fold.consistency) * 5.0);
        out.weight = static_cast<float> (std::round ((1.0 + 2.0 * variation) * 10.0) / 10.0);
    }
    return out;
}

void learnScale (const std::vector<FileNotes>& files, LearnedStyle& style)
{
    std::map<int, int> counts;
    bool anyPitched = false;
    for (const auto& f : files)
        for (int t : { static_cast<int> (Perc), static_cast<int> (Bas) })
            for (const auto& h : f.hits[t])
            {
                anyPitched = true;
                if (h.interval != 0)
                    ++counts[std::clamp (h.interval, -24, 24)];
            }

    int scale[8] { 0, 0, 0, 3, 7, 10, 12, -2 }; // with no pitched parts: a minor colour
    if (anyPitched)
    {
        std::vector<std::pair<int, int>> ranked (counts.begin(), counts.end());
        std::stable_sort (ranked.begin(), ranked.end(),
                          [] (const auto& a, const auto& b)
                          {
                              if (a.second != b.second)
                                  return a.second > b.second;
                              if (std::abs (a.first) != std::abs (b.first))
                                  return std::abs (a.first) < std::abs (b.first);
                              return a.first > b.first;
                          });
        for (int i = 3; i < 8; ++i)
        {
            const size_t k = static_cast<size_t> (i - 3);
            scale[i] = k < ranked.size() ? ranked[k].first : 0;
        }
    }
    for (int i = 0; i < 8; ++i)
        style.setScale (i, scale[i]);
}

// ---------------------------------------------------------------------------
// Names

std::string baseName (const std::string& path)
{
    const size_t slash = path.find_last_of ("/\\");
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string stemOf (const std::string& path)
{
    std::string base = baseName (path);
    const size_t dot = base.find_last_of ('.');
    if (dot != std::string::npos && dot > 0 && base.size() - dot <= 5)
        base.erase (dot);
    return base;
}

std::string upperAscii (std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char> (c - 'a' + 'A');
    return s;
}

float round2 (double v)
{
    return static_cast<float> (std::round (v * 100.0) / 100.0);
}
} // namespace

LearnResult learnStyle (std::span<const MidiLoopFile> files, const LearnOptions& options)
{
    LearnResult result;
    std::vector<FileNotes> loops;
    std::vector<std::string> names;
    for (const auto& f : files)
    {
        auto notes = notesOfFile (f.bytes);
        if (! notes)
        {
            ++result.filesSkipped;
            continue;
        }
        loops.push_back (std::move (*notes));
        names.push_back (baseName (f.name));
    }
    result.filesRead = static_cast<int> (loops.size());
    if (loops.empty())
    {
        result.status = kLearnNothingRead;
        return result;
    }

    LearnedStyle style;
    const Timing timing = measureTiming (loops);
    double largestDelay = 0.0;
    std::vector<double> jitter;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const TrackPattern p = patternFor (loops, t, timing);
        style.setPattern (t, p.main);
        style.setSlotPattern (t, p.slot);
        style.setWeight (t, p.weight);
        largestDelay = std::max (largestDelay, p.largestDelay);
        for (const auto& f : loops)
            for (const auto& h : f.hits[t])
                jitter.push_back (std::abs (timing.residual (t, h)));
    }

    // Swing in the style's own units: the loops' delay of odd sixteenths as a
    // fraction of the largest (a quarter of a sixteenth), less what the
    // player adds anyway.
    const double loopSwing = timing.swingDelay / 0.25;
    style.setSwing (round2 (std::clamp (loopSwing - static_cast<double> (options.baseSwing), 0.0, 1.0)));

    // Micro timing: the loosest the loops get, either a step that is laid
    // back throughout or the spread of single hits (90th percentile).
    double spread = 0.0;
    if (! jitter.empty())
    {
        const size_t k = (jitter.size() * 9) / 10;
        std::nth_element (jitter.begin(), jitter.begin() + static_cast<std::ptrdiff_t> (k), jitter.end());
        spread = jitter[k];
    }
    style.setMicro (round2 (std::clamp (std::max (largestDelay, spread), 0.0, 0.3)));

    std::vector<double> tempos;
    for (const auto& f : loops)
        if (f.bpm)
            tempos.push_back (*f.bpm);
    style.setBpm (static_cast<int> (std::lround (tempos.empty() ? 120.0 : median (tempos))));
    learnScale (loops, style);

    // Name: the first file's name, and how many more there were.
    std::string suffix = names.size() > 1 ? " +" + std::to_string (names.size() - 1) : "";
    std::string stem = cleanUtf8 (upperAscii (stemOf (names.front())), LearnedStyle::kMaxNameBytes - suffix.size());
    style.setName (stem.empty() ? std::string (LearnedStyle::kDefaultName) + suffix : stem + suffix);

    std::string origin;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            origin += ", ";
        origin += names[i];
    }
    style.setOrigin (origin);

    // Worded from whole entries of the interface's translation table, so the
    // English interface can translate it piece by piece: the style's name,
    // then the files read out of the files chosen.
    result.status = "LÄRD (MIDI): " + style.name() + "  ·  " + std::to_string (result.filesRead) + "/"
        + std::to_string (result.filesRead + result.filesSkipped);
    result.style = std::move (style);
    return result;
}

} // namespace brux
