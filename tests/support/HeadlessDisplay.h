#pragma once
// Test programs that need no display run without one. With DISPLAY unset the
// framework falls back to ":0.0", and while the real-host tests run beside
// them (ctest -j), ":0" is often the private X server one of those started,
// which goes away mid-test and takes the program down with it ("X connection
// broken"). A display name that cannot exist keeps the framework headless;
// a DISPLAY the caller set (xvfb-run, a desktop) is left alone.

#include <cstdlib>

namespace brux::test
{
inline void stayOffStrayDisplays()
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == '\0')
        setenv ("DISPLAY", ":-1", 1);
}
} // namespace brux::test
