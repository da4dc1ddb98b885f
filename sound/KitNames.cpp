/*
 * Maps a kit number to its fixed display name by looking it up in a constant table, and guards the
 * index so that callers can pass any int.
 */
#include "KitNames.h"

namespace brux
{
namespace
{
// The position in this array is the kit number, so inserting or reordering names renumbers every
// kit after that point.
constexpr const char* kKitNames[kNumKits] {
    // Smedja
    "Smedjan", "Järnverket", "Klockgjuteriet", "Valsverk Euklid", "Rost och Gnistor", "Kall Härdning",
    // Rena grundkit
    "Vombak Grund", "Peak Time Ren", "Berlin Djup", "Hardgroove 909", "Tech House Ren", "Tribal Ren",
    "Detroit 909", "Minimal Ren", "Dub Ren", "Afro Ren", "Acid Ren", "Industri Ren",
    // Klassiska kit
    "Industriell 909", "Detroit Morgon", "Ferolit Minimal", "Svensk Loop", "Dub Kanal", "Acid Lager",
    "Rave 93", "Tribal Mörker", "Vombakbunker", "Röstmaskin", "Glitch Labb", "Maskinrummet",
    // Techno: hypnotiskt, industriellt och dub
    "Rullande Tunnel", "Hypnos Minimal", "Varvet", "Stålverk", "Bunker 140", "Ångvalsen", "Dimhamn",
    // Rå och hård: ångvälts-techno
    "Djuphavet", "Ångvälten", "Hardgroove 97", "Rostfabriken", "Valsverk 140", "Lagerlokal", "Stålpressen",
};
} // namespace

const char* kitName (int kit) noexcept
{
    // A negative or too-large index returns an empty string instead of reading outside the table.
    return (kit >= 0 && kit < kNumKits) ? kKitNames[kit] : "";
}

} // namespace brux
