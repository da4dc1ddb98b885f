#pragma once
// The one way the processor tests reach inside the processor. When the
// processor's internals move, only these functions change.

#include "core/plugin/BruxProcessor.h"

namespace brux::test
{

// The rack the processor renders through.
inline Rack& rackOf (BruxProcessor& proc)
{
    return proc.core().rack();
}

// A parameter's plain (not normalised) value.
inline float rawParam (BruxProcessor& proc, const juce::String& id)
{
    return proc.getParameters().getRawParameterValue (id)->load();
}

} // namespace brux::test
