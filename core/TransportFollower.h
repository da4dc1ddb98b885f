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

    void reset() noexcept { carried = false; }

    // position: what the host reported for this block (nullopt when nothing).
    // fallbackBpm: the tempo parameter, used when the host gives no tempo.
    TransportState beginBlock (const std::optional<HostPosition>& position, double fallbackBpm,
                               double sampleRate) noexcept;

    // Must be called after every block so a silent host continues from here.
    void endBlock (const TransportState& block, int numSamples, double sampleRate) noexcept;

    static double clampBpm (double bpm) noexcept;

private:
    bool carried = false;      // a rolling position is being carried forward
    double carriedPpq = 0.0;   // where the next block starts if the host says nothing
    double lastHostBpm = 0.0;  // the host's last tempo, kept while it is silent
    bool haveHostBpm = false;
};

} // namespace brux
