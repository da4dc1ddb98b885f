#pragma once
// Counts heap allocations made by the calling thread while a scope is armed.

#include <cstddef>

namespace brux::test
{
struct AllocationCounter
{
    static void arm() noexcept;
    static size_t disarm() noexcept; // returns allocations seen since arm()
};
} // namespace brux::test
