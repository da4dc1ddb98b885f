#include "core/features/IdeaHistory.h"

// GCC 12 reports a false overlap in std::string concatenation once the
// parameter-id helpers are inlined here (its bug 105329).
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "conductor/style/Style.h"
#include "core/features/MusicInPlay.h"
#include "core/features/ParameterAccess.h"
#include "core/features/RandomSource.h"
#include "core/features/SongControl.h"
#include "core/features/SoundAssignment.h"
#include "core/params/ParameterTable.h"

#include <algorithm>

namespace brux
{
namespace
{
int clampedKey (int key)
{
    return std::clamp (key, 0, 11);
}

// Another seed of the seed's range, never `current`.
int freshSeed (RandomSource& random, int current)
{
    const int s = param::kMinSeed + random.nextInt (param::kMaxSeed - param::kMinSeed);
    return s >= current ? s + 1 : s;
}
} // namespace

IdeaHistory::IdeaHistory (ParameterAccess& p, SoundAssignment& s, SongControl& c) : params (p), sounds (s), song (c)
{
}

const std::vector<std::string>& IdeaHistory::paramIds()
{
    static const std::vector<std::string> ids = []
    {
        std::vector<std::string> v { param::kross, param::skev,   param::ekoTid,
                                     param::ekoFb, param::ekoTon, param::ekoNiv };
        for (int t = 0; t < kNumTracks; ++t)
            v.push_back (param::trackParamId (t, param::eko));
        for (int n = 1; n <= kNumBanor; ++n)
            for (int f = 0; f < 8; ++f)
                v.push_back (param::laneParamId (n, f));
        return v;
    }();
    return ids;
}

//==============================================================================
// Capture, apply, step, describe

Idea IdeaHistory::capture() const
{
    Idea idea;
    idea.seed = static_cast<int> (params.value (param::seed));
    idea.style = static_cast<int> (params.value (param::stil));
    idea.kit = static_cast<int> (params.value (param::kit));
    idea.key = static_cast<int> (params.value (param::rot));
    idea.swing = params.value (param::svang);
    idea.sounds = sounds.choices();
    const auto& ids = paramIds();
    idea.params.reserve (ids.size());
    for (const auto& id : ids)
        idea.params.emplace_back (id, params.value (id));
    return idea;
}

void IdeaHistory::apply (const Idea& idea)
{
    params.set (param::seed, static_cast<float> (idea.seed));
    params.set (param::stil, static_cast<float> (idea.style));
    params.set (param::kit, static_cast<float> (idea.kit));
    params.set (param::rot, static_cast<float> (idea.key));
    params.set (param::svang, idea.swing);
    for (const auto& [id, v] : idea.params)
        params.set (id, v);

    // The idea's key wins over a key played in, and its music starts from a
    // clean slate without the pins of the set-up before.
    song.forgetPlayedKey();
    song.requestClearPins();
    sounds.setChoices (idea.sounds);
}

Outcome IdeaHistory::step (int direction)
{
    if (ideas.empty())
        return current();

    const int n = count();
    currentIdea = std::clamp (currentIdea, 0, n - 1);
    ideas[(size_t) currentIdea] = capture();

    const int stepBy = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
    const int next = (currentIdea + stepBy + n) % n;
    if (next != currentIdea)
    {
        currentIdea = next;
        apply (ideas[(size_t) currentIdea]);
    }
    return current();
}

Outcome IdeaHistory::current() const
{
    Outcome o;
    if (ideas.empty())
    {
        o.kind = OutcomeKind::noIdeasYet;
        return o;
    }
    // The style the settings name (a learned style by its own name), not the
    // one drift has moved to: the idea is what the settings hold.
    const MusicInPlay music = song.musicInPlay();
    const char* styleName = styleFor (music.styleSetting, music.seed, music.learnedStyle).name;
    o.kind = OutcomeKind::idea;
    o.index = currentIdea;
    o.count = count();
    o.name = styleName != nullptr ? styleName : "";
    o.kit = sounds.currentKit();
    o.key = clampedKey (static_cast<int> (params.value (param::rot)));
    return o;
}

void IdeaHistory::replace (std::vector<Idea> history, int current)
{
    ideas = std::move (history);
    currentIdea = ideas.empty() ? 0 : std::clamp (current, 0, count() - 1);
}

// Puts `idea` right after the current one and makes it current, after
// storing `leaving` (the set-up in play) over the current idea, or as the
// first idea of an empty history. Past the bound the idea at the end of the
// list farther from the current one goes, so the idea just left and its
// neighbours stay reachable with the arrows.
void IdeaHistory::insertAfterCurrent (Idea leaving, Idea idea)
{
    if (ideas.empty())
    {
        ideas.push_back (std::move (leaving));
        currentIdea = 0;
    }
    else
    {
        currentIdea = std::clamp (currentIdea, 0, count() - 1);
        ideas[(size_t) currentIdea] = std::move (leaving);
    }
    ideas.insert (ideas.begin() + currentIdea + 1, std::move (idea));
    ++currentIdea;

    while (count() > kMaxIdeas)
    {
        const int last = count() - 1;
        if (currentIdea >= last - currentIdea)
        {
            ideas.erase (ideas.begin());
            --currentIdea;
        }
        else
        {
            ideas.pop_back();
        }
    }
}

//==============================================================================
// NY IDÉ and LIKNANDE

Outcome IdeaHistory::newIdea (RandomSource& random)
{
    const Idea leaving = capture();
    const int styleNow = styleInPlay (song.musicInPlay());
    const int kitNow = sounds.currentKit();
    const bool automaticStyle = leaving.style <= 0;
    const bool automaticKitChoice = leaving.kit <= 0;

    // A new seed, style and kit, each different from what plays now. AUTO
    // choices stay AUTO: the new seed is one whose own style and kit differ.
    // A fixed kit moves to a kit of the new style's set.
    Idea idea = leaving;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const int seed = freshSeed (random, leaving.seed);
        const int style = automaticStyle ? automaticStyleIndex (static_cast<uint32_t> (seed))
                                         : random.nextInt (kNumStyles);
        const int kit = automaticKitFor (style, seed);
        idea.seed = seed;
        idea.style = automaticStyle ? 0 : style + 1;
        idea.kit = automaticKitChoice ? 0 : kit + 1;
        if (style != styleNow && kit != kitNow)
            break;
    }
    idea.key = (clampedKey (leaving.key) + 1 + random.nextInt (11)) % 12;
    // Every track back on the new kit; the old choices stay with the old idea.
    for (auto& sound : idea.sounds)
        sound.clear();

    insertAfterCurrent (leaving, std::move (idea));
    apply (ideas[(size_t) currentIdea]);
    return current();
}

Outcome IdeaHistory::similarIdea (RandomSource& random)
{
    const Idea leaving = capture();
    const int styleNow = styleInPlay (song.musicInPlay());
    const int kitNow = sounds.currentKit();
    const bool automaticStyle = leaving.style <= 0;
    const bool automaticKitChoice = leaving.kit <= 0;

    // Only the seed moves. With AUTO style or kit the seed decides those too,
    // so only seeds that keep the style and kit in play qualify.
    std::vector<int> seeds;
    for (int seed = param::kMinSeed; seed <= param::kMaxSeed; ++seed)
    {
        if (seed == leaving.seed)
            continue;
        if (automaticStyle && automaticStyleIndex (static_cast<uint32_t> (seed)) != styleNow)
            continue;
        if (automaticKitChoice && automaticKitFor (styleNow, seed) != kitNow)
            continue;
        seeds.push_back (seed);
    }

    Idea idea = leaving;
    if (! seeds.empty())
    {
        idea.seed = seeds[(size_t) random.nextInt (static_cast<int> (seeds.size()))];
    }
    else
    {
        // No seed keeps them (a kit of another style's set): hold the style
        // and kit in play explicitly.
        idea.seed = freshSeed (random, leaving.seed);
        if (automaticStyle)
            idea.style = styleNow + 1;
        if (automaticKitChoice)
            idea.kit = kitNow + 1;
    }

    insertAfterCurrent (leaving, std::move (idea));
    apply (ideas[(size_t) currentIdea]);
    return current();
}

} // namespace brux
