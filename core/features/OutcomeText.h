#pragma once
// The status-line wording of every outcome (Swedish, UTF-8). A translation
// layer maps these texts; nothing else in the features or the hosting builds
// user text.

#include "core/features/Outcome.h"

#include <string>
#include <vector>

namespace brux
{

// One piece of an outcome's wording: a fixed wording, which a translation
// looks up on its own (each one a whole entry of the interface's translation
// table, blanks around it allowed), or, when verbatim, a plug-in's name, a
// path or a message of the framework, shown as it is in every language.
struct OutcomePiece
{
    std::string text;
    bool verbatim = false;

    bool operator== (const OutcomePiece&) const = default;
};

// The text shown for an outcome; empty for OutcomeKind::none and for a plain
// sound shuffle, whose result the track's own sound name shows.
std::string describe (const Outcome& outcome);

// The same text in the pieces it is joined from: the fixed wordings and the
// names and numbers put between them. Names and numbers of the features are
// looked up like the wordings (pieces without an entry stay as they are);
// the hosting's names, paths and messages are verbatim.
std::vector<OutcomePiece> describeInPieces (const Outcome& outcome);

} // namespace brux
