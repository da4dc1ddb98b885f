#include "core/features/LearnedStyleExchange.h"

#include <chrono>
#include <thread>

namespace brux
{

LearnedStyleExchange::Reading LearnedStyleExchange::peek() const noexcept
{
    // The version first: a publication between the two loads then leaves the
    // version behind the record, so the audio thread counts an older version
    // as seen and the next publication waits, never the other way round.
    Reading r;
    r.version = publishedVersion.load (std::memory_order_acquire);
    const int32_t index = publishedIndex.load (std::memory_order_acquire);
    r.record = index >= 0 ? &records[(size_t) index] : nullptr;
    return r;
}

LearnedStyleExchange::Reading LearnedStyleExchange::acquire() noexcept
{
    const Reading r = peek();
    seenVersion.store (r.version, std::memory_order_release);
    return r;
}

const LearnedStyle* LearnedStyleExchange::current() const noexcept
{
    const int32_t index = publishedIndex.load (std::memory_order_acquire);
    return index >= 0 ? &records[(size_t) index] : nullptr;
}

void LearnedStyleExchange::waitUntilSpareIsFree() const
{
    // The spare record may still be read by an audio block that began before
    // the last publication; such a block ends within its own length.
    for (int i = 0; i < kMaxWaitMs; ++i)
    {
        if (! inAudioBlock.load (std::memory_order_acquire)
            || seenVersion.load (std::memory_order_acquire) == publishedVersion.load (std::memory_order_acquire))
            return;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void LearnedStyleExchange::flip (int32_t index)
{
    publishedIndex.store (index, std::memory_order_release);
    publishedVersion.fetch_add (1, std::memory_order_acq_rel);
}

void LearnedStyleExchange::publish (LearnedStyle style)
{
    waitUntilSpareIsFree();

    // The record not written last: after clear() the one published before
    // may still be in an audio block's hands.
    const int32_t spare = lastWritten == 0 ? 1 : 0;
    records[(size_t) spare] = std::move (style);
    lastWritten = spare;
    flip (spare);
}

void LearnedStyleExchange::clear()
{
    // Nothing is overwritten, so there is nothing to wait for.
    flip (-1);
}

} // namespace brux
