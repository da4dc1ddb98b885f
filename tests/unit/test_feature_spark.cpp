// GNISTA: one change to the running set-up, never on a locked track.

#include "test_feature_fakes.h"

#include "common/Names.h"
#include "conductor/compose/Sequencer.h"
#include "core/features/IdeaHistory.h"
#include "core/features/RandomSource.h"
#include "core/features/SoundAssignment.h"
#include "core/features/Spark.h"
#include "sound/rack/Rack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace brux;
using brux::test::FakeParameters;
using brux::test::FakeSong;

namespace
{
struct SparkRig
{
    FakeParameters params;
    FakeSong song { params };
    Rack rack;
    SoundAssignment sounds { rack, params, song };
    IdeaHistory history { params, sounds, song };
    Spark spark { params, sounds, song };

    SparkRig() { sounds.refresh(); }

    // Writes each track's las parameter: 0 for tracks in freeTracks and 1 for the rest. An empty
    // set therefore locks every track, and numbers outside 0..kNumTracks-1 in the set have no
    // effect.
    void lockAllBut (const std::set<int>& freeTracks)
    {
        for (int t = 0; t < kNumTracks; ++t)
            params.set (param::trackParamId (t, param::las), freeTracks.count (t) ? 0.0f : 1.0f);
    }
};

// Returns the ids of a whose value differs in b, in the map's key order. Ids found only in b are
// not reported, and b.at throws std::out_of_range if b lacks an id that a has.
std::vector<std::string> changedIds (const std::map<std::string, float>& a, const std::map<std::string, float>& b)
{
    std::vector<std::string> out;
    for (const auto& [id, v] : a)
        if (b.at (id) != v)
            out.push_back (id);
    return out;
}

// Only the on flags, and the probability of steps that are on, count as rhythm. A change to
// velocity, micro timing, open or interval alone does not make a new rhythm, and steps past length
// are never compared.
bool sameRhythm (const LaneGenome& a, const LaneGenome& b)
{
    if (a.length != b.length)
        return false;
    for (int i = 0; i < a.length; ++i)
        if (a.steps[i].on != b.steps[i].on || (a.steps[i].on && a.steps[i].probability != b.steps[i].probability))
            return false;
    return true;
}

// Unlike sameRhythm, this compares all six step fields on every step up to length, including steps
// that are off.
bool sameLane (const LaneGenome& a, const LaneGenome& b)
{
    if (a.length != b.length)
        return false;
    for (int i = 0; i < a.length; ++i)
    {
        const auto &x = a.steps[i], &y = b.steps[i];
        if (x.on != y.on || x.open != y.open || x.velocity != y.velocity || x.probability != y.probability
            || x.micro != y.micro || x.interval != y.interval)
            return false;
    }
    return true;
}
} // namespace

// Each free set gets a fresh rig and 400 sparks, each from the same starting set-up. Each outcome
// kind has its own rule about what may move: parameters, sound choices and pin requests.
TEST (FeatureSpark, MakesExactlyOneChangeOnAFreeTrackAndSaysWhich)
{
    // All tracks free, then only BAS and STAB: nothing else may change.
    const std::vector<std::set<int>> freeSets { { 0, 1, 2, 3, 4, 5 }, { Bas, Stab } };
    for (const auto& freeTracks : freeSets)
    {
        SCOPED_TRACE (freeTracks.size());
        SparkRig r;
        // The seed is the size of the free set, so the two passes draw different but repeatable
        // sequences.
        SeededRandom random (static_cast<uint64_t> (freeTracks.size()));
        r.lockAllBut (freeTracks);
        // Captured after the locks are written, so applying it each round also restores the locks.
        const Idea start = r.history.capture();
        r.song.playAt (24);
        // The bar on show at bar 24 is the reference the rhythm case compares pinned lanes
        // against.
        const BarState shown = r.song.bar;
        std::map<OutcomeKind, int> kinds;

        for (int round = 0; round < 400; ++round)
        {
            r.history.apply (start); // a fresh set-up each round
            r.song.pinRequests.clear();
            const auto values = r.params.values;
            const auto sounds = r.sounds.choices();
            const int kitBefore = r.sounds.currentKit();

            const Outcome o = r.spark.run (random);
            ++kinds[o.kind];

            const auto changed = changedIds (values, r.params.values);
            std::vector<int> changedSounds;
            for (int t = 0; t < kNumTracks; ++t)
                if (r.sounds.choiceOf (t) != sounds[(size_t) t])
                    changedSounds.push_back (t);
            const size_t pins = r.song.pinRequests.size();
            // Compares the whole list, so extra changed ids fail it as well as missing ones.
            const auto only = [&] (std::vector<std::string> ids) { return changed == ids; };
            // A track number outside 0..kNumTracks-1, such as kNumTracks for a lane aimed at every
            // track, never counts as free.
            const bool freeTrack = o.track >= 0 && o.track < kNumTracks && freeTracks.count (o.track) > 0;

            switch (o.kind)
            {
                case OutcomeKind::sparkSound:
                    ASSERT_EQ (changedSounds, std::vector<int> { o.track });
                    EXPECT_TRUE (freeTrack);
                    EXPECT_EQ (o.name, r.sounds.displayName (o.track));
                    EXPECT_TRUE (changed.empty());
                    EXPECT_EQ (pins, 0u);
                    break;
                case OutcomeKind::sparkLane:
                {
                    ASSERT_TRUE (o.lane >= 0 && o.lane < kNumBanor);
                    ASSERT_FALSE (changed.empty());
                    // Lane 0 gives the prefix "b1". The rfind call at position 0 is a starts-with
                    // test, so every changed id must belong to that lane.
                    const std::string prefix = "b" + std::to_string (o.lane + 1);
                    for (const auto& id : changed)
                        EXPECT_EQ (id.rfind (prefix, 0), 0u) << id;
                    // The outcome must report the lane's new target and track as read back from
                    // its mal and spar parameters. A target of 0 is not accepted.
                    EXPECT_EQ (o.target, static_cast<int> (r.params[prefix + "mal"]));
                    EXPECT_NE (o.target, 0);
                    EXPECT_EQ (o.track, static_cast<int> (r.params[prefix + "spar"]));
                    // A lane on every track only while every track is free.
                    EXPECT_TRUE (freeTrack || (o.track == kNumTracks && freeTracks.size() == (size_t) kNumTracks));
                    EXPECT_TRUE (changedSounds.empty());
                    EXPECT_EQ (pins, 0u);
                    break;
                }
                case OutcomeKind::sparkEcho:
                    EXPECT_TRUE (freeTrack);
                    EXPECT_NE (o.track, Kick);
                    EXPECT_TRUE (only ({ param::trackParamId (o.track, param::eko) }));
                    EXPECT_GE (r.params[param::trackParamId (o.track, param::eko)], 0.3f);
                    EXPECT_TRUE (changedSounds.empty());
                    EXPECT_EQ (pins, 0u);
                    break;
                case OutcomeKind::sparkKit:
                    // The kit parameter is one above the kit index: a parameter value of 5 must
                    // leave currentKit at 4, and the outcome reports that index.
                    EXPECT_TRUE (only ({ "kit" }));
                    EXPECT_NE (r.sounds.currentKit(), kitBefore);
                    EXPECT_EQ (r.sounds.currentKit(), static_cast<int> (r.params["kit"]) - 1);
                    EXPECT_EQ (o.kit, r.sounds.currentKit());
                    EXPECT_TRUE (changedSounds.empty());
                    EXPECT_EQ (pins, 0u);
                    break;
                case OutcomeKind::sparkChaos:
                    EXPECT_TRUE (only ({ "kaos" }));
                    EXPECT_EQ (o.amount, r.params["kaos"]);
                    EXPECT_EQ (pins, 0u);
                    break;
                case OutcomeKind::sparkSwing:
                    EXPECT_TRUE (only ({ "svang" }));
                    EXPECT_EQ (o.amount, r.params["svang"]);
                    EXPECT_EQ (pins, 0u);
                    break;
                case OutcomeKind::sparkRhythm:
                {
                    EXPECT_TRUE (freeTrack);
                    EXPECT_NE (o.track, Kick);
                    EXPECT_TRUE (changed.empty());
                    EXPECT_TRUE (changedSounds.empty());
                    // The new pattern is pinned, the others as shown.
                    ASSERT_EQ (pins, 1u);
                    // The single pin request holds one lane per track. Only the sparked track may
                    // differ in rhythm; every other lane must match the shown bar field for field.
                    const auto& pinned = r.song.pinRequests[0];
                    for (int u = 0; u < kNumTracks; ++u)
                        if (u == o.track)
                            EXPECT_FALSE (sameRhythm (pinned[(size_t) u], shown.lanes[u]));
                        else
                            EXPECT_TRUE (sameLane (pinned[(size_t) u], shown.lanes[u])) << u;
                    break;
                }
                // Every kind that is not a spark fails the round, rather than passing through a
                // default.
                case OutcomeKind::none:
                case OutcomeKind::noIdeasYet:
                case OutcomeKind::idea:
                case OutcomeKind::sparkNothing:
                case OutcomeKind::soundShuffled:
                case OutcomeKind::laneRolled:
                case OutcomeKind::lanesRolled:
                case OutcomeKind::styleLearned:
                case OutcomeKind::nothingLearned: ADD_FAILURE() << "not a spark: " << static_cast<int> (o.kind); break;
            }
            // Locked tracks keep their sound, echo send and pattern; the song
            // goes on: seed and style never move.
            for (int u = 0; u < kNumTracks; ++u)
                if (! freeTracks.count (u))
                {
                    EXPECT_EQ (r.sounds.choiceOf (u), sounds[(size_t) u]);
                    EXPECT_EQ (r.params[param::trackParamId (u, param::eko)], values.at (param::trackParamId (u, param::eko)));
                }
            EXPECT_EQ (std::count (changed.begin(), changed.end(), "seed"), 0);
            EXPECT_EQ (std::count (changed.begin(), changed.end(), "stil"), 0);
        }
        // Over the 400 rounds, each of the seven spark kinds must appear at least once, even with
        // only two tracks free.
        for (const auto kind :
             { OutcomeKind::sparkSound, OutcomeKind::sparkRhythm, OutcomeKind::sparkLane, OutcomeKind::sparkEcho,
               OutcomeKind::sparkKit, OutcomeKind::sparkChaos, OutcomeKind::sparkSwing })
            EXPECT_GT (kinds[kind], 0) << static_cast<int> (kind);
    }
}

// With every track locked, Spark must report sparkNothing and change nothing at all, including the
// parameters that belong to no single track.
TEST (FeatureSpark, NothingToChangeWhileEveryTrackIsLocked)
{
    SparkRig r;
    SeededRandom random (3);
    r.lockAllBut ({});
    r.song.playAt (8);
    const auto values = r.params.values;
    for (int round = 0; round < 30; ++round)
        EXPECT_EQ (r.spark.run (random).kind, OutcomeKind::sparkNothing);
    // The whole parameter map is compared, so kit, kaos and svang must also stay put.
    EXPECT_EQ (r.params.values, values);
    EXPECT_TRUE (r.song.pinRequests.empty());
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_TRUE (r.sounds.choiceOf (t).empty());
    EXPECT_EQ (r.history.count(), 0); // a spark is no new idea
}

// A rhythm spark needs both a running transport and room on the pin board. The first case fails
// the first condition and the second case fails the second, so neither may produce sparkRhythm or
// a pin request.
TEST (FeatureSpark, NoNewRhythmUnlessItCanBePinnedWhilePlaying)
{
    struct Case
    {
        const char* what;
        bool playing;
        int pins;
    };
    for (const Case c : { Case { "stopped", false, 0 }, Case { "pins full", true, kMaxPins } })
    {
        SparkRig r;
        SeededRandom random (9);
        r.song.playAt (24);
        r.song.playing = c.playing;
        r.song.pins = c.pins;
        const Idea start = r.history.capture();
        for (int round = 0; round < 150; ++round)
        {
            // Reapplied each round so sparks do not build on one another.
            r.history.apply (start);
            EXPECT_NE (r.spark.run (random).kind, OutcomeKind::sparkRhythm) << c.what;
        }
        EXPECT_TRUE (r.song.pinRequests.empty()) << c.what;
    }
}

// Two fresh rigs fed the same seed must return equal outcome lists. The changes build up within
// each rig across the 40 runs, identically in both.
TEST (FeatureSpark, TheSameDiceGiveTheSameSparks)
{
    std::vector<Outcome> runs[2];
    for (auto& outcomes : runs)
    {
        SparkRig r;
        SeededRandom random (21);
        r.song.playAt (40);
        for (int i = 0; i < 40; ++i)
            outcomes.push_back (r.spark.run (random));
    }
    EXPECT_EQ (runs[0], runs[1]);
}

// The rhythm change mutates on a conductor built on the message thread; it
// must stand exactly where the audio thread's sequencer stands at that bar,
// style drift included.
TEST (FeatureSpark, TheConductorAtABarMatchesTheSequencer)
{
    ConductorSettings s;
    s.seed = 2;
    s.arcLength = 64; // seed 2 drifts from style 0 to style 3 at bar 80
    auto sequencer = std::make_unique<Sequencer>();
    // Bars 79 and 85 sit on either side of the drift at bar 80, and bar 300 is far past it.
    for (const int64_t bar : { 0, 37, 79, 85, 300 })
    {
        // Each bar gets its own conductor, built from the settings alone, and is compared with the
        // one sequencer's state at that bar.
        const auto conductor = conductorAtBar (s, bar);
        const BarState& expected = sequencer->barState (bar, s);
        EXPECT_EQ (conductor->state.bar, bar);
        EXPECT_EQ (conductor->state.style, expected.style) << bar;
        EXPECT_EQ (conductor->styleIndex(), expected.style) << bar;
        for (int t = 0; t < kNumTracks; ++t)
            EXPECT_TRUE (sameLane (conductor->liveLane (t), expected.lanes[t])) << bar << " " << t;
    }
    EXPECT_EQ (conductorAtBar (s, 85)->styleIndex(), 3);
    // A bar before zero is accepted and kept as given.
    EXPECT_EQ (conductorAtBar (s, -1)->state.bar, -1);
}
