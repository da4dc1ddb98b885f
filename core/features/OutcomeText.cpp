/*
 * Builds the status-line wording of an Outcome as a list of pieces, each either looked up by the
 * translation layer or shown verbatim. The kinds are split over three switches: feature results,
 * results of a track's sound and plug-in slot, and plug-in and favourites problems. Each kind is
 * worded in just one of them, and each switch gives no pieces for the other switches' kinds.
 * describeInPieces joins the three lists, and describe() concatenates the piece texts as they are.
 */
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
const char* const kSeparator = "  ·  ";

using Pieces = std::vector<OutcomePiece>;

std::string trackName (int track)
{
    // A track at or past kNumTracks, such as 6 for a spark lane on all tracks, shows as one word
    // instead of a lane name.
    return track >= kNumTracks ? "ALLA" : laneName (track);
}

// Halves go to the even neighbour, as the parameters' own percentage texts.
std::string percent (float amount)
{
    // 0.125 scales to 12.5 and shows as 12%; 0.375 scales to 37.5 and shows as 38%.
    const double scaled = static_cast<double> (amount * 100.0f);
    return std::to_string (static_cast<long> (std::nearbyint (scaled))) + "%";
}

// The key as a minor key: "Gm".
std::string keyName (int key)
{
    // The key is clamped to 0..11 before indexing the note names, so -1 shows as key 0 and 12 as
    // key 11.
    return std::string (param::kNoteNames[std::clamp (key, 0, 11)]) + "m";
}

std::string number (int n)
{
    return std::to_string (n);
}

OutcomePiece verbatim (std::string text)
{
    return { std::move (text), true };
}

// The pieces of a feature's wording: every one looked up on its own.
Pieces lookedUp (std::initializer_list<std::string> texts)
{
    // Numbers and style or sound names pass through here too, so they are looked up like the fixed
    // wordings.
    Pieces pieces;
    for (const auto& text : texts)
        pieces.push_back ({ text, false });
    return pieces;
}

void append (Pieces& pieces, const Pieces& more)
{
    pieces.insert (pieces.end(), more.begin(), more.end());
}

// The saved slot a problem belongs to ("KICK: ", "KICK (effekt): "), when it
// belongs to one.
Pieces slotPrefix (const Outcome& o)
{
    // A problem with no saved slot (a track below 0) starts straight with its name or its reason.
    if (o.track < 0)
        return {};
    // The slot's lane name is verbatim here, whereas the trackName pieces of the slot rows are
    // looked up.
    Pieces pieces { verbatim (laneName (o.track)) };
    if (o.effect)
        pieces.push_back ({ " (effekt)" });
    pieces.push_back ({ ": " });
    return pieces;
}

// A plug-in that did not load: its slot, then its name when the problem
// names one ("KICK: FixtureSynth: "), then the reason.
Pieces loadProblem (const Outcome& o, Pieces reason)
{
    // With track 2, effect set and an empty name, the result is the lane name, " (effekt)", ": ",
    // then the reason.
    auto pieces = slotPrefix (o);
    if (! o.name.empty())
        append (pieces, { verbatim (o.name), { ": " } });
    append (pieces, reason);
    return pieces;
}

// Unlike loadProblem, this puts no name after the prefix; the kinds that carry a name add it
// inside their reason.
Pieces slotProblem (const Outcome& o, Pieces reason)
{
    auto pieces = slotPrefix (o);
    append (pieces, reason);
    return pieces;
}

Pieces featurePieces (const Outcome& o)
{
    switch (o.kind)
    {
        case OutcomeKind::noIdeasYet: return lookedUp ({ "Inga idéer än. Tryck NY IDÉ." });
        case OutcomeKind::idea:
        {
            // index is 0-based and shown 1-based, so index 2 of 5 ideas reads "3/5".
            const std::string place = number (o.index + 1) + "/" + number (o.count);
            return lookedUp ({ "IDÉ ", place, kSeparator, o.name, kSeparator, "kit ", kitName (o.kit), kSeparator,
                               keyName (o.key) });
        }
        case OutcomeKind::sparkSound: return lookedUp ({ "GNISTA: nytt ljud på ", trackName (o.track), ": ", o.name });
        case OutcomeKind::sparkRhythm: return lookedUp ({ "GNISTA: ", trackName (o.track), " fick ny rytm" });
        case OutcomeKind::sparkLane:
            return lookedUp (
                { "GNISTA: bana ", number (o.lane + 1), ": ", banaTargetName (o.target), " på ", trackName (o.track) });
        case OutcomeKind::sparkEcho: return lookedUp ({ "GNISTA: eko på ", trackName (o.track) });
        case OutcomeKind::sparkKit: return lookedUp ({ "GNISTA: kit ", kitName (o.kit) });
        case OutcomeKind::sparkChaos: return lookedUp ({ "GNISTA: KAOS ", percent (o.amount) });
        case OutcomeKind::sparkSwing: return lookedUp ({ "GNISTA: SVÄNG ", percent (o.amount) });
        case OutcomeKind::sparkNothing: return lookedUp ({ "GNISTA: inget att ändra just nu." });
        case OutcomeKind::laneRolled: return lookedUp ({ "Bana ", number (o.lane + 1), " slumpad." });
        case OutcomeKind::lanesRolled: return lookedUp ({ "Nya banor: ", number (o.count), " igång." });
        case OutcomeKind::styleLearned:
            // The style's name, then the files read out of the files chosen.
            return lookedUp (
                { "LÄRD (MIDI)", ": ", o.name, kSeparator, number (o.count) + "/" + number (o.count + o.skipped) });
        case OutcomeKind::nothingLearned: return lookedUp ({ "Kunde inte läsa någon MIDI-fil." });
        // The kinds of the other two groups, and soundShuffled, give no pieces here.
        default: return {};
    }
}

Pieces slotRowPieces (const Outcome& o)
{
    // This is built for every kind and looked up like the other fixed pieces, though not every
    // kind uses it.
    const OutcomePiece track { trackName (o.track) };
    switch (o.kind)
    {
        case OutcomeKind::soundChosen: return { track, { ": " }, verbatim (o.name) };
        case OutcomeKind::recipeChosen:
            return { track, { ": " }, verbatim (o.name), { ". Tärningen ger nya varianter." } };
        case OutcomeKind::knobsNudged:
        {
            // From the track dice the plug-in's name comes first.
            Pieces pieces;
            if (! o.name.empty())
                pieces = { verbatim (o.name), { ": " } };
            append (pieces, { { number (o.count) }, { " rattar knuffade. Ångra finns i menyn." } });
            return pieces;
        }
        case OutcomeKind::knobsThrown:
            return { { number (o.count) }, { " rattar " }, { "slumpade" }, { ". Ångra finns i menyn." } };
        case OutcomeKind::throwUndone: return { { "Slumpen ångrad." } };
        case OutcomeKind::macrosLinked:
            // Any count below 1 gets a fixed wording with no number, instead of a zero count.
            if (o.count < 1)
                return { { "Hittade inga lediga rattar med kända namn. Koppla själv med M1–M4." } };
            return { { number (o.count) }, { " rattar kopplade till M1–M4." } };
        case OutcomeKind::pluginLoaded: return { verbatim (o.name), { " laddad." } };
        case OutcomeKind::instrumentPlaying:
            // The two wordings differ only in whether the count of automatic links is shown.
            if (o.count < 1)
                return { verbatim (o.name),
                         { " spelar nu " },
                         track,
                         { ". Tryck M1–M4 och vrid en ratt för att koppla dirigenten." } };
            return { verbatim (o.name),
                     { " spelar nu " },
                     track,
                     { ". " },
                     { number (o.count) },
                     { " rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem." } };
        case OutcomeKind::effectPlaced:
            return {
                verbatim (o.name), { " ligger nu efter " }, track, { ". FX-menyn: VISA, knuffa eller slumpa rattarna." }
            };
        case OutcomeKind::learnStarted:
            // macro holds 0..3, so adding 1 gives the M1..M4 number.
            return { { "LÄR M" },
                     { number (o.macro + 1) },
                     { ": vrid nu en ratt i " },
                     verbatim (o.name),
                     { " (VISA öppnar fönstret)." } };
        case OutcomeKind::learnLinked: return { { "Kopplad! Dirigenten styr nu den ratten." } };
        default: return {};
    }
}

Pieces problemPieces (const Outcome& o)
{
    switch (o.kind)
    {
        case OutcomeKind::pluginMissing:
            return loadProblem (o, { { "Pluginet finns inte på den här datorn: " }, verbatim (o.detail) });
        case OutcomeKind::pluginFailed:
            return loadProblem (
                o, o.detail.empty() ? Pieces { { "Kunde inte starta pluginet." } } : Pieces { verbatim (o.detail) });
        case OutcomeKind::fileMissing: return loadProblem (o, { { "Filen finns inte: " }, verbatim (o.detail) });
        case OutcomeKind::notAPlugin:
            return loadProblem (o, { { "Det är inget VST3-plugin (en .vst3-mapp väntades): " }, verbatim (o.detail) });
        case OutcomeKind::noPluginInFile:
        {
            Pieces reason { { "Hittade inget plugin i filen." } };
            if (! o.detail.empty())
                reason.push_back (verbatim (" (" + o.detail + ")"));
            return loadProblem (o, reason);
        }
        // There is no slot prefix here, even when track is set.
        case OutcomeKind::savedSlotInvalid: return { { "Ett sparat plugin har en ogiltig plats och hoppades över." } };
        case OutcomeKind::slotTwice:
            return slotProblem (o, { { "platsen fanns två gånger; den andra hoppades över." } });
        case OutcomeKind::descriptionUnreadable:
            return slotProblem (o, { { "beskrivningen av pluginet går inte att läsa." } });
        case OutcomeKind::stateDamaged:
            return slotProblem (o, { verbatim (o.name), { ": pluginets sparade inställningar är skadade." } });
        case OutcomeKind::linkUnreadable:
            return slotProblem (o,
                                { verbatim (o.name), { ": en kopplad makro gick inte att läsa och är borttagen." } });
        case OutcomeKind::favouritesKeptAside:
            return { { "Favoritfilen gick inte att läsa och sparades undan som " }, verbatim (o.detail) };
        case OutcomeKind::favouritesUntouched: return { { "Favoritfilen gick inte att läsa och lämnades orörd." } };
        default: return {};
    }
}
} // namespace

// Since each kind is worded by one group at most, the join order never mixes wordings.
std::vector<OutcomePiece> describeInPieces (const Outcome& o)
{
    // Each group words its own kinds and gives nothing for the others.
    auto pieces = featurePieces (o);
    append (pieces, slotRowPieces (o));
    append (pieces, problemPieces (o));
    return pieces;
}

std::string describe (const Outcome& o)
{
    std::string text;
    // Piece texts are joined without any lookup, so this is the untranslated text.
    for (const auto& piece : describeInPieces (o))
        text += piece.text;
    return text;
}

} // namespace brux
