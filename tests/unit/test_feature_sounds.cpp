// Track sounds: kits that follow the style, sound choices, shuffling and the
// names shown for each track's sound.

#include "test_feature_fakes.h"

#include "core/features/RandomSource.h"
#include "core/features/SoundAssignment.h"
#include "sound/engines/AcidEngine.h"
#include "sound/library/KitTable.h"
#include "sound/rack/Rack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using namespace brux;
using brux::test::FakeParameters;
using brux::test::FakeSong;

namespace
{
struct SoundsRig
{
    FakeParameters params;
    FakeSong song { params };
    Rack rack;
    SoundAssignment sounds { rack, params, song };

    SoundsRig() { sounds.refresh(); }

    std::string kitName() const { return kitAt (sounds.currentKit())->name; }
    int source (int t) const { return rack.source[t].load(); }
};

std::string lower (std::string s)
{
    std::transform (s.begin(), s.end(), s.begin(),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return s;
}
} // namespace

TEST (FeatureSounds, KitChoiceAndTheAutomaticKitOfAStyle)
{
    SoundsRig r;
    auto& p = r.params;
    p.set ("kit", 1.0f);
    EXPECT_EQ (r.sounds.wantedKit(), 0); // "Smedjan"
    p.set ("kit", 44.0f);
    EXPECT_EQ (r.sounds.wantedKit(), 43);

    // AUTO, stopped, seed 126, "LESS IS MORE": four candidates, 126 mod 4 = 2.
    p.set ("kit", 0.0f);
    p.set ("seed", 126.0f);
    p.set ("stil", 1.0f);
    EXPECT_EQ (kitAt (r.sounds.wantedKit())->name, std::string ("Kall Härdning"));

    // Automatic style: the seed's own style row.
    p.set ("stil", 0.0f);
    const auto& row = kStyleKits[automaticStyleIndex (126)];
    EXPECT_EQ (kitAt (r.sounds.wantedKit())->name, std::string (row.kits[126 % row.count()]));

    // The learned setting without a learned style reads style 0's row.
    p.set ("stil", 17.0f);
    EXPECT_EQ (kitAt (r.sounds.wantedKit())->name, std::string ("Kall Härdning"));

    // Nothing reaches the rack until the sounds are refreshed.
    const int before = r.sounds.currentKit();
    p.set ("kit", 10.0f);
    EXPECT_EQ (r.sounds.currentKit(), before);
    r.sounds.refresh();
    EXPECT_EQ (r.sounds.currentKit(), 9);
}

TEST (FeatureSounds, EveryTrackStartsOnItsKitsSample)
{
    SoundsRig r; // seed 126, kit AUTO
    const auto& kit = *kitAt (r.sounds.currentKit());
    EXPECT_EQ (r.sounds.currentKit(), r.sounds.wantedKit());
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_EQ (r.source (t), SourceSampler) << t;
        EXPECT_EQ (r.sounds.soundNameOf (t), std::string (kitSample (kit, t))) << t;
        EXPECT_TRUE (r.sounds.choiceOf (t).empty());
        EXPECT_NE (r.rack.sampler[(size_t) t]->primary.load(), nullptr);
    }
    EXPECT_NE (r.rack.sampler[Hat]->alternate.load(), nullptr); // the open hat
    EXPECT_NE (r.rack.sampler[Perc]->alternate.load(), nullptr);
    EXPECT_EQ (r.rack.sampler[Kick]->alternate.load(), nullptr);
}

TEST (FeatureSounds, ChoicesSyntAcidSampleAndFallbacks)
{
    SoundsRig r;
    auto& s = r.sounds;
    s.setChoice (Kick, "synt");
    EXPECT_EQ (r.source (Kick), SourceSynth);
    EXPECT_TRUE (s.soundNameOf (Kick).empty());
    EXPECT_EQ (s.displayName (Kick), "SYNT");

    // Acid choices as saved in projects, read field by field; recipes are
    // clamped to 0..9 and negative variants play variant 0, but the shown
    // number is the written one.
    struct Acid
    {
        const char* choice;
        int recipe;
        unsigned variant;
        const char* shown;
    };
    const Acid acid[] {
        { "brux:12:-4", 9, 0u, "BRUX KNAS -4" },
        { "brux:4:142", 4, 142u, nullptr },
        { "brux:", 0, 0u, nullptr },
        { "brux:3", 3, 0u, nullptr },
        { "brux: 7:x5", 7, 0u, nullptr },
        { "brux:2:17:99", 2, 17u, nullptr },
    };
    for (const auto& a : acid)
    {
        s.setChoice (Bas, a.choice);
        EXPECT_EQ (r.source (Bas), SourceAcid) << a.choice;
        EXPECT_EQ (r.rack.acid[Bas]->recipe.load(), a.recipe) << a.choice;
        EXPECT_EQ (r.rack.acid[Bas]->variant.load(), a.variant) << a.choice;
        EXPECT_EQ (s.soundNameOf (Bas), a.choice);
        const std::string expected = "BRUX " + std::string (acidRecipes[a.recipe].name) + " "
            + std::to_string (static_cast<int> (a.variant) % 100);
        EXPECT_EQ (s.displayName (Bas), a.shown != nullptr ? std::string (a.shown) : expected) << a.choice;
    }
    // Only the exact prefix means acid.
    EXPECT_FALSE (SoundAssignment::isAcidChoice ("BRUX:1:2"));
    EXPECT_FALSE (SoundAssignment::isAcidChoice (" brux:1:2"));

    s.setChoice (Perc, "F02_Stad_Ab");
    EXPECT_EQ (s.soundNameOf (Perc), "F02_Stad_Ab");
    EXPECT_EQ (s.displayName (Perc), "Stad Ab");
    EXPECT_EQ (r.source (Perc), SourceSampler);
    // A chosen PERC sample has no alternate; the kit default has.
    EXPECT_EQ (r.rack.sampler[Perc]->alternate.load(), nullptr);

    // A sample that does not exist falls back to the kit's sample.
    s.setChoice (Stab, "X99_No_Such_Sample");
    EXPECT_EQ (s.choiceOf (Stab), "X99_No_Such_Sample");
    EXPECT_EQ (s.soundNameOf (Stab), std::string (kitSample (*kitAt (s.currentKit()), Stab)));
    EXPECT_EQ (r.source (Stab), SourceSampler);

    // Outside the six tracks: nothing.
    s.setChoice (6, "synt");
    s.setChoice (-1, "synt");
    EXPECT_TRUE (s.displayName (-1).empty());
    EXPECT_TRUE (s.displayName (6).empty());

    // All six at once, as an idea or a project brings them.
    s.setChoices ({ "", "synt", "", "", "brux:1:5", "" });
    EXPECT_EQ (r.source (Kick), SourceSampler);
    EXPECT_EQ (r.source (Hat), SourceSynth);
    EXPECT_EQ (r.source (Bas), SourceAcid);
    EXPECT_EQ (s.soundNameOf (Perc), std::string (kitSample (*kitAt (s.currentKit()), Perc)));
}

TEST (FeatureSounds, ShufflePicksFromTheTracksPool)
{
    SoundsRig r;
    auto& s = r.sounds;
    SeededRandom random (7);
    for (int i = 0; i < 150; ++i)
    {
        const auto hat = s.shuffle (Hat, random);
        const auto name = lower (s.soundNameOf (Hat));
        ASSERT_EQ (name.rfind ("h", 0), 0u) << name;
        EXPECT_EQ (name.find ("open"), std::string::npos) << name;
        EXPECT_EQ (name.find ("ride"), std::string::npos) << name;
        EXPECT_EQ (s.choiceOf (Hat), s.soundNameOf (Hat));
        if (hat.happened())
        {
            EXPECT_EQ (hat.kind, OutcomeKind::soundShuffled);
            EXPECT_EQ (hat.track, Hat);
            EXPECT_EQ (hat.name, s.displayName (Hat));
        }

        const auto before = s.soundNameOf (Kick);
        const auto kick = s.shuffle (Kick, random);
        EXPECT_NE (s.soundNameOf (Kick), before); // the current sound leaves the pool
        EXPECT_EQ (s.soundNameOf (Kick).rfind ("K", 0), 0u);
        EXPECT_TRUE (kick.happened());

        s.shuffle (Click, random);
        const auto click = lower (s.soundNameOf (Click));
        EXPECT_TRUE (click.rfind ("c", 0) == 0 || click.find ("rim") != std::string::npos
                     || click.find ("clave") != std::string::npos || click.find ("wood") != std::string::npos)
            << click;
    }
    // An acid track stays acid.
    s.setChoice (Bas, "brux:3:10");
    for (int i = 0; i < 20; ++i)
    {
        s.shuffle (Bas, random);
        const auto& choice = s.choiceOf (Bas);
        ASSERT_TRUE (SoundAssignment::isAcidChoice (choice)) << choice;
        const int variant = std::stoi (choice.substr (choice.rfind (':') + 1));
        EXPECT_TRUE (variant >= 1 && variant <= 999) << choice;
        EXPECT_EQ (r.source (Bas), SourceAcid);
    }
    EXPECT_FALSE (s.shuffle (9, random).happened());
    EXPECT_FALSE (s.shuffle (-1, random).happened());
}

TEST (FeatureSounds, TheKitFollowsTheStyleInPlay)
{
    SoundsRig r;
    r.params.set ("seed", 2.0f);
    r.sounds.refresh();
    const auto kitOfStyle = [] (int style)
    {
        const auto& row = kStyleKits[style];
        return kitIndexOf (row.kits[2 % row.count()]);
    };
    ASSERT_EQ (r.sounds.currentKit(), kitOfStyle (automaticStyleIndex (2)));

    // This song plays and drift has moved it to style 3.
    const auto settings = r.song.composingSettings();
    r.song.playing = true;
    r.song.shownSongId = songIdOf (settings.seed, settings.style);
    r.song.shownStyle = 3;
    r.sounds.followKit();
    EXPECT_EQ (r.sounds.currentKit(), kitOfStyle (3));

    // The music on show belongs to other settings: the settings count.
    r.song.shownSongId += 1;
    r.sounds.followKit();
    EXPECT_EQ (r.sounds.currentKit(), kitOfStyle (automaticStyleIndex (2)));

    // An automated kit choice is followed the same way, and a sound chosen
    // by name stays.
    r.sounds.setChoice (Perc, "F02_Stad_Ab");
    r.params.set ("kit", 10.0f);
    r.sounds.followKit();
    EXPECT_EQ (r.sounds.currentKit(), 9);
    EXPECT_EQ (r.sounds.soundNameOf (Kick), std::string (kitSample (*kitAt (9), Kick)));
    EXPECT_EQ (r.sounds.soundNameOf (Perc), "F02_Stad_Ab");
}
