// The kit tables: shape, lookups, the choice list's names, and that every
// sample and kit they name exists.

#include "sound/library/KitNames.h"
#include "sound/library/KitTable.h"
#include "sound/library/SampleLibrary.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{

TEST (KitsTable, GroupsHoldTheirKitsInTableOrder)
{
    // Families are stored together, in this order and with these sizes.
    const std::pair<const char*, int> groups[] { { "Smedja", 6 },
                                                 { "Rena grundkit", 12 },
                                                 { "Klassiska kit", 12 },
                                                 { "Techno: hypnotiskt, industriellt och dub", 8 },
                                                 { "Rå och hård: ångvälts-techno", 6 } };
    // k runs across all groups, so each group must start right where the previous one ended in the
    // table.
    int k = 0;
    for (const auto& [group, size] : groups)
        for (int i = 0; i < size; ++i, ++k)
            EXPECT_STREQ (brux::kKits[k].group, group) << "kit " << k;
    EXPECT_EQ (k, brux::kNumKits);
}

// Lookup by name is exact: case, a trailing space or an empty name give nullptr. kitAt rejects -1
// and 44, the first index past the table.
TEST (KitsTable, LookupByIndexAndExactName)
{
    EXPECT_EQ (brux::kitIndexOf ("Vombak Grund"), 6);
    EXPECT_EQ (brux::findKit ("Vombak Grund"), &brux::kKits[6]);
    EXPECT_EQ (brux::findKit ("vombak grund"), nullptr);
    EXPECT_EQ (brux::findKit ("Vombak Grund "), nullptr);
    EXPECT_EQ (brux::findKit (""), nullptr);
    EXPECT_EQ (brux::kitAt (-1), nullptr);
    EXPECT_EQ (brux::kitAt (44), nullptr);
    std::set<std::string> seen;
    for (int k = 0; k < brux::kNumKits; ++k)
    {
        // Names must be unique, and kitIndexOf must return each kit's own index, so no name
        // shadows another.
        EXPECT_TRUE (seen.insert (brux::kKits[k].name).second) << "duplicate " << brux::kKits[k].name;
        EXPECT_EQ (brux::kitIndexOf (brux::kKits[k].name), k);
    }
}

// kitName takes a kit index, not a parameter choice. Any index outside 0..43 gives an empty string
// rather than nullptr.
TEST (KitsTable, ChoiceListNamesComeFromTheTable)
{
    // The kit parameter offers AUTO then the kits: choice 1 is kit 0, 44 is kit 43.
    EXPECT_STREQ (brux::kitName (0), "Smedjan");
    EXPECT_STREQ (brux::kitName (43), "Stålpressen");
    EXPECT_STREQ (brux::kitName (37), "Djuphavet");
    EXPECT_STREQ (brux::kitName (44), "");
    EXPECT_STREQ (brux::kitName (-1), "");
    // EXPECT_EQ on two const char* compares pointers, so kitName must return the table's own
    // string and not a copy.
    for (int k = 0; k < brux::kNumKits; ++k)
        EXPECT_EQ (brux::kitName (k), brux::kKits[k].name);
}

TEST (KitsTable, TracksReadTheirColumns)
{
    // The Acid Ren kit puts a bass sample on STAB, so a column does not fix the kind of sample it
    // holds.
    const brux::Kit& acid = brux::kKits[16];
    EXPECT_STREQ (acid.name, "Acid Ren");
    EXPECT_STREQ (brux::kitSample (acid, 4), "B03_Acid_Squelch_F");
    EXPECT_STREQ (brux::kitSample (acid, 5), "B04_Acid_Soft_F"); // a bass sample on STAB
    const brux::Kit& smedjan = brux::kKits[0];
    const std::pair<int, const char*> primary[] { { 0, "K29_Stad_Kick_F" },  { 1, "H23_Smideshat" },
                                                  { 2, "P48_Hammarknack" },  { 3, "F01_Stad_F" },
                                                  { 4, "B21_Techno_Bas_F" }, { 5, "F12_Gjutklocka_F" } };
    for (const auto& [track, sample] : primary)
        EXPECT_STREQ (brux::kitSample (smedjan, track), sample) << "track " << track;
    // With the third argument true, only tracks 1 and 3 have an alternate sample; the other tracks
    // give nullptr, and track 6 is out of range.
    EXPECT_STREQ (brux::kitSample (smedjan, 1, true), "H24_Smide_Open");
    EXPECT_STREQ (brux::kitSample (smedjan, 3, true), "F02_Stad_Ab");
    for (int track : { 0, 2, 4, 5 })
        EXPECT_EQ (brux::kitSample (smedjan, track, true), nullptr) << "track " << track;
    EXPECT_EQ (brux::kitSample (smedjan, 6), nullptr);
    EXPECT_STREQ (brux::kKits[27].stab, "V01_Ah_F");
}

// All eight columns of every kit must be set and must load. ASSERT stops the test at the first
// null, so load is never called with nullptr.
TEST (KitsTable, EverySampleAKitNamesIsInTheLibrary)
{
    auto& lib = brux::SampleLibrary::get();
    for (const auto& kit : brux::kKits)
        for (const char* sample :
             { kit.kick, kit.hat, kit.hatOpen, kit.click, kit.perc, kit.percAlt, kit.bass, kit.stab })
        {
            ASSERT_NE (sample, nullptr) << kit.name;
            EXPECT_NE (lib.load (sample), nullptr) << kit.name << ": " << sample;
        }
}

TEST (KitsStyles, EveryStyleListsExistingKits)
{
    // Styles 9 and 13 list five kits and styles 10, 14 and 15 list three; every other style lists
    // four. Each listed name must match a kit exactly.
    const std::map<int, int> counts { { 9, 5 }, { 13, 5 }, { 10, 3 }, { 14, 3 }, { 15, 3 } };
    for (int style = 0; style < brux::kNumStyleKitRows; ++style)
    {
        const auto& row = brux::kStyleKits[style];
        const auto it = counts.find (style);
        EXPECT_EQ (row.count(), it != counts.end() ? it->second : 4) << "style " << style;
        for (int i = 0; i < row.count(); ++i)
            EXPECT_NE (brux::findKit (row.kits[i]), nullptr) << "style " << style << ": " << row.kits[i];
    }
    EXPECT_STREQ (brux::kStyleKits[0].kits[0], "Minimal Ren");
    EXPECT_STREQ (brux::kStyleKits[13].kits[4], "Järnverket");
    EXPECT_STREQ (brux::kStyleKits[15].kits[2], "Rave 93");
}

} // namespace
