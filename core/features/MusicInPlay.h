#pragma once
// Which style and which kit are in play: the one rule the track sounds, the
// idea buttons and the spark share.
//
// The style in play is the live style while the music on show belongs to the
// current settings (style drift may have moved it away from where the
// settings start), otherwise the style the settings start in. The automatic
// kit choice follows it: each built-in style has a row of kits and the seed
// picks one; the learned style plays the plain kit.

#include "common/CoreTypes.h"
#include "conductor/style/Style.h"

#include <cstdint>

namespace brux
{

struct MusicInPlay
{
    uint32_t seed = 126;       // 1..9999
    int32_t styleSetting = -1; // -1 automatic, 0..15 built in, 16 learned
    // The published learned style, null when none. Valid on the message
    // thread until the next publication.
    const Style* learnedStyle = nullptr;
    // From the display snapshot: the transport runs, the music on show was
    // composed under this seed and style setting, and the style it is in.
    bool playing = false;
    bool showsTheseSettings = false;
    int32_t liveStyle = 0;

    // From the settings the processor reads and its display snapshot
    // (playing, songId, style).
    static MusicInPlay of (const ConductorSettings& settings, bool playing, int32_t shownSongId,
                           int32_t shownStyle) noexcept;

    bool learnedAvailable() const noexcept { return learnedStyle != nullptr; }

    // The live style is followed only while the transport runs and the music
    // on show is this song.
    bool followsLiveStyle() const noexcept { return playing && showsTheseSettings; }
};

// Tells the sound assignment and the ideas which music is in play (the
// processor, from its settings and display snapshot).
class MusicInPlaySource
{
public:
    virtual ~MusicInPlaySource() = default;
    virtual MusicInPlay musicInPlay() const = 0;
};

// The style the music is in: 0..15 built in, 16 the learned style. The
// learned setting without a learned style plays style 0.
int styleInPlay (const MusicInPlay& music) noexcept;

// The kit the automatic kit choice gives for a style in play and a seed.
int automaticKitFor (int style, int seed) noexcept;

// The kit the automatic kit choice gives for the music in play. A live style
// outside the built-in range (the learned one) plays the plain kit.
int automaticKit (const MusicInPlay& music) noexcept;

// The plain kit, played by the learned style.
int plainKit() noexcept;

} // namespace brux
