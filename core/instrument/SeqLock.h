#pragma once
// Hands a plain record from one writer thread to any number of readers
// without locks: the writer bumps a sequence number to odd, stores the record
// word by word and bumps it to even; a reader copies the words and keeps the
// copy only when the sequence number was even and unchanged around it. The
// words are atomics, so a copy racing a write is a retried read, never a data
// race.
//
// The writer (the audio thread) never waits. A reader retries while a store
// is under way; a store is a few hundred relaxed word stores, so that is rare
// and short.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

namespace brux
{

template <class T>
class SeqLock
{
    static_assert (std::is_trivially_copyable_v<T>, "records are copied word by word");
    static constexpr size_t kWords = (sizeof (T) + sizeof (uint64_t) - 1) / sizeof (uint64_t);

public:
    SeqLock() noexcept { store (T {}); }

    // Writer only (one thread).
    void store (const T& value) noexcept
    {
        uint64_t buffer[kWords] {};
        std::memcpy (buffer, &value, sizeof (T));
        const uint32_t s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        for (size_t i = 0; i < kWords; ++i)
            words[i].store (buffer[i], std::memory_order_relaxed);
        sequence.store (s + 2, std::memory_order_release);
    }

    // One attempt; false when a store was under way.
    bool tryLoad (T& out) const noexcept
    {
        const uint32_t before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            return false;
        uint64_t buffer[kWords];
        for (size_t i = 0; i < kWords; ++i)
            buffer[i] = words[i].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequence.load (std::memory_order_relaxed) != before)
            return false;
        std::memcpy (&out, buffer, sizeof (T));
        return true;
    }

    // Readers: a consistent copy, retrying while the writer is mid-store.
    T load() const noexcept
    {
        T out {};
        for (int attempt = 0; ! tryLoad (out); ++attempt)
            if (attempt > 16)
                std::this_thread::yield();
        return out;
    }

    // How many stores so far (readers can tell whether anything new came).
    uint32_t version() const noexcept { return sequence.load (std::memory_order_acquire) / 2; }

private:
    std::atomic<uint32_t> sequence { 0 };
    std::atomic<uint64_t> words[kWords] {};
};

} // namespace brux
