/*
 * Turns one sub-block of audio samples into timed note events by walking every sixteenth it covers
 * and reading each active track's step there. Each bar comes from barState, which serves a
 * two-entry cache or drives the live conductor forward by advancing it, restoring a checkpoint
 * copy or resetting and replaying it. Checkpoints are stamped with a generation that adoptSettings
 * increments whenever composition settings change, so older copies stop counting without being
 * cleared. livePure records whether the live conductor's whole history ran under one set of
 * settings, and only such histories are stored. prepareAhead runs a second conductor ahead of the
 * music to fill checkpoints before any jump needs them.
 */
#include "conductor/compose/Sequencer.h"
#include "common/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brux
{

// A bar of -2 matches no bar that run asks for, since run starts at step 0 or later, so both slots
// begin empty.
Sequencer::Sequencer() : checkpoints (std::make_unique<Checkpoint[]> (kCheckpointCount))
{
    slots[0].bar = slots[1].bar = -2;
}

void Sequencer::invalidateBars() noexcept
{
    slots[0].bar = -2;
    slots[1].bar = -2;
}

// The settings whose change makes the conductor start over.
bool Sequencer::forcesReset (const ConductorSettings& a, const ConductorSettings& b) noexcept
{
    // Chaos, energy, pins and locks are left out, so changing them changes the music from the next
    // bar on without starting over.
    return a.seed != b.seed || a.style != b.style || a.phrase != b.phrase || a.arcLength != b.arcLength
        || a.endless != b.endless || a.styleDrift != b.styleDrift || a.keyDrift != b.keyDrift
        || a.learnedVersion != b.learnedVersion || a.pinsVersion != b.pinsVersion || a.learnedStyle != b.learnedStyle;
}

// Everything the conductor reads: two conductors advanced from a reset under
// settings that compare equal here compose the same bars.
bool Sequencer::sameComposition (const ConductorSettings& a, const ConductorSettings& b) noexcept
{
    // Adds the settings read bar by bar: the conductor keeps going when these change, but stored
    // copies no longer match a replay under the new values.
    if (forcesReset (a, b) || a.chaos != b.chaos || a.autoEnergy != b.autoEnergy || a.energy != b.energy
        || a.pins != b.pins || a.pinCount != b.pinCount)
        return false;
    for (int t = 0; t < kNumTracks; ++t)
        if (a.locks[t] != b.locks[t])
            return false;
    return true;
}

int Sequencer::storedCheckpoints() const noexcept
{
    int n = 0;
    for (int k = 0; k < kCheckpointCount; ++k)
        n += checkpoints[(size_t) k].generation == generation ? 1 : 0;
    return n;
}

void Sequencer::adoptSettings (const ConductorSettings& s) noexcept
{
    if (! sameComposition (s, checkpointSettings))
    {
        // Stored copies belong to other settings.
        ++generation;
        // Generation 0 is skipped because never-filled slots carry 0 and would otherwise look
        // valid after a wrap.
        if (generation == 0)
            generation = 1;
        checkpointSettings = s;
        fillerActive = false;
    }
    // livePure, once false, becomes true again only when barState or replayTo restarts the
    // conductor or restores a copy.
    if (livePure && ! sameComposition (s, pureSettings))
        livePure = false; // from here on the live history mixes settings
}

void Sequencer::storeCheckpoint (const Conductor& c) noexcept
{
    // c is positioned just before bar (state.bar + 1).
    const int64_t nextBar = c.state.bar + 1;
    // Checkpoint k is a conductor ready to compose bar k × 64; a conductor whose state.bar is 127
    // gives nextBar 128 and is stored in slot 2.
    if (! checkpointsEnabled || nextBar % kCheckpointInterval != 0)
        return;
    const int64_t k = nextBar / kCheckpointInterval;
    if (k < 0 || k >= kCheckpointCount)
        return;
    auto& slot = checkpoints[(size_t) k];
    // A copy already stored under this generation is kept rather than overwritten.
    if (slot.generation == generation)
        return;
    slot.conductor = c;
    slot.generation = generation;
}

const Conductor* Sequencer::nearestCheckpoint (int64_t bar) const noexcept
{
    if (! checkpointsEnabled || bar < 0)
        return nullptr;
    // A checkpoint k sits before bar k * interval; use one at or before `bar`.
    for (int64_t k = std::min<int64_t> (bar / kCheckpointInterval, kCheckpointCount - 1); k >= 1; --k)
        if (checkpoints[(size_t) k].generation == generation)
            return &checkpoints[(size_t) k].conductor;
    return nullptr;
}

void Sequencer::advanceLive() noexcept
{
    live.advance();
    ++advances;
    // Only a history run entirely under one set of settings may become a copy.
    if (livePure)
        storeCheckpoint (live);
}

// Positions the live conductor so that its next advance composes `bar`,
// giving exactly what a reset and replay from bar 0 gives.
void Sequencer::replayTo (int64_t bar) noexcept
{
    const ConductorSettings current = live.settings;
    // The live conductor can simply be advanced when its history is pure and it has not yet passed
    // the bar before the target.
    const bool canContinue = livePure && live.state.bar < bar - 1;
    const Conductor* copy = nearestCheckpoint (bar);

    // A copy is used when live cannot continue or when the copy is further along; its settings are
    // replaced with the current ones because the copy only matches them in the fields
    // sameComposition compares.
    if (copy != nullptr && (! canContinue || copy->state.bar > live.state.bar))
    {
        live = *copy;
        live.settings = current;
        livePure = true;
        pureSettings = current;
    }
    else if (! canContinue)
    {
        live.reset();
        livePure = true;
        pureSettings = current;
        storeCheckpoint (live);
    }
    while (live.state.bar < bar - 1)
        advanceLive();
}

const BarState& Sequencer::barState (int64_t bar, const ConductorSettings& s) noexcept
{
    // Slots are chosen by bar parity, so two neighbouring bars, such as when one sub-block crosses
    // a bar line, both stay cached: bar 5 uses slot 1 and bar 6 uses slot 0.
    BarState& slot = slots[bar & 1];
    if (slot.bar == bar)
        return slot;

    // A full restart rebuilds the first arc from the new settings before reset.
    if (! conductorReady || forcesReset (s, live.settings))
    {
        live.settings = s;
        live.buildFirstArc();
        live.reset();
        conductorReady = true;
        livePure = true;
        pureSettings = s;
    }
    // Settings are assigned on every call so that non-resetting changes take effect on the next
    // advance.
    live.settings = s;
    adoptSettings (s);

    if (live.state.bar != bar)
    {
        // Only the next bar is reached by advancing directly; a backward jump or a skip goes
        // through replayTo, which stops one bar short.
        if (live.state.bar != bar - 1)
            replayTo (bar);
        while (live.state.bar < bar)
            advanceLive();
    }
    // The bar is copied into the slot so the returned reference stays fixed while live moves on.
    slot = live.state;
    return slot;
}

void Sequencer::prepareAhead (const ConductorSettings& s, int maxBars) noexcept
{
    if (! checkpointsEnabled || maxBars <= 0 || ! conductorReady)
        return;
    adoptSettings (s);
    // The filler starts over after a generation change, because its position belongs to the old
    // settings.
    if (! fillerActive || fillerGeneration != generation)
    {
        filler = Conductor {};
        filler.settings = s;
        filler.buildFirstArc();
        filler.reset();
        fillerActive = true;
        fillerGeneration = generation;
        storeCheckpoint (filler);
    }
    // Here lastBar is 64 × 320 − 1 = 20479, the last bar any slot can cover.
    constexpr int64_t lastBar = int64_t { kCheckpointInterval } * kCheckpointCount - 1;
    for (int i = 0; i < maxBars && filler.state.bar < lastBar; ++i)
    {
        filler.advance();
        storeCheckpoint (filler);
    }
}

int Sequencer::run (double startQn, double bpm, double sampleRate, int n, const ConductorSettings& s, int rootNote,
                    float swingAmount, Event* events) noexcept
{
    // Unusable input also breaks continuity, so the next call takes the host position as it is.
    if (n <= 0 || ! (bpm > 1.0) || ! (sampleRate > 0.0) || ! std::isfinite (startQn))
    {
        lastEnd16Valid = false;
        return 0;
    }

    double start16 = 4.0 * startQn;
    // A host position within 0.001 sixteenth of the last end is snapped onto it, so rounding
    // creates no gap or overlap between blocks.
    if (lastEnd16Valid && std::abs (lastEnd16 - start16) < 0.001)
        start16 = lastEnd16;
    // At 120 bpm and 48000 Hz this is 8 / 48000 = 1/6000 sixteenth per sample, so a 512-sample
    // block covers about 0.085 of a sixteenth.
    const double perSample = bpm / 60.0 * 4.0 / sampleRate;
    const double end16 = start16 + perSample * n;
    lastEnd16 = end16;
    lastEnd16Valid = true;

    int count = 0;
    bool full = false;
    const BarState* last = nullptr;
    // The scan starts one sixteenth early because micro timing and swing can push the previous
    // step's events later, into this block.
    const int64_t first = std::max<int64_t> (0, static_cast<int64_t> (std::floor (start16 - 1.0)));
    const int64_t lastStep = static_cast<int64_t> (std::floor (end16));

    for (int64_t step = first; step <= lastStep && ! full; ++step)
    {
        const int64_t bar = step / 16;
        const BarState& st = barState (bar, s);
        last = &st;
        const Style& style = live.styleRecord (st.style);

        for (int t = 0; t < kNumTracks; ++t)
        {
            if (! st.active[t])
                continue;
            const LaneGenome& lane = st.lanes[t];
            const int length = std::clamp (lane.length, 1, kMaxSteps);
            // Lanes loop inside the timeline by their own length; with a length of 12, step 35
            // reads steps[11].
            const Step& sp = lane.steps[step % length];
            if (! sp.on)
                continue;
            if (sp.probability < 0.999f)
            {
                // Whether the step sounds depends only on the seed, step and track, so a replay or
                // a different block split decides the same way.
                Rng rng (hashOf (s.seed, static_cast<uint64_t> (step), static_cast<uint64_t> (991 + t)));
                if (! (sp.probability > rng.uniform()))
                    continue;
            }

            double x = sp.micro;
            // Odd sixteenths are pushed later by a quarter of the total swing; a total of 0.4 adds
            // 0.1, and any total of 1 or more adds the maximum of 0.25.
            if (t != Kick && (step & 1) != 0)
            {
                const float a = swingAmount + style.swing + st.swingDrift;
                x += a < 1.0f ? a * 0.25f : 0.25f;
            }
            if (t == Stab)
                x += st.stabDrift;
            // The event sounds on the last sample at or before its time. A
            // time that lies exactly on a sample can come out a hair early in
            // floating point, by an amount that depends on where the block
            // starts; shifting by a thousandth of a sample before rounding
            // down keeps it on that sample in every block split (the block
            // bounds see the same shifted time, so consecutive blocks still
            // share every event exactly once).
            const double time16 = static_cast<double> (step) + x + kLandingTolerance * perSample;
            // The half-open range gives each event to exactly one block.
            if (time16 < start16 || time16 >= end16)
                continue;
            if (count >= kMaxEvents)
            {
                full = true;
                break;
            }

            float v = sp.velocity / 127.0f;
            if (t == Hat)
                v *= 0.75f + 0.35f * st.energy;
            else if (t == Perc)
                v *= 0.6f + 0.4f * st.energy;
            v = std::clamp (v, 0.05f, 1.0f);

            int note = 0;
            double length16 = 1.0;
            switch (t)
            {
                case Kick:
                    note = noteForLane[Kick];
                    length16 = 1.0;
                    break;
                case Hat:
                    note = sp.open ? 46 : 42;
                    length16 = sp.open ? 1.0 : 0.3;
                    break;
                case Click:
                    note = noteForLane[Click];
                    length16 = 0.25;
                    break;
                case Perc:
                    note = std::max (40, sp.interval < 36 ? 75 + sp.interval : 110);
                    length16 = 0.25;
                    break;
                case Bas:
                    note = std::clamp (sp.interval + st.keyOffset + rootNote, 24, 72);
                    length16 = 0.8;
                    break;
                default:
                    note = std::clamp (st.keyOffset + rootNote + 12, 36, 84);
                    length16 = 1.0;
                    break;
            }

            Event& e = events[count++];
            // The offset is the elapsed time in samples, truncated, and the clamp keeps it inside
            // the block.
            e.offset = std::clamp (static_cast<int> ((time16 - start16) / perSample), 0, n - 1);
            e.lane = t;
            e.note = note;
            e.velocity = v;
            e.open = sp.open;
            // In samples, a closed hat at 1/6000 sixteenth per sample lasts 0.3 × 6000 = 1800.
            e.length = static_cast<int> (length16 / perSample);
        }
    }

    // Stable insertion sort by offset.
    for (int i = 1; i < count; ++i)
    {
        // Events come out ordered by step and then track, and the sort keeps that order among
        // events that share an offset.
        const Event e = events[i];
        int j = i - 1;
        while (j >= 0 && events[j].offset > e.offset)
        {
            events[j + 1] = events[j];
            --j;
        }
        events[j + 1] = e;
    }

    // Shows the last bar that was read, even if no event was written.
    if (last != nullptr)
        shownState = *last;
    return count;
}

} // namespace brux
