#pragma once
// Records the note events the processor hands its rack, placed on the host's
// timeline, through the processor's event tap.

#include "common/CoreTypes.h"

#include <cstdint>
#include <vector>

namespace brux::test
{

struct Tapped
{
    int64_t position; // absolute sample on the host timeline
    int lane, note, length;
    float velocity;
    bool operator== (const Tapped& o) const
    {
        return position == o.position && lane == o.lane && note == o.note && length == o.length
            && velocity == o.velocity;
    }
};

struct Recorder
{
    std::vector<Tapped> events;
    int64_t hostBlockStart = 0;  // host timeline sample of the current block
    int64_t processorSample = 0; // processor's own running count at block start

    // The tap itself: pass Recorder::tap with the recorder as context.
    static void tap (void* context, int64_t sample, const Event& e)
    {
        auto* r = static_cast<Recorder*> (context);
        r->events.push_back (
            { r->hostBlockStart + (sample - r->processorSample), e.lane, e.note, e.length, e.velocity });
    }
};

} // namespace brux::test
