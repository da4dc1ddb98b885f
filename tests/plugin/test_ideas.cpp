// The idea history (capture, apply, stepping, the status line) and the three
// header buttons: NY IDÉ, LIKNANDE and GNISTA.

#include "TestHost.h"
#include "conductor/LearnedStyle.h"
#include "conductor/Names.h"
#include "conductor/Style.h"
#include "sound/KitNames.h"
#include "sound/KitTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;

// Reaches into the history so a test can set up states the buttons cannot
// make on their own (a single idea) and read what was stored.
struct IdeasTestAccess
{
    static std::vector<BruxProcessor::Idea>& ideas (BruxProcessor& p) { return p.ideas; }
    static int& current (BruxProcessor& p) { return p.currentIdea; }
    static bool keyOverrideClearRequested (BruxProcessor& p) { return p.keyOverrideClearRequest.load(); }
};

namespace
{
using Access = IdeasTestAccess;

juce::String sv (const char* s) { return juce::String::fromUTF8 (s); }

float raw (BruxProcessor& p, const juce::String& id) { return p.getParameters().getRawParameterValue (id)->load(); }

// Every parameter's normalised value, by id.
std::map<juce::String, float> allParams (BruxProcessor& p)
{
    std::map<juce::String, float> out;
    for (auto* param : static_cast<juce::AudioProcessor&> (p).getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            out[ranged->getParameterID()] = ranged->getValue();
    return out;
}

std::vector<juce::String> changedParams (const std::map<juce::String, float>& a, const std::map<juce::String, float>& b)
{
    std::vector<juce::String> out;
    for (const auto& [id, v] : a)
        if (b.at (id) != v)
            out.push_back (id);
    return out;
}

// The style the music starts in, with the transport stopped; the learned
// setting reads style 0 while no style has been learned.
int resolvedStyle (BruxProcessor& p)
{
    const int stil = static_cast<int> (raw (p, "stil"));
    if (stil == 0)
        return brux::automaticStyleIndex (static_cast<uint32_t> (raw (p, "seed")));
    if (stil <= brux::kNumStyles)
        return stil - 1;
    return p.getLearnedStyle() != nullptr ? brux::kLearnedStyleIndex : 0;
}

void learnStyleNamed (BruxProcessor& p, const char* name)
{
    brux::LearnedStyle style;
    style.setName (name);
    style.setPattern (brux::Kick, "x...x...x...x...");
    p.publishLearnedStyle (std::move (style));
}

//------------------------------------------------------------------------------
// Playing through the event tap

struct Tapped
{
    int64_t position;
    int lane, note, length;
    float velocity;
    bool operator== (const Tapped& o) const
    {
        return position == o.position && lane == o.lane && note == o.note && length == o.length
            && velocity == o.velocity;
    }
};

struct Recorder
{
    std::vector<Tapped> events;
    int64_t hostBlockStart = 0;
    int64_t processorSample = 0;

    static void tap (void* context, int64_t sample, const brux::Event& e)
    {
        auto* r = static_cast<Recorder*> (context);
        r->events.push_back ({ r->hostBlockStart + (sample - r->processorSample), e.lane, e.note, e.length, e.velocity });
    }
};

constexpr double kRate = 48000.0, kBpm = 126.0;
int64_t barSample (double bar) { return static_cast<int64_t> (bar * 4.0 * 60.0 / kBpm * kRate); }

struct Player
{
    ProcessorRig rig { kRate };
    int64_t processorCount = 0;

    // The host timeline from `from` to `to`, recorded into `rec` if given.
    void play (int64_t from, int64_t to, Recorder* rec = nullptr)
    {
        Recorder scratch;
        Recorder& r = rec != nullptr ? *rec : scratch;
        rig.proc.setEventTap (Recorder::tap, &r);
        for (int64_t pos = from; pos < to; pos += 512)
        {
            const int n = static_cast<int> (std::min<int64_t> (512, to - pos));
            rig.head.next = ScriptedPlayHead::playingAt (pos * kBpm / 60.0 / kRate, kBpm);
            r.hostBlockStart = pos;
            r.processorSample = processorCount;
            rig.run (n);
            processorCount += n;
        }
        rig.proc.setEventTap (nullptr, nullptr);
    }

    std::vector<Tapped> record (double fromBar, double toBar)
    {
        Recorder rec;
        play (barSample (fromBar), barSample (toBar), &rec);
        return rec.events;
    }
};

// Counts change gestures per parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    std::map<int, int> begins, ends;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { ++begins[i]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ++ends[i]; }
};

int indexOfParam (BruxProcessor& p, const juce::String& id)
{
    return p.getParameters().getParameter (id)->getParameterIndex();
}
} // namespace

//==============================================================================
// The idea record

TEST (IdeasRecord, CaptureHoldsTheSetUpAndApplySkipsMissingEntries)
{
    BruxProcessor p;
    p.setParam ("seed", 777.0f);
    p.setParam ("stil", 4.0f);
    p.setParam ("kit", 9.0f);
    p.setParam ("rot", 2.0f);
    p.setParam ("svang", 0.4f);
    p.setParam ("kross", 0.25f);
    p.setParam ("eko3", 0.6f);
    p.setParam ("b8decay", 0.9f);
    p.setSoundChoice (1, "synt");

    const auto idea = p.captureIdea();
    EXPECT_EQ (idea.seed, 777);
    EXPECT_EQ (idea.style, 4);
    EXPECT_EQ (idea.kit, 9);
    EXPECT_EQ (idea.key, 2);
    EXPECT_FLOAT_EQ (idea.swing, 0.4f);
    EXPECT_EQ (idea.sounds[1], "synt");
    ASSERT_EQ (idea.params.size(), 76u);
    const char* expectedAt[][2] { { "0", "kross" }, { "5", "ekoNiv" }, { "6", "eko0" }, { "11", "eko5" },
                                  { "12", "b1mal" }, { "19", "b1decay" }, { "75", "b8decay" } };
    for (const auto& e : expectedAt)
        EXPECT_EQ (idea.params[(size_t) juce::String (e[0]).getIntValue()].first, e[1]);
    for (const auto& [id, v] : idea.params)
        EXPECT_EQ (v, raw (p, id)) << id;

    // An entry the idea lacks leaves its parameter alone, without a gesture;
    // an entry without a parameter is ignored; every other entry is set with
    // one gesture each.
    auto partial = idea;
    partial.params.erase (partial.params.begin());
    partial.params.emplace_back ("finnsInte", 0.5f);
    p.setParam ("kross", 0.8f);
    p.setParam ("skev", 0.7f);
    p.setParam ("b8decay", 0.1f);
    GestureCounter gestures;
    p.addListener (&gestures);
    p.applyIdea (partial);
    p.removeListener (&gestures);
    EXPECT_FLOAT_EQ (raw (p, "kross"), 0.8f);
    EXPECT_FLOAT_EQ (raw (p, "skev"), 0.0f);
    EXPECT_NEAR (raw (p, "b8decay"), 0.9f, 1e-6f);
    EXPECT_EQ (gestures.begins.count (indexOfParam (p, "kross")), 0u);
    for (const char* id : { "seed", "stil", "kit", "rot", "svang", "skev", "eko3", "b4takt" })
    {
        EXPECT_EQ (gestures.begins[indexOfParam (p, id)], 1) << id;
        EXPECT_EQ (gestures.ends[indexOfParam (p, id)], 1) << id;
    }
}

TEST (IdeasRecord, ApplyRestoresSoundChoicesAndDropsPinsAndThePlayedKey)
{
    Player player;
    auto& p = player.rig.proc;
    const auto idea = p.captureIdea(); // every track on its kit

    player.play (barSample (4.5), barSample (4.6));
    p.requestPin();
    p.setSoundChoice (5, "synt");
    p.setSoundChoice (4, "brux:4:142");
    player.play (barSample (4.6), barSample (4.7));
    ASSERT_EQ (p.getPinCount(), 1);
    EXPECT_FALSE (Access::keyOverrideClearRequested (p));

    p.applyIdea (idea);
    EXPECT_TRUE (Access::keyOverrideClearRequested (p));
    const auto& kit = *brux::kitAt (p.getCurrentKit());
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        EXPECT_TRUE (p.getSoundChoice (t).isEmpty());
        EXPECT_EQ (p.getSoundName (t).toStdString(), std::string (brux::kitSample (kit, t))) << t;
        EXPECT_EQ (p.getRack().source[t].load(), brux::SourceSampler) << t;
    }
    player.play (barSample (4.7), barSample (4.8));
    EXPECT_EQ (p.getPinCount(), 0);
}

//==============================================================================
// The history

TEST (IdeasHistory, EmptyHistoryHintsAndChangesNothing)
{
    BruxProcessor p;
    const auto before = allParams (p);
    const auto hint = sv ("Inga idéer än. Tryck NY IDÉ.");
    EXPECT_EQ (p.stepIdea (1), hint);
    EXPECT_EQ (p.stepIdea (-1), hint);
    EXPECT_EQ (p.describeIdea(), hint);
    EXPECT_EQ (p.getIdeaCount(), 0);
    EXPECT_EQ (p.getIdeaIndex(), 0);
    EXPECT_TRUE (changedParams (before, allParams (p)).empty());
    EXPECT_FALSE (Access::keyOverrideClearRequested (p));
}

TEST (IdeasHistory, OneIdeaIsRecapturedButNotApplied)
{
    Player player;
    auto& p = player.rig.proc;
    Access::ideas (p) = { p.captureIdea() };
    Access::current (p) = 0;

    player.play (barSample (2.5), barSample (2.6));
    p.requestPin();
    player.play (barSample (2.6), barSample (2.7));
    ASSERT_EQ (p.getPinCount(), 1);

    p.setParam ("svang", 0.55f);
    for (const int direction : { 1, -1 })
    {
        EXPECT_TRUE (p.stepIdea (direction).startsWith (sv ("IDÉ 1/1  ·  ")));
        EXPECT_EQ (p.getIdeaIndex(), 0);
        EXPECT_FLOAT_EQ (Access::ideas (p)[0].swing, 0.55f);
    }
    EXPECT_FALSE (Access::keyOverrideClearRequested (p)); // nothing was applied
    player.play (barSample (2.7), barSample (2.8));
    EXPECT_EQ (p.getPinCount(), 1);
}

TEST (IdeasHistory, StepsWrapAroundBothWays)
{
    BruxProcessor p;
    p.newIdea();
    p.newIdea();
    ASSERT_EQ (p.getIdeaCount(), 3);
    ASSERT_EQ (p.getIdeaIndex(), 2);

    struct Step { int direction, index; };
    const Step steps[] { { 1, 0 }, { -1, 2 }, { -1, 1 }, { -1, 0 }, { -1, 2 }, { 1, 0 }, { 1, 1 } };
    for (const auto& s : steps)
    {
        const auto text = p.stepIdea (s.direction);
        ASSERT_EQ (p.getIdeaIndex(), s.index);
        EXPECT_TRUE (text.startsWith (sv ("IDÉ ") + juce::String (s.index + 1) + "/3  ·  ")) << text;
        EXPECT_EQ (static_cast<int> (raw (p, "seed")), Access::ideas (p)[(size_t) s.index].seed);
    }
}

TEST (IdeasHistory, ChangesMadeOnAnIdeaComeBackWithIt)
{
    BruxProcessor p;
    p.newIdea();
    p.newIdea();
    p.stepIdea (-1); // idea 2
    p.setParam ("svang", 0.42f);
    p.setParam ("b3djup", -0.5f);
    p.setSoundChoice (2, "synt");
    p.stepIdea (1); // idea 3
    EXPECT_FLOAT_EQ (raw (p, "svang"), Access::ideas (p)[2].swing);
    EXPECT_TRUE (p.getSoundChoice (2).isEmpty());
    p.stepIdea (-1); // idea 2 again
    EXPECT_FLOAT_EQ (raw (p, "svang"), 0.42f);
    EXPECT_FLOAT_EQ (raw (p, "b3djup"), -0.5f);
    EXPECT_EQ (p.getSoundChoice (2), "synt");
    EXPECT_TRUE (p.getSoundName (2).isEmpty()); // the synthesis engine, not a kit sample
}

TEST (IdeasHistory, DescriptionNamesStyleKitAndKey)
{
    BruxProcessor p;
    p.setParam ("seed", 126.0f);
    p.setParam ("stil", 1.0f);
    p.setParam ("kit", 0.0f);
    p.setParam ("rot", 7.0f);
    p.refreshSounds();
    p.newIdea();
    EXPECT_EQ (p.stepIdea (-1), sv ("IDÉ 1/2  ·  LESS IS MORE  ·  kit Kall Härdning  ·  Gm"));

    // The learned setting without a learned style reads built-in style 0.
    p.setParam ("stil", 17.0f);
    p.setParam ("rot", 1.0f);
    p.followKit();
    EXPECT_EQ (p.describeIdea(), sv ("IDÉ 1/2  ·  LESS IS MORE  ·  kit Kall Härdning  ·  C#m"));

    // The automatic style is the seed's; a fixed kit is named as chosen.
    p.setParam ("stil", 0.0f);
    p.setParam ("kit", 1.0f);
    p.setParam ("rot", 11.0f);
    p.followKit();
    const juce::String style = sv (brux::kStyles[brux::automaticStyleIndex (126)].name);
    EXPECT_EQ (p.describeIdea(), sv ("IDÉ 1/2  ·  ") + style + sv ("  ·  kit Smedjan  ·  Bm"));

    // A learned style is named by its own name, empty when it has none; its
    // automatic kit is the plain one.
    p.setParam ("kit", 0.0f);
    p.setParam ("rot", 7.0f);
    learnStyleNamed (p, "MINA LOOPAR");
    p.setParam ("stil", 17.0f);
    p.followKit();
    EXPECT_EQ (p.describeIdea(), sv ("IDÉ 1/2  ·  MINA LOOPAR  ·  kit Vombak Grund  ·  Gm"));
    learnStyleNamed (p, "");
    EXPECT_EQ (p.describeIdea(), sv ("IDÉ 1/2  ·    ·  kit Vombak Grund  ·  Gm"));
}

TEST (IdeasHistory, GoingAwayAndBackPlaysTheSameMusic)
{
    Player player;
    auto& p = player.rig.proc;
    p.newIdea();
    const auto first = player.record (0, 12);
    ASSERT_GT (first.size(), 20u);
    std::array<juce::String, brux::kNumTracks> names;
    for (int t = 0; t < brux::kNumTracks; ++t)
        names[(size_t) t] = p.getSoundName (t);

    p.stepIdea (-1);
    p.setParam ("svang", 0.6f);
    p.setSoundChoice (4, "brux:2:17");
    const auto other = player.record (0, 12);
    EXPECT_NE (other, first);

    p.stepIdea (1);
    EXPECT_EQ (player.record (0, 12), first);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_EQ (p.getSoundName (t), names[(size_t) t]) << t;
}

TEST (IdeasHistory, LengthIsBoundedKeepingTheIdeasNearTheCurrentOne)
{
    BruxProcessor p;
    std::vector<int> seeds { static_cast<int> (raw (p, "seed")) };
    for (int i = 0; i < 70; ++i)
    {
        p.newIdea();
        seeds.push_back (static_cast<int> (raw (p, "seed")));
    }
    ASSERT_EQ (p.getIdeaCount(), BruxProcessor::kMaxIdeas);
    ASSERT_EQ (p.getIdeaIndex(), BruxProcessor::kMaxIdeas - 1);
    // Adding at the end drops the oldest from the front.
    for (int i = 0; i < BruxProcessor::kMaxIdeas; ++i)
        EXPECT_EQ (Access::ideas (p)[(size_t) i].seed, seeds[(size_t) i + 7]) << i;

    // Near the front, the far end gives way instead, and the idea just left
    // stays one step back.
    while (p.getIdeaIndex() != 1)
        p.stepIdea (-1);
    p.newIdea();
    EXPECT_EQ (p.getIdeaCount(), BruxProcessor::kMaxIdeas);
    EXPECT_EQ (p.getIdeaIndex(), 2);
    const auto& ideas = Access::ideas (p);
    EXPECT_EQ (ideas[0].seed, seeds[7]);
    EXPECT_EQ (ideas[1].seed, seeds[8]);
    EXPECT_EQ (ideas[2].seed, static_cast<int> (raw (p, "seed")));
    EXPECT_EQ (ideas[3].seed, seeds[9]);
    EXPECT_EQ (ideas.back().seed, seeds[69]);
    EXPECT_EQ (p.stepIdea (-1).substring (0, 9), sv ("IDÉ 2/64 "));
    EXPECT_EQ (static_cast<int> (raw (p, "seed")), seeds[8]);
}

//==============================================================================
// NY IDÉ and LIKNANDE

namespace
{
struct Modes
{
    float stil, kit;
    bool learned = false; // a learned style exists
};
const Modes kModes[] { { 0, 0 }, { 6, 0 }, { 0, 12 }, { 6, 12 }, { 17, 0 }, { 17, 0, true }, { 17, 12, true } };

struct Shown
{
    int seed, style, kit, key, stil, kitChoice;
    float swing, kross;
    std::array<juce::String, brux::kNumTracks> sounds;
};

Shown shownOf (BruxProcessor& p)
{
    Shown s { static_cast<int> (raw (p, "seed")), resolvedStyle (p), p.getCurrentKit(), static_cast<int> (raw (p, "rot")),
              static_cast<int> (raw (p, "stil")), static_cast<int> (raw (p, "kit")), raw (p, "svang"), raw (p, "kross"), {} };
    for (int t = 0; t < brux::kNumTracks; ++t)
        s.sounds[(size_t) t] = p.getSoundChoice (t);
    return s;
}

void customise (BruxProcessor& p, const Modes& m)
{
    if (m.learned)
        learnStyleNamed (p, "MINA LOOPAR");
    p.setParam ("stil", m.stil);
    p.setParam ("kit", m.kit);
    p.setParam ("rot", 3.0f);
    p.setParam ("svang", 0.33f);
    p.setParam ("kross", 0.4f);
    p.setSoundChoice (5, "synt");
    p.setSoundChoice (4, "brux:4:142");
}
} // namespace

TEST (IdeasNew, StoresTheSetUpThenChangesSeedStyleKitAndKey)
{
    for (const auto& m : kModes)
    {
        SCOPED_TRACE (testing::Message() << "stil " << m.stil << ", kit " << m.kit << (m.learned ? ", learned" : ""));
        BruxProcessor p;
        customise (p, m);
        const Shown first = shownOf (p);
        Shown last = first;
        for (int round = 1; round <= 10; ++round)
        {
            const auto text = p.newIdea();
            const Shown now = shownOf (p);
            ASSERT_EQ (p.getIdeaCount(), round + 1);
            ASSERT_EQ (p.getIdeaIndex(), round);
            EXPECT_EQ (text, p.describeIdea());
            EXPECT_TRUE (text.startsWith (sv ("IDÉ ") + juce::String (round + 1) + "/" + juce::String (round + 1)));
            EXPECT_NE (now.seed, last.seed);
            EXPECT_NE (now.style, last.style);
            EXPECT_NE (now.kit, last.kit);
            EXPECT_NE (now.key, last.key);
            EXPECT_EQ (now.stil == 0, m.stil == 0); // AUTO stays AUTO
            EXPECT_EQ (now.kitChoice == 0, m.kit == 0);
            EXPECT_FLOAT_EQ (now.swing, first.swing);
            for (int t = 0; t < brux::kNumTracks; ++t)
                EXPECT_TRUE (now.sounds[(size_t) t].isEmpty()) << t;
            last = now;
        }

        // Everything of the first set-up is still there.
        while (p.getIdeaIndex() != 0)
            p.stepIdea (-1);
        const Shown back = shownOf (p);
        EXPECT_EQ (back.seed, first.seed);
        EXPECT_EQ (back.stil, first.stil);
        EXPECT_EQ (back.kitChoice, first.kitChoice);
        EXPECT_EQ (back.kit, first.kit);
        EXPECT_EQ (back.key, first.key);
        EXPECT_FLOAT_EQ (back.swing, first.swing);
        EXPECT_FLOAT_EQ (back.kross, first.kross);
        EXPECT_EQ (back.sounds, first.sounds);
    }
}

TEST (IdeasNew, TheNewIdeaGoesRightAfterTheCurrentOne)
{
    BruxProcessor p;
    p.newIdea();
    p.newIdea(); // [1, 2, 3], at 3
    p.stepIdea (1); // at 1
    const int left = static_cast<int> (raw (p, "seed"));
    p.newIdea();
    EXPECT_EQ (p.getIdeaCount(), 4);
    EXPECT_EQ (p.getIdeaIndex(), 1);
    p.stepIdea (-1);
    EXPECT_EQ (static_cast<int> (raw (p, "seed")), left);
}

TEST (IdeasSimilar, KeepsStyleKitAndTheRestButNotTheSeed)
{
    for (const auto& m : kModes)
    {
        SCOPED_TRACE (testing::Message() << "stil " << m.stil << ", kit " << m.kit << (m.learned ? ", learned" : ""));
        BruxProcessor p;
        customise (p, m);
        const Shown first = shownOf (p);
        for (int round = 1; round <= 10; ++round)
        {
            const int seedBefore = static_cast<int> (raw (p, "seed"));
            const auto text = p.similarIdea();
            const Shown now = shownOf (p);
            ASSERT_EQ (p.getIdeaCount(), round + 1);
            ASSERT_EQ (p.getIdeaIndex(), round);
            EXPECT_EQ (text, p.describeIdea());
            EXPECT_NE (now.seed, seedBefore);
            EXPECT_EQ (now.style, first.style);
            EXPECT_EQ (now.kit, first.kit);
            EXPECT_EQ (now.stil, first.stil);
            EXPECT_EQ (now.kitChoice, first.kitChoice);
            EXPECT_EQ (now.key, first.key);
            EXPECT_FLOAT_EQ (now.swing, first.swing);
            EXPECT_FLOAT_EQ (now.kross, first.kross);
            EXPECT_EQ (now.sounds, first.sounds);
        }
    }
}

TEST (IdeasSimilar, PlaysADifferentPatternInTheSameStyle)
{
    Player player;
    auto& p = player.rig.proc;
    const auto before = player.record (0, 8);
    const int style = p.getUiSnapshot().style;
    p.similarIdea();
    const auto after = player.record (0, 8);
    EXPECT_EQ (p.getUiSnapshot().style, style);
    EXPECT_NE (after, before);
    p.stepIdea (-1);
    EXPECT_EQ (player.record (0, 8), before);
}

//==============================================================================
// GNISTA

namespace
{
const brux::PinRecord* pinAt (const brux::PinList& pins, int64_t bar)
{
    for (int i = 0; i < pins.size(); ++i)
        if (pins[i].bar == bar)
            return &pins[i];
    return nullptr;
}

bool sameRhythm (const brux::LaneGenome& a, const brux::LaneGenome& b)
{
    if (a.length != b.length)
        return false;
    for (int i = 0; i < a.length; ++i)
        if (a.steps[i].on != b.steps[i].on || (a.steps[i].on && a.steps[i].probability != b.steps[i].probability))
            return false;
    return true;
}

bool sameLane (const brux::LaneGenome& a, const brux::LaneGenome& b)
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

int trackNamed (const juce::String& name)
{
    for (int t = 0; t < brux::kNumTracks; ++t)
        if (name == brux::laneName (t))
            return t;
    return name == "ALLA" ? brux::kNumTracks : -1;
}
} // namespace

TEST (IdeasSpark, MakesExactlyOneChangeAndSaysWhich)
{
    // All tracks free, then only STAB and BAS free: nothing but those two
    // may be named.
    const std::vector<std::set<int>> freeSets { { 0, 1, 2, 3, 4, 5 }, { brux::Bas, brux::Stab } };
    for (const auto& freeTracks : freeSets)
    {
        SCOPED_TRACE (freeTracks.size());
        Player player;
        auto& p = player.rig.proc;
        for (int t = 0; t < brux::kNumTracks; ++t)
            p.setParam (("las" + std::to_string (t)).c_str(), freeTracks.count (t) ? 0.0f : 1.0f);
        const auto start = p.captureIdea();
        int64_t pos = barSample (24.0);
        player.play (pos, pos + 512);
        std::map<juce::String, int> kinds;

        for (int round = 0; round < 400; ++round)
        {
            p.applyIdea (start); // a fresh set-up each round; pins go with the next block
            player.play (pos, pos + 64);
            pos += 64;
            ASSERT_EQ (p.getPinCount(), 0);

            const auto params = allParams (p);
            const auto shown = p.getShownState();
            std::array<juce::String, brux::kNumTracks> sounds;
            for (int t = 0; t < brux::kNumTracks; ++t)
                sounds[(size_t) t] = p.getSoundChoice (t);
            const int kitBefore = p.getCurrentKit();

            const auto text = p.sparkIdea();
            player.play (pos, pos + 64);
            pos += 64;

            const auto changed = changedParams (params, allParams (p));
            std::vector<int> changedSounds;
            for (int t = 0; t < brux::kNumTracks; ++t)
                if (p.getSoundChoice (t) != sounds[(size_t) t])
                    changedSounds.push_back (t);
            const int pinCount = p.getPinCount();

            ASSERT_TRUE (text.startsWith (sv ("GNISTA: "))) << text;
            const auto rest = text.fromFirstOccurrenceOf (sv ("GNISTA: "), false, false);
            const auto paramsAre = [&] (std::vector<juce::String> ids) { return changed == ids; };

            if (rest.startsWith (sv ("nytt ljud på ")))
            {
                ++kinds["sound"];
                ASSERT_EQ (changedSounds.size(), 1u) << text;
                const int t = changedSounds[0];
                EXPECT_TRUE (freeTracks.count (t)) << text;
                EXPECT_EQ (text, sv ("GNISTA: nytt ljud på ") + brux::laneName (t) + ": " + p.laneSoundName (t));
                EXPECT_TRUE (changed.empty()) << text;
                EXPECT_EQ (pinCount, 0);
            }
            else if (rest.startsWith (sv ("bana ")))
            {
                ++kinds["lane"];
                const int lane = rest.fromFirstOccurrenceOf ("bana ", false, false).getIntValue();
                ASSERT_TRUE (lane >= 1 && lane <= 8) << text;
                ASSERT_FALSE (changed.empty());
                for (const auto& id : changed)
                    EXPECT_TRUE (id.startsWith ("b" + juce::String (lane))) << text << " " << id;
                const juce::String b = "b" + juce::String (lane);
                const int target = juce::roundToInt (raw (p, b + "mal"));
                const int track = juce::roundToInt (raw (p, b + "spar"));
                EXPECT_NE (target, 0);
                const juce::String trackName = track == brux::kNumTracks ? "ALLA" : brux::laneName (track);
                EXPECT_EQ (text, sv ("GNISTA: bana ") + juce::String (lane) + ": " + brux::banaTargetName (target)
                                     + sv (" på ") + trackName);
                if (track < brux::kNumTracks)
                    EXPECT_TRUE (freeTracks.count (track)) << text;
                else
                    EXPECT_EQ (freeTracks.size(), (size_t) brux::kNumTracks) << text;
                EXPECT_TRUE (changedSounds.empty());
                EXPECT_EQ (pinCount, 0);
            }
            else if (rest.startsWith (sv ("eko på ")))
            {
                ++kinds["echo"];
                const int t = trackNamed (rest.fromFirstOccurrenceOf (sv ("eko på "), false, false));
                ASSERT_GE (t, 1) << text;
                EXPECT_TRUE (freeTracks.count (t)) << text;
                EXPECT_TRUE (paramsAre ({ "eko" + juce::String (t) })) << text;
                EXPECT_GE (raw (p, "eko" + juce::String (t)), 0.3f);
                EXPECT_TRUE (changedSounds.empty());
                EXPECT_EQ (pinCount, 0);
            }
            else if (rest.startsWith (sv ("kit ")))
            {
                ++kinds["kit"];
                EXPECT_TRUE (paramsAre ({ "kit" })) << text;
                EXPECT_NE (p.getCurrentKit(), kitBefore);
                EXPECT_EQ (p.getCurrentKit(), juce::roundToInt (raw (p, "kit")) - 1);
                EXPECT_EQ (text, sv ("GNISTA: kit ") + sv (brux::kitName (p.getCurrentKit())));
                EXPECT_TRUE (changedSounds.empty());
                EXPECT_EQ (pinCount, 0);
            }
            else if (rest.startsWith (sv ("KAOS ")))
            {
                ++kinds["chaos"];
                EXPECT_TRUE (paramsAre ({ "kaos" })) << text;
                EXPECT_EQ (text, sv ("GNISTA: KAOS ") + juce::String (juce::roundToInt (raw (p, "kaos") * 100.0f)) + "%");
                EXPECT_EQ (pinCount, 0);
            }
            else if (rest.startsWith (sv ("SVÄNG ")))
            {
                ++kinds["swing"];
                EXPECT_TRUE (paramsAre ({ "svang" })) << text;
                EXPECT_EQ (text, sv ("GNISTA: SVÄNG ") + juce::String (juce::roundToInt (raw (p, "svang") * 100.0f)) + "%");
                EXPECT_EQ (pinCount, 0);
            }
            else if (rest.endsWith (sv (" fick ny rytm")))
            {
                ++kinds["rhythm"];
                const int t = trackNamed (rest.upToFirstOccurrenceOf (" ", false, false));
                ASSERT_GE (t, 1) << text;
                EXPECT_TRUE (freeTracks.count (t)) << text;
                EXPECT_TRUE (changed.empty()) << text;
                EXPECT_TRUE (changedSounds.empty());
                // The new pattern is pinned from the next bar, the others as shown.
                ASSERT_EQ (pinCount, 1) << text;
                const auto pins = p.copyPins();
                const auto* pin = pinAt (pins, shown.bar + 1);
                ASSERT_NE (pin, nullptr);
                for (int u = 0; u < brux::kNumTracks; ++u)
                    if (u == t)
                        EXPECT_FALSE (sameRhythm (pin->lanes[u], shown.lanes[u])) << text;
                    else
                        EXPECT_TRUE (sameLane (pin->lanes[u], shown.lanes[u])) << text << " " << u;
            }
            else
            {
                ADD_FAILURE() << "unknown spark: " << text;
            }
            // The song goes on: seed and style never move.
            EXPECT_EQ (std::count (changed.begin(), changed.end(), "seed"), 0);
            EXPECT_EQ (std::count (changed.begin(), changed.end(), "stil"), 0);
        }
        for (const char* kind : { "sound", "lane", "echo", "kit", "chaos", "swing", "rhythm" })
            EXPECT_GT (kinds[kind], 0) << kind;
    }
}

TEST (IdeasSpark, NothingToChangeWhileEveryTrackIsLocked)
{
    Player player;
    auto& p = player.rig.proc;
    for (int t = 0; t < brux::kNumTracks; ++t)
        p.setParam (("las" + std::to_string (t)).c_str(), 1.0f);
    player.play (barSample (8.0), barSample (8.1));
    const auto before = allParams (p);
    for (int round = 0; round < 30; ++round)
        EXPECT_EQ (p.sparkIdea(), sv ("GNISTA: inget att ändra just nu."));
    player.play (barSample (8.1), barSample (8.2));
    EXPECT_TRUE (changedParams (before, allParams (p)).empty());
    EXPECT_EQ (p.getPinCount(), 0);
    for (int t = 0; t < brux::kNumTracks; ++t)
        EXPECT_TRUE (p.getSoundChoice (t).isEmpty());
    EXPECT_EQ (p.getIdeaCount(), 0); // a spark is no new idea
}

TEST (IdeasRecord, AnAppliedIdeaOverridesAKeyPlayedIn)
{
    Player player;
    auto& p = player.rig.proc;
    const auto idea = p.captureIdea(); // rot G: root 43
    player.rig.midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
    player.play (0, 512);
    ASSERT_EQ (p.getRootNote(), 38);
    p.applyIdea (idea);
    player.play (512, 1024);
    EXPECT_EQ (p.getRootNote(), 43);
}
