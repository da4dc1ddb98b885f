#pragma once
// GNISTA: one change to the running set-up, not stored as a new idea. Seed
// and style stay, so the song goes on where it is. The change is drawn by
// weight from: a new sound on a track (3), a new rhythm for a track pinned
// from the next bar (3), a new modulation lane (2), an echo send on a dry
// track (2), another kit (1), KAOS (1) and SVÄNG (1); a kind that finds
// nothing to do drops out and another is drawn.
//
// Locked tracks are frozen, so nothing here touches them; with every track
// locked there is nothing to change. Message thread only.
//
// The new rhythm mutates the patterns on show with a conductor composed here,
// from bar 0 to the bar on show under the current settings; the audio
// thread's own conductor is never read. Right after a change of settings,
// before the audio thread has played a block with them, the bar on show is
// still the old song's: its patterns are then mutated in the new settings'
// styles.

#include "core/features/Outcome.h"

namespace brux
{

class ParameterAccess;
class RandomSource;
class SongControl;
class SoundAssignment;

class Spark
{
public:
    Spark (ParameterAccess& parameters, SoundAssignment& sounds, SongControl& song);

    // Makes one change and says which (sparkNothing when none was possible).
    Outcome run (RandomSource& random);

private:
    ParameterAccess& params;
    SoundAssignment& sounds;
    SongControl& song;
};

} // namespace brux
