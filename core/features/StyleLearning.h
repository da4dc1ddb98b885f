#pragma once
// LÄRD (MIDI): learning a style from the user's MIDI loops. A successful
// result is published, the style choice moves to the learned style and the
// track sounds follow its kit at once. Message thread.

#include "conductor/learning/StyleLearner.h"
#include "core/features/Outcome.h"

#include <span>

namespace brux
{

class LearnedStyleExchange;
class ParameterAccess;
class SoundAssignment;

// Learns from the files' bytes (the loops as read from disk). The loops'
// swing is measured against the SVÄNG setting in play. Nothing changes when
// no file can be read.
Outcome learnStyleFromLoops (std::span<const MidiLoopFile> files, LearnedStyleExchange& learned,
                             ParameterAccess& parameters, SoundAssignment& sounds);

} // namespace brux
