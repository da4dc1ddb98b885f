// Reset and the bar-by-bar advance: arc placement, energy and gates, style
// mixing, pins, phrase work (mutations, density thinning, anti-repeat, cuts)
// and the sound-macro walk.

#include "conductor/compose/Conductor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brux
{

namespace
{
constexpr float kTwoPi = 6.28318530718f;

template <typename T>
T clampTo (T v, T lo, T hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

const Style& Conductor::styleRecord (int index) const noexcept
{
    return styleAt (index, settings.learnedStyle);
}

void Conductor::applyStyleTargets (int index) noexcept
{
    const Style& s = styleRecord (index);
    // Every macro target starts at the neutral 0.5; only the ones set below follow the style's
    // sound fields.
    for (auto& track : macroTarget)
        for (float& m : track)
            m = 0.5f;
    macroTarget[Kick][3] = s.grit;
    macroTarget[Bas][2] = s.grit;
    // CLICK's grit target is scaled and raised, e.g. grit 0.4 gives 0.4 * 0.5 + 0.3 = 0.5.
    macroTarget[Click][3] = s.grit * 0.5f + 0.3f;
    macroTarget[Stab][1] = s.dub;
    macroTarget[Stab][2] = s.dub;
    macroTarget[Hat][1] = s.bright;
    macroTarget[Bas][1] = s.acid;
}

void Conductor::loadBaseLane (int track, int index) noexcept
{
    laneStyleIdx[track] = index;
    // Changes only the base pattern; each caller decides whether the live lane follows.
    parsePattern (styleRecord (index).pat[track], base[track]);
}

int Conductor::densityOf (const LaneGenome& lane) noexcept
{
    // Lengths outside kMinLength..kMaxSteps are clamped, so a lane never divides by zero.
    const int len = clampTo (lane.length, kMinLength, kMaxSteps);
    int hits = 0;
    for (int i = 0; i < len; ++i)
        hits += lane.steps[i].on ? 1 : 0;
    // Hits scaled to 16 steps, rounded to the nearest: 5 hits in 12 steps give (80 + 6) / 12 = 7.
    return (hits * 16 + len / 2) / len;
}

int Conductor::densityOf (const LaneGenome* lanes) noexcept
{
    int sum = 0;
    // Starts at Hat, so KICK never counts towards a set's density.
    for (int t = Hat; t < kNumTracks; ++t)
        sum += densityOf (lanes[t]);
    return sum;
}

uint64_t Conductor::fingerprintOf (const LaneGenome* lanes) noexcept
{
    uint64_t fp = 40503;
    for (int k = 0; k < kNumTracks; ++k)
    {
        const LaneGenome& lane = lanes[k];
        // Length and track index enter the hash, so sets that differ only in a lane's length still
        // fingerprint differently.
        fp = hashOf (fp, static_cast<uint64_t> (static_cast<int64_t> (lane.length)), static_cast<uint64_t> (k));
        const int len = clampTo (lane.length, 0, kMaxSteps);
        // Only hit positions and intervals are hashed (the interval offset by 64); velocity,
        // probability, micro and open do not enter, so sets differing only in those share a
        // fingerprint.
        for (int i = 0; i < len; ++i)
            if (lane.steps[i].on)
                fp = hashOf (fp, static_cast<uint64_t> (i),
                             static_cast<uint64_t> (static_cast<int64_t> (lane.steps[i].interval + 64)));
    }
    return fp;
}

void Conductor::reset() noexcept
{
    // Everything zero first (gates off, macros 0, key offset 0), then the
    // fields whose resting value is not zero.
    std::memset (static_cast<void*> (&state), 0, sizeof (state));
    // Bar -1 makes the first advance() compute bar 0.
    state.bar = -1;
    // -1 marks no drifted style pending; the two fields below use -1 for no lane muted.
    state.pendingStyle = -1;
    state.mutedLane = -1;
    state.muteUntilBar = -1;
    state.arcBars = 1;
    state.energy = 0.5f;
    for (auto& lane : state.lanes)
        lane = LaneGenome {};

    laterBuilt = 0;
    arcLater = Arc {};
    std::memset (recent, 0, sizeof (recent));
    recentCount = 0;
    pinCursor = 0;

    // The style: automatic by seed, a built-in one, or the learned one
    // (style 0 stands in when none has been learned).
    const int index = resolveStyleIndex (settings.style, settings.seed, settings.learnedStyle);
    state.style = index;
    styleIdx = index;

    applyStyleTargets (index);
    // The macro walk starts exactly on the style's targets.
    std::memcpy (macroNow, macroTarget, sizeof (macroNow));

    for (int t = 0; t < kNumTracks; ++t)
    {
        loadBaseLane (t, index);
        state.lanes[t] = base[t];
    }

    // Two opening changes so bar 0 is already a variation of the grammar;
    // they use their own chaos, independent of the setting.
    for (uint64_t k = 0; k < 2; ++k)
    {
        // Each opening change has its own generator keyed by seed and k, so the same seed always
        // opens on the same variation.
        Rng rng (hashOf (settings.seed, 24301, k));
        mutateOnce (rng, 0.4f, true, true);
    }
}

void Conductor::advance() noexcept
{
    const int64_t b = state.bar + 1;
    const int u = unit();

    // 1. Where the bar lies: which arc, which position inside it.
    const Arc* arc = &arc0;
    int64_t position = 0;
    // The first arc's length must already be built (buildFirstArc before reset); every bar from q
    // on is placed relative to it.
    const int64_t q = arc0.totalBars;
    if (b < q)
    {
        position = b;
        state.arcIndex = 0;
        state.arcStartBar = 0;
        state.arcBars = static_cast<int32_t> (q);
    }
    else if (! settings.endless)
    {
        // Loop the first arc without its intro.
        const int64_t loopStart = arc0.count >= 2 ? arc0.sections[1].startBar : 0;
        const int64_t len = std::max<int64_t> (q - loopStart, 1);
        // Repeats bars loopStart..q-1 with the intro skipped. With q = 64 and loopStart = 8, len
        // is 56; bar 64 gives arcStartBar 56 and position 8, bar 120 gives 112 and position 8
        // again.
        state.arcStartBar = ((b - q) / len) * len + q - loopStart;
        position = b - state.arcStartBar;
        state.arcIndex = 0;
        state.arcBars = static_cast<int32_t> (q);
    }
    else
    {
        const int64_t x = laterArcLength();
        // After the first arc every arc has laterArcLength() bars; arc k + 1 begins at bar q + k *
        // x.
        const int64_t k = (b - q) / x;
        state.arcStartBar = q + k * x;
        position = b - state.arcStartBar;
        // The index is capped so it fits an int; beginArc runs only when the bar enters an arc
        // other than the one last built.
        const int index = static_cast<int> (std::min<int64_t> (k + 1, 1000001));
        if (index != laterBuilt)
            beginArc (index);
        state.arcIndex = index;
        state.arcBars = static_cast<int32_t> (x);
        arc = &arcLater;
    }

    int si = 0;
    // Takes the last section that starts at or before the position, section 0 when none does;
    // count is clamped to kMaxSections.
    for (int i = std::min (arc->count, kMaxSections) - 1; i >= 0; --i)
        if (arc->sections[i].startBar <= position)
        {
            si = i;
            break;
        }
    const Section& section = arc->sections[si];
    const Phase phase = static_cast<Phase> (section.phase);
    // Progress through the section, 0 on its first bar and rising towards 1; the bar count is held
    // at least 1 so it never divides by zero.
    const float p = static_cast<float> (position - section.startBar) / static_cast<float> (std::max (section.bars, 1));

    // 2. Energy and the gates of the quieter tracks.
    float energy = 0.0f;
    bool hatGate = false, clickGate = false;
    if (settings.autoEnergy)
    {
        switch (phase)
        {
            // Intro rises from 0.15 towards 0.5, Groove swells from 0.58 to 0.66 mid-section,
            // Tension climbs from 0.62 towards 0.98, Drop holds 0.34 and Release falls from 0.6
            // towards 0.2.
            case Phase::Intro: energy = 0.15f + 0.35f * p; break;
            case Phase::Groove: energy = 0.58f + 0.08f * std::sin (3.14159f * p); break;
            case Phase::Tension: energy = 0.62f + 0.36f * (p * p); break;
            case Phase::Drop: energy = 0.34f; break;
            case Phase::Release: energy = 0.6f - 0.4f * p; break;
        }
        const bool drop = phase == Phase::Drop;
        hatGate = drop || energy > 0.28f;
        clickGate = drop || energy > 0.2f;
    }
    else
    {
        // With manual energy the phase still comes from the arc, but the gates follow the energy
        // alone.
        energy = clampTo (settings.energy, 0.0f, 1.0f);
        hatGate = energy > 0.28f;
        clickGate = energy > 0.2f;
    }
    state.energy = energy;
    state.phase = static_cast<int32_t> (phase);

    // 3. A drifted style enters one track per phrase from the arc's start.
    if (state.pendingStyle >= 0 && position % u == 0)
    {
        // Phrase i of the arc brings in track order[i]: KICK, then PERC, CLICK, HAT, STAB and BAS.
        // A locked track gets the new base but keeps its live lane, and the style and its macro
        // targets switch on the third phrase.
        const int64_t i = position / u;
        if (i < 6)
        {
            const int track = order[i];
            loadBaseLane (track, state.pendingStyle);
            if (! isLocked (track))
                state.lanes[track] = base[track];
            if (i == 2)
            {
                state.style = state.pendingStyle;
                styleIdx = state.pendingStyle;
                applyStyleTargets (styleIdx);
            }
        }
        // Cleared at phrase index 5 or later, so a drift that began late in an arc brings in only
        // the tracks whose phrases remain.
        if (i >= 5)
            state.pendingStyle = -1;
    }

    // 4. Pinned bars take over all six patterns, locked tracks included.
    const int pinCount = settings.pins != nullptr ? std::clamp (settings.pinCount, 0, kMaxPins) : 0;
    // Pins are consumed in array order; a pin whose bar has already passed is skipped without
    // being applied, and only a pin at exactly bar b is played.
    while (pinCursor < pinCount && settings.pins[pinCursor].bar <= b)
    {
        const PinRecord& pin = settings.pins[pinCursor];
        if (pin.bar == b)
            for (int t = 0; t < kNumTracks; ++t)
            {
                base[t] = pin.lanes[t];
                // A pin's length is clamped to kMinLength..kMaxSteps, like a lane read from a
                // pattern.
                base[t].length = clampTo (base[t].length, kMinLength, kMaxSteps);
                state.lanes[t] = base[t];
            }
        ++pinCursor;
    }

    // 5. Phrase boundaries: mutations, thinning, anti-repeat, a cut.
    if (b >= 1 && b % u == 0)
        phraseWork (b, energy);

    // 6. A cut lasts one phrase.
    if (b >= state.muteUntilBar)
        state.mutedLane = -1;

    // 7. Track gates.
    if (phase == Phase::Drop)
    {
        // A drop removes KICK and BAS and keeps STAB playing; PERC needs energy above 0.55.
        state.active[Kick] = false;
        state.active[Hat] = hatGate;
        state.active[Click] = clickGate;
        state.active[Perc] = energy > 0.55f;
        state.active[Bas] = false;
        state.active[Stab] = true;
    }
    else
    {
        state.active[Kick] = energy > 0.12f;
        state.active[Hat] = hatGate;
        state.active[Click] = clickGate;
        state.active[Perc] = energy > 0.55f || phase == Phase::Tension;
        state.active[Bas] = energy > 0.36f;
        state.active[Stab] = true;
    }
    // A phrase cut overrides the gates above.
    if (state.mutedLane >= 0 && state.mutedLane < kNumTracks)
        state.active[state.mutedLane] = false;

    // 8. The sound macros wander slowly, with a slow LFO per macro on top.
    const float c = settings.chaos;
    {
        // Keyed by seed and bar, so each bar's draws are the same on every replay.
        Rng rng (hashOf (settings.seed, static_cast<uint64_t> (b), 58));
        // Walk step size: chaos 0 gives ±0.01 per bar, chaos 1 gives ±0.035.
        const float rate = (c + 0.4f) * 0.025f;
        // With angle 2π·b, sin(angle / P) repeats every P bars, so each macro's LFO has a period
        // of primes[t][m] bars.
        const float angle = kTwoPi * static_cast<float> (b);
        for (int t = 0; t < kNumTracks; ++t)
        {
            // A locked track's macros stand still: no walk and no LFO.
            if (isLocked (t))
            {
                for (int m = 0; m < kNumMacros; ++m)
                    state.macros[t][m] = clampTo (macroNow[t][m], 0.0f, 1.0f);
                continue;
            }
            for (int m = 0; m < kNumMacros; ++m)
            {
                float x = macroNow[t][m] + (2.0f * rng.uniform() - 1.0f) * rate;
                // Macro 0 is pulled 8% of the way towards the energy each bar, the others 3%
                // towards their style targets.
                if (m == 0)
                    x += 0.08f * (energy - x);
                else
                    x += 0.03f * (macroTarget[t][m] - x);
                macroNow[t][m] = clampTo (x, 0.0f, 1.0f);
                const float lfo = 0.07f * std::sin (angle / static_cast<float> (primes[t][m]));
                // The LFO shapes only the published value; the stored walk stays without it.
                state.macros[t][m] = clampTo (macroNow[t][m] + lfo, 0.0f, 1.0f);
            }
        }

        // 9. A drop opens the stab's dub.
        if (phase == Phase::Drop)
            state.macros[Stab][1] = std::max (state.macros[Stab][1], 0.8f);

        // 10. Slow drifts of stab timing and swing.
        state.stabDrift = (0.5f * std::sin (angle / 11.0f) + 0.5f) * currentStyle().micro;
        // Only the positive half of the slow sine adds swing, up to 0.12.
        const float sw = std::sin (angle / 13.0f);
        state.swingDrift = sw > 0.0f ? 0.12f * sw : 0.0f;
    }

    // 11.
    state.density = densityOf (state.lanes);
    // The bar number is committed last, so everything above reads the previous bar as state.bar.
    state.bar = b;
}

void Conductor::phraseWork (int64_t b, float energy) noexcept
{
    const int u = unit();
    // One generator serves every draw in this phrase, in order, so reordering the steps below
    // changes the music.
    Rng rng (hashOf (settings.seed, static_cast<uint64_t> (b), 119));
    const float c = settings.chaos;

    // Higher chaos, more changes per phrase: 1, 2 or 3.
    int n = 1;
    // Chaos above 0.55 gives a second change with probability c, above 0.85 a third: with c = 0.9
    // each of the two draws is kept when it falls below 0.9.
    if (c > 0.55f)
    {
        const float r = rng.uniform();
        if (r < c)
            n = 2;
    }
    if (c > 0.85f)
    {
        const float r = rng.uniform();
        if (r < c)
            n = 1 + n;
    }
    // Every fourth phrase (phrase index 3, 7, 11 and so on) lets its first change be the big one.
    const bool bigPhrase = (b / u) % 4 == 3;
    for (int i = 0; i < n; ++i)
        mutateOnce (rng, c, i == 0 && bigPhrase, false);

    // The budget rises with energy and chaos: energy 0.5 and chaos 0.5 give lround(7.5 + 9 + 3) =
    // 20.
    state.densityBudget = static_cast<int32_t> (std::lround (energy * 15.0f + 9.0f + c * 6.0f));

    // Thinning: silence hits on the busiest of HAT, CLICK and PERC, added
    // hits first and soft ones before loud ones, until the set fits the budget.
    for (int removals = 0; removals < 24 && densityOf (state.lanes) > state.densityBudget; ++removals)
    {
        // Busiest unlocked lane of HAT, CLICK and PERC; ties go to the earlier track, and a lane
        // of density 0 is never chosen.
        int track = -1, best = 0;
        for (int t = Hat; t <= Perc; ++t)
        {
            if (isLocked (t))
                continue;
            const int d = densityOf (state.lanes[t]);
            if (d > best)
            {
                best = d;
                track = t;
            }
        }
        if (track < 0)
            break;

        LaneGenome& lane = state.lanes[track];
        const LaneGenome& from = base[track];
        const int len = clampTo (lane.length, kMinLength, kMaxSteps);

        int hits = 0;
        bool anyAdded = false;
        for (int i = 0; i < len; ++i)
        {
            if (! lane.steps[i].on)
                continue;
            ++hits;
            // A hit counts as added when its step is past the base length or silent in the base.
            if (i >= from.length || ! from.steps[i].on)
                anyAdded = true;
        }

        int pick = -1, pickScore = 0;
        for (int i = 0; i < len; ++i)
        {
            if (! lane.steps[i].on)
                continue;
            // While any added hit remains, only added hits are candidates; otherwise every hit is.
            if (anyAdded && i < from.length && from.steps[i].on)
                continue;
            // The softest hit is taken, with a random +1 breaking ties between equal velocities.
            const int score = lane.steps[i].velocity + (rng.uniform() < 0.5f ? 1 : 0);
            if (pick < 0 || score < pickScore)
            {
                pick = i;
                pickScore = score;
            }
        }

        // A lane is never thinned below one hit, and reaching that point ends the thinning for all
        // tracks.
        if (hits < 2 || pick < 0)
            break;
        lane.steps[pick].on = 0;
    }

    // Anti-repeat: a pattern set heard in one of the last sixteen phrases
    // gets pushed on, at most three times.
    uint64_t fp = fingerprintOf (state.lanes);
    for (int extra = 0; extra < 3; ++extra)
    {
        // recent is a ring of sixteen; until sixteen are stored, only the filled slots are
        // compared.
        const int stored = std::min (recentCount, 16);
        bool seen = false;
        for (int i = 0; i < stored; ++i)
            seen = seen || recent[i] == fp;
        if (! seen)
            break;
        // A forced change with chaos at least 0.5, so a repeated set really moves.
        mutateOnce (rng, std::max (c, 0.5f), false, true);
        fp = fingerprintOf (state.lanes);
    }
    // The fingerprint is stored even if it still repeats after the three tries.
    recent[recentCount % 16] = fp;
    ++recentCount;

    // A track may sit out the next phrase.
    if (rng.uniform() < (c + 0.5f) * currentStyle().cut)
    {
        // The cut lasts until bar b + u, where advance() lifts it.
        const int track = cuttable[rng.below (4)];
        if (! isLocked (track))
        {
            state.mutedLane = track;
            state.muteUntilBar = b + u;
        }
    }
}

} // namespace brux
