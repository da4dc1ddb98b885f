#pragma once
// Hands the learned style from the message thread to the audio thread
// without locks.
//
// Two records: a new style is written into the one the audio thread does not
// read, then the published index flips and the version moves on. The version
// is what the conductor compares to notice a new style, so publishing "no
// learned style" moves it on too.
//
// Thread rules:
//   - publish(), clear(), current() and version(): message thread only (one
//     publishing thread).
//   - The audio thread brackets each block with a BlockScope and calls
//     acquire() once per block; the record it returns stays readable, and
//     unchanged, until the audio thread's next acquire().
//   - peek() reads the same as acquire() without marking anything; any
//     thread may call it, but only the message thread may dereference the
//     record it gets outside an audio block.
//   - A publication overwrites the spare record only after the audio thread
//     has acquired the current version or is outside a block. An audio block
//     ends within its own length, so the wait is short; it gives up after
//     about 200 ms (a stalled audio thread) and publishes anyway.

#include "conductor/learning/LearnedStyle.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace brux
{

class LearnedStyleExchange
{
public:
    struct Reading
    {
        const LearnedStyle* record = nullptr; // null: no learned style
        int32_t version = 0;
    };

    // Message thread.
    void publish (LearnedStyle style);
    // Publishes "no learned style" (e.g. a restored project without one).
    void clear();
    const LearnedStyle* current() const noexcept;
    int32_t version() const noexcept { return publishedVersion.load (std::memory_order_acquire); }

    // Audio thread: the record to use for this block and its version, which
    // the exchange then counts as seen.
    Reading acquire() noexcept;
    // The same reading without marking it seen.
    Reading peek() const noexcept;

    // Marks the audio thread as inside a block for its lifetime.
    class BlockScope
    {
    public:
        explicit BlockScope (LearnedStyleExchange& e) noexcept : exchange (e)
        {
            exchange.inAudioBlock.store (true, std::memory_order_release);
        }
        ~BlockScope() { exchange.inAudioBlock.store (false, std::memory_order_release); }
        BlockScope (const BlockScope&) = delete;
        BlockScope& operator= (const BlockScope&) = delete;

    private:
        LearnedStyleExchange& exchange;
    };

    // How long publish() waits at most for the audio thread, in 1 ms steps.
    static constexpr int kMaxWaitMs = 200;

private:
    void waitUntilSpareIsFree() const;
    void flip (int32_t index);

    std::array<LearnedStyle, 2> records;
    std::atomic<int32_t> publishedIndex { -1 };
    std::atomic<int32_t> publishedVersion { 0 };
    std::atomic<int32_t> seenVersion { 0 }; // by the audio thread, at its last acquire()
    std::atomic<bool> inAudioBlock { false };
    int32_t lastWritten = -1; // message thread: the record written last
};

} // namespace brux
