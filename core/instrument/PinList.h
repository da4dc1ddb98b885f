#pragma once
// The pinned bars: from a pin's bar on, the conductor keeps returning to the
// patterns that were playing when it was made. Kept sorted by bar, at most
// 32, each with the sequence number it got when stored so "remove the most
// recent pin" can find it.

#include "common/CoreTypes.h"

#include <cstdint>

namespace brux
{

class PinList
{
public:
    // Pins `lanes` from bar `bar` (overwriting a pin of the same bar).
    // Returns false, changing nothing, when the list is full.
    bool pin (int64_t bar, const LaneGenome (&lanes)[kNumTracks]) noexcept;

    // Removes the most recently stored pin; false when there is none.
    bool unpinLatest() noexcept;

    void clear() noexcept { count = 0; }

    int size() const noexcept { return count; }
    const PinRecord* data() const noexcept { return pins; }
    const PinRecord& operator[] (int i) const noexcept { return pins[i]; }
    int orderOf (int i) const noexcept { return order[i]; }

    // Replaces the whole list (for a restored project). Records must be
    // sorted by bar without duplicates; at most 32 are taken.
    void assign (const PinRecord* records, int n) noexcept;

private:
    PinRecord pins[kMaxPins] {};
    int32_t order[kMaxPins] {};
    int32_t count = 0;
    int32_t nextSeq = 0;
};

} // namespace brux
