#pragma once
// Plays notes into one engine the way the rack does: blocks of at most
// `block` samples, split at every note start so each note begins exactly on
// its sample, rendered into buffers pre-filled with `fill` (engines add, so
// the fill must survive wherever nothing sounds).

#include "sound/engines/Engine.h"
#include "tests/support/Stereo.h"

#include <algorithm>
#include <vector>

namespace brux::test
{

struct Note
{
    int at; // sample position of the trigger
    int note;
    float velocity;
    bool open;
    int length; // gate in samples
};

// Plays into buffers that already hold a signal; the engine adds to it.
inline void playInto (IEngine& engine, Stereo& out, const std::vector<Note>& notes, int block = 512)
{
    const int total = static_cast<int> (std::min (out.left.size(), out.right.size()));
    size_t next = 0;
    for (int start = 0; start < total; start += block)
    {
        const int end = std::min (total, start + block);
        int p = start;
        while (p < end)
        {
            while (next < notes.size() && notes[next].at <= p)
            {
                const Note& n = notes[next++];
                engine.trigger (n.note, n.velocity, n.open, n.length);
            }
            int q = end;
            if (next < notes.size())
                q = std::clamp (notes[next].at, p + 1, end);
            engine.render (out.left.data() + p, out.right.data() + p, q - p);
            p = q;
        }
    }
}

inline Stereo play (IEngine& engine, int total, const std::vector<Note>& notes, float fill = 0.0f, int block = 512)
{
    Stereo out { std::vector<float> (static_cast<size_t> (total), fill),
                 std::vector<float> (static_cast<size_t> (total), fill) };
    playInto (engine, out, notes, block);
    return out;
}

// No new notes: whatever the engine has sounding plays on.
inline Stereo render (IEngine& engine, int total, int block = 512, float fill = 0.0f)
{
    return play (engine, total, {}, fill, block);
}

} // namespace brux::test
