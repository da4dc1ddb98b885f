#pragma once
// Ideas: complete set-ups (seed, style, kit, key, swing, the six track sounds,
// the effects and the eight lanes) kept in a history the user steps through,
// and the two header buttons that add to it:
//
//   NY IDÉ    stores the set-up in play, then adds and plays a new idea with a
//             new seed, style, kit and key (sounds back on the kit).
//   LIKNANDE  stores the set-up in play, then adds and plays an idea with the
//             same style and kit (and everything else) but a new seed.
//
// New ideas go right after the current one, so the previous arrow always
// leads back to the set-up that was just left. The history holds at most 64
// ideas. Message thread only; the audio thread sees the parameters with its
// next block.

#include "common/CoreTypes.h"
#include "core/features/Outcome.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace brux
{

class ParameterAccess;
class RandomSource;
class SongControl;
class SoundAssignment;

struct Idea
{
    int seed = 126;
    int style = 0; // "stil" choice index
    int kit = 0;   // "kit" choice index
    int key = 7;   // "rot" choice index
    float swing = 0.15f;
    // The tracks' sound choices, not the names they resolved to: a track on
    // its kit default or on the synthesis engine comes back as such.
    std::array<std::string, kNumTracks> sounds;
    std::vector<std::pair<std::string, float>> params; // id, value in its own units

    bool operator== (const Idea&) const = default;
};

class IdeaHistory
{
public:
    static constexpr int kMaxIdeas = 64;

    IdeaHistory (ParameterAccess& parameters, SoundAssignment& sounds, SongControl& song);

    // The set-up in play.
    Idea capture() const;
    // Plays an idea: its parameters (entries without a parameter are
    // skipped), its sounds, its key over a key played in, and no pins.
    void apply (const Idea& idea);

    // Stores the set-up in play over the current idea, then moves one idea
    // back (direction < 0) or on (> 0), wrapping around, and plays it.
    Outcome step (int direction);
    // Which idea plays: its place, the style, the kit and the key.
    Outcome current() const;

    Outcome newIdea (RandomSource& random);     // "NY IDÉ"
    Outcome similarIdea (RandomSource& random); // "LIKNANDE"

    int count() const noexcept { return static_cast<int> (ideas.size()); }
    int index() const noexcept { return currentIdea; }
    const std::vector<Idea>& all() const noexcept { return ideas; }

    // Replaces the history without playing anything (tests, a restored
    // session). `current` is clamped when the history is not empty.
    void replace (std::vector<Idea> history, int current);

    // The ids an idea keeps besides seed, style, kit, key and swing, in
    // order: effects, the six echo sends, then the eight fields of each lane.
    static const std::vector<std::string>& paramIds();

private:
    void insertAfterCurrent (Idea leaving, Idea idea);

    ParameterAccess& params;
    SoundAssignment& sounds;
    SongControl& song;

    std::vector<Idea> ideas;
    int currentIdea = 0;
};

} // namespace brux
