/*
 * Turns the host's optional position into one block's tempo, position and play state. endBlock
 * remembers where a playing block ends, so the next block can continue from there when the host
 * gives no position. A host position that differs from the one computed from sample time by no
 * more than kHostPpqRounding is replaced by it. reportsOnTickGrid counts consecutive positions
 * that fall on the tick grid.
 */
#include "core/instrument/TransportFollower.h"

#include <algorithm>
#include <cmath>

namespace brux
{

double TransportFollower::clampBpm (double bpm) noexcept
{
    if (! std::isfinite (bpm))
        return 126.0;
    return std::clamp (bpm, kMinBpm, kMaxBpm);
}

double TransportFollower::refinePpq (double hostPpq, int64_t timeInSamples, double hostBpm, double sampleRate) noexcept
{
    // The negated comparison also rejects a NaN rate. Any invalid input returns the host's value
    // unchanged.
    if (! (sampleRate > 0.0) || ! std::isfinite (hostBpm) || hostBpm <= 0.0 || timeInSamples < 0)
        return hostPpq;
    // For example, 44100 samples at 44100 Hz and 120 bpm give 1 second, which is 2 quarter notes.
    const double fromSamples = static_cast<double> (timeInSamples) / sampleRate * hostBpm / 60.0;
    return std::abs (fromSamples - hostPpq) <= kHostPpqRounding ? fromSamples : hostPpq;
}

TransportState TransportFollower::beginBlock (const std::optional<HostPosition>& position, double fallbackBpm,
                                              double sampleRate) noexcept
{
    TransportState s;
    double bpm = fallbackBpm;

    if (position.has_value())
    {
        if (position->bpm.has_value() && std::isfinite (*position->bpm) && *position->bpm > 0.0)
        {
            lastHostBpm = *position->bpm;
            haveHostBpm = true;
            bpm = *position->bpm;
        }

        s.bpm = clampBpm (bpm);

        if (position->ppq.has_value() && std::isfinite (*position->ppq))
        {
            const double hostPpq = *position->ppq;
            const double ticks = hostPpq * kTicksPerQuarter;
            const bool onTickGrid = std::abs (ticks - std::round (ticks)) < 1.0e-6;
            // The count is capped at kReportsOnGridForTicks, and one position off the grid resets
            // it to 0.
            reportsOnTickGrid = onTickGrid ? std::min (reportsOnTickGrid + 1, kReportsOnGridForTicks) : 0;

            s.playing = position->isPlaying;
            s.ppq = hostPpq;
            // Wrappers report sample times before the start as 0.
            const bool beforeStart = hostPpq < 0.0
                && (! position->timeInSamples.has_value() || *position->timeInSamples <= 0);
            if (beforeStart)
            {
                if (hostRoundsToTicks())
                    s.playing = false; // a rounded pre-roll position: see the header
            }
            else if (position->timeInSamples.has_value() && position->bpm.has_value())
            {
                // Uses the host's raw tempo, not the clamped one.
                s.ppq = refinePpq (hostPpq, *position->timeInSamples, *position->bpm, sampleRate);
            }
        }
        else if (position->timeInSamples.has_value() && sampleRate > 0.0)
        {
            s.playing = position->isPlaying;
            s.ppq = static_cast<double> (*position->timeInSamples) / sampleRate * s.bpm / 60.0;
        }
        else if (position->isPlaying && carried)
        {
            // A playing transport without any position: keep rolling.
            s.playing = true;
            s.ppq = carriedPpq;
        }
        else
        {
            s.playing = false;
            s.ppq = 0.0;
        }
        return s;
    }

    // The host said nothing this block: continue a rolling transport.
    if (carried)
    {
        // A rolling transport keeps the last valid host tempo.
        s.bpm = clampBpm (haveHostBpm ? lastHostBpm : fallbackBpm);
        s.playing = true;
        s.ppq = carriedPpq;
        return s;
    }

    s.bpm = clampBpm (fallbackBpm);
    s.playing = false;
    s.ppq = 0.0;
    return s;
}

void TransportFollower::endBlock (const TransportState& block, int numSamples, double sampleRate) noexcept
{
    // A stopped block or a non-positive rate ends the carried position.
    if (! block.playing || sampleRate <= 0.0)
    {
        carried = false;
        return;
    }
    carried = true;
    // For example, ppq 4 after 512 samples at 48000 Hz and 120 bpm carries about 4.0213.
    carriedPpq = block.ppq + static_cast<double> (numSamples) / sampleRate * block.bpm / 60.0;
}

} // namespace brux
