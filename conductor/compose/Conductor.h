#pragma once
// The composer. It lays the song out in arcs of phased sections, keeps a base
// and a live pattern set, mutates the live set at phrase boundaries, drifts
// style and key at new arcs, and publishes one BarState per bar.
//
// Everything it does is a pure function of its settings and the bar number:
// reset() puts it before bar 0 and advance() computes the next bar from the
// conductor's own state only, so a replay from reset reproduces every bar.
//
// The class is plain fixed-size data (no heap, no owning pointers) and may be
// copied freely; copies taken at arc starts make timeline jumps cheap. Styles
// are held as indices (0..15 built in, 16 the learned style from the
// settings) rather than pointers, so a copy never refers to stale storage.

#include "common/CoreTypes.h"
#include "common/Random.h"
#include "conductor/style/Style.h"

#include <cstdint>

namespace brux
{

class Conductor
{
public:
    // --- inputs and output ----------------------------------------------
    // The caller copies its settings in before buildFirstArc/reset/advance.
    ConductorSettings settings {};
    // The last advanced bar (bar -1 with the opening patterns after reset).
    BarState state {};

    void setSettings (const ConductorSettings& s) noexcept { settings = s; }

    // --- arcs -------------------------------------------------------------
    // Fills out[0..count-1] and totalBars with arc number arcIndex (0 = the
    // first arc, which opens with an intro). Pure: reads only the settings.
    void buildArc (int arcIndex, Section* out, int& count, int& totalBars) const noexcept;

    // Builds arc 0 into the first-arc buffer; call before every reset.
    void buildFirstArc() noexcept;

    // --- composing ----------------------------------------------------------
    void reset() noexcept;
    void advance() noexcept;

    // --- mutation -----------------------------------------------------------
    // One change of the live set: pull a track back towards its base, or apply
    // one of the style's operations. big allows the big change on every track;
    // forced skips the pull-back.
    void mutateOnce (Rng& rng, float chaos, bool big, bool forced) noexcept;
    // Adds a soft hit where the track's slot pattern allows one, or removes a hit.
    void toggleGhost (LaneGenome& lane, Rng& rng, int track) const noexcept;
    // Sets a lane's length (clamped to 3..32); newly exposed steps are silent,
    // and a lane left without hits gets one on step 0.
    static void resize (LaneGenome& lane, int length) noexcept;

    // --- read-out -------------------------------------------------------------
    const Arc& firstArc() const noexcept { return arc0; }
    const Arc& laterArc() const noexcept { return arcLater; }
    int laterArcIndex() const noexcept { return laterBuilt; }
    // The arc the last advanced bar lies in: the first arc while in it, else
    // the later arc. Its sections give the UI's phases and start bars.
    const Arc& arcInPlay() const noexcept { return state.arcIndex == 0 ? arc0 : arcLater; }
    // Length of the current arc in bars, at least 1.
    int currentArcBars() const noexcept { return state.arcBars > 1 ? state.arcBars : 1; }

    const LaneGenome& baseLane (int track) const noexcept { return base[track]; }
    LaneGenome& baseLane (int track) noexcept { return base[track]; }
    const LaneGenome& liveLane (int track) const noexcept { return state.lanes[track]; }
    LaneGenome& liveLane (int track) noexcept { return state.lanes[track]; }

    int styleIndex() const noexcept { return styleIdx; }
    int laneStyleIndex (int track) const noexcept { return laneStyleIdx[track]; }
    // The record behind a style index as this conductor resolves it.
    const Style& styleRecord (int index) const noexcept;
    const Style& currentStyle() const noexcept { return styleRecord (styleIdx); }

    float macroValue (int track, int macro) const noexcept { return macroNow[track][macro]; }
    float macroGoal (int track, int macro) const noexcept { return macroTarget[track][macro]; }
    int fingerprintCount() const noexcept { return recentCount; }
    int nextPinIndex() const noexcept { return pinCursor; }

    // Phrase length in bars, at least 1.
    int unit() const noexcept { return settings.phrase > 1 ? settings.phrase : 1; }
    // Length of every later arc in bars.
    int laterArcLength() const noexcept;

    // Hits per 16 steps of one lane, rounded; of a set: HAT..STAB summed.
    static int densityOf (const LaneGenome& lane) noexcept;
    static int densityOf (const LaneGenome* lanes) noexcept;
    // Fingerprint of a pattern set for the anti-repeat memory.
    static uint64_t fingerprintOf (const LaneGenome* lanes) noexcept;

    // Track order in which a drifted style is mixed in, one per phrase.
    static constexpr int order[kNumTracks] { Kick, Perc, Click, Hat, Stab, Bas };
    // Tracks a phrase cut may silence.
    static constexpr int cuttable[4] { Hat, Click, Perc, Stab };
    // Periods in bars of each track's macro LFOs.
    static constexpr int primes[kNumTracks][kNumMacros] {
        { 7, 23, 29, 31 },  { 11, 13, 37, 41 }, { 13, 17, 43, 47 },
        { 17, 19, 53, 59 }, { 19, 7, 61, 67 },  { 23, 11, 71, 73 },
    };
    // Key drift moves: a fourth or a fifth either way.
    static constexpr int moves[4] { 5, -5, 7, -7 };

private:
    void beginArc (int arcIndex) noexcept;
    void applyStyleTargets (int styleIndex) noexcept;
    void loadBaseLane (int track, int styleIndex) noexcept;
    void phraseWork (int64_t bar, float energy) noexcept;
    bool isLocked (int track) const noexcept { return settings.locks[track]; }

    Arc arc0 {};
    Arc arcLater {};
    int32_t laterBuilt = 0; // index of the later arc built, 0 = none

    int32_t laneStyleIdx[kNumTracks] {}; // style each base pattern came from
    int32_t styleIdx = 0;                // current style
    LaneGenome base[kNumTracks] {};      // patterns as loaded from styles or pins

    float macroNow[kNumTracks][kNumMacros] {};    // random-walk value of each macro
    float macroTarget[kNumTracks][kNumMacros] {}; // what macros 1..3 are pulled towards

    uint64_t recent[16] {};  // fingerprints of recent phrase pattern sets
    int32_t recentCount = 0; // number ever stored
    int32_t pinCursor = 0;   // next pin to consider
};

} // namespace brux
