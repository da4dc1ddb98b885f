/*
 * Runs the block driver: each host callback reads MIDI input, pin requests, settings and
 * transport, then renders sub-blocks of at most kSubBlock samples. In each sub-block the sequencer
 * composes events, the lanes transform them, held notes go out as MIDI and the rack renders audio
 * into the buffer. Afterwards the transport advances, the sequencer prepares ahead, pending
 * note-offs are flushed and a snapshot is published for the interface. Pin requests cross from the
 * message thread through atomic flags and a spin lock that the audio thread only tries. Parameters
 * are read through atomic pointers fetched once at construction.
 */
#include "core/BruxProcessor.h"
#include "core/ParameterIds.h"
#include "core/RawParam.h"

#include <cmath>

using brux::value;

BruxProcessor::BruxProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "BRUX", createLayout())
{
    // Raw pointers are fetched once here, and the processor reads parameters only through them
    // afterwards.
    fetchRawParams();
    refreshSounds();
    startTimer (100);
}

BruxProcessor::~BruxProcessor()
{
    stopTimer();
}

void BruxProcessor::fetchRawParams()
{
    namespace p = brux::param;
    // Looks up each id's atomic value; jassert checks that the id exists only in debug builds.
    const auto get = [this] (const juce::String& id) {
        auto* ptr = parameters.getRawParameterValue (id);
        jassert (ptr != nullptr);
        return ptr;
    };
    raw.seed = get (p::seed);
    raw.stil = get (p::stil);
    raw.kaos = get (p::kaos);
    raw.fras = get (p::fras);
    raw.langd = get (p::langd);
    raw.energiAuto = get (p::energiAuto);
    raw.energi = get (p::energi);
    raw.svang = get (p::svang);
    raw.pump = get (p::pump);
    raw.rot = get (p::rot);
    raw.volym = get (p::volym);
    raw.tempo = get (p::tempo);
    raw.spela = get (p::spela);
    raw.midiUt = get (p::midiUt);
    raw.kanaler = get (p::kanaler);
    raw.evighet = get (p::evighet);
    raw.stilVandring = get (p::stilVandring);
    raw.tonVandring = get (p::tonVandring);
    raw.kit = get (p::kit);
    raw.kross = get (p::kross);
    raw.skev = get (p::skev);
    raw.ekoTid = get (p::ekoTid);
    raw.ekoFb = get (p::ekoFb);
    raw.ekoTon = get (p::ekoTon);
    raw.ekoNiv = get (p::ekoNiv);
    // Lane ids are numbered from 1, hence n + 1, and every lane has 8 fields.
    for (int n = 0; n < brux::kNumBanor; ++n)
        for (int f = 0; f < 8; ++f)
            raw.lane[n][f] = get (p::laneParamId (n + 1, f));
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        raw.eko[t] = get (p::trackParamId ("eko", t));
        raw.lvl[t] = get (p::trackParamId ("lvl", t));
        raw.las[t] = get (p::trackParamId ("las", t));
    }
}

bool BruxProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // A layout with no output bus is rejected before its main channel set is compared with stereo.
    if (layout.outputBuses.isEmpty())
        return false;
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void BruxProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // A zero, negative or non-finite rate falls back to 44100, so later divisions by sampleRate
    // stay finite.
    const double rate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;
    sampleRate = rate;

    // The driver never hands more than 512 samples to any stage.
    rack.prepare (rate, &lanes, nullptr, nullptr);
    // The measurer gets a block size of at least 1 even when the host reports 0.
    loadMeasurer.reset (rate, juce::jmax (1, samplesPerBlock));
    lanes.reset();
    // Notes still sounding downstream are released with the next block
    // rather than forgotten, so no receiver is left with a hanging note.
    releaseHeldNotesNext = heldNotes.soundingCount() > 0;
    // Setting lastBpm to -1 forces propagateTempo on the first block, since any real tempo differs
    // from it by more than 0.001.
    lastBpm = -1.0;
    wasPlaying = false;
    transport.reset();
    sequencer.invalidateBars();
    // Restarts the running sample count that the event tap reports.
    blockStartSample = 0;
}

//==============================================================================
// The block driver

void BruxProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Flush denormals for the whole callback; restored on every exit.
    juce::ScopedNoDenormals noDenormals;
    // Marks a block as running; LeaveBlock clears the flag on every return, including the early
    // one for an empty buffer.
    inAudioBlock.store (true, std::memory_order_release);
    struct LeaveBlock
    {
        std::atomic<bool>& flag;
        ~LeaveBlock() { flag.store (false, std::memory_order_release); }
    } leaveBlock { inAudioBlock };

    const int n = buffer.getNumSamples();
    juce::AudioProcessLoadMeasurer::ScopedTimer timer (loadMeasurer, juce::jmax (0, n));

    // The buffer is cleared first; each sub-block then overwrites its span of channel 0 and, when
    // present, channel 1.
    if (! buffer.hasBeenCleared())
        buffer.clear();

    if (n <= 0)
        return;

    // Incoming MIDI is read and the buffer emptied before any note is added, so host input never
    // passes through to the output.
    handleMidiInput (midi);
    handlePinRequests();
    // Room for the notes BRUX sends; allocates only when a host hands over a
    // smaller buffer than before (in practice: the first block).
    midi.ensureSize (kMidiOutBytes);
    readSettings();

    const brux::TransportState t = readTransport (n);
    const double bpm = t.bpm;
    bpmNow = bpm;

    // Held notes are released at sample 0 when the transport has just stopped or prepareToPlay
    // asked for it.
    if ((! t.playing && wasPlaying) || releaseHeldNotesNext)
        heldNotes.releaseAll (0, sendMidi, &midi);
    releaseHeldNotesNext = false;
    wasPlaying = t.playing;

    // Tempo-derived values are recomputed only when the tempo moves by more than 0.001 bpm.
    if (std::abs (bpm - lastBpm) > 0.001)
        propagateTempo (bpm);

    for (int remaining = n; remaining > 0; remaining -= kSubBlock)
    {
        const int m = juce::jmin (remaining, kSubBlock);
        const int offset = n - remaining;
        // The position advances bpm / 60 beats per second. At 120 bpm and 48 kHz, the sub-block at
        // offset 512 starts 512 / 48000 × 2 ≈ 0.0213 beats after t.ppq.
        const double startPpq = t.ppq + bpm * (static_cast<double> (offset) / sampleRate) / 60.0;

        renderSubBlock (offset, m, startPpq, bpm, t.playing, midi);

        // rackLeft and rackRight hold kSubBlock samples, which is why m is capped at kSubBlock.
        buffer.copyFrom (0, offset, rackLeft.data(), m);
        if (buffer.getNumChannels() > 1)
            buffer.copyFrom (1, offset, rackRight.data(), m);
    }

    // The standalone path keeps its own position in readTransport, so only hosted runs advance the
    // follower.
    if (wrapperType != wrapperType_Standalone)
        transport.endBlock (t, n, sampleRate);

    // Fill conductor copies ahead of the music so a later jump stays cheap.
    sequencer.prepareAhead (settings, 128);
    blockStartSample += n;

    // Note-offs that fall inside this block go out now; later ones are carried.
    heldNotes.endBlock (n, sendMidi, &midi);
    // The snapshot gets the ppq at the end of this block, derived the same way as each sub-block
    // start.
    publishSnapshot (t.ppq + static_cast<double> (n) / sampleRate * bpm / 60.0, t.playing);
}

void BruxProcessor::handleMidiInput (juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        // Only note-ons with non-zero velocity count, since velocity 0 is a note-off. The root is
        // the pitch class placed from note 36 up; for example, note 62 gives 62 % 12 + 36 = 38.
        if (metadata.numBytes >= 3 && (data[0] & 0xF0) == 0x90 && data[2] != 0)
            playedRoot = (data[1] & 0x7F) % 12 + 36;
    }
    midi.clear();
}

brux::TransportState BruxProcessor::readTransport (int numSamples) noexcept
{
    const double tempoParam = value (raw.tempo);

    if (wrapperType == wrapperType_Standalone)
    {
        brux::TransportState s;
        s.bpm = brux::TransportFollower::clampBpm (tempoParam);
        s.playing = value (raw.spela) > 0.5f;
        if (s.playing)
        {
            // Switching SPELA on always starts from the beginning.
            s.ppq = wasPlaying ? standalonePpq : 0.0;
            // The next block starts where this one ends. While stopped, standalonePpq holds the
            // position where play stopped.
            standalonePpq = s.ppq + numSamples / sampleRate * s.bpm / 60.0;
        }
        else
        {
            s.ppq = standalonePpq;
        }
        return s;
    }

    std::optional<brux::HostPosition> host;
    if (auto* head = getPlayHead())
    {
        if (const auto pos = head->getPosition())
        {
            // Fields the host leaves out keep HostPosition's defaults. host stays empty when there
            // is no play head or no position.
            brux::HostPosition h;
            if (const auto b = pos->getBpm())
                h.bpm = *b;
            if (const auto q = pos->getPpqPosition())
                h.ppq = *q;
            if (const auto s = pos->getTimeInSamples())
                h.timeInSamples = *s;
            h.isPlaying = pos->getIsPlaying();
            host = h;
        }
    }
    return transport.beginBlock (host, tempoParam, sampleRate);
}

void BruxProcessor::sendMidi (void* context, const brux::MidiOutput::Message& m)
{
    // Bridges to MidiOutput: context is the juce::MidiBuffer passed alongside the callback, and
    // each message is three bytes placed at its sample offset.
    static_cast<juce::MidiBuffer*> (context)->addEvent (m.bytes, 3, m.sample);
}

void BruxProcessor::propagateTempo (double bpm) noexcept
{
    // Sets every track's synth tempo and sampler beat length, plus the rack's beat length and pump
    // coefficient, from one derivation.
    tempoDerived = brux::deriveTempo (bpm, sampleRate);
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        rack.synth[(size_t) t]->setTempo (bpm);
        rack.sampler[(size_t) t]->beatSeconds = static_cast<float> (tempoDerived.beatSeconds);
    }
    rack.secondsPerBeat = static_cast<float> (tempoDerived.beatSeconds);
    rack.pumpCoef = static_cast<float> (tempoDerived.pumpCoef);
    ++tempoPropagations;
    lastBpm = bpm;
}

void BruxProcessor::renderSubBlock (int offsetInBlock, int numSamples, double startPpq, double bpm,
                                    bool playing, juce::MidiBuffer& midiOut) noexcept
{
    eventCount = 0;
    // Composition needs play, a tempo above 1 bpm and a positive rate. Otherwise the sequencer is
    // stopped, but the lanes still run with compose false.
    const bool compose = playing && bpm > 1.0 && sampleRate > 0.0;
    if (compose)
    {
        eventCount = sequencer.run (startPpq, bpm, sampleRate, numSamples, settings, rootNote, swingAmount,
                                    events.data());
        shownState = sequencer.shown();
    }
    else
    {
        sequencer.stop();
    }

    // The lanes work on the same events array and return the count that follows.
    eventCount = lanes.process (laneSettings.data(), startPpq, bpm, sampleRate, numSamples, compose,
                                events.data(), eventCount);

    if (value (raw.midiUt) > 0.5f && eventCount > 0)
    {
        // KANALER picks one channel per track; otherwise the General MIDI layout is used.
        const auto layout = value (raw.kanaler) > 0.5f ? brux::MidiOutput::Layout::onePerTrack
                                                       : brux::MidiOutput::Layout::generalMidi;
        heldNotes.addEvents (events.data(), eventCount, offsetInBlock, layout, sendMidi, &midiOut);
    }

    // Sound macros: the conductor's walk plus the lanes' M1..M4.
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        for (int k = 0; k < brux::kNumMacros; ++k)
        {
            // The lane offset is added to the conductor's macro value, and the sum is clamped to
            // 0..1 for synth, sampler and acid alike.
            const float v = juce::jlimit (0.0f, 1.0f, shownState.macros[t][k] + lanes.macroOffset (t, k));
            rack.synth[(size_t) t]->setMacro (k, v);
            rack.sampler[(size_t) t]->setMacro (k, v);
            rack.acid[(size_t) t]->setMacro (k, v);
        }
        float semitones = 0.0f;
        // Sampler and acid get a pitch offset only when the lane reports one; otherwise they keep
        // their last offset.
        if (lanes.pitchOffset (t, semitones))
        {
            rack.sampler[(size_t) t]->setPitchOffset (semitones);
            rack.acid[(size_t) t]->setPitchOffset (semitones);
        }
    }

    for (int i = 0; i < eventCount; ++i)
    {
        const auto& e = events[(size_t) i];
        // Event lanes are clamped into 0..kNumTracks-1 before indexing the hit meters, which
        // takeTrackHit reads and zeroes.
        trackHit[(size_t) juce::jlimit (0, brux::kNumTracks - 1, e.lane)].store (1.0f, std::memory_order_relaxed);
        if (eventTap != nullptr)
            eventTap (eventTapContext, blockStartSample + offsetInBlock + e.offset, e);
    }

    for (int t = 0; t < brux::kNumTracks; ++t)
        rack.hosted[t] = false;
    // The rack's output stage writes any non-finite sample as 0.
    rack.render (events.data(), eventCount, rackLeft.data(), rackRight.data(), numSamples, nullptr, nullptr);
}

void BruxProcessor::publishSnapshot (double endPpq, bool playing) noexcept
{
    auto& s = uiSnapshot;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        const auto& lane = shownState.lanes[t];
        uint32_t mask = 0;
        // kMaxSteps also bounds the shift, so each step index maps to one bit of the 32-bit mask.
        for (int i = 0; i < juce::jmin (lane.length, brux::kMaxSteps); ++i)
            if (lane.steps[i].on != 0)
                mask |= 1u << i;
        s.laneMask[t] = mask;
        s.laneLength[t] = lane.length;
        s.laneActive[t] = shownState.active[t] ? 1 : 0;
    }
    // position16 counts sixteenths; for example, ppq 2.3 gives floor(9.2) = 9.
    s.position16 = static_cast<int64_t> (std::floor (4.0 * endPpq));
    s.bar = shownState.bar;
    s.phase = shownState.phase;
    s.energy = shownState.energy;
    s.playing = playing;
    s.displayRoot = rootNote + shownState.keyOffset;
    s.style = shownState.style;
    s.pendingStyle = shownState.pendingStyle;
    // For example, seed 3 with style -1 (automatic) gives 3 × 64 + 0 = 192.
    s.songId = static_cast<int32_t> (settings.seed) * 64 + settings.style + 1;
    s.arcStartBar = shownState.arcStartBar;
    s.arcIndex = shownState.arcIndex;
    s.density = shownState.density;
    s.densityBudget = shownState.densityBudget;
    const auto& arc = sequencer.conductor().arcInPlay();
    // The count is clamped to kMaxSections so the copy loop stays inside the snapshot arrays.
    s.arcCount = juce::jlimit (0, brux::kMaxSections, arc.count);
    for (int i = 0; i < s.arcCount; ++i)
    {
        s.arcPhases[i] = arc.sections[i].phase;
        s.arcStarts[i] = arc.sections[i].startBar;
    }
    s.arcBars = sequencer.conductor().currentArcBars();
    for (int j = 0; j < brux::kNumBanor; ++j)
        s.lanes[j] = lanes.display (j);
    s.pinCount = pins.size();
    s.load = juce::jlimit (0.0f, 1.0f, static_cast<float> (loadMeasurer.getLoadAsProportion()));
}

//==============================================================================
// Pins

void BruxProcessor::handlePinRequests() noexcept
{
    // With no request raised, the block returns without touching the lock.
    if (! pinRequest.load() && ! unpinRequest.load() && ! clearPinsRequest.load() && ! pinLanesRequest.load()
        && ! restoredPinsPending.load())
        return;
    // The message thread holds the lock while it saves the project: leave the
    // requests set and take them in a later block.
    if (! pinLock.tryEnter())
        return;

    // Order matters: restored pins replace the list first, then a clear empties it, new pins are
    // added, and only then is the latest pin removed.
    if (restoredPinsPending.exchange (false))
    {
        pins = restoredPins;
        pinsVersion.fetch_add (1);
    }
    if (clearPinsRequest.exchange (false) && pins.size() > 0)
    {
        pins.clear();
        pinsVersion.fetch_add (1);
    }
    if (pinRequest.exchange (false))
    {
        // Pins start at the bar after the one shown, never below bar 0; shown bar 7 pins from bar
        // 8.
        const int64_t bar = std::max<int64_t> (0, shownState.bar + 1); // from the next bar on
        if (pins.pin (bar, shownState.lanes))
            pinsVersion.fetch_add (1);
    }
    if (pinLanesRequest.exchange (false))
    {
        const int64_t bar = std::max<int64_t> (0, shownState.bar + 1);
        if (pins.pin (bar, requestedPinLanes))
            pinsVersion.fetch_add (1);
    }
    if (unpinRequest.exchange (false) && pins.unpinLatest())
        pinsVersion.fetch_add (1);

    pinLock.exit();
}

void BruxProcessor::requestPinLanes (const brux::LaneGenome (&patterns)[brux::kNumTracks])
{
    // Copies under the lock so the audio thread never reads half-written patterns; the flag is
    // raised only once the copy is complete.
    const juce::SpinLock::ScopedLockType lock (pinLock);
    for (int t = 0; t < brux::kNumTracks; ++t)
        requestedPinLanes[t] = patterns[t];
    pinLanesRequest.exchange (true);
}

brux::PinList BruxProcessor::copyPins() const
{
    const juce::SpinLock::ScopedLockType lock (pinLock);
    // Returns a copy made while the lock is held, so the list cannot change during the copy.
    return pins;
}

//==============================================================================
// Message thread

void BruxProcessor::setParam (const char* id, float newValue)
{
    if (id == nullptr)
        return;
    auto* param = parameters.getParameter (id);
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
    if (ranged == nullptr)
        return;
    const float normalised = ranged->convertTo0to1 (newValue);
    ranged->beginChangeGesture();
    // setValue alone does not notify listeners, so the new value is also sent to them between the
    // gesture calls.
    ranged->setValue (normalised);
    ranged->sendValueChangedMessageToListeners (normalised);
    ranged->endChangeGesture();
}

juce::AudioProcessorEditor* BruxProcessor::createEditor()
{
    // The editor is JUCE's generic one, listing every parameter of the tree.
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plug-in entry point; each call makes a new processor for the host to own.
    return new BruxProcessor();
}
