#pragma once
// The status-line wording of every outcome (Swedish, UTF-8). A translation
// layer maps these texts; nothing else in the features builds user text.

#include "core/features/Outcome.h"

#include <string>
#include <vector>

namespace brux
{

// The text shown for an outcome; empty for OutcomeKind::none and for a plain
// sound shuffle, whose result the track's own sound name shows.
std::string describe (const Outcome& outcome);

// The same text in the pieces it is joined from: fixed wordings (each one a
// whole entry of the interface's translation table, blanks around it
// allowed) and the names and numbers put between them. A translation looks
// each piece up on its own; pieces without an entry stay as they are.
std::vector<std::string> describeInPieces (const Outcome& outcome);

} // namespace brux
