// Replaces the C allocator entry points of the test program with counting
// wrappers around glibc's own functions, so every allocation (operator new
// included, which ends in malloc) made on an armed thread is seen. This file
// is the only place in a test binary that replaces them.
//
// Under AddressSanitizer or ThreadSanitizer the replacement would take the
// heap away from the sanitizer, so those builds keep the sanitizer's
// allocator and count nothing.

#include "AllocationCounter.h"

#include <cstdlib>

namespace
{
thread_local bool armed = false;
thread_local size_t seen = 0;

[[maybe_unused]] inline void note() noexcept
{
    if (armed)
        ++seen;
}

// Kept out of line and escaping through a volatile so the compiler cannot
// elide the allocation countingWorks() looks for.
void* volatile sink = nullptr;
[[gnu::noinline]] void allocateOnce()
{
    sink = new int (3);
    delete static_cast<int*> (sink);
}
} // namespace

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t n)
    {
        note();
        return __libc_malloc (n);
    }
    void* calloc (size_t a, size_t b)
    {
        note();
        return __libc_calloc (a, b);
    }
    void* realloc (void* p, size_t n)
    {
        note();
        return __libc_realloc (p, n);
    }
    void* memalign (size_t a, size_t n)
    {
        note();
        return __libc_memalign (a, n);
    }
    void* aligned_alloc (size_t a, size_t n)
    {
        note();
        return __libc_memalign (a, n);
    }
    int posix_memalign (void** out, size_t a, size_t n)
    {
        note();
        void* p = __libc_memalign (a, n);
        if (p == nullptr)
            return 12; // ENOMEM
        *out = p;
        return 0;
    }
    void free (void* p)
    {
        __libc_free (p);
    }
}
#endif

namespace brux::test
{
void AllocationCounter::arm() noexcept
{
    seen = 0;
    armed = true;
}

size_t AllocationCounter::disarm() noexcept
{
    armed = false;
    return seen;
}

size_t AllocationCounter::count (const std::function<void()>& work)
{
    arm();
    work();
    return disarm();
}

bool AllocationCounter::countingWorks()
{
    arm();
    allocateOnce();
    return disarm() >= 1;
}
} // namespace brux::test
