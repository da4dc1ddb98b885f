#pragma once
// Turns the conductor's bars into timed note events for one stretch of audio.
//
// The sequencer owns the bar cache through which the conductor is driven:
// for every sixteenth inside a sub-block it makes sure that sixteenth's bar
// has been composed, advancing the conductor or replaying it, and then reads
// each track's live pattern there. The conductor is a pure function of the
// settings and the bar number, so a jump anywhere on the timeline replays
// exactly what was heard there before.
//
// Replaying every bar from 0 inside one audio callback is too slow for long
// sets, so the sequencer keeps copies of the whole conductor every
// kCheckpointInterval bars (storage allocated once, at construction) and
// replays from the nearest copy at or before the target instead. A copy is
// only ever taken from a conductor whose whole history ran under the current
// settings, and every change of a setting the conductor reads drops them, so
// the shortcut gives exactly what a replay from bar 0 gives.

#include "conductor/compose/Conductor.h"
#include "common/CoreTypes.h"

#include <cstdint>
#include <memory>

namespace brux
{

class Sequencer
{
public:
    static constexpr int kCheckpointInterval = 64; // bars between stored copies
    static constexpr int kCheckpointCount = 320;   // covers bars 0..20479
    static constexpr int noteForLane[kNumTracks] { 36, 42, 37, 75, 43, 55 };
    // How far (in samples) before a sample an event's time may fall from
    // floating-point error and still land on that sample.
    static constexpr double kLandingTolerance = 1e-3;

    Sequencer();

    // Both bar slots become invalid (the processor calls this when a setting
    // that changes the composition moves).
    void invalidateBars() noexcept;

    // The transport stopped (or the tempo/rate is unusable): the next
    // sub-block does not continue from the last one.
    void stop() noexcept { lastEnd16Valid = false; }

    // Produces the events of one sub-block of n samples (1..512) starting at
    // startQn quarter notes. Returns the number of events written (<= 256),
    // ordered by offset.
    int run (double startQn, double bpm, double sampleRate, int n, const ConductorSettings& settings, int rootNote,
             float swingAmount, Event* events) noexcept;

    // Spends a little time filling conductor copies ahead of the music, so a
    // later jump replays only a few bars. Call once per audio block.
    void prepareAhead (const ConductorSettings& settings, int maxBars) noexcept;

    const BarState& shown() const noexcept { return shownState; }

    // True when the two settings compose different music from bar 0, so the
    // conductor must start over (the cached bars are stale).
    static bool forcesReset (const ConductorSettings& a, const ConductorSettings& b) noexcept;
    const Conductor& conductor() const noexcept { return live; }

    // Makes the bar b available (composing it if needed) and returns it.
    const BarState& barState (int64_t bar, const ConductorSettings& settings) noexcept;

    // Diagnostics for tests and benchmarks.
    int64_t advancesSoFar() const noexcept { return advances; }
    int storedCheckpoints() const noexcept;
    void setCheckpointsEnabled (bool enabled) noexcept { checkpointsEnabled = enabled; }

private:
    struct Checkpoint
    {
        uint32_t generation = 0; // valid when equal to the current generation
        Conductor conductor;
    };

    static bool sameComposition (const ConductorSettings& a, const ConductorSettings& b) noexcept;
    void adoptSettings (const ConductorSettings& s) noexcept;
    void replayTo (int64_t bar) noexcept;
    void advanceLive() noexcept;
    void storeCheckpoint (const Conductor& c) noexcept;
    const Conductor* nearestCheckpoint (int64_t bar) const noexcept;

    Conductor live;
    bool conductorReady = false;

    // The conductor's whole history ran under `pureSettings`.
    bool livePure = false;
    ConductorSettings pureSettings {};

    BarState slots[2];
    BarState shownState;
    double lastEnd16 = 0.0;
    bool lastEnd16Valid = false;

    std::unique_ptr<Checkpoint[]> checkpoints;
    uint32_t generation = 1;
    ConductorSettings checkpointSettings {};
    bool checkpointsEnabled = true;

    // A second conductor that walks ahead of the music filling checkpoints.
    Conductor filler;
    bool fillerActive = false;
    uint32_t fillerGeneration = 0;

    int64_t advances = 0;
};

} // namespace brux
