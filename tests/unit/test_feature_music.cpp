// The one rule for the style and the kit in play, shared by the track
// sounds, the idea buttons and the spark.

#include "common/SongId.h"
#include "conductor/style/Style.h"
#include "core/features/MusicInPlay.h"
#include "sound/library/KitTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace brux;

namespace
{
// The rules as the processor applied them before they had one home: the
// sound assignment's automatic kit and the idea buttons' style in play,
// written out over the same inputs.
struct Inputs
{
    int seed;
    int styleSetting; // -1..16
    bool learned;
    bool playing;
    bool sameSong;
    int liveStyle;
};

int previousAutomaticKit (const Inputs& in)
{
    const int fallbackKit = std::max (0, kitIndexOf ("Vombak Grund"));
    int f = 0;
    if (in.playing && in.sameSong)
    {
        f = in.liveStyle;
        if (f < 0 || f >= kNumStyles)
            return fallbackKit;
    }
    else if (in.styleSetting == kLearnedStyleIndex && in.learned)
        return fallbackKit;
    else if (in.styleSetting == -1)
        f = automaticStyleIndex (static_cast<uint32_t> (in.seed));
    else
        f = in.styleSetting & 15;
    const auto& candidates = kStyleKits[f];
    const char* name = candidates.kits[std::clamp (in.seed, 1, 9999) % std::max (1, candidates.count())];
    return std::max (0, name != nullptr ? kitIndexOf (name) : 0);
}

int previousStyleInPlay (const Inputs& in)
{
    if (in.playing && in.sameSong && in.liveStyle >= 0 && in.liveStyle <= kLearnedStyleIndex)
        return in.liveStyle;
    if (in.styleSetting == -1)
        return automaticStyleIndex (static_cast<uint32_t> (in.seed));
    if (in.styleSetting == kLearnedStyleIndex)
        return in.learned ? kLearnedStyleIndex : 0;
    return std::clamp (in.styleSetting, 0, kNumStyles - 1);
}

MusicInPlay musicOf (const Inputs& in, const Style* learned)
{
    ConductorSettings s;
    s.seed = static_cast<uint32_t> (in.seed);
    s.style = in.styleSetting;
    s.learnedStyle = in.learned ? learned : nullptr;
    const int32_t shownSong = in.sameSong ? songIdOf (s.seed, s.style) : songIdOf (s.seed, s.style) + 1;
    return MusicInPlay::of (s, in.playing, shownSong, in.liveStyle);
}

int kitNamed (const char* name)
{
    const int k = kitIndexOf (name);
    EXPECT_GE (k, 0) << name;
    return k;
}
} // namespace

TEST (FeatureMusicInPlay, StyleAndKitGiveThePreviousResultsForEveryInput)
{
    const Style* learned = &kStyles[5]; // any record: only its presence counts
    std::vector<int> seeds { 2, 126, 4711, 9998, 9999 };
    for (int seed = 1; seed <= 160; ++seed)
        seeds.push_back (seed);

    int compared = 0;
    for (const int seed : seeds)
        for (int styleSetting = -1; styleSetting <= kLearnedStyleIndex; ++styleSetting)
            for (const bool hasLearned : { false, true })
                for (const auto [playing, sameSong] :
                     { std::pair { false, false }, { false, true }, { true, false }, { true, true } })
                    for (int liveStyle = -1; liveStyle <= kLearnedStyleIndex + 1; ++liveStyle)
                    {
                        const Inputs in { seed, styleSetting, hasLearned, playing, sameSong, liveStyle };
                        const MusicInPlay m = musicOf (in, learned);
                        ASSERT_EQ (styleInPlay (m), previousStyleInPlay (in))
                            << "seed " << seed << " setting " << styleSetting << " live " << liveStyle;
                        ASSERT_EQ (automaticKit (m), previousAutomaticKit (in))
                            << "seed " << seed << " setting " << styleSetting << " live " << liveStyle;
                        ++compared;
                    }
    EXPECT_GT (compared, 100000);
}

TEST (FeatureMusicInPlay, NamedCases)
{
    const Style* learned = &kStyles[0];
    struct Case
    {
        const char* what;
        Inputs in;
        int style;
        int kit;
    };
    const auto& row3 = kStyleKits[3];
    const int auto126 = automaticStyleIndex (126);
    const auto& rowAuto = kStyleKits[auto126];
    const Case cases[] {
        // "LESS IS MORE" has four kits; 126 mod 4 = 2.
        { "fixed style, stopped", { 126, 0, false, false, false, 0 }, 0, kitNamed ("Kall Härdning") },
        { "automatic style",
          { 126, -1, false, false, false, 0 },
          auto126,
          kitIndexOf (rowAuto.kits[126 % rowAuto.count()]) },
        { "learned setting, nothing learned", { 126, 16, false, false, false, 0 }, 0, kitNamed ("Kall Härdning") },
        { "learned style", { 126, 16, true, false, false, 0 }, kLearnedStyleIndex, kitNamed ("Vombak Grund") },
        // Style drift moved this song to style 3: the kit follows.
        { "drifted, this song plays", { 2, -1, false, true, true, 3 }, 3, kitIndexOf (row3.kits[2 % row3.count()]) },
        { "drifted, stopped", { 126, 0, false, false, true, 3 }, 0, kitNamed ("Kall Härdning") },
        { "another song on show", { 126, 0, false, true, false, 3 }, 0, kitNamed ("Kall Härdning") },
        { "live learned style", { 126, 16, true, true, true, 16 }, kLearnedStyleIndex, kitNamed ("Vombak Grund") },
        // A live style that is no style: the settings name the style, the
        // kit is the plain one.
        { "live style out of range", { 126, 0, false, true, true, 17 }, 0, kitNamed ("Vombak Grund") },
    };
    for (const auto& c : cases)
    {
        const MusicInPlay m = musicOf (c.in, learned);
        EXPECT_EQ (styleInPlay (m), c.style) << c.what;
        EXPECT_EQ (automaticKit (m), c.kit) << c.what;
    }
    // The song id is the one the display snapshot carries.
    ConductorSettings s;
    s.seed = 126;
    s.style = 4;
    EXPECT_TRUE (MusicInPlay::of (s, true, 126 * 64 + 5, 0).showsTheseSettings);
    EXPECT_FALSE (MusicInPlay::of (s, true, 126 * 64 + 4, 0).showsTheseSettings);
}
