/*
 * Makes one random change to the set-up in play while leaving locked tracks alone. run() first
 * sorts the tracks into locked and free by each track's lock parameter. It then builds one lambda
 * for each kind of change; every lambda reads and writes the shared parameters, sound assignment
 * and song control. A weighted draw picks a kind, and a kind that returns an empty Outcome is
 * removed before the next draw, so at most seven attempts are made before sparkNothing.
 */
#include "core/features/Spark.h"

#include "conductor/compose/Conductor.h"
#include "conductor/lanes/Lanes.h"
#include "core/features/ConductorAtBar.h"
#include "core/features/LaneDice.h"
#include "core/features/MusicInPlay.h"
#include "core/features/ParameterAccess.h"
#include "core/features/RandomSource.h"
#include "core/features/SongControl.h"
#include "core/features/SoundAssignment.h"
#include "core/params/ParameterIds.h"
#include "sound/library/KitTable.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace brux
{
namespace
{
// A rhythm change is one a listener hears as a different pattern: the
// length, or which steps sound and how often.
bool rhythmDiffers (const LaneGenome& a, const LaneGenome& b)
{
    // A changed length alone counts as a new rhythm, so the steps are never compared in that case.
    if (a.length != b.length)
        return true;
    // The index is clamped so that a corrupt length cannot read past the steps. Probability counts
    // only on steps that sound: two silent steps with probabilities 0.3 and 0.9 are treated as
    // equal.
    for (int i = 0; i < std::clamp (a.length, 0, kMaxSteps); ++i)
        if (a.steps[i].on != b.steps[i].on || (a.steps[i].on != 0 && a.steps[i].probability != b.steps[i].probability))
            return true;
    return false;
}

// A track of -1 marks an outcome that applies to no single track, as with the kit, KAOS and SVÄNG
// changes.
Outcome outcomeOf (OutcomeKind kind, int track = -1)
{
    Outcome o;
    o.kind = kind;
    o.track = track;
    return o;
}
} // namespace

Spark::Spark (ParameterAccess& p, SoundAssignment& s, SongControl& c) : params (p), sounds (s), song (c)
{
}

Outcome Spark::run (RandomSource& random)
{
    bool locked[kNumTracks] {};
    std::vector<int> free;
    for (int t = 0; t < kNumTracks; ++t)
    {
        // A track counts as locked when its lock parameter is above 0.5. The locked array is used
        // again by newLane, so it has to cover every track and not only the free ones.
        locked[t] = params.value (param::trackParamId (t, param::las)) > 0.5f;
        if (! locked[t])
            free.push_back (t);
    }

    // This is a Fisher–Yates shuffle of a copy. The caller's vector stays in track order.
    const auto shuffled = [&random] (std::vector<int> v)
    {
        for (int i = static_cast<int> (v.size()) - 1; i > 0; --i)
            std::swap (v[(size_t) i], v[(size_t) random.nextInt (i + 1)]);
        return v;
    };

    // --- the kinds of change; each returns OutcomeKind::none when it found
    // nothing to do.

    const auto newSound = [&]() -> Outcome
    {
        // Tracks are tried in random order. A shuffle that leaves the choice as it was, such as an
        // empty pool, moves on to the next track instead of reporting a change.
        for (const int t : shuffled (free))
        {
            const std::string before = sounds.choiceOf (t);
            sounds.shuffle (t, random);
            if (sounds.choiceOf (t) != before)
            {
                Outcome o = outcomeOf (OutcomeKind::sparkSound, t);
                o.name = sounds.displayName (t);
                return o;
            }
        }
        return {};
    };

    const auto newRhythm = [&]() -> Outcome
    {
        const BarState shown = song.shownBar();
        // Nothing happens while stopped, before a bar is on show, or when the pin board is full.
        if (! song.musicInPlay().playing || shown.bar < 0 || song.pinCount() >= kMaxPins)
            return {};
        // The conductor's own mutations, on a conductor standing at the bar
        // on show with every other track held, applied to the patterns on
        // show; the result is pinned from the next bar, so it is part of the
        // song and of the project.
        LaneGenome lanesOut[kNumTracks];
        for (int t = 0; t < kNumTracks; ++t)
        {
            lanesOut[t] = shown.lanes[t];
            // A length shown outside kMinLength..kMaxSteps is clamped here, and that clamped value
            // is what gets pinned.
            lanesOut[t].length = std::clamp (lanesOut[t].length, kMinLength, kMaxSteps);
        }
        std::vector<int> candidates;
        for (const int t : free)
            if (t != Kick && shown.active[t])
                candidates.push_back (t);
        const std::vector<int> order = shuffled (candidates);
        if (order.empty())
            return {};
        const auto atShownBar = conductorAtBar (song.composingSettings(), shown.bar);
        auto copy = std::make_unique<Conductor>();
        for (const int t : order)
        {
            *copy = *atShownBar;
            for (int u = 0; u < kNumTracks; ++u)
            {
                copy->liveLane (u) = lanesOut[u];
                // Every track except t is held, so the mutations can change only track t.
                copy->settings.locks[u] = u != t;
            }
            Rng rng (static_cast<uint64_t> (random.nextInt64()));
            const float chaos = params.value (param::kaos);
            for (int k = 0; k < 3; ++k)
                copy->mutateOnce (rng, chaos, false, true);
            // When three mutations still give the same rhythm, up to eight ghost toggles are
            // tried. A track for which even these fail is skipped.
            for (int k = 0; k < 8 && ! rhythmDiffers (copy->liveLane (t), lanesOut[t]); ++k)
                copy->toggleGhost (copy->liveLane (t), rng, t);
            if (! rhythmDiffers (copy->liveLane (t), lanesOut[t]))
                continue;
            lanesOut[t] = copy->liveLane (t);
            // The pin request carries all six lanes, with only track t changed from what is on
            // show.
            song.requestPinLanes (lanesOut);
            return outcomeOf (OutcomeKind::sparkRhythm, t);
        }
        return {};
    };

    const auto newLane = [&]() -> Outcome
    {
        if (free.empty())
            return {};
        // A lane that is off if there is one, else any lane is replaced.
        std::vector<int> off;
        for (int j = 0; j < kNumBanor; ++j)
            if (laneTarget (params, j) == BanaAv)
                off.push_back (j);
        // One of the lanes that are off is chosen when there is any. Otherwise any lane can be
        // overwritten.
        const int lane = off.empty() ? random.nextInt (kNumBanor)
                                     : off[(size_t) random.nextInt (static_cast<int> (off.size()))];
        const bool anyLocked = free.size() < (size_t) kNumTracks;
        LaneSettings s;
        for (int roll = 0; roll < 200; ++roll)
        {
            s = rollLane (random);
            // A roll whose track is kNumTracks or more counts as reaching a locked track whenever
            // any track is locked.
            const bool reachesLocked = s.track >= kNumTracks ? anyLocked : locked[s.track];
            if (! reachesLocked)
                break;
            // After 200 rolls that all reach a locked track, the kind gives up and leaves the lane
            // as it was.
            if (roll == 199)
                return {};
        }
        writeLane (params, lane, s);
        Outcome o = outcomeOf (OutcomeKind::sparkLane, s.track);
        o.lane = lane;
        o.target = s.target;
        return o;
    };

    const auto newEcho = [&]() -> Outcome
    {
        // Only heard when the echo returns; the kick stays dry.
        if (params.value (param::ekoNiv) < 0.05f)
            return {};
        std::vector<int> dry;
        for (const int t : free)
            if (t != Kick && params.value (param::trackParamId (t, param::eko)) < 0.2f)
                dry.push_back (t);
        if (dry.empty())
            return {};
        const int t = dry[(size_t) random.nextInt (static_cast<int> (dry.size()))];
        // The send is set to 0.3 plus up to 0.3 times nextFloat(). That is above the 0.2 below
        // which a track counts as dry, so the same track is not picked as dry again.
        params.set (param::trackParamId (t, param::eko), 0.3f + 0.3f * random.nextFloat());
        return outcomeOf (OutcomeKind::sparkEcho, t);
    };

    const auto newKit = [&]() -> Outcome
    {
        // Heard only on tracks that play the kit's samples.
        bool onKit = false;
        for (const int t : free)
            onKit = onKit || sounds.choiceOf (t).empty();
        if (! onKit)
            return {};
        const int kitNow = sounds.currentKit();
        std::vector<int> kits;
        const int style = styleInPlay (song.musicInPlay());
        if (style < kNumStyles)
        {
            const auto& row = kStyleKits[style];
            for (int i = 0; i < row.count(); ++i)
            {
                const int k = kitIndexOf (row.kits[i]);
                if (k >= 0 && k != kitNow)
                    kits.push_back (k);
            }
        }
        if (kits.empty()) // learned style, or the set holds only this kit
            for (int k = 0; k < kNumKits; ++k)
                if (k != kitNow)
                    kits.push_back (k);
        const int kit = kits[(size_t) random.nextInt (static_cast<int> (kits.size()))];
        // The kit parameter is one-based, so kit index 2 is stored as 3. o.kit is read back after
        // refresh() and reports the kit that was actually applied.
        params.set (param::kit, static_cast<float> (kit + 1));
        sounds.refresh();
        Outcome o = outcomeOf (OutcomeKind::sparkKit);
        o.kit = sounds.currentKit();
        return o;
    };

    const auto newChaos = [&]() -> Outcome
    {
        if (free.empty())
            return {};
        const float now = params.value (param::kaos);
        // The value jumps to the other side of 0.5: 0.2 becomes something from 0.55 upward, and
        // 0.7 becomes something from 0.05 upward. The amount reported is read back from the
        // parameter.
        params.set (param::kaos, now < 0.5f ? 0.55f + 0.4f * random.nextFloat() : 0.05f + 0.3f * random.nextFloat());
        Outcome o = outcomeOf (OutcomeKind::sparkChaos);
        o.amount = params.value (param::kaos);
        return o;
    };

    const auto newSwing = [&]() -> Outcome
    {
        if (free.empty())
            return {};
        const float now = params.value (param::svang);
        // The value flips around 0.3: low swing becomes 0.35 plus up to 0.25, and higher swing
        // becomes up to 0.2.
        params.set (param::svang, now < 0.3f ? 0.35f + 0.25f * random.nextFloat() : 0.2f * random.nextFloat());
        Outcome o = outcomeOf (OutcomeKind::sparkSwing);
        o.amount = params.value (param::svang);
        return o;
    };

    struct Kind
    {
        int weight;
        std::function<Outcome()> run;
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
        // This walks the cumulative weights. With the full total of 13, a draw of 7 subtracts 3
        // and then 3 and stops at newLane with 1 left.
        while (draw >= kinds[chosen].weight)
            draw -= kinds[chosen++].weight;
        const Outcome outcome = kinds[chosen].run();
        if (outcome.happened())
            return outcome;
        kinds.erase (kinds.begin() + static_cast<std::ptrdiff_t> (chosen));
    }
    return outcomeOf (OutcomeKind::sparkNothing);
}

} // namespace brux
