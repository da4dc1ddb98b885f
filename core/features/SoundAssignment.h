#pragma once
// Which sound each track plays: its own synthesis engine, a sample of the
// library (by default the kit's sample for the track's role, the kit
// following the style unless one is chosen), or the acid voice with a recipe.
//
// A track's choice is a text, as saved in the project:
//   ""          the kit's sample for the track
//   "synt"      the track's synthesis engine
//   "brux:R:V"  the acid voice, recipe R (0..9) and variant V
//   any other   a library sample by name (the kit's sample when it will not load)
//
// Thread rules: everything here runs on the message thread, except
// currentKit(), which any thread may read. The audio thread sees only what is
// handed to the rack: each track's engine choice and sample pointers.

#include "common/CoreTypes.h"
#include "core/features/MusicInPlay.h"
#include "core/features/Outcome.h"

#include <array>
#include <atomic>
#include <string>

namespace brux
{

class ParameterAccess;
class RandomSource;
class Rack;

class SoundAssignment
{
public:
    using Choices = std::array<std::string, kNumTracks>;

    static constexpr const char* kSynth = "synt";
    static constexpr const char* kAcidPrefix = "brux:";

    // Nothing is assigned until the first refresh().
    SoundAssignment (Rack& rack, const ParameterAccess& parameters, const MusicInPlaySource& music);

    // The kit the kit choice asks for now (the automatic choice follows the
    // style in play).
    int wantedKit() const;

    // Assigns every track's sound to the rack for the wanted kit.
    void refresh();

    // One track's choice, then refresh(). Tracks outside 0..5 are ignored.
    void setChoice (int track, std::string choice);
    // All six choices (an idea, a restored project), then refresh().
    void setChoices (const Choices& choices);

    // Another sound for the track: an acid track gets another variant (now
    // and then another recipe), any other track a library sample from the
    // pool of its role, never the one it plays. Says what changed; nothing
    // when the track is outside 0..5 or its pool is empty.
    Outcome shuffle (int track, RandomSource& random);

    // The step of the interface's 100 ms timer: the kit follows the style
    // (or an automated kit choice).
    void followKit();

    const Choices& choices() const noexcept { return choice; }
    const std::string& choiceOf (int track) const noexcept { return choice[(size_t) track]; }
    // What the track resolved to: the sample played, the acid choice, or
    // empty for the synthesis engine (or a sample that did not load).
    const std::string& soundNameOf (int track) const noexcept { return resolved[(size_t) track]; }
    // The name shown for the track's sound: "SYNT", "BRUX <recipe> <nn>" or
    // the sample's name without its category prefix. Empty outside 0..5.
    std::string displayName (int track) const;

    int currentKit() const noexcept { return kit.load(); }

    static bool isAcidChoice (const std::string& choice) noexcept;

private:
    Rack& rack;
    const ParameterAccess& parameters;
    const MusicInPlaySource& music;

    Choices choice;
    Choices resolved;
    std::atomic<int> kit { 0 };
};

} // namespace brux
