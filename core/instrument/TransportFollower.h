#pragma once
// Turns whatever the host reports about its transport into a playing flag and
// a quarter-note position for every block.
//
// LV2 hosts send a position only when the transport changes (start, stop,
// relocation, tempo) and some never send a beat position at all; the plug-in
// wrapper then reports no position for most blocks. A rolling transport must
// keep rolling through those blocks, so the follower carries the last known
// position forward by the length of each block at the current tempo, and
// derives quarter notes from the sample time when that is all the host gives.
//
// Some hosts count musical time in ticks and round the quarter-note position
// they report to the nearest tick (one host uses 1920 ticks per quarter: 12
// samples at 126 BPM and 48 kHz), while the sample position they report for
// the same block is exact. Taken as is, the rounded position moves every event
// by a different few samples from block to block, so the same song lands on
// other samples in that host than in one that reports exact positions. When
// the sample position at the host's tempo agrees with its quarter notes to
// within that rounding, the tempo has been steady since the start of the song
// and the sample position is the precise one; otherwise (a tempo change
// earlier in the song) the host's quarter notes are followed.
//
// Before bar 0 (a host's pre-roll) there is no sample position to refine with:
// plug-in wrappers report negative sample times as 0. The composer continues
// from where the previous block ended whenever a new position lies within a
// small window of it, so a rounded position in a pre-roll block that ends at
// bar 0 would carry its rounding error into the whole song. Nothing plays
// before bar 0, so for a host seen to round its positions such a block is
// reported as stopped, and the song starts cleanly at the first exact position.

#include <cstdint>
#include <optional>

namespace brux
{

struct HostPosition
{
    std::optional<double> bpm;
    std::optional<double> ppq;
    std::optional<int64_t> timeInSamples;
    bool isPlaying = false;
};

struct TransportState
{
    bool playing = false;
    double ppq = 0.0;   // position of the block's first sample in quarter notes
    double bpm = 126.0; // clamped to 20..400
};

class TransportFollower
{
public:
    static constexpr double kMinBpm = 20.0;
    static constexpr double kMaxBpm = 400.0;

    // The coarsest rounding of a quarter-note position expected from a host:
    // one tick at 480 ticks per quarter (about 1 ms at 126 BPM).
    static constexpr double kHostPpqRounding = 1.0 / 480.0;

    // A host is taken to round its positions to ticks (1920 per quarter, a
    // grid that also holds 960 and 480) once this many reports in a row lie
    // exactly on that grid; exact positions land on it only now and then.
    static constexpr double kTicksPerQuarter = 1920.0;
    static constexpr int kReportsOnGridForTicks = 8;

    void reset() noexcept { carried = false; }

    // position: what the host reported for this block (nullopt when nothing).
    // fallbackBpm: the tempo parameter, used when the host gives no tempo.
    TransportState beginBlock (const std::optional<HostPosition>& position, double fallbackBpm,
                               double sampleRate) noexcept;

    // Must be called after every block so a silent host continues from here.
    void endBlock (const TransportState& block, int numSamples, double sampleRate) noexcept;

    static double clampBpm (double bpm) noexcept;

    // The block's quarter-note position from what the host reported: its
    // quarter notes, refined by its sample position where the two agree.
    static double refinePpq (double hostPpq, int64_t timeInSamples, double hostBpm, double sampleRate) noexcept;

    // True when the host's recent positions all lay on the tick grid.
    bool hostRoundsToTicks() const noexcept { return reportsOnTickGrid >= kReportsOnGridForTicks; }

private:
    bool carried = false;     // a rolling position is being carried forward
    double carriedPpq = 0.0;  // where the next block starts if the host says nothing
    double lastHostBpm = 0.0; // the host's last tempo, kept while it is silent
    bool haveHostBpm = false;
    int reportsOnTickGrid = 0; // consecutive host positions on the tick grid (kept across reset())
};

} // namespace brux
