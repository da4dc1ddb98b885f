#pragma once
// The built-in kits: for each of the six tracks, the library sample a track
// set to samples plays by default; and for each style, the kits that suit it.

#include "sound/library/KitNames.h"

#include <string_view>

namespace brux
{

struct Kit
{
    const char* name;    // shown to the user and used to find the kit
    const char* group;   // family label; stored with the kit, never read
    const char* kick;    // KICK
    const char* hat;     // HAT, closed
    const char* hatOpen; // HAT, the open note (46)
    const char* click;   // CLICK
    const char* perc;    // PERC
    const char* percAlt; // PERC notes with `open`, when PERC uses the kit default
    const char* bass;    // BAS
    const char* stab;    // STAB
};

extern const Kit kKits[kNumKits];

constexpr int kNumStyleKitRows = 16;
constexpr int kMaxKitsPerStyle = 5;

// The kits of one style, in order; unused places are null.
struct StyleKits
{
    const char* kits[kMaxKitsPerStyle];

    int count() const noexcept
    {
        int n = 0;
        while (n < kMaxKitsPerStyle && kits[n] != nullptr)
            ++n;
        return n;
    }
};

// One row per style index.
extern const StyleKits kStyleKits[kNumStyleKitRows];

// Kit `index` (0..43), or null outside the table.
const Kit* kitAt (int index) noexcept;

// The kit with exactly this name (case-sensitive), or null.
const Kit* findKit (std::string_view name) noexcept;

// Index of the kit with exactly this name, or -1.
int kitIndexOf (std::string_view name) noexcept;

// The kit's sample for a track (0..5 = KICK, HAT, CLICK, PERC, BAS, STAB);
// `alternate` asks for the second sample (HAT open, PERC variation), which
// only HAT and PERC have. Null when there is none.
const char* kitSample (const Kit& kit, int track, bool alternate = false) noexcept;

} // namespace brux
