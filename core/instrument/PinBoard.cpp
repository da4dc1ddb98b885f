/*
 * Message-thread calls store their data under the spin lock and then raise a flag. On the audio
 * thread, takeRequests applies the raised flags in a fixed order: restore, clear, pin what shows,
 * pin the given patterns, unpin. After each change, changed() publishes the new count and bumps
 * the version.
 */
#include "core/instrument/PinBoard.h"

#include <algorithm>

namespace brux
{

void PinBoard::requestPinLanes (const LaneGenome (&lanes)[kNumTracks]) noexcept
{
    const ScopedSpinLock hold (lock);
    for (int t = 0; t < kNumTracks; ++t)
        requestedLanes[t] = lanes[t];
    pinLanesRequest.store (true);
}

void PinBoard::restore (const PinList& list) noexcept
{
    const ScopedSpinLock hold (lock);
    restored = list;
    restorePending.store (true);
}

PinList PinBoard::copy() const noexcept
{
    const ScopedSpinLock hold (lock);
    return restorePending.load() ? restored : pins;
}

void PinBoard::changed() noexcept
{
    published.store (pins.size(), std::memory_order_release);
    changes.fetch_add (1, std::memory_order_acq_rel);
}

void PinBoard::takeRequests (int64_t shownBar, const LaneGenome (&shownLanes)[kNumTracks]) noexcept
{
    // When no flag is raised, the lock is not touched at all.
    if (! pinRequest.load() && ! unpinRequest.load() && ! clearRequest.load() && ! pinLanesRequest.load()
        && ! restorePending.load())
        return;
    // A held lock leaves every flag raised, so the requests are applied at a later block.
    if (! lock.tryLock())
        return;

    // A shown bar below 0 still pins from bar 0.
    const int64_t nextBar = std::max<int64_t> (0, shownBar + 1);
    if (restorePending.exchange (false))
    {
        pins = restored;
        changed();
    }
    if (clearRequest.exchange (false) && pins.size() > 0)
    {
        pins.clear();
        changed();
    }
    if (pinRequest.exchange (false) && pins.pin (nextBar, shownLanes))
        changed();
    if (pinLanesRequest.exchange (false) && pins.pin (nextBar, requestedLanes))
        changed();
    if (unpinRequest.exchange (false) && pins.unpinLatest())
        changed();

    lock.unlock();
}

} // namespace brux
