/*
 * Holds the fixed table of 44 kits, one row of kit names per style, and the lookups over both.
 * Each kit row names one library sample per track, plus an open hat and a perc alternate, and
 * kitSample maps a track number and the alternate flag to one of those columns. Kits are found by
 * position through kitAt or by exact name through kitIndexOf, and findKit chains the two so that a
 * failed name search (-1) comes back as null. Style rows refer to kits by name, not by index, so
 * resolving one takes a name search such as findKit. All of this data is constant and is only read
 * after static initialisation.
 */
#include "sound/library/KitTable.h"

namespace brux
{

// Row order fixes the kit indices 0..43 that kitAt and kitIndexOf use, so inserting or moving a
// row shifts the index of every kit after it. Each row fills the ten Kit fields in order: name,
// group, kick, hat, hatOpen, click, perc, percAlt, bass, stab. The array length is kNumKits, so
// adding a row means raising kNumKits as well; with fewer initialisers the trailing kits would
// have null names. Names must stay distinct, because kitIndexOf returns the first match.
const Kit kKits[kNumKits] {
    // Smedja
    { "Smedjan", "Smedja", "K29_Stad_Kick_F", "H23_Smideshat", "H24_Smide_Open", "P48_Hammarknack", "F01_Stad_F",
      "F02_Stad_Ab", "B21_Techno_Bas_F", "F12_Gjutklocka_F" },
    { "Järnverket", "Smedja", "K25_Hardgroove_Tight", "H23_Smideshat", "H24_Smide_Open", "C19_Rim_909",
      "F05_Hammare_Stal", "F15_Skrot", "B13_Growl_Bass_F", "S12_Industrial_Stab_Fm" },
    { "Klockgjuteriet", "Smedja", "K24_Berlin_Deep_F", "H18_Closed_Tight", "H24_Smide_Open", "P47_Clave_Clean",
      "F12_Gjutklocka_F", "F03_Stad_C", "B20_Sub_Sine_F", "S08_Minor_Ring_Fm" },
    { "Valsverk Euklid", "Smedja", "K22_Grund_Techno_F", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "F01_Stad_F", "F14_Rorslag_Kort", "B21_Techno_Bas_F", "F02_Stad_Ab" },
    { "Rost och Gnistor", "Smedja", "K27_909_Classic", "H23_Smideshat", "H24_Smide_Open", "P48_Hammarknack",
      "F16_Gnista", "F08_Kedja", "B22_Offbeat_Ren_F", "S06_Crushed_Noise_Chord" },
    { "Kall Härdning", "Smedja", "K26_Rund_Minimal", "H18_Closed_Tight", "H21_Hat_Pedal", "P48_Hammarknack",
      "F03_Stad_C", "F02_Stad_Ab", "B18_Tech_Pluck_F", "F12_Gjutklocka_F" },
    // Rena grundkit
    { "Vombak Grund", "Rena grundkit", "K22_Grund_Techno_F", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "P41_Woodblock_Tribal", "P47_Clave_Clean", "B21_Techno_Bas_F", "S01_Dub_Fm7_Dry" },
    { "Peak Time Ren", "Rena grundkit", "K23_Peak_Punch", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "P46_Cowbell_808", "P25_Conga_Slap", "B22_Offbeat_Ren_F", "S16_Chord_Stab_Tech_Fm9" },
    { "Berlin Djup", "Rena grundkit", "K24_Berlin_Deep_F", "H18_Closed_Tight", "H19_Open_Clean", "C19_Rim_909",
      "P29_Djembe_Tone", "P47_Clave_Clean", "B20_Sub_Sine_F", "S02_Dub_Fm7_Echo" },
    { "Hardgroove 909", "Rena grundkit", "K25_Hardgroove_Tight", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "P46_Cowbell_808", "P25_Conga_Slap", "B22_Offbeat_Ren_F", "S15_Organ_Stab_House_Fm" },
    { "Tech House Ren", "Rena grundkit", "K19_Tech_House", "H14_Hat_Closed_Crisp", "H15_Hat_Open_House", "C19_Rim_909",
      "P25_Conga_Slap", "P33_Tambourine", "B17_Organ_Bass_F", "S15_Organ_Stab_House_Fm" },
    { "Tribal Ren", "Rena grundkit", "K21_Tribal_Tom_Kick", "H18_Closed_Tight", "H19_Open_Clean",
      "P41_Woodblock_Tribal", "P29_Djembe_Tone", "P30_Djembe_Slap", "B21_Techno_Bas_F", "S09_Fifths_Stab_F" },
    { "Detroit 909", "Rena grundkit", "K27_909_Classic", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "P05_Bell_FM", "P47_Clave_Clean", "B01_Sub_Roll_F", "S07_Detroit_Strings_Fm" },
    { "Minimal Ren", "Rena grundkit", "K26_Rund_Minimal", "H18_Closed_Tight", "H21_Hat_Pedal", "C19_Rim_909",
      "P09_Blip", "P47_Clave_Clean", "B18_Tech_Pluck_F", "S08_Minor_Ring_Fm" },
    { "Dub Ren", "Rena grundkit", "K24_Berlin_Deep_F", "H17_Closed_Clean", "H21_Hat_Pedal", "C19_Rim_909",
      "P27_Conga_Mute", "P47_Clave_Clean", "B20_Sub_Sine_F", "S02_Dub_Fm7_Echo" },
    { "Afro Ren", "Rena grundkit", "K19_Tech_House", "H14_Hat_Closed_Crisp", "H15_Hat_Open_House", "P31_Timbale_High",
      "P38_Agogo_High", "P39_Agogo_Low", "B19_Rubber_Bass_F", "S17_Marimba_F" },
    { "Acid Ren", "Rena grundkit", "K23_Peak_Punch", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "P46_Cowbell_808", "P47_Clave_Clean", "B03_Acid_Squelch_F", "B04_Acid_Soft_F" },
    { "Industri Ren", "Rena grundkit", "K25_Hardgroove_Tight", "H17_Closed_Clean", "H19_Open_Clean", "C19_Rim_909",
      "P17_Metal_Pipe", "P20_Hammer_Clank", "B13_Growl_Bass_F", "S12_Industrial_Stab_Fm" },
    // Klassiska kit
    { "Industriell 909", "Klassiska kit", "K06_Industrial_Crushed", "H06_Industrial_6bit", "H03_Open", "C05_Rim",
      "P07_Woodblock_6bit", "P04_Metal_FM", "B05_Reese_Dist_F", "S06_Crushed_Noise_Chord" },
    { "Detroit Morgon", "Klassiska kit", "K01_909_Punch", "H01_Closed", "H03_Open", "C05_Rim", "P06_Wood",
      "P05_Bell_FM", "B01_Sub_Roll_F", "S07_Detroit_Strings_Fm" },
    { "Ferolit Minimal", "Klassiska kit", "K04_Minimal_Tight", "H02_Closed_Short", "H03_Open", "P14_Clave", "P09_Blip",
      "P10_Blip_Low", "B03_Acid_Squelch_F", "S08_Minor_Ring_Fm" },
    { "Svensk Loop", "Klassiska kit", "K01_909_Punch", "H01_Closed", "H03_Open", "C05_Rim", "P06_Wood", "P04_Metal_FM",
      "B02_Offbeat_F", "S04_Organ_Fm" },
    { "Dub Kanal", "Klassiska kit", "K02_Deep_Long", "H01_Closed", "H05_Closed_12bit", "C05_Rim", "P06_Wood",
      "P05_Bell_FM", "B01_Sub_Roll_F", "S02_Dub_Fm7_Echo" },
    { "Acid Lager", "Klassiska kit", "K03_Distorted", "H01_Closed", "H03_Open", "C05_Rim", "P09_Blip", "P04_Metal_FM",
      "B03_Acid_Squelch_F", "B04_Acid_Soft_F" },
    { "Rave 93", "Klassiska kit", "K07_Hard_Clipped", "H01_Closed", "H03_Open", "C05_Rim", "P13_Cowbell_Dark",
      "P05_Bell_FM", "B08_Saw_Stab_Bass_F", "S05_Rave_Stab_Fm" },
    { "Tribal Mörker", "Klassiska kit", "K02_Deep_Long", "H02_Closed_Short", "H08_Open_Long_Metal", "P14_Clave",
      "P11_Conga_Low", "P12_Conga_High", "B10_Square_Sub_F", "S09_Fifths_Stab_F" },
    { "Vombakbunker", "Klassiska kit", "K07_Hard_Clipped", "H05_Closed_12bit", "H03_Open", "C05_Rim",
      "P07_Woodblock_6bit", "P04_Metal_FM", "B05_Reese_Dist_F", "S06_Crushed_Noise_Chord" },
    { "Röstmaskin", "Klassiska kit", "K01_909_Punch", "H01_Closed", "H03_Open", "C05_Rim", "P06_Wood", "P10_Blip_Low",
      "B06_FM_Bass_F", "V01_Ah_F" },
    { "Glitch Labb", "Klassiska kit", "K05_Lofi_12bit", "H05_Closed_12bit", "H06_Industrial_6bit", "P14_Clave",
      "P09_Blip", "P15_Metal_Hit", "B09_Pluck_Bass_F", "S10_Skew_Detuned_Fm" },
    { "Maskinrummet", "Klassiska kit", "K06_Industrial_Crushed", "H06_Industrial_6bit", "H08_Open_Long_Metal",
      "C05_Rim", "P07_Woodblock_6bit", "P04_Metal_FM", "B07_Rumble_Tone_F", "S01_Dub_Fm7_Dry" },
    // Techno: hypnotiskt, industriellt och dub
    { "Rullande Tunnel", "Techno: hypnotiskt, industriellt och dub", "K02_Deep_Long", "H02_Closed_Short", "H04_Ride",
      "C05_Rim", "P11_Conga_Low", "P06_Wood", "B01_Sub_Roll_F", "S08_Minor_Ring_Fm" },
    { "Hypnos Minimal", "Techno: hypnotiskt, industriellt och dub", "K04_Minimal_Tight", "H02_Closed_Short", "H03_Open",
      "P14_Clave", "P09_Blip", "P10_Blip_Low", "B10_Square_Sub_F", "S10_Skew_Detuned_Fm" },
    { "Varvet", "Techno: hypnotiskt, industriellt och dub", "K15_Hardgroove_909", "H12_Hat_Tape_909", "H11_Ride_Crunch",
      "P22_Rim_Crack", "P17_Metal_Pipe", "P13_Cowbell_Dark", "B16_Hoover_Bass_F", "S13_Hoover_Stab_Fm" },
    { "Stålverk", "Techno: hypnotiskt, industriellt och dub", "K16_Anghammare", "H09_Hard_Closed_Dist",
      "H08_Open_Long_Metal", "P22_Rim_Crack", "P17_Metal_Pipe", "P04_Metal_FM", "B15_Grind_FM_Bass_F",
      "S12_Industrial_Stab_Fm" },
    { "Bunker 140", "Techno: hypnotiskt, industriellt och dub", "K13_Stampen", "H09_Hard_Closed_Dist", "H10_Open_Trash",
      "P22_Rim_Crack", "P13_Cowbell_Dark", "P04_Metal_FM", "B14_Dist_Saw_Bass_F", "S11_Rave_Stab_Dist_Fm" },
    { "Ångvalsen", "Techno: hypnotiskt, industriellt och dub", "K11_Angvalt", "H13_Hat_Shuffle_Fat", "H10_Open_Trash",
      "P22_Rim_Crack", "P20_Hammer_Clank", "P18_Anvil", "B13_Growl_Bass_F", "S14_Dub_Stab_Dirty_Fm" },
    { "Dimhamn", "Techno: hypnotiskt, industriellt och dub", "K02_Deep_Long", "H05_Closed_12bit",
      "H07_Ride_Pitched_Verb", "C05_Rim", "P06_Wood", "P05_Bell_FM", "B10_Square_Sub_F", "S02_Dub_Fm7_Echo" },
    { "Djuphavet", "Techno: hypnotiskt, industriellt och dub", "K09_Sub_Boom_F", "H02_Closed_Short",
      "H07_Ride_Pitched_Verb", "P14_Clave", "P06_Wood", "P10_Blip_Low", "B01_Sub_Roll_F", "S03_Dub_Bbm7_Echo" },
    // Rå och hård: ångvälts-techno
    { "Ångvälten", "Rå och hård: ångvälts-techno", "K11_Angvalt", "H13_Hat_Shuffle_Fat", "H10_Open_Trash",
      "P22_Rim_Crack", "P17_Metal_Pipe", "P20_Hammer_Clank", "B13_Growl_Bass_F", "S11_Rave_Stab_Dist_Fm" },
    { "Hardgroove 97", "Rå och hård: ångvälts-techno", "K15_Hardgroove_909", "H12_Hat_Tape_909", "H10_Open_Trash",
      "P22_Rim_Crack", "P13_Cowbell_Dark", "P17_Metal_Pipe", "B14_Dist_Saw_Bass_F", "S13_Hoover_Stab_Fm" },
    { "Rostfabriken", "Rå och hård: ångvälts-techno", "K14_Rost_Kick_F", "H09_Hard_Closed_Dist", "H10_Open_Trash",
      "P22_Rim_Crack", "P20_Hammer_Clank", "P18_Anvil", "B15_Grind_FM_Bass_F", "S12_Industrial_Stab_Fm" },
    { "Valsverk 140", "Rå och hård: ångvälts-techno", "K18_Tunga_Vals", "H09_Hard_Closed_Dist", "H11_Ride_Crunch",
      "P22_Rim_Crack", "P17_Metal_Pipe", "P04_Metal_FM", "B16_Hoover_Bass_F", "S13_Hoover_Stab_Fm" },
    { "Lagerlokal", "Rå och hård: ångvälts-techno", "K17_Bunker_Long_F", "H12_Hat_Tape_909", "H11_Ride_Crunch",
      "P22_Rim_Crack", "P18_Anvil", "P13_Cowbell_Dark", "B13_Growl_Bass_F", "S14_Dub_Stab_Dirty_Fm" },
    { "Stålpressen", "Rå och hård: ångvälts-techno", "K13_Stampen", "H09_Hard_Closed_Dist", "H10_Open_Trash",
      "P22_Rim_Crack", "P18_Anvil", "P15_Metal_Hit", "B14_Dist_Saw_Bass_F", "S12_Industrial_Stab_Fm" },
};

// The row index is the style index. Every entry has to equal a kKits name byte for byte, since
// findKit and kitIndexOf match only exact, case-sensitive names, so a misspelt entry would not be
// found. Rows with fewer than kMaxKitsPerStyle names (rows 10, 14 and 15 have three) get their
// remaining places zero-initialised to null, and StyleKits::count stops at the first null. Rows 9
// and 13 fill all five places.
const StyleKits kStyleKits[kNumStyleKitRows] {
    { { "Minimal Ren", "Ferolit Minimal", "Kall Härdning", "Hypnos Minimal" } },           // 0 LESS IS MORE
    { { "Hypnos Minimal", "Ferolit Minimal", "Minimal Ren", "Rullande Tunnel" } },         // 1 HYPNOS
    { { "Ferolit Minimal", "Glitch Labb", "Minimal Ren", "Hypnos Minimal" } },             // 2 SPASTIK
    { { "Detroit 909", "Detroit Morgon", "Hardgroove 909", "Vombak Grund" } },             // 3 MINIMAL NATION
    { { "Detroit 909", "Peak Time Ren", "Hardgroove 909", "Vombak Grund" } },              // 4 PURPOSE MAKER
    { { "Dub Ren", "Dub Kanal", "Dimhamn", "Djuphavet" } },                                // 5 DUBRAMENT
    { { "Afro Ren", "Tribal Ren", "Minimal Ren", "Tech House Ren" } },                     // 6 PERLON SKEV
    { { "Valsverk Euklid", "Klockgjuteriet", "Smedjan", "Kall Härdning" } },               // 7 FASFÖRSKJUTNING
    { { "Svensk Loop", "Hardgroove 97", "Varvet", "Hardgroove 909" } },                    // 8 SVENSK LOOP
    { { "Industri Ren", "Industriell 909", "Vombakbunker", "Stålverk", "Rostfabriken" } }, // 9 INDUSTRI
    { { "Minimal Ren", "Kall Härdning", "Ferolit Minimal" } },                             // 10 LOSING CONTROL
    { { "Dimhamn", "Djuphavet", "Dub Ren", "Berlin Djup" } },                              // 11 NEBULIT
    { { "Berlin Djup", "Rullande Tunnel", "Dub Kanal", "Lagerlokal" } },                   // 12 BERGHAIN DUB
    { { "Bunker 140", "Ångvälten", "Stålpressen", "Valsverk 140", "Järnverket" } },        // 13 BIRMINGHAM
    { { "Klockgjuteriet", "Valsverk Euklid", "Minimal Ren" } },                            // 14 SKIVSPELARE
    { { "Acid Ren", "Acid Lager", "Rave 93" } },                                           // 15 ACID MINIMAL
};

// Returns the address of an entry in a static table, so the pointer stays valid for the whole run.
// Any index outside 0..kNumKits-1 gives null, including the -1 from a failed kitIndexOf, and
// findKit relies on that.
const Kit* kitAt (int index) noexcept
{
    return (index >= 0 && index < kNumKits) ? &kKits[index] : nullptr;
}

// A linear scan over the 44 names in which the first match wins. string_view equality compares
// bytes, so case and spaces count ("smedjan" gives -1), and names with å, ä or ö match only when
// they use the same byte encoding as the table.
int kitIndexOf (std::string_view name) noexcept
{
    // Every kKits name is non-null, which the conversion to string_view in the comparison needs.
    for (int k = 0; k < kNumKits; ++k)
        if (name == kKits[k].name)
            return k;
    // The -1 is the value that kitAt turns into null.
    return -1;
}

// There is no separate search, so the result always agrees with kitIndexOf.
const Kit* findKit (std::string_view name) noexcept
{
    // For example, "Dub Ren" is found at index 14 and gives &kKits[14], while an unknown name
    // gives -1 and then null.
    return kitAt (kitIndexOf (name));
}

// HAT and PERC are the only tracks with a second sample. For the other four, alternate yields null
// instead of falling back to the main sample, so callers must handle null. For example, on
// kKits[0], track 1 gives "H23_Smideshat" and track 1 with alternate gives "H24_Smide_Open".
const char* kitSample (const Kit& kit, int track, bool alternate) noexcept
{
    switch (track)
    {
        case 0: return alternate ? nullptr : kit.kick;
        case 1: return alternate ? kit.hatOpen : kit.hat;
        case 2: return alternate ? nullptr : kit.click;
        // PERC switches between the perc and percAlt columns; on kKits[0] these are
        // "P48_Hammarknack" and "F01_Stad_F".
        case 3: return alternate ? kit.percAlt : kit.perc;
        case 4: return alternate ? nullptr : kit.bass;
        case 5: return alternate ? nullptr : kit.stab;
        // Any track number below 0 or above 5 has no column.
        default: return nullptr;
    }
}

} // namespace brux
