#pragma once
// Keyed hash and the small generator every generative decision draws from.
// Both are pure integer arithmetic so a seed gives the same music on every
// machine and every run.

#include <cstdint>

namespace brux
{

// SplitMix64 finaliser applied to x + golden ratio.
constexpr uint64_t mixKey (uint64_t x) noexcept
{
    uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Signed arguments are sign-extended by the int64 -> uint64 conversion.
constexpr uint64_t hashOf (uint64_t a, uint64_t b, uint64_t c) noexcept
{
    return mixKey (c ^ mixKey (b ^ mixKey (a)));
}

// xorshift64* with a state that is never zero.
class Rng
{
public:
    constexpr explicit Rng (uint64_t key) noexcept : state (mixKey (key) | 1ull) {}

    constexpr uint64_t next() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    // Top 24 bits scaled into [0, 1): exactly representable, never 1.0.
    constexpr float uniform() noexcept { return static_cast<float> (next() >> 40) * (1.0f / 16777216.0f); }

    // Upper 32 bits modulo n (n must be positive).
    constexpr uint32_t below (uint32_t n) noexcept { return static_cast<uint32_t> (next() >> 32) % n; }

    // A "bit" draw: the lowest bit of the upper 32 bits.
    constexpr bool bit() noexcept { return ((next() >> 32) & 1u) != 0; }

    // A coin: a uniform draw below 0.5.
    constexpr bool coin() noexcept { return uniform() < 0.5f; }

    constexpr uint64_t getState() const noexcept { return state; }

private:
    uint64_t state;
};

} // namespace brux
