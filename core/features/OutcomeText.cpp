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

std::string describe (const Outcome& o)
{
    switch (o.kind)
    {
        case OutcomeKind::none:
        case OutcomeKind::soundShuffled: return {};
        case OutcomeKind::noIdeasYet: return "Inga idéer än. Tryck NY IDÉ.";
        case OutcomeKind::idea:
            return "IDÉ " + std::to_string (o.index + 1) + "/" + std::to_string (o.count) + kSeparator + o.name
                + kSeparator + "kit " + kitName (o.kit) + kSeparator + keyName (o.key);
        case OutcomeKind::sparkSound:
            return kSpark + std::string ("nytt ljud på ") + trackName (o.track) + ": " + o.name;
        case OutcomeKind::sparkRhythm: return kSpark + trackName (o.track) + " fick ny rytm";
        case OutcomeKind::sparkLane:
            return kSpark + std::string ("bana ") + std::to_string (o.lane + 1) + ": " + banaTargetName (o.target)
                + " på " + trackName (o.track);
        case OutcomeKind::sparkEcho: return kSpark + std::string ("eko på ") + trackName (o.track);
        case OutcomeKind::sparkKit: return kSpark + std::string ("kit ") + kitName (o.kit);
        case OutcomeKind::sparkChaos: return kSpark + std::string ("KAOS ") + percent (o.amount);
        case OutcomeKind::sparkSwing: return kSpark + std::string ("SVÄNG ") + percent (o.amount);
        case OutcomeKind::sparkNothing: return "GNISTA: inget att ändra just nu.";
        case OutcomeKind::laneRolled: return "Bana " + std::to_string (o.lane + 1) + " slumpad.";
        case OutcomeKind::lanesRolled: return "Nya banor: " + std::to_string (o.count) + " igång.";
        case OutcomeKind::styleLearned:
        {
            std::string text = "Lärd stil: " + o.name + " (" + std::to_string (o.count)
                + (o.count == 1 ? " fil" : " filer");
            if (o.skipped > 0)
                text += ", " + std::to_string (o.skipped) + " kunde inte läsas";
            return text + ")";
        }
        case OutcomeKind::nothingLearned: return "Kunde inte läsa någon MIDI-fil.";
    }
    return {};
}

} // namespace brux
