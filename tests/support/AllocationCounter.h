#pragma once
// Counts the heap allocations the calling thread makes while a scope is
// armed. Every allocation is seen: the test program's C allocator entry points
// are replaced (AllocationCounter.cpp, linked once into each test binary), and
// operator new ends in malloc.
//
// Address and thread sanitizer builds keep their own allocator, so there
// nothing is counted; countingWorks() tells, and tests that need the count
// skip without it.

#include <cstddef>
#include <functional>

namespace brux::test
{

struct AllocationCounter
{
    static void arm() noexcept;
    static size_t disarm() noexcept; // allocations seen since arm()

    // Allocations made by `work` on this thread.
    static size_t count (const std::function<void()>& work);

    // Whether this build counts at all: one known allocation must be seen.
    static bool countingWorks();
};

} // namespace brux::test
