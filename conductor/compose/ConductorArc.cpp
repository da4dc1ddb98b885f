// Arc building: the song's layout in phased sections, and the start of each
// later arc (fresh layout, style drift, key drift).

#include "conductor/compose/Conductor.h"

#include <algorithm>

namespace brux
{

int Conductor::laterArcLength() const noexcept
{
    const int u = unit();
    return std::max (u * (std::max (settings.arcLength, 64) / u), 8 * u);
}

void Conductor::buildArc (int n, Section* out, int& count, int& totalBars) const noexcept
{
    const int u = unit();
    Rng rng (hashOf (settings.seed, 2636, static_cast<uint64_t> (static_cast<int64_t> (n))));
    count = 0;
    int sum = 0;

    // The first arc may run past its target; later arcs fill it exactly, so
    // every section of a later arc is cut to what is left.
    const bool first = n == 0;
    const int total = first ? std::max (settings.arcLength, 4 * u) : laterArcLength();
    const int limit = total - 2 * u;

    auto cut = [&] (int len) { return first ? len : std::min (len, total - sum); };
    auto append = [&] (Phase phase, int len)
    {
        out[count++] = Section { static_cast<int32_t> (phase), sum, len };
        sum += len;
    };
    // Opening and closing sections.
    auto push = [&] (Phase phase, int bars)
    {
        if (count >= kMaxSections - 1)
            return;
        int len = std::max (u * (bars / u), u);
        len = cut (len);
        if (len > 0)
            append (phase, len);
    };

    if (first)
    {
        const int phrases = rng.bit() ? 3 : 2;
        push (Phase::Intro, std::max (u * phrases, 16));
        if (sum >= limit)
        {
            push (Phase::Release, std::max (total - sum, 16));
            totalBars = std::max (sum, 1);
            return;
        }
    }

    for (;;)
    {
        {
            int len = u * (static_cast<int> (rng.below (3)) + 2);
            len = std::max (u * (std::max (len, 16) / u), u);
            len = cut (len);
            if (len >= 1)
                append (Phase::Groove, len);
        }

        const float t = rng.uniform();
        if (t < 0.7f && sum < limit)
        {
            if (count > 61)
                break;

            int len = u * (1 + (rng.bit() ? 1 : 0));
            len = std::max (u * (std::max (len, 8) / u), u);
            len = cut (len);
            const float x = rng.uniform();
            if (len > 0)
                append (Phase::Tension, len);

            if (x >= 0.75f) // a tension without a drop
            {
                if (sum < limit && count <= 61)
                    continue;
                break;
            }
            if (sum >= limit || count > 61)
                break;

            int dropLen = std::max (u * ((rng.uniform() < 0.5f ? 8 : 4) / u), u);
            dropLen = cut (dropLen);
            if (dropLen >= 1)
                append (Phase::Drop, dropLen);
        }

        if (sum >= limit || count > 61)
            break;
    }

    const int rest = total - sum;
    if (first)
        push (Phase::Release, std::max (rest, 16));
    else if (rest > 0)
        push (rng.uniform() < 0.5f ? Phase::Release : Phase::Groove, rest);

    totalBars = std::max (sum, 1);
}

void Conductor::buildFirstArc() noexcept
{
    int count = 0, total = 0;
    buildArc (0, arc0.sections, count, total);
    arc0.count = count;
    arc0.totalBars = total;
}

void Conductor::beginArc (int n) noexcept
{
    {
        int count = 0, total = 0;
        buildArc (n, arcLater.sections, count, total);
        arcLater.count = count;
        arcLater.totalBars = total;
        laterBuilt = n;
    }

    Rng rng (hashOf (settings.seed, static_cast<uint64_t> (static_cast<int64_t> (n)), 22295));

    // Style drift: only an automatic style wanders, and only between the
    // built-in styles (never to or from the learned one).
    if (settings.style == -1 && settings.styleDrift && state.style >= 0 && state.style < kNumStyles)
    {
        if (rng.uniform() < 0.7f)
        {
            const int next = currentStyle().neighbours[rng.below (4)];
            if (next != state.style && next >= 0 && next < kNumStyles)
                state.pendingStyle = next;
        }
    }

    // Key drift by a fourth or a fifth, folded back into -5..6.
    if (settings.keyDrift)
    {
        if (rng.uniform() < 0.6f)
        {
            int key = state.keyOffset + moves[rng.below (4)];
            while (key > 6)
                key -= 12;
            while (key < -5)
                key += 12;
            state.keyOffset = key;
        }
    }
}

} // namespace brux
