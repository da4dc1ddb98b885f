#pragma once
// The eight euclidean modulation lanes ("banor").
//
// Each lane ticks at its own rate, decides per tick from a euclidean rule
// whether it hits, and restarts a decaying envelope on every hit. The
// envelope, scaled by the lane's depth, modulates one target on one track or
// on all tracks. Per sub-block the block driver calls `process` (or `step`
// then `applyToEvents`) after the sequencer and before the rack; the rack
// then reads the per-sample envelope buffers for Filter, Eko-kast, Kross and
// Hacka, and the driver reads the macro offsets and pitch offsets.
//
// Everything is fixed-size: no allocation, no locks, no exceptions.

#include "common/CoreTypes.h"
#include "conductor/lanes/LaneSettings.h"

#include <cstddef>
#include <cstdint>

namespace brux
{

constexpr int kLaneBlockSize = kMaxSubBlock;
constexpr int kMaxLaneHits = 16;      // hits remembered per lane and sub-block
constexpr int kMaxStutterQueue = 128; // pending stutter repeats
constexpr int32_t kAllTracks = 6;     // lane track value meaning every track

// Lane targets, the indices of banaTargetName.
enum BanaTarget : int32_t
{
    BanaAv = 0,
    BanaFilter = 1,
    BanaTon = 2,
    BanaEkoKast = 3,
    BanaKross = 4,
    BanaHacka = 5,
    BanaStutter = 6,
    BanaM1 = 7,
    BanaM2 = 8,
    BanaM3 = 9,
    BanaM4 = 10,
    BanaRoteraNasta = 11
};

// The euclidean rule shared by the lanes and the lane panel: tick `tick` of a
// cycle of `steps` ticks with `hits` hits, shifted `rotation` ticks later.
// hits > steps acts as hits = steps; hits < 1 or steps < 1 never hits.
bool euclidHit (int64_t tick, int32_t steps, int32_t hits, int64_t rotation) noexcept;

// Per-sample envelope factor for a lane's decay control: the envelope falls
// by 60 dB (to about 0.001) in decay^2 * 1.2 + 0.015 seconds.
float laneDecayCoefficient (float decay, double sampleRate) noexcept;

// Halves go to the even neighbour.
float roundHalfEven (float x) noexcept;

// What the lane panel shows of one lane.
struct LaneDisplay
{
    float envelope = 0.0f; // envelope value after the last sub-block
    int64_t tick = -1;     // latest tick reached, -1 before the first
    int32_t rotation = 0;  // offset added by "Rotera nästa", 0..63
};

class Lanes
{
public:
    Lanes() noexcept { reset(); }

    // Clears all running state (envelopes, ticks, rotation offsets, stutter
    // queue, remembered events). Called from prepareToPlay.
    void reset() noexcept;

    // One sub-block: step() followed by applyToEvents(). `settings` points at
    // the eight lane records, `startQn` is the sub-block's position in
    // quarter notes, n is 1..512. `events` has room for kMaxEvents and holds
    // `count` events on entry; the new count is returned, events sorted by
    // offset.
    int process (const LaneSettings* settings, double startQn, double bpm, double sampleRate, int n, bool playing,
                 Event* events, int count) noexcept;

    // Ticks and envelopes of one sub-block; also computes the macro offsets.
    void step (const LaneSettings* settings, double startQn, double qnPerSample, double sampleRate, int n,
               bool playing) noexcept;

    // Ton, remembering each track's last event, stutter repeats, the stutter
    // queue and the final stable sort, for the sub-block of the last step().
    int applyToEvents (Event* events, int count, double bpm, double sampleRate) noexcept;

    // ---- read by the rack (valid after step) ---------------------------------
    int blockSize() const noexcept { return blockN; }
    const LaneSettings& settings (int lane) const noexcept { return lanes[lane].settings; }
    // The envelope for every sample of the sub-block, kLaneBlockSize floats.
    const float* envelope (int lane) const noexcept { return lanes[lane].buffer; }
    // The lane's value at sample i: envelope times depth.
    float value (int lane, int i) const noexcept;
    bool matches (int lane, int track) const noexcept;
    // True when some lane with this target points at the track or at all tracks.
    bool trackHas (int track, int32_t target) const noexcept;
    // Sum, in lane order, of the values at sample i of the lanes with this
    // target that match the track.
    float signal (int track, int32_t target, int i) const noexcept;

    // ---- read by the block driver (valid after step / applyToEvents) ---------
    // M1..M4 contribution for track t and macro m = 0..3, taken at sample n / 2.
    float macroOffset (int track, int macro) const noexcept { return macroMod[track][macro]; }
    // True when this sub-block sets track t's pitch offset (sample and acid
    // engines); the value in semitones goes to `semitones`.
    bool pitchOffset (int track, float& semitones) const noexcept;

    int hitCount (int lane) const noexcept { return lanes[lane].hitCount; }
    const int32_t* hits (int lane) const noexcept { return lanes[lane].hits; }
    LaneDisplay display (int lane) const noexcept;
    int stutterPending() const noexcept { return queueCount; }

private:
    struct LaneState
    {
        LaneSettings settings {};
        float env = 0.0f;
        int64_t lastTick = -1;
        int64_t tick = -1;
        int32_t rotation = 0;
        int32_t hitCount = 0;
        int32_t hits[kMaxLaneHits] {};
        float coef = 0.0f;
        float buffer[kLaneBlockSize] {};
    };

    void fillPlaying (LaneState& lane, int from, int to) noexcept;
    void fillStopped (LaneState& lane, int n) noexcept;
    void walkTicks (double startQn, double qnPerSample, int n) noexcept;
    void computeMacros() noexcept;

    LaneState lanes[kNumBanor];
    int blockN = 0;
    bool ran = false;           // lanes ticked in the previous sub-block
    double expectedStart = 0.0; // quarter-note position of the next sub-block

    float macroMod[kNumTracks][kNumMacros] {};
    bool pitchSet[kNumTracks] {};
    float pitch[kNumTracks] {};

    Event queue[kMaxStutterQueue] {};
    int queueCount = 0;
    Event last[kNumTracks] {};
    bool hasLast[kNumTracks] {};
};

// ---------------------------------------------------------------------------
// Dice for lanes. These draw from a caller's generator `r` with
// `int nextInt (int n)` (0..n-1) and `float nextFloat()` ([0, 1)), so the
// processor can pass its framework generator; they only compute values, the
// caller writes them to the parameters.

namespace laneDice
{
struct Weighted
{
    int32_t value;
    int32_t weight;
};

constexpr Weighted kTargets[] { { BanaEkoKast, 18 }, { BanaFilter, 18 }, { BanaStutter, 12 },   { BanaTon, 10 },
                                { BanaKross, 10 },   { BanaHacka, 10 },  { BanaM1, 6 },         { BanaM2, 3 },
                                { BanaM3, 2 },       { BanaM4, 2 },      { BanaRoteraNasta, 5 } };

// Rate indices: 0 "1/32", 1 "1/16", 2 "1/8", 3 "1/4", 4 "1/16T", 5 "1/8T",
// 6 "3/16", 7 "5/16", 8 "5-del". "1/4" is never rolled.
constexpr Weighted kRates[] { { 1, 40 }, { 2, 15 }, { 4, 12 }, { 6, 10 }, { 7, 8 }, { 0, 8 }, { 5, 5 }, { 8, 4 } };

constexpr Weighted kFilterTracks[] { { Hat, 3 }, { Stab, 3 }, { Bas, 3 }, { Perc, 2 }, { kAllTracks, 1 } };
constexpr Weighted kTonTracks[] { { Perc, 5 }, { Stab, 3 }, { Bas, 2 }, { Click, 2 }, { Hat, 1 } };
constexpr Weighted kEkoTracks[] { { Stab, 5 }, { Perc, 4 }, { Click, 4 }, { Hat, 2 }, { Bas, 1 } };
constexpr Weighted kKrossTracks[] { { Perc, 3 }, { Click, 3 }, { Hat, 2 }, { Stab, 2 }, { kAllTracks, 1 } };
constexpr Weighted kHackaTracks[] { { Stab, 3 }, { Bas, 3 }, { Hat, 2 }, { kAllTracks, 2 } };
constexpr Weighted kStutterTracks[] { { Perc, 4 }, { Hat, 3 }, { Click, 3 }, { Stab, 2 }, { Bas, 1 } };
constexpr Weighted kMacroTracks[] { { Bas, 4 }, { Stab, 3 }, { Perc, 2 }, { Hat, 1 } };

constexpr int32_t kStepChoices[10] { 5, 7, 8, 9, 11, 12, 13, 16, 16, 16 };

template <std::size_t N>
constexpr int32_t total (const Weighted (&table)[N]) noexcept
{
    int32_t sum = 0;
    for (const auto& w : table)
        sum += w.weight;
    return sum;
}

// The entry whose cumulative weight range holds `draw` (0..total-1).
template <std::size_t N>
constexpr int32_t pick (const Weighted (&table)[N], int32_t draw) noexcept
{
    for (const auto& w : table)
    {
        if (draw < w.weight)
            return w.value;
        draw -= w.weight;
    }
    return table[N - 1].value;
}

template <class Random>
int32_t rollTrack (Random& r, int32_t target)
{
    switch (target)
    {
        case BanaFilter: return pick (kFilterTracks, r.nextInt (total (kFilterTracks)));
        case BanaTon: return pick (kTonTracks, r.nextInt (total (kTonTracks)));
        case BanaEkoKast: return pick (kEkoTracks, r.nextInt (total (kEkoTracks)));
        case BanaKross: return pick (kKrossTracks, r.nextInt (total (kKrossTracks)));
        case BanaHacka: return pick (kHackaTracks, r.nextInt (total (kHackaTracks)));
        case BanaStutter: return pick (kStutterTracks, r.nextInt (total (kStutterTracks)));
        default: return pick (kMacroTracks, r.nextInt (total (kMacroTracks)));
    }
}
} // namespace laneDice

// New values for one lane. The draws happen in the order target, track,
// steps, hits, rate, depth (and its sign for Filter and Ton), rotate, decay;
// the result's fields are in the order the parameters are written.
template <class Random>
LaneSettings rollLane (Random& r)
{
    using namespace laneDice;
    LaneSettings s;
    s.target = pick (kTargets, r.nextInt (total (kTargets)));
    s.track = rollTrack (r, s.target);
    s.steps = kStepChoices[r.nextInt (10)];
    s.hits = 1 + r.nextInt (s.steps / 2 > 1 ? s.steps / 2 : 1);
    s.rate = pick (kRates, r.nextInt (total (kRates)));
    s.depth = 0.35f + 0.55f * r.nextFloat();
    if ((s.target == BanaFilter || s.target == BanaTon) && r.nextFloat() < 0.35f)
        s.depth = -s.depth;
    s.rotate = r.nextInt (s.steps);
    s.decay = 0.1f + 0.5f * r.nextFloat();
    return s;
}

// New values for all lanes: n = 3..5 lanes are rolled into out[0..n-1] and
// n is returned. The caller sets only the target of lanes n..7 to Av.
template <class Random>
int rollLanes (Random& r, LaneSettings (&out)[kNumBanor])
{
    const int n = 3 + r.nextInt (3);
    for (int j = 0; j < n; ++j)
        out[j] = rollLane (r);
    return n;
}

} // namespace brux
