#include "core/features/OutcomeText.h"

#include "common/Names.h"
#include "core/params/ParameterTable.h"
#include "sound/library/KitNames.h"

#include <algorithm>
#include <cmath>

namespace brux
{
namespace
{
const char* const kSpark = "GNISTA: ";
const char* const kSeparator = "  ·  ";

std::string trackName (int track)
{
    return track >= kNumTracks ? "ALLA" : laneName (track);
}

// Halves go to the even neighbour, as the parameters' own percentage texts.
std::string percent (float amount)
{
    const double scaled = static_cast<double> (amount * 100.0f);
    return std::to_string (static_cast<long> (std::nearbyint (scaled))) + "%";
}

// The key as a minor key: "Gm".
std::string keyName (int key)
{
    return std::string (param::kNoteNames[std::clamp (key, 0, 11)]) + "m";
}
} // namespace

std::vector<std::string> describeInPieces (const Outcome& o)
{
    const auto number = [] (int n) { return std::to_string (n); };
    switch (o.kind)
    {
        case OutcomeKind::none:
        case OutcomeKind::soundShuffled: return {};
        case OutcomeKind::noIdeasYet: return { "Inga idéer än. Tryck NY IDÉ." };
        case OutcomeKind::idea:
        {
            const std::string place = number (o.index + 1) + "/" + number (o.count);
            return {
                "IDÉ ", place, kSeparator, o.name, kSeparator, "kit ", kitName (o.kit), kSeparator, keyName (o.key)
            };
        }
        case OutcomeKind::sparkSound: return { "GNISTA: nytt ljud på ", trackName (o.track), ": ", o.name };
        case OutcomeKind::sparkRhythm: return { "GNISTA: ", trackName (o.track), " fick ny rytm" };
        case OutcomeKind::sparkLane:
        {
            const std::string lane = number (o.lane + 1);
            return { "GNISTA: bana ", lane, ": ", banaTargetName (o.target), " på ", trackName (o.track) };
        }
        case OutcomeKind::sparkEcho: return { "GNISTA: eko på ", trackName (o.track) };
        case OutcomeKind::sparkKit: return { "GNISTA: kit ", kitName (o.kit) };
        case OutcomeKind::sparkChaos: return { "GNISTA: KAOS ", percent (o.amount) };
        case OutcomeKind::sparkSwing: return { "GNISTA: SVÄNG ", percent (o.amount) };
        case OutcomeKind::sparkNothing: return { "GNISTA: inget att ändra just nu." };
        case OutcomeKind::laneRolled: return { "Bana ", number (o.lane + 1), " slumpad." };
        case OutcomeKind::lanesRolled: return { "Nya banor: ", number (o.count), " igång." };
        case OutcomeKind::styleLearned:
            // The style's name, then the files read out of the files chosen.
            return { "LÄRD (MIDI)", ": ", o.name, kSeparator, number (o.count) + "/" + number (o.count + o.skipped) };
        case OutcomeKind::nothingLearned: return { "Kunde inte läsa någon MIDI-fil." };
    }
    return {};
}

std::string describe (const Outcome& o)
{
    std::string text;
    for (const auto& piece : describeInPieces (o))
        text += piece;
    return text;
}

} // namespace brux
