#pragma once
// The pinned bars and the requests that change them.
//
// The interface raises requests (pin what plays, unpin the latest, clear,
// pin given patterns, a restored project's list) from the message thread;
// the audio thread takes them at the start of a block, and only when it gets
// the lock at once: a held lock (a project being saved) postpones them to a
// later block, never loses them. The conductor reads the list without a
// lock, so only the audio thread ever changes it.

#include "common/CoreTypes.h"
#include "core/instrument/PinList.h"
#include "core/instrument/SpinLock.h"

#include <atomic>

namespace brux
{

class PinBoard
{
public:
    // ---- message thread -----------------------------------------------------
    void requestPin() noexcept { pinRequest.store (true); }
    void requestUnpin() noexcept { unpinRequest.store (true); }
    void requestClear() noexcept { clearRequest.store (true); }
    // Pins the given patterns from the bar after the one on show.
    void requestPinLanes (const LaneGenome (&lanes)[kNumTracks]) noexcept;
    // A restored project's list replaces the current one at the next block.
    void restore (const PinList& list) noexcept;
    // The project's list: a restored list not yet taken, else the live one.
    PinList copy() const noexcept;

    // ---- any thread -----------------------------------------------------------
    int count() const noexcept { return published.load (std::memory_order_acquire); }
    int version() const noexcept { return changes.load (std::memory_order_acquire); }

    // ---- audio thread -----------------------------------------------------------
    // Takes the pending requests against the bar on show and its patterns.
    void takeRequests (int64_t shownBar, const LaneGenome (&shownLanes)[kNumTracks]) noexcept;
    const PinList& list() const noexcept { return pins; }

private:
    void changed() noexcept;

    PinList pins;
    std::atomic<int> published { 0 };
    std::atomic<int> changes { 0 };

    mutable SpinLock lock;
    std::atomic<bool> pinRequest { false }, unpinRequest { false }, clearRequest { false };
    std::atomic<bool> pinLanesRequest { false }, restorePending { false };
    LaneGenome requestedLanes[kNumTracks] {}; // guarded by lock
    PinList restored;                         // guarded by lock
};

} // namespace brux
