#pragma once
// What a feature did, as data: the user-visible result of an idea button,
// a spark, the lane dice, a sound shuffle, learning a style, or an operation
// on a hosted plug-in (its knobs, its macros, loading it, and why it did not
// load). describe() (OutcomeText.h) is the one place that puts an outcome
// into words, so the words can be translated without touching the features.

#include <string>

namespace brux
{

enum class OutcomeKind
{
    none,           // nothing happened and there is nothing to say
    noIdeasYet,     // the idea history is empty
    idea,           // index, count, name (the style), kit, key
    sparkSound,     // track, name (the sound as shown)
    sparkRhythm,    // track
    sparkLane,      // lane, target, track (6: all tracks)
    sparkEcho,      // track
    sparkKit,       // kit
    sparkChaos,     // amount
    sparkSwing,     // amount
    sparkNothing,   // every kind of change found nothing to do
    soundShuffled,  // track, name (the sound as shown)
    laneRolled,     // lane
    lanesRolled,    // count (lanes started)
    styleLearned,   // name, count (files read), skipped (files not read)
    nothingLearned, // no file could be read

    // A track's own sound chosen in its sound menu.
    soundChosen,  // track, name (the sound as shown)
    recipeChosen, // track, name: an acid recipe, whose dice give new variants

    // A hosted plug-in's knobs and macros.
    knobsNudged,       // count; name: the plug-in, when the track dice nudged it
    knobsThrown,       // count
    throwUndone,       // the state before the last throw is back
    macrosLinked,      // count (0: no free knob with a known name)
    pluginLoaded,      // name (a favourite)
    instrumentPlaying, // name, track, count (knobs linked automatically)
    effectPlaced,      // name, track
    learnStarted,      // macro, name (the plug-in)
    learnLinked,       // a learn ended in a link

    // Why a plug-in is not in its slot. A problem of a saved slot carries its
    // track and effect (track -1: no slot), and name, the plug-in as saved;
    // a problem of a load the user asked for has neither.
    pluginMissing,         // detail: the path that is gone
    pluginFailed,          // detail: the framework's message, or empty
    fileMissing,           // detail: the path
    notAPlugin,            // detail: the path
    noPluginInFile,        // name: the chosen file when no format claims it, detail: the formats hosted
    savedSlotInvalid,      // a saved slot names no valid place
    slotTwice,             // track, effect: a second saved entry for the slot
    descriptionUnreadable, // track, effect
    stateDamaged,          // track, effect, name
    linkUnreadable,        // track, effect, name

    // The favourites file could not be read when a favourite was recorded.
    favouritesKeptAside, // detail: the name the unreadable file was kept under
    favouritesUntouched, // it could not even be moved aside
};

struct Outcome
{
    OutcomeKind kind = OutcomeKind::none;
    int track = -1;      // 0..5 KICK..STAB, 6 all tracks
    int lane = -1;       // modulation lane 0..7
    int target = 0;      // a lane's target, see banaTargetName
    int index = 0;       // 0-based position in the idea history
    int count = 0;       // ideas in the history, lanes started, files read, knobs moved or linked
    int skipped = 0;     // files that could not be read
    int kit = -1;        // 0..43
    int key = 0;         // 0..11, C..B
    int macro = -1;      // M1..M4 as 0..3
    bool effect = false; // the track's effect slot rather than its instrument slot
    float amount = 0.0f; // a parameter's new value, 0..1
    std::string name;    // style, sound, plug-in or file name, UTF-8
    std::string detail;  // a path, a file name or the framework's own message, UTF-8

    bool happened() const noexcept { return kind != OutcomeKind::none; }
    bool operator== (const Outcome&) const = default;
};

} // namespace brux
