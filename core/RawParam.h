#pragma once
// Reads a parameter's current value through its raw pointer, without locking
// (the audio thread's only way to see parameters).

#include <atomic>

namespace brux
{
inline float value (const std::atomic<float>* p) noexcept
{
    return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f;
}
} // namespace brux
