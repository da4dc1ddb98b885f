#pragma once
// Outcomes in test failures as their Swedish wording and their kind, rather
// than as raw bytes.

#include "core/features/OutcomeText.h"

#include <ostream>

namespace brux
{
inline void PrintTo (const Outcome& outcome, std::ostream* out)
{
    *out << "{kind " << static_cast<int> (outcome.kind) << ": \"" << describe (outcome) << "\"}";
}
} // namespace brux
