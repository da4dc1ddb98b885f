#pragma once
// The dice of the interactive features (new ideas, sparks, lane dice, sound
// shuffles). They are deliberately not tied to the seed: the processor hands
// in the framework's shared generator, tests a seeded one. The composition
// itself never draws from here.
//
// brux::rollLane and brux::rollLanes (conductor/lanes/Lanes.h) take any
// generator with nextInt and nextFloat, so a RandomSource fits them too.

#include "common/Random.h"

#include <cstdint>

namespace brux
{

class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // 0..n-1; n must be positive.
    virtual int nextInt (int n) = 0;
    // [0, 1).
    virtual float nextFloat() = 0;
    // Any 64-bit value.
    virtual int64_t nextInt64() = 0;
};

// A reproducible generator for tests and offline tools.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom (uint64_t seed) noexcept : rng (seed) {}

    int nextInt (int n) override { return n > 0 ? static_cast<int> (rng.below (static_cast<uint32_t> (n))) : 0; }
    float nextFloat() override { return rng.uniform(); }
    int64_t nextInt64() override { return static_cast<int64_t> (rng.next()); }

private:
    Rng rng;
};

} // namespace brux
