#include "core/instrument/InstrumentCore.h"

#include "common/SongId.h"
#include "core/instrument/TransportFollower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brux
{

InstrumentCore::InstrumentCore()
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        hostedLeftPtr[(size_t) t] = hostedLeft[(size_t) t].data();
        hostedRightPtr[(size_t) t] = hostedRight[(size_t) t].data();
    }
}

void InstrumentCore::prepare (double sampleRate)
{
    const double r = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;
    rate.store (r);
    sampleRateNow = r;

    // No stage is ever handed more than kMaxSubBlock samples.
    theRack.prepare (r, &lanes, theRack.fxHook, theRack.fxContext);
    lanes.reset();
    // Notes still sounding downstream are released with the next block
    // rather than forgotten, so no receiver is left with a hanging note.
    if (heldNotes.soundingCount() > 0)
        releaseHeldNotesNext.store (true);
    lastBpm = -1.0;
    wasPlaying = false;
    seq.invalidateBars();
    blockStartSample = 0;
}

void InstrumentCore::setEffectHook (FxHook hook, void* context) noexcept
{
    theRack.fxHook = hook;
    theRack.fxContext = context;
}

void InstrumentCore::setEventTap (EventTap tap, void* context) noexcept
{
    eventTap = tap;
    eventTapContext = context;
}

//==============================================================================
// Audio thread

void InstrumentCore::notePlayed (int note) noexcept
{
    playedRoot = (note & 0x7F) % 12 + 36;
}

void InstrumentCore::beginBlock (const InstrumentSettings& s) noexcept
{
    pinBoard.takeRequests (shown.bar, shown.lanes);

    current = s;
    current.conductor.pins = pinBoard.list().data();
    current.conductor.pinCount = pinBoard.list().size();
    current.conductor.pinsVersion = pinBoard.version();

    if (! lastConductorValid || Sequencer::forcesReset (current.conductor, lastConductor))
    {
        // The cached bars belong to other settings: compose them anew.
        seq.invalidateBars();
    }
    if (! lastConductorValid || std::memcmp (&current.conductor, &lastConductor, sizeof (ConductorSettings)) != 0)
        shownMayHaveChanged = true;
    lastConductor = current.conductor;
    lastConductorValid = true;

    // Applying an idea sets its own key: a key played in before is forgotten.
    if (forgetPlayedKeyRequest.exchange (false))
        playedRoot = -1;

    // A key played on the MIDI input holds until the key choice is moved.
    if (s.keyChoice == lastKeyChoice)
    {
        root = playedRoot >= 0 ? playedRoot : 36 + s.keyChoice;
    }
    else
    {
        playedRoot = -1;
        lastKeyChoice = s.keyChoice;
        root = 36 + s.keyChoice;
    }
    rootNoteNow.store (root, std::memory_order_relaxed);

    theRack.applySettings (current.rack);
}

void InstrumentCore::render (const Block& block) noexcept
{
    const int n = block.numSamples;
    if (n <= 0)
        return;
    const Transport& t = block.transport;
    const double bpm = t.bpm;
    bpmNow.store (bpm, std::memory_order_relaxed);

    const bool release = releaseHeldNotesNext.exchange (false);
    const bool stopped = ! t.playing && wasPlaying;
    if (block.midiSink != nullptr && (stopped || release))
        heldNotes.releaseAll (0, block.midiSink, block.midiContext);
    if (stopped && hostedInstruments != nullptr)
        hostedInstruments->releaseHeldNotes();
    wasPlaying = t.playing;

    if (std::abs (bpm - lastBpm) > 0.001)
        propagateTempo (bpm);

    for (int remaining = n; remaining > 0; remaining -= kMaxSubBlock)
    {
        const int m = std::min (remaining, kMaxSubBlock);
        const int offset = n - remaining;
        const double startPpq = t.ppq + bpm * (static_cast<double> (offset) / sampleRateNow) / 60.0;

        renderSubBlock (offset, m, startPpq, bpm, t.playing, block);

        if (block.left != nullptr)
        {
            std::copy_n (rackLeft.data(), m, block.left + offset);
            if (block.right != nullptr)
                std::copy_n (rackRight.data(), m, block.right + offset);
        }
    }

    // Fill conductor copies ahead of the music so a later jump stays cheap
    // (a live instrument only: an export never jumps).
    if (block.left != nullptr)
        seq.prepareAhead (current.conductor, 128);
    blockStartSample += n;

    // Note-offs that fall inside this block go out now; later ones are carried.
    if (block.midiSink != nullptr)
        heldNotes.endBlock (n, block.midiSink, block.midiContext);
    publish (t.ppq + static_cast<double> (n) / sampleRateNow * bpm / 60.0, t.playing, block.load);
}

void InstrumentCore::propagateTempo (double bpm) noexcept
{
    tempo = deriveTempo (bpm, sampleRateNow);
    for (int t = 0; t < kNumTracks; ++t)
    {
        theRack.synth[(size_t) t]->setTempo (bpm);
        theRack.sampler[(size_t) t]->beatSeconds = static_cast<float> (tempo.beatSeconds);
    }
    theRack.secondsPerBeat = static_cast<float> (tempo.beatSeconds);
    theRack.pumpCoef = static_cast<float> (tempo.pumpCoef);
    ++propagations;
    lastBpm = bpm;
}

void InstrumentCore::renderSubBlock (int offsetInBlock, int n, double startPpq, double bpm, bool playing,
                                     const Block& block) noexcept
{
    // 1. Sequencer: the composed bars under the sub-block as note events.
    eventCount = 0;
    const bool compose = playing && bpm > 1.0 && sampleRateNow > 0.0;
    if (compose)
    {
        eventCount = seq.run (startPpq, bpm, sampleRateNow, n, current.conductor, root, current.swing, events.data());
        if (shown.bar != seq.shown().bar)
            shownMayHaveChanged = true;
        shown = seq.shown();
    }
    else
    {
        seq.stop();
    }

    // 2. Lanes: envelopes, stutter repeats, transpositions.
    eventCount = lanes.process (current.lanes.data(), startPpq, bpm, sampleRateNow, n, compose, events.data(),
                                eventCount);

    // 3. MIDI out.
    if (current.midiOut && eventCount > 0 && block.midiSink != nullptr)
        heldNotes.addEvents (events.data(), eventCount, offsetInBlock, current.midiLayout, block.midiSink,
                             block.midiContext);

    for (int i = 0; i < eventCount; ++i)
    {
        const auto& e = events[(size_t) i];
        trackHit[(size_t) std::clamp (e.lane, 0, kNumTracks - 1)].store (1.0f, std::memory_order_relaxed);
        if (eventTap != nullptr)
            eventTap (eventTapContext, blockStartSample + offsetInBlock + e.offset, e);
    }

    // An export run stops here: no macros, engines or rack.
    if (block.left == nullptr)
        return;

    // 4. Sound macros: the conductor's walk plus the lanes' M1..M4.
    for (int t = 0; t < kNumTracks; ++t)
    {
        for (int k = 0; k < kNumMacros; ++k)
        {
            const float v = std::clamp (shown.macros[t][k] + lanes.macroOffset (t, k), 0.0f, 1.0f);
            macros[t][k] = v;
            theRack.synth[(size_t) t]->setMacro (k, v);
            theRack.sampler[(size_t) t]->setMacro (k, v);
            theRack.acid[(size_t) t]->setMacro (k, v);
        }
        float semitones = 0.0f;
        if (lanes.pitchOffset (t, semitones))
        {
            theRack.sampler[(size_t) t]->setPitchOffset (semitones);
            theRack.acid[(size_t) t]->setPitchOffset (semitones);
        }
    }


    // 5. Hosted instruments play their tracks instead of the engines.
    for (int t = 0; t < kNumTracks; ++t)
        theRack.hosted[t] = false;
    const bool anyHost = hostedInstruments != nullptr;
    if (anyHost)
    {
        for (int t = 0; t < kNumTracks; ++t)
        {
            std::fill_n (hostedLeft[(size_t) t].data(), n, 0.0f);
            std::fill_n (hostedRight[(size_t) t].data(), n, 0.0f);
        }
        hostedInstruments->play (events.data(), eventCount, macros, n, hostedLeftPtr.data(), hostedRightPtr.data(),
                                 theRack.hosted);
    }

    // 6. The rack: engines, lane effects, effect slots, mix, master effects.
    theRack.render (events.data(), eventCount, rackLeft.data(), rackRight.data(), n,
                    anyHost ? hostedLeftPtr.data() : nullptr, anyHost ? hostedRightPtr.data() : nullptr);
}

void InstrumentCore::publish (double endPpq, bool playing, float load) noexcept
{
    auto& s = snapshotBuffer;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto& lane = shown.lanes[t];
        uint32_t mask = 0;
        for (int i = 0; i < std::min (lane.length, kMaxSteps); ++i)
            if (lane.steps[i].on != 0)
                mask |= 1u << i;
        s.laneMask[t] = mask;
        s.laneLength[t] = lane.length;
        s.laneActive[t] = shown.active[t] ? 1 : 0;
    }
    s.position16 = static_cast<int64_t> (std::floor (4.0 * endPpq));
    s.bar = shown.bar;
    s.phase = shown.phase;
    s.energy = shown.energy;
    s.playing = playing;
    s.rootNote = root;
    s.displayRoot = root + shown.keyOffset;
    s.style = shown.style;
    s.pendingStyle = shown.pendingStyle;
    s.songId = songIdOf (current.conductor.seed, current.conductor.style);
    s.arcStartBar = shown.arcStartBar;
    s.arcIndex = shown.arcIndex;
    s.density = shown.density;
    s.densityBudget = shown.densityBudget;
    const auto& arc = seq.conductor().arcInPlay();
    s.arcCount = std::clamp (arc.count, 0, kMaxSections);
    for (int i = 0; i < s.arcCount; ++i)
    {
        s.arcPhases[i] = arc.sections[i].phase;
        s.arcStarts[i] = arc.sections[i].startBar;
    }
    s.arcBars = seq.conductor().currentArcBars();
    for (int j = 0; j < kNumBanor; ++j)
        s.lanes[j] = lanes.display (j);
    s.pinCount = pinBoard.count();
    s.load = std::clamp (load, 0.0f, 1.0f);
    published.store (s);
    // The bar on show changes at most once a sixteenth; a copy of it is
    // published when it moved, or when new settings or pins recomposed it.
    if (shown.bar != publishedBarNumber || shownMayHaveChanged)
    {
        publishedBar.store (shown);
        publishedBarNumber = shown.bar;
        shownMayHaveChanged = false;
    }
}

} // namespace brux
