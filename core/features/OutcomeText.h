#pragma once
// The status-line wording of every outcome (Swedish, UTF-8). A translation
// layer maps these texts; nothing else in the features builds user text.

#include "core/features/Outcome.h"

#include <string>

namespace brux
{

// The text shown for an outcome; empty for OutcomeKind::none and for a plain
// sound shuffle, whose result the track's own sound name shows.
std::string describe (const Outcome& outcome);

} // namespace brux
