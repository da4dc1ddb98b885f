#pragma once
// What a feature did, as data: the user-visible result of an idea button,
// a spark, the lane dice, a sound shuffle or learning a style. describe()
// (OutcomeText.h) is the one place that puts an outcome into words, so the
// words can be translated without touching the features.

#include <string>

namespace brux
{

enum class OutcomeKind
{
    none,          // nothing happened and there is nothing to say
    noIdeasYet,    // the idea history is empty
    idea,          // index, count, name (the style), kit, key
    sparkSound,    // track, name (the sound as shown)
    sparkRhythm,   // track
    sparkLane,     // lane, target, track (6: all tracks)
    sparkEcho,     // track
    sparkKit,      // kit
    sparkChaos,    // amount
    sparkSwing,    // amount
    sparkNothing,  // every kind of change found nothing to do
    soundShuffled, // track, name (the sound as shown)
    laneRolled,    // lane
    lanesRolled,   // count (lanes started)
    styleLearned,  // name, count (files read), skipped (files not read)
    nothingLearned // no file could be read
};

struct Outcome
{
    OutcomeKind kind = OutcomeKind::none;
    int track = -1;      // 0..5 KICK..STAB, 6 all tracks
    int lane = -1;       // modulation lane 0..7
    int target = 0;      // a lane's target, see banaTargetName
    int index = 0;       // 0-based position in the idea history
    int count = 0;       // ideas in the history, lanes started, files read
    int skipped = 0;     // files that could not be read
    int kit = -1;        // 0..43
    int key = 0;         // 0..11, C..B
    float amount = 0.0f; // a parameter's new value, 0..1
    std::string name;    // style name or sound name, UTF-8

    bool happened() const noexcept { return kind != OutcomeKind::none; }
    bool operator== (const Outcome&) const = default;
};

} // namespace brux
