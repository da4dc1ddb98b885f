// The idea history (capture, apply, stepping, the status line) and the three
// header buttons: NY IDÉ, LIKNANDE and GNISTA.

#include "TestHost.h"
#include "core/features/MusicInPlay.h"
#include "conductor/learning/LearnedStyle.h"
#include "common/Names.h"
#include "conductor/style/Style.h"
#include "sound/library/KitNames.h"
#include "sound/library/KitTable.h"
#include "tests/support/Patterns.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using brux::test::ProcessorRig;
using brux::test::rackOf;
using brux::test::rawParam;
using brux::test::Recorder;
using brux::test::sameLane;
using brux::test::ScriptedPlayHead;
using brux::test::Tapped;

namespace
{

// The style the music starts in, with the transport stopped (the rule the
// features use; the learned setting reads style 0 while none is learned).
int resolvedStyle (BruxProcessor& p)
{
    return brux::styleInPlay (brux::MusicInPlay::of (p.buildSettings(), false, 0, 0));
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

constexpr double kRate = 48000.0, kBpm = 126.0;
int64_t barSample (double bar)
{
    return static_cast<int64_t> (bar * 4.0 * 60.0 / kBpm * kRate);
}

struct Player
{
    ProcessorRig rig { kRate };
    int64_t processorCount = 0;

    // The host timeline from `from` to `to`, recorded into `rec` if given.
    void play (int64_t from, int64_t to, Recorder* rec = nullptr)
    {
        Recorder scratch;
        Recorder& r = rec != nullptr ? *rec : scratch;
        rig.proc.core().setEventTap (Recorder::tap, &r);
        for (int64_t pos = from; pos < to; pos += 512)
        {
            const int n = static_cast<int> (std::min<int64_t> (512, to - pos));
            rig.head.next = ScriptedPlayHead::playingAt (pos * kBpm / 60.0 / kRate, kBpm);
            r.hostBlockStart = pos;
            r.processorSample = processorCount;
            rig.run (n);
            processorCount += n;
        }
        rig.proc.core().setEventTap (nullptr, nullptr);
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

//==============================================================================
// The history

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
    Shown s { static_cast<int> (rawParam (p, "seed")),
              resolvedStyle (p),
              p.getCurrentKit(),
              static_cast<int> (rawParam (p, "rot")),
              static_cast<int> (rawParam (p, "stil")),
              static_cast<int> (rawParam (p, "kit")),
              rawParam (p, "svang"),
              rawParam (p, "kross"),
              {} };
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

int trackNamed (const juce::String& name)
{
    for (int t = 0; t < brux::kNumTracks; ++t)
        if (name == brux::laneName (t))
            return t;
    return name == "ALLA" ? brux::kNumTracks : -1;
}
} // namespace

TEST (IdeasRecord, AnAppliedIdeaOverridesAKeyPlayedIn)
{
    Player player;
    auto& p = player.rig.proc;
    const auto idea = p.ideas().capture(); // rot G: root 43
    player.rig.midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
    player.play (0, 512);
    ASSERT_EQ (p.getRootNote(), 38);
    p.ideas().apply (idea);
    player.play (512, 1024);
    EXPECT_EQ (p.getRootNote(), 43);
}
