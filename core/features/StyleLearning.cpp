/*
 * Turns MIDI loop files into a learned style and makes it the style in play. The loops' swing is
 * measured relative to the current SVÄNG value. On success the style is published, the style
 * choice is set to the learned one, and the sounds are refreshed so the kit follows.
 */
#include "core/features/StyleLearning.h"

#include "core/features/LearnedStyleExchange.h"
#include "core/features/ParameterAccess.h"
#include "core/features/SoundAssignment.h"
#include "core/params/ParameterTable.h"

namespace brux
{

Outcome learnStyleFromLoops (std::span<const MidiLoopFile> files, LearnedStyleExchange& learned,
                             ParameterAccess& parameters, SoundAssignment& sounds)
{
    LearnOptions options;
    options.baseSwing = parameters.value (param::svang);
    LearnResult result = learnStyle (files, options);

    Outcome o;
    // When nothing is learned, no state is changed: the exchange, the parameters and the sounds
    // stay as they were.
    if (! result.style)
    {
        o.kind = OutcomeKind::nothingLearned;
        return o;
    }
    o.kind = OutcomeKind::styleLearned;
    // The name is taken before the style is moved into the exchange.
    o.name = result.style->name();
    o.count = result.filesRead;
    o.skipped = result.filesSkipped;

    learned.publish (std::move (*result.style));
    parameters.set (param::stil, static_cast<float> (param::kStyleChoiceLearned));
    // refresh() comes after the style parameter is set, so the wanted kit is resolved against the
    // learned style.
    sounds.refresh();
    return o;
}

} // namespace brux
