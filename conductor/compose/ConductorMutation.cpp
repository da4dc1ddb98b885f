// Mutation: the small musical changes that keep the live patterns moving,
// each drawn from the generator passed in, in a fixed order.

#include "conductor/compose/Conductor.h"

#include <algorithm>
#include <cstring>

namespace brux
{

namespace
{
// Operations, indices into a style's ops weights.
enum Op : int
{
    // Big is the last index: weights 0..4 are eligible for any track, while index 5 is eligible
    // only under the rule in mutateOnce.
    Rotate = 0,
    Ghost = 1,
    Nudge = 2,
    Length = 3,
    Occasional = 4,
    Big = 5
};

// The slot string is read as a repeating pattern where 'x' allows a position; for "x..." and index
// 6 the character read is slot[2], so the answer is no.
bool slotAllows (const char* slot, int index) noexcept
{
    if (slot == nullptr)
        return false;
    const auto len = std::strlen (slot);
    return len > 0 && slot[static_cast<size_t> (index) % len] == 'x';
}

// Picks an index by cumulative weights; weights must sum to a positive total.
template <int N>
int pickWeighted (const float (&w)[N], float sum, Rng& rng) noexcept
{
    // With weights {0, 2, 1}, sum 3 and a draw of 0.8, left is 2.4: index 0 is skipped, 2 is not
    // above 2.4 so left becomes 0.4, then 1 > 0.4 returns index 2. If no weight is positive the
    // result is -1.
    float left = rng.uniform() * sum;
    int last = -1;
    for (int i = 0; i < N; ++i)
    {
        if (w[i] <= 0.0f)
            continue;
        if (w[i] > left)
            return i;
        left -= w[i];
        last = i;
    }
    return last; // only reached through float rounding: the last candidate
}

// Up to 16 draws for a step that sounds; -1 when none was hit.
int findOnStep (const LaneGenome& lane, Rng& rng) noexcept
{
    for (int k = 0; k < 16; ++k)
    {
        // Draws may repeat an index, so a sparse lane can return -1 even though it has a sounding
        // step; lane.length must be at least 1.
        const int i = static_cast<int> (rng.below (static_cast<uint32_t> (lane.length)));
        if (lane.steps[i].on)
            return i;
    }
    return -1;
}
} // namespace

void Conductor::resize (LaneGenome& lane, int n) noexcept
{
    // Steps from the old length up to the new one are cleared and steps below both lengths are
    // kept, so growing to the base length after a shrink brings back blank steps rather than the
    // old ones.
    n = std::clamp (n, kMinLength, kMaxSteps);
    for (int i = std::max (lane.length, 0); i < n; ++i)
        lane.steps[i] = Step {};
    lane.length = n;
    bool any = false;
    for (int i = 0; i < n; ++i)
        any = any || lane.steps[i].on;
    // A lane is never left silent: if no step sounds, step 0 is switched on at velocity 90.
    if (! any)
    {
        lane.steps[0].on = 1;
        lane.steps[0].velocity = 90;
    }
}

void Conductor::toggleGhost (LaneGenome& lane, Rng& rng, int track) const noexcept
{
    const int len = lane.length;
    if (len < 1)
        return; // no step to draw from (lanes are never this short)

    const Style& s = styleRecord (laneStyleIdx[track]);
    // For a 16-step HAT lane the limit is 12, so once it has 12 hits every call removes one.
    const int limit = track == Stab ? 2 : (track == Bas ? 6 : len * 3 / 4);
    int hits = 0;
    for (int i = 0; i < len; ++i)
        hits += lane.steps[i].on ? 1 : 0;

    bool add = true;
    // A lane with no hits (or one hit, except STAB) always gains one; above that, a lane below its
    // limit gains one 55% of the time and otherwise loses one.
    if (track == Stab ? hits > 0 : hits > 1)
    {
        add = false;
        if (hits < limit)
            add = rng.uniform() < 0.55f;
    }

    // If 24 random positions all fail, the lane stays unchanged.
    for (int tries = 0; tries < 24; ++tries)
    {
        const int i = static_cast<int> (rng.below (static_cast<uint32_t> (len)));
        Step& step = lane.steps[i];
        if (add)
        {
            // Bass ghosts stay off the quarter beats, where the kick sits.
            if (! step.on && slotAllows (s.slot[track], i) && ! (track == Bas && i % 4 == 0))
            {
                step.on = 1;
                step.open = 0;
                step.probability = 1.0f;
                step.micro = 0.0f;
                step.interval = 0;
                // Ghost velocity is 58 plus a draw from rng.below (27).
                step.velocity = static_cast<uint8_t> (58 + rng.below (27));
                return;
            }
        }
        else if (step.on)
        {
            step.on = 0;
            return;
        }
    }
}

void Conductor::mutateOnce (Rng& rng, float chaos, bool big, bool forced) noexcept
{
    const Style& cur = currentStyle();

    // 1. Which track (KICK is never chosen, locked tracks neither).
    float tw[kNumTracks] {};
    float tsum = 0.0f;
    // The loop starts at Hat, so every index before it keeps weight zero and is never picked.
    for (int t = Hat; t < kNumTracks; ++t)
    {
        tw[t] = isLocked (t) ? 0.0f : std::max (cur.weights[t], 0.0f);
        tsum += tw[t];
    }
    // The negated test also returns when the sum is NaN; at this point no track has been changed.
    if (! (tsum > 0.0f))
        return;
    const int track = pickWeighted (tw, tsum, rng);

    // 2. Which operation; the big change only on STAB or when allowed.
    float ow[6] {};
    float osum = 0.0f;
    for (int o = 0; o < 6; ++o)
    {
        // The Big weight counts only for STAB or when the caller passes big; the other weights are
        // taken as they are, with negatives clamped to zero.
        ow[o] = (o < Big || track == Stab || big) ? std::max (cur.ops[o], 0.0f) : 0.0f;
        osum += ow[o];
    }
    // With no positive operation weight, op is -1 and the switch below does nothing, but the
    // pull-back step can still change the lane.
    const int op = osum > 0.0f ? pickWeighted (ow, osum, rng) : -1;

    LaneGenome& lane = state.lanes[track];
    const LaneGenome& from = base[track];
    const int L = lane.length;
    const int N = from.length;

    // 3. Pull-back: the further the lane has drifted and the calmer the
    // chaos, the likelier it takes one step back towards its base pattern.
    if (! forced)
    {
        // A length mismatch counts 3, and each step that differs in on state, or that sounds in
        // both with a different interval, counts 1.
        int d = L != N ? 3 : 0;
        for (int i = 0; i < std::max (L, N); ++i)
        {
            const bool liveOn = i < L && lane.steps[i].on;
            const bool baseOn = i < N && from.steps[i].on;
            if (liveOn != baseOn)
                ++d;
            else if (liveOn && lane.steps[i].interval != from.steps[i].interval)
                ++d;
        }
        // With d = 0 and chaos 0 the chance is 0.08 × 1.2 = 0.096; with d = 5 and chaos 1 it is
        // 0.53 × 0.6 = 0.318; with d = 10 and chaos 0 it would be 1.176, capped at 0.85.
        const float threshold = std::min ((0.09f * static_cast<float> (d) + 0.08f) * (1.2f - 0.6f * chaos), 0.85f);
        if (rng.uniform() < threshold)
        {
            int start = 0;
            // These draws from rng come before any change, so they are made in the same order on
            // every replay of the same state.
            if (L == N)
                start = static_cast<int> (rng.below (static_cast<uint32_t> (L)));
            else
            {
                if (rng.uniform() < 0.5f)
                {
                    resize (lane, N);
                    return;
                }
                start = static_cast<int> (rng.below (static_cast<uint32_t> (L)));
            }
            // The walk starts at a random step and restores only the first differing step it
            // meets; steps past the base length are compared against an empty step.
            for (int k = 0; k < L; ++k)
            {
                const int i = (start + k) % L;
                const Step target = i < N ? from.steps[i] : Step {};
                Step& step = lane.steps[i];
                if (step.on != target.on || (step.on && target.on && step.interval != target.interval))
                {
                    step = target;
                    return;
                }
            }
            // No step differs, so the only remaining difference is the length.
            if (L != N)
                resize (lane, N);
            return;
        }
    }

    // 4. The chosen operation, read against the style the track's base came from.
    const Style& s = styleRecord (laneStyleIdx[track]);
    // Only these three tracks take the Length and Occasional operations.
    const bool loop = track == Hat || track == Click || track == Perc;
    switch (op)
    {
        case Rotate:
        {
            const bool forward = rng.uniform() < 0.5f;
            // Only CLICK and PERC lanes rotate; for any other track the choice still uses a draw
            // but leaves the lane as it was.
            if (track == Click || track == Perc)
            {
                Step old[kMaxSteps];
                std::copy (lane.steps, lane.steps + L, old);
                for (int i = 0; i < L; ++i)
                    lane.steps[forward ? (i + 1) % L : (i - 1 + L) % L] = old[i];
            }
            break;
        }
        case Ghost: toggleGhost (lane, rng, track); break;
        case Nudge:
        {
            // The offset moves by up to t × (0.5 × chaos + 0.3) either way and is then clamped to
            // 0..t; for example, with t = 0.05 and chaos 1 it moves by at most 0.04.
            const float t = std::max (s.micro, 0.02f);
            const int i = findOnStep (lane, rng);
            if (i < 0)
                break;
            const float r = rng.uniform();
            lane.steps[i].micro = std::clamp (lane.steps[i].micro + (2.0f * r - 1.0f) * t * (0.5f * chaos + 0.3f), 0.0f,
                                              t);
            break;
        }
        case Length:
        {
            if (! loop)
                break;
            int candidates[4] {};
            int count = 0;
            // Only lengths of at least kMinLength from the base style's row for this track are
            // candidates.
            for (int v : s.lengths[track - Hat])
                if (v >= kMinLength)
                    candidates[count++] = v;
            if (count == 0)
                break;
            resize (lane, std::clamp (candidates[rng.below (static_cast<uint32_t> (count))], kMinLength, kMaxSteps));
            break;
        }
        case Occasional:
        {
            if (! loop)
                break;
            const int i = findOnStep (lane, rng);
            if (i < 0)
                break;
            // A step that already has a probability below 0.99 goes back to always sounding; a
            // step that always sounds gets a probability between 0.45 and 0.9.
            if (lane.steps[i].probability < 0.99f)
                lane.steps[i].probability = 1.0f;
            else
                lane.steps[i].probability = 0.45f + 0.45f * rng.uniform();
            break;
        }
        case Big:
        {
            if (track == Stab)
            {
                // Move the stab to another slot position, or place one.
                int j = -1;
                // j is the first sounding step, or -1 if the lane is empty.
                for (int i = 0; i < L && j < 0; ++i)
                    if (lane.steps[i].on)
                        j = i;
                for (int tries = 0; tries < 16; ++tries)
                {
                    const int c = static_cast<int> (rng.below (static_cast<uint32_t> (L)));
                    if (! slotAllows (s.slot[Stab], c) || c == j)
                        continue;
                    if (j < 0)
                    {
                        Step& step = lane.steps[c];
                        step.on = 1;
                        step.velocity = 96;
                        step.probability = 1.0f;
                        step.micro = 0.0f;
                        step.interval = 0;
                    }
                    else
                    {
                        lane.steps[c] = lane.steps[j];
                        lane.steps[j] = Step {};
                    }
                    break;
                }
            }
            else if (track == Perc || track == Bas)
            {
                const int i = findOnStep (lane, rng);
                if (i < 0)
                    break;
                // The new pitch comes from one of the style's first eight scale entries.
                lane.steps[i].interval = s.scale[rng.below (8)];
            }
            else
                toggleGhost (lane, rng, track);
            break;
        }
        default: break;
    }
}

} // namespace brux
