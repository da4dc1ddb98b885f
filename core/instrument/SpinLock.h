#pragma once
// A lock for short swaps between the message thread and the audio thread.
// The audio thread only ever tries it once and skips its work when the lock
// is held; the message thread spins, yielding, for the few microseconds a
// swap takes.

#include <atomic>
#include <thread>

namespace brux
{

class SpinLock
{
public:
    bool tryLock() noexcept { return ! held.exchange (true, std::memory_order_acquire); }

    void lock() noexcept
    {
        while (! tryLock())
            std::this_thread::yield();
    }

    void unlock() noexcept { held.store (false, std::memory_order_release); }

private:
    std::atomic<bool> held { false };
};

class ScopedSpinLock
{
public:
    explicit ScopedSpinLock (SpinLock& l) noexcept : lock (l) { lock.lock(); }
    ~ScopedSpinLock() { lock.unlock(); }
    ScopedSpinLock (const ScopedSpinLock&) = delete;
    ScopedSpinLock& operator= (const ScopedSpinLock&) = delete;

private:
    SpinLock& lock;
};

} // namespace brux
