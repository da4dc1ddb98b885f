// Replaces the C allocator entry points of this test program with counting
// wrappers around glibc's own functions, so every allocation (operator new
// included, which ends in malloc) made on an armed thread is seen.

#include "AllocationCounter.h"

#include <cstdlib>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
thread_local bool armed = false;
thread_local size_t count = 0;

inline void note() noexcept
{
    if (armed)
        ++count;
}
} // namespace

extern "C"
{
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

namespace brux::test
{
void AllocationCounter::arm() noexcept
{
    count = 0;
    armed = true;
}

size_t AllocationCounter::disarm() noexcept
{
    armed = false;
    return count;
}
} // namespace brux::test
