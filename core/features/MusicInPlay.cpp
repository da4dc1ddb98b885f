/*
 * Resolves the style and the kit in play from the conductor settings and the display snapshot.
 * of() copies the settings and records whether the shown song id equals songIdOf (seed, style),
 * which decides whether the live style is followed. styleInPlay then picks the live style or
 * resolves the setting, and automaticKit passes that style with the seed to automaticKitFor.
 */
#include "core/features/MusicInPlay.h"

#include "common/SongId.h"
#include "core/params/ParameterTable.h"
#include "sound/library/KitTable.h"

#include <algorithm>

namespace brux
{

MusicInPlay MusicInPlay::of (const ConductorSettings& settings, bool playing, int32_t shownSongId,
                             int32_t shownStyle) noexcept
{
    MusicInPlay m;
    m.seed = settings.seed;
    m.styleSetting = settings.style;
    m.learnedStyle = settings.learnedStyle;
    m.playing = playing;
    m.showsTheseSettings = shownSongId == songIdOf (settings.seed, settings.style);
    m.liveStyle = shownStyle;
    return m;
}

int styleInPlay (const MusicInPlay& music) noexcept
{
    // A live style outside 0..kLearnedStyleIndex falls through to the setting.
    if (music.followsLiveStyle() && music.liveStyle >= 0 && music.liveStyle <= kLearnedStyleIndex)
        return music.liveStyle;
    if (music.styleSetting == -1)
        return automaticStyleIndex (music.seed);
    if (music.styleSetting == kLearnedStyleIndex)
        return music.learnedAvailable() ? kLearnedStyleIndex : 0;
    return std::clamp (music.styleSetting, 0, kNumStyles - 1);
}

int plainKit() noexcept
{
    return std::max (0, kitIndexOf ("Vombak Grund"));
}

int automaticKitFor (int style, int seed) noexcept
{
    if (style == kLearnedStyleIndex)
        return plainKit();
    // style & 15 keeps the row index in 0..15, and a count of at least 1 keeps the modulo defined.
    // Seed 126 with a row of four kits takes entry 2.
    const auto& row = kStyleKits[style & 15];
    const int count = std::max (1, row.count());
    const char* name = row.kits[std::clamp (seed, param::kMinSeed, param::kMaxSeed) % count];
    return name != nullptr ? std::max (0, kitIndexOf (name)) : 0;
}

int automaticKit (const MusicInPlay& music) noexcept
{
    // A live style that is not a built-in one has no row of kits.
    if (music.followsLiveStyle() && (music.liveStyle < 0 || music.liveStyle >= kNumStyles))
        return plainKit();
    return automaticKitFor (styleInPlay (music), static_cast<int> (music.seed));
}

} // namespace brux
