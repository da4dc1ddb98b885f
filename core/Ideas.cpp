// Ideas: complete set-ups (seed, style, kit, key, swing, the six track sounds,
// the effects and the eight lanes) kept in a history the user steps through,
// and the three header buttons that add to it or change what is playing:
//
//   NY IDÉ    stores the set-up in play, then adds and plays a new idea with a
//             new seed, style, kit and key (sounds back on the kit).
//   LIKNANDE  stores the set-up in play, then adds and plays an idea with the
//             same style and kit (and everything else) but a new seed.
//   GNISTA    one change to the running set-up, not stored as a new idea.
//
// New ideas go right after the current one, so the previous arrow always
// leads back to the set-up that was just left. All of this runs on the
// message thread; the audio thread sees the parameters with its next block.

#include "core/BruxProcessor.h"
#include "core/ParameterIds.h"
#include "conductor/Conductor.h"
#include "conductor/Lanes.h"
#include "conductor/Names.h"
#include "conductor/Style.h"
#include "sound/KitNames.h"
#include "sound/KitTable.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
namespace id = brux::param;

juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s != nullptr ? s : ""); }

const char* const kNoIdeasYet = "Inga idéer än. Tryck NY IDÉ.";
const char* const kSeparator = "  ·  ";

// The ids an idea keeps besides seed, style, kit, key and swing, in order:
// effects, the six echo sends, then the eight fields of each lane.
const std::vector<juce::String>& ideaParamIds()
{
    static const std::vector<juce::String> ids = [] {
        std::vector<juce::String> v { id::kross, id::skev, id::ekoTid, id::ekoFb, id::ekoTon, id::ekoNiv };
        for (int t = 0; t < brux::kNumTracks; ++t)
            v.emplace_back (id::trackParamId ("eko", t));
        for (int n = 1; n <= brux::kNumBanor; ++n)
            for (int f = 0; f < 8; ++f)
                v.emplace_back (id::laneParamId (n, f));
        return v;
    }();
    return ids;
}

float rawValue (BruxProcessor& p, const juce::String& paramId)
{
    const auto* v = p.getParameters().getRawParameterValue (paramId);
    return v != nullptr ? v->load() : 0.0f;
}

int clampedKey (int key) { return juce::jlimit (0, 11, key); }

// The style the music is in: the live style while the shown music belongs to
// these settings (style drift may have moved it), otherwise the style the
// settings start in. 0..15 built in, 16 the learned style.
int styleInPlay (const BruxProcessor& p)
{
    const brux::ConductorSettings s = p.buildSettings();
    const auto& shown = p.getUiSnapshot();
    if (shown.playing && shown.songId == static_cast<int32_t> (s.seed) * 64 + s.style + 1 && shown.style >= 0
        && shown.style <= brux::kLearnedStyleIndex)
        return shown.style;
    if (s.style == -1)
        return brux::automaticStyleIndex (s.seed);
    if (s.style == brux::kLearnedStyleIndex)
        return s.learnedStyle != nullptr ? brux::kLearnedStyleIndex : 0;
    return juce::jlimit (0, brux::kNumStyles - 1, s.style);
}

// The kit the automatic kit choice gives for a style in play and a seed (the
// rule the track sounds follow).
int automaticKit (int style, int seed)
{
    if (style == brux::kLearnedStyleIndex)
        return juce::jmax (0, brux::kitIndexOf ("Vombak Grund"));
    const auto& row = brux::kStyleKits[style & 15];
    const int c = juce::jmax (1, row.count());
    const char* name = row.kits[juce::jlimit (1, 9999, seed) % c];
    return name != nullptr ? juce::jmax (0, brux::kitIndexOf (name)) : 0;
}

// Another seed in 1..9999, never `current`.
int freshSeed (juce::Random& random, int current)
{
    const int s = 1 + random.nextInt (9998);
    return s >= current ? s + 1 : s;
}

// A rhythm change is one a listener hears as a different pattern: the
// length, or which steps sound and how often.
bool rhythmDiffers (const brux::LaneGenome& a, const brux::LaneGenome& b)
{
    if (a.length != b.length)
        return true;
    for (int i = 0; i < juce::jlimit (0, brux::kMaxSteps, a.length); ++i)
        if (a.steps[i].on != b.steps[i].on || (a.steps[i].on != 0 && a.steps[i].probability != b.steps[i].probability))
            return true;
    return false;
}

juce::String percent (float v) { return juce::String (juce::roundToInt (v * 100.0f)) + "%"; }

// Puts `idea` right after the current one and makes it current, after
// storing `leaving` (the set-up in play) over the current idea, or as the
// first idea of an empty history. Past the bound the idea at the end of the
// list farther from the current one goes, so the idea just left and its
// neighbours stay reachable with the arrows.
void insertAfterCurrent (std::vector<BruxProcessor::Idea>& ideas, int& current, BruxProcessor::Idea leaving,
                         BruxProcessor::Idea idea)
{
    if (ideas.empty())
    {
        ideas.push_back (std::move (leaving));
        current = 0;
    }
    else
    {
        current = juce::jlimit (0, static_cast<int> (ideas.size()) - 1, current);
        ideas[(size_t) current] = std::move (leaving);
    }
    ideas.insert (ideas.begin() + current + 1, std::move (idea));
    ++current;

    while (static_cast<int> (ideas.size()) > BruxProcessor::kMaxIdeas)
    {
        const int last = static_cast<int> (ideas.size()) - 1;
        if (current >= last - current)
        {
            ideas.erase (ideas.begin());
            --current;
        }
        else
        {
            ideas.pop_back();
        }
    }
}
} // namespace

//==============================================================================
// Capture, apply, step, describe

BruxProcessor::Idea BruxProcessor::captureIdea() const
{
    Idea idea;
    idea.seed = static_cast<int> (raw.seed->load());
    idea.style = static_cast<int> (raw.stil->load());
    idea.kit = static_cast<int> (raw.kit->load());
    idea.key = static_cast<int> (raw.rot->load());
    idea.swing = raw.svang->load();
    // The tracks' sound choices, not the names they resolved to: a track on
    // its kit default or on the synthesis engine must come back as such.
    idea.sounds = soundChoice;
    const auto& ids = ideaParamIds();
    idea.params.reserve (ids.size());
    for (const auto& paramId : ids)
        if (const auto* v = parameters.getRawParameterValue (paramId))
            idea.params.emplace_back (paramId, v->load());
    return idea;
}

void BruxProcessor::applyIdea (const Idea& idea)
{
    setParam (id::seed, static_cast<float> (idea.seed));
    setParam (id::stil, static_cast<float> (idea.style));
    setParam (id::kit, static_cast<float> (idea.kit));
    setParam (id::rot, static_cast<float> (idea.key));
    setParam (id::svang, idea.swing);
    soundChoice = idea.sounds;
    for (const auto& [paramId, v] : idea.params)
        if (parameters.getParameter (paramId) != nullptr)
            setParam (paramId.toRawUTF8(), v);

    // The idea's key wins over a key played in, and its music starts from a
    // clean slate without the pins of the set-up before.
    keyOverrideClearRequest.exchange (true);
    requestClearPins();
    refreshSounds();
}

juce::String BruxProcessor::stepIdea (int direction)
{
    if (ideas.empty())
        return utf8 (kNoIdeasYet);

    const int n = static_cast<int> (ideas.size());
    currentIdea = juce::jlimit (0, n - 1, currentIdea);
    ideas[(size_t) currentIdea] = captureIdea();

    const int step = direction > 0 ? 1 : (direction < 0 ? -1 : 0);
    const int next = (currentIdea + step + n) % n;
    if (next != currentIdea)
    {
        currentIdea = next;
        applyIdea (ideas[(size_t) currentIdea]);
    }
    return describeIdea();
}

juce::String BruxProcessor::describeIdea() const
{
    if (ideas.empty())
        return utf8 (kNoIdeasYet);

    static const char* const notes[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    const brux::ConductorSettings s = buildSettings();
    juce::String style;
    if (s.style == brux::kLearnedStyleIndex && s.learnedStyle != nullptr)
        style = utf8 (s.learnedStyle->name);
    else
        style = utf8 (brux::styleFor (s.style, s.seed, s.learnedStyle).name);

    const int key = clampedKey (static_cast<int> (raw.rot->load()));
    const juce::String sep = utf8 (kSeparator);
    return utf8 ("IDÉ ") + juce::String (currentIdea + 1) + "/" + juce::String ((int) ideas.size()) + sep + style
         + sep + "kit " + utf8 (brux::kitName (getCurrentKit())) + sep + notes[key] + "m";
}

//==============================================================================
// NY IDÉ and LIKNANDE

juce::String BruxProcessor::newIdea()
{
    auto& random = juce::Random::getSystemRandom();
    const Idea leaving = captureIdea();
    const int styleNow = styleInPlay (*this);
    const int kitNow = getCurrentKit();
    const bool automaticStyle = leaving.style <= 0;
    const bool automaticKitChoice = leaving.kit <= 0;

    // A new seed, style and kit, each different from what plays now. AUTO
    // choices stay AUTO: the new seed is one whose own style and kit differ.
    // A fixed kit moves to a kit of the new style's set.
    Idea idea = leaving;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const int seed = freshSeed (random, leaving.seed);
        const int style = automaticStyle ? brux::automaticStyleIndex (static_cast<uint32_t> (seed))
                                         : random.nextInt (brux::kNumStyles);
        const int kit = automaticKit (style, seed);
        idea.seed = seed;
        idea.style = automaticStyle ? 0 : style + 1;
        idea.kit = automaticKitChoice ? 0 : kit + 1;
        if (style != styleNow && kit != kitNow)
            break;
    }
    idea.key = (clampedKey (leaving.key) + 1 + random.nextInt (11)) % 12;
    // Every track back on the new kit; the old choices stay with the old idea.
    for (auto& sound : idea.sounds)
        sound = {};

    insertAfterCurrent (ideas, currentIdea, leaving, std::move (idea));
    applyIdea (ideas[(size_t) currentIdea]);
    return describeIdea();
}

juce::String BruxProcessor::similarIdea()
{
    auto& random = juce::Random::getSystemRandom();
    const Idea leaving = captureIdea();
    const int styleNow = styleInPlay (*this);
    const int kitNow = getCurrentKit();
    const bool automaticStyle = leaving.style <= 0;
    const bool automaticKitChoice = leaving.kit <= 0;

    // Only the seed moves. With AUTO style or kit the seed decides those too,
    // so only seeds that keep the style and kit in play qualify.
    std::vector<int> seeds;
    for (int seed = 1; seed <= 9999; ++seed)
    {
        if (seed == leaving.seed)
            continue;
        if (automaticStyle && brux::automaticStyleIndex (static_cast<uint32_t> (seed)) != styleNow)
            continue;
        if (automaticKitChoice && automaticKit (styleNow, seed) != kitNow)
            continue;
        seeds.push_back (seed);
    }

    Idea idea = leaving;
    if (! seeds.empty())
    {
        idea.seed = seeds[(size_t) random.nextInt ((int) seeds.size())];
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

    insertAfterCurrent (ideas, currentIdea, leaving, std::move (idea));
    applyIdea (ideas[(size_t) currentIdea]);
    return describeIdea();
}

//==============================================================================
// GNISTA: one change to the running set-up. Seed and style stay, so the song
// goes on where it is. Locked tracks are frozen, so nothing here touches
// them; with every track locked there is nothing to change.

juce::String BruxProcessor::sparkIdea()
{
    auto& random = juce::Random::getSystemRandom();
    const juce::String spark = utf8 ("GNISTA: ");

    bool locked[brux::kNumTracks] {};
    std::vector<int> free;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        locked[t] = raw.las[t]->load() > 0.5f;
        if (! locked[t])
            free.push_back (t);
    }

    const auto shuffled = [&random] (std::vector<int> v) {
        for (int i = static_cast<int> (v.size()) - 1; i > 0; --i)
            std::swap (v[(size_t) i], v[(size_t) random.nextInt (i + 1)]);
        return v;
    };

    // --- the kinds of change; each returns the status text, empty when it
    // found nothing to do.

    const auto newSound = [&]() -> juce::String {
        for (const int t : shuffled (free))
        {
            const juce::String before = soundChoice[(size_t) t];
            shuffleLaneSound (t);
            if (soundChoice[(size_t) t] != before)
                return spark + utf8 ("nytt ljud på ") + utf8 (brux::laneName (t)) + ": " + laneSoundName (t);
        }
        return {};
    };

    const auto newRhythm = [&]() -> juce::String {
        const brux::BarState shown = shownState;
        if (! uiSnapshot.playing || shown.bar < 0 || pins.size() >= brux::kMaxPins)
            return {};
        // The conductor's own mutations, on a copy of it with every other
        // track held, applied to the patterns on show; the result is pinned
        // from the next bar, so it is part of the song and of the project.
        // Both are read without a lock, like the panel's reads: the audio
        // thread changes them at bar boundaries, and a stale or torn copy
        // only changes which mutation is drawn (lengths are clamped, the
        // pattern on show is the one that gets changed).
        brux::LaneGenome lanesOut[brux::kNumTracks];
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            lanesOut[t] = shown.lanes[t];
            lanesOut[t].length = juce::jlimit (brux::kMinLength, brux::kMaxSteps, lanesOut[t].length);
        }
        std::vector<int> candidates;
        for (const int t : free)
            if (t != brux::Kick && shown.active[t])
                candidates.push_back (t);
        auto copy = std::make_unique<brux::Conductor>();
        for (const int t : shuffled (candidates))
        {
            *copy = sequencer.conductor();
            for (int u = 0; u < brux::kNumTracks; ++u)
            {
                copy->liveLane (u) = lanesOut[u];
                copy->settings.locks[u] = u != t;
            }
            brux::Rng rng (static_cast<uint64_t> (random.nextInt64()));
            const float chaos = raw.kaos->load();
            for (int k = 0; k < 3; ++k)
                copy->mutateOnce (rng, chaos, false, true);
            for (int k = 0; k < 8 && ! rhythmDiffers (copy->liveLane (t), lanesOut[t]); ++k)
                copy->toggleGhost (copy->liveLane (t), rng, t);
            if (! rhythmDiffers (copy->liveLane (t), lanesOut[t]))
                continue;
            lanesOut[t] = copy->liveLane (t);
            requestPinLanes (lanesOut);
            return spark + utf8 (brux::laneName (t)) + utf8 (" fick ny rytm");
        }
        return {};
    };

    const auto newLane = [&]() -> juce::String {
        if (free.empty())
            return {};
        // A lane that is off if there is one, else any lane is replaced.
        std::vector<int> off;
        for (int j = 0; j < brux::kNumBanor; ++j)
            if (juce::roundToInt (rawValue (*this, id::laneParamId (j + 1, id::mal))) == 0)
                off.push_back (j);
        const int lane = off.empty() ? random.nextInt (brux::kNumBanor) : off[(size_t) random.nextInt ((int) off.size())];
        const bool anyLocked = free.size() < (size_t) brux::kNumTracks;
        brux::LaneSettings s;
        for (int roll = 0; roll < 200; ++roll)
        {
            s = brux::rollBana (random);
            const bool reachesLocked = s.track >= brux::kNumTracks ? anyLocked : locked[s.track];
            if (! reachesLocked)
                break;
            if (roll == 199)
                return {};
        }
        const auto set = [&] (int field, float v) { setParam (id::laneParamId (lane + 1, field).c_str(), v); };
        set (id::mal, (float) s.target);
        set (id::spar, (float) s.track);
        set (id::steg, (float) s.steps);
        set (id::slag, (float) s.hits);
        set (id::rotera, (float) s.rotate);
        set (id::takt, (float) s.rate);
        set (id::djup, s.depth);
        set (id::decay, s.decay);
        const char* track = s.track >= brux::kNumTracks ? "ALLA" : brux::laneName (s.track);
        return spark + utf8 ("bana ") + juce::String (lane + 1) + ": " + utf8 (brux::banaTargetName (s.target))
             + utf8 (" på ") + utf8 (track);
    };

    const auto newEcho = [&]() -> juce::String {
        // Only heard when the echo returns; the kick stays dry.
        if (raw.ekoNiv->load() < 0.05f)
            return {};
        std::vector<int> dry;
        for (const int t : free)
            if (t != brux::Kick && raw.eko[t]->load() < 0.2f)
                dry.push_back (t);
        if (dry.empty())
            return {};
        const int t = dry[(size_t) random.nextInt ((int) dry.size())];
        setParam (id::trackParamId ("eko", t).c_str(), 0.3f + 0.3f * random.nextFloat());
        return spark + utf8 ("eko på ") + utf8 (brux::laneName (t));
    };

    const auto newKit = [&]() -> juce::String {
        // Heard only on tracks that play the kit's samples.
        bool onKit = false;
        for (const int t : free)
            onKit = onKit || soundChoice[(size_t) t].isEmpty();
        if (! onKit)
            return {};
        const int kitNow = getCurrentKit();
        std::vector<int> kits;
        const int style = styleInPlay (*this);
        if (style < brux::kNumStyles)
        {
            const auto& row = brux::kStyleKits[style];
            for (int i = 0; i < row.count(); ++i)
            {
                const int k = brux::kitIndexOf (row.kits[i]);
                if (k >= 0 && k != kitNow)
                    kits.push_back (k);
            }
        }
        if (kits.empty()) // learned style, or the set holds only this kit
            for (int k = 0; k < brux::kNumKits; ++k)
                if (k != kitNow)
                    kits.push_back (k);
        const int kit = kits[(size_t) random.nextInt ((int) kits.size())];
        setParam (id::kit, static_cast<float> (kit + 1));
        refreshSounds();
        return spark + utf8 ("kit ") + utf8 (brux::kitName (getCurrentKit()));
    };

    const auto newChaos = [&]() -> juce::String {
        if (free.empty())
            return {};
        const float now = raw.kaos->load();
        setParam (id::kaos, now < 0.5f ? 0.55f + 0.4f * random.nextFloat() : 0.05f + 0.3f * random.nextFloat());
        return spark + utf8 ("KAOS ") + percent (raw.kaos->load());
    };

    const auto newSwing = [&]() -> juce::String {
        if (free.empty())
            return {};
        const float now = raw.svang->load();
        setParam (id::svang, now < 0.3f ? 0.35f + 0.25f * random.nextFloat() : 0.2f * random.nextFloat());
        return spark + utf8 ("SVÄNG ") + percent (raw.svang->load());
    };

    struct Kind
    {
        int weight;
        std::function<juce::String()> run;
    };
    std::vector<Kind> kinds { { 3, newSound }, { 3, newRhythm }, { 2, newLane }, { 2, newEcho },
                              { 1, newKit },   { 1, newChaos },  { 1, newSwing } };

    // Draw a kind by weight; one that finds nothing to do drops out.
    while (! kinds.empty())
    {
        int total = 0;
        for (const auto& k : kinds)
            total += k.weight;
        int draw = random.nextInt (total);
        size_t chosen = 0;
        while (draw >= kinds[chosen].weight)
            draw -= kinds[chosen++].weight;
        const juce::String text = kinds[chosen].run();
        if (text.isNotEmpty())
            return text;
        kinds.erase (kinds.begin() + (std::ptrdiff_t) chosen);
    }
    return utf8 ("GNISTA: inget att ändra just nu.");
}
