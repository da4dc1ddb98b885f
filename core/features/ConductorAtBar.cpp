/*
 * Composes a fresh conductor from bar zero under the given settings, advancing one bar at a time
 * until it reaches the requested bar.
 */
#include "core/features/ConductorAtBar.h"

namespace brux
{

std::unique_ptr<Conductor> conductorAtBar (const ConductorSettings& settings, int64_t bar)
{
    auto conductor = std::make_unique<Conductor>();
    conductor->setSettings (settings);
    conductor->buildFirstArc();
    conductor->reset();
    while (conductor->state.bar < bar)
        conductor->advance();
    return conductor;
}

} // namespace brux
