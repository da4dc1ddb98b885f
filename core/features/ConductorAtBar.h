#pragma once
// A conductor standing at a given bar, composed from bar 0 on the caller's
// thread. The audio thread's own conductor is never read from elsewhere;
// code that needs the composer's state at the bar on show builds this copy.
//
// Cost: one to two microseconds per bar (some 20 ms at bar 10000), so it suits
// a button press, not a timer.

#include "conductor/compose/Conductor.h"

#include <cstdint>
#include <memory>

namespace brux
{

// The conductor after advancing to `bar` under `settings` (before bar 0 for
// a negative bar). On the heap: a conductor is several kilobytes.
std::unique_ptr<Conductor> conductorAtBar (const ConductorSettings& settings, int64_t bar);

} // namespace brux
