#include "core/instrument/PinList.h"

#include <algorithm>

namespace brux
{

bool PinList::pin (int64_t bar, const LaneGenome (&lanes)[kNumTracks]) noexcept
{
    // A full list takes nothing, not even a new pattern for a bar it holds:
    // overwriting would restart the conductor for a request that is ignored.
    if (count >= kMaxPins)
        return false;
    int at = 0;
    while (at < count && pins[at].bar < bar)
        ++at;
    const bool replace = at < count && pins[at].bar == bar;
    if (! replace)
    {
        for (int i = count; i > at; --i)
        {
            pins[i] = pins[i - 1];
            order[i] = order[i - 1];
        }
        ++count;
    }
    pins[at].bar = bar;
    for (int t = 0; t < kNumTracks; ++t)
        pins[at].lanes[t] = lanes[t];
    order[at] = ++nextSeq;
    return true;
}

bool PinList::unpinLatest() noexcept
{
    if (count <= 0)
        return false;
    int latest = 0;
    for (int i = 1; i < count; ++i)
        if (order[i] > order[latest])
            latest = i;
    for (int i = latest; i + 1 < count; ++i)
    {
        pins[i] = pins[i + 1];
        order[i] = order[i + 1];
    }
    --count;
    return true;
}

void PinList::assign (const PinRecord* records, int n) noexcept
{
    count = 0;
    for (int i = 0; i < n && count < kMaxPins; ++i)
    {
        if (count > 0 && records[i].bar <= pins[count - 1].bar)
            continue; // keep the list sorted and free of duplicates
        pins[count] = records[i];
        order[count] = ++nextSeq;
        ++count;
    }
}

} // namespace brux
