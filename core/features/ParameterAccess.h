#pragma once
// How the features read and change the instrument's parameters: by the ids
// of core/params/ParameterIds.h, in each parameter's own units (a seed
// 1..9999, a choice by its index, a bool as 0 or 1, a level 0..1).
//
// The processor implements it over its parameter tree; tests use a table.
// Message thread only.

#include <string_view>

namespace brux
{

class ParameterAccess
{
public:
    virtual ~ParameterAccess() = default;

    // The parameter's current value, 0 for an id that names no parameter.
    virtual float value (std::string_view id) const = 0;

    // Sets a parameter as one user gesture, so the host records the change.
    // The value is clamped and snapped to the parameter's range; an id that
    // names no parameter does nothing.
    virtual void set (std::string_view id, float newValue) = 0;
};

} // namespace brux
