#pragma once
// One note event as the sequencer hands it to the mixer and the hosted
// instruments, for tests that build their own streams of notes.

#include "common/CoreTypes.h"

namespace brux::test
{
inline brux::Event noteEvent (int track, int note, int offset, int length, float velocity = 1.0f)
{
    brux::Event e;
    e.lane = track;
    e.note = note;
    e.offset = offset;
    e.length = length;
    e.velocity = velocity;
    return e;
}
} // namespace brux::test
