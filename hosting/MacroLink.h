#pragma once
// One macro M1..M4 of a track tied to one parameter of the track's hosted
// instrument: the parameter's normalised value follows from + (to - from) * M.
// The learn listener, the message thread and the audio thread all touch a
// link, so its fields are atomics: a reader may see a link half rewritten for
// one sub-block, never a torn value.

#include <atomic>

struct MacroLink
{
    struct Value
    {
        int parameter = -1; // index into the instance's parameter list; -1 = not linked
        float from = 0.0f;
        float to = 1.0f;
        float lastSent = -1.0f; // -1 = nothing sent yet (forces the next send)

        bool operator== (const Value&) const = default;
    };

    std::atomic<int> parameter { -1 };
    std::atomic<float> from { 0.0f };
    std::atomic<float> to { 1.0f };
    std::atomic<float> lastSent { -1.0f };

    // The parameter index is published last and read first: a reader that
    // sees a new index also sees the range written with it, so a fresh link
    // never sweeps its knob over the whole range for a sub-block.
    Value get() const noexcept
    {
        Value v;
        v.parameter = parameter.load (std::memory_order_acquire);
        v.from = from.load (std::memory_order_relaxed);
        v.to = to.load (std::memory_order_relaxed);
        v.lastSent = lastSent.load (std::memory_order_relaxed);
        return v;
    }
    void set (const Value& v) noexcept
    {
        from.store (v.from, std::memory_order_relaxed);
        to.store (v.to, std::memory_order_relaxed);
        lastSent.store (v.lastSent, std::memory_order_relaxed);
        parameter.store (v.parameter, std::memory_order_release);
    }
    void reset() noexcept { set ({}); }
};
