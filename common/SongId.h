#pragma once
// A song is named by its seed and its style setting (-1 automatic, 0..15,
// 16 learned). The display snapshot carries this id so that a reader can
// tell whether the music on show belongs to the settings it sees now.

#include <cstdint>

namespace brux
{
constexpr int32_t songIdOf (uint32_t seed, int32_t styleSetting) noexcept
{
    return static_cast<int32_t> (seed) * 64 + styleSetting + 1;
}
} // namespace brux
