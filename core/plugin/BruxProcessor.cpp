/*
 * Drives the instrument core from the host. The constructor caches each parameter's atomic in
 * table order and wires the hosted plug-in rack into the instrument. Each processBlock turns MIDI
 * note-ons into the root key, reads every parameter and the learned style into settings, works out
 * the transport, and renders audio and outgoing MIDI into the host's buffers. It then tells the
 * transport follower how far the block ran. The stand-alone program keeps its own position instead
 * of following a host. The remaining methods give the interface and features access to parameters
 * by id, to current settings and to style learning from MIDI files.
 */
#include "core/plugin/BruxProcessor.h"

#include "core/features/StyleLearning.h"
#include "core/plugin/OutcomeWords.h"
#include "core/params/ParameterIds.h"
#include "ui/BruxEditor.h"

#include <cmath>

// raw[row] follows table order, so parameterValues yields Values that readInstrumentSettings can
// index by Row. A null pointer here means the layout lacks a table id, and the jassert flags that
// in debug builds.
BruxProcessor::BruxProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "BRUX", createLayout())
{
    const auto& table = brux::param::table();
    for (size_t row = 0; row < table.size(); ++row)
    {
        raw[row] = parameters.getRawParameterValue (juce::String::fromUTF8 (table[row].id.c_str()));
        jassert (raw[row] != nullptr);
    }
    instrument.setHostedInstruments (&pluginRack);
    instrument.setEffectHook (&HostRack::effectHook, &pluginRack);
    refreshSounds();
    // Runs timerCallback on the message thread every 100 ms.
    startTimer (100);
}

BruxProcessor::~BruxProcessor()
{
    // Stopped first, so no timer callback can reach members while they are being destroyed.
    stopTimer();
}

bool BruxProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (layout.outputBuses.isEmpty())
        return false;
    // Only a stereo main output is accepted.
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void BruxProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // The rack and the load measurer are prepared with the rate the instrument keeps, so all three
    // agree.
    instrument.prepare (newSampleRate);
    pluginRack.prepare (instrument.sampleRate());
    loadMeasurer.reset (instrument.sampleRate(), juce::jmax (1, samplesPerBlock));
    // Both resets make playback restart cleanly. A stand-alone SPELA starts again at 0, and a
    // host-following block carries no position from before preparation.
    standaloneWasPlaying = false;
    transport.reset();
}

//==============================================================================
// The block driver: MIDI in, settings, transport, the instrument, MIDI out.

void BruxProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Flush denormals for the whole callback; restored on every exit.
    juce::ScopedNoDenormals noDenormals;
    // Held until return, so its scope covers every exit, including the early return for an empty
    // block.
    const brux::LearnedStyleExchange::BlockScope inBlock (learned);

    const int n = buffer.getNumSamples();
    juce::AudioProcessLoadMeasurer::ScopedTimer timer (loadMeasurer, juce::jmax (0, n));

    // The block starts from silence. Clearing happens before the empty-block return, so the buffer
    // is left silent on that path too.
    if (! buffer.hasBeenCleared())
        buffer.clear();
    if (n <= 0)
        return;

    // A note-on sets the root key; no MIDI passes through.
    for (const auto metadata : midi)
        if (metadata.numBytes >= 3 && (metadata.data[0] & 0xF0) == 0x90 && metadata.data[2] != 0)
            instrument.notePlayed (metadata.data[1]);
    // Emptied so no input passes through; the same buffer then receives BRUX's own notes through
    // sendMidi.
    midi.clear();
    // Room for the notes BRUX sends; allocates only when a host hands over a
    // smaller buffer than before (in practice: the first block).
    midi.ensureSize (kMidiOutBytes);

    // All parameters are read once at block start, so every stage of this block sees the same
    // settings.
    brux::InstrumentSettings settings = brux::readInstrumentSettings (parameterValues());
    // The record may be null when nothing has been learned. The version travels with it either
    // way.
    const auto learnedNow = learned.acquire();
    settings.conductor.learnedStyle = learnedNow.record != nullptr ? &learnedNow.record->style() : nullptr;
    settings.conductor.learnedVersion = learnedNow.version;
    instrument.beginBlock (settings);
    pluginRack.setPlayHead (getPlayHead());

    brux::InstrumentCore::Block block;
    // The transport must be known before render, because it sets this block's position and tempo.
    block.transport = readTransport (n, settings);
    block.numSamples = n;
    block.left = buffer.getWritePointer (0);
    // This guard lets a one-channel buffer play only the left side.
    block.right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    block.midiSink = sendMidi;
    block.midiContext = &midi;
    block.load = static_cast<float> (loadMeasurer.getLoadAsProportion());
    instrument.render (block);

    // Skipped in stand-alone mode, where readTransport already advanced standalonePpq itself.
    // Elsewhere it must follow every block so a silent host continues from here.
    if (wrapperType != wrapperType_Standalone)
        transport.endBlock ({ block.transport.playing, block.transport.ppq, block.transport.bpm }, n,
                            instrument.sampleRate());
}

brux::Transport BruxProcessor::readTransport (int numSamples, const brux::InstrumentSettings& settings) noexcept
{
    const double rate = instrument.sampleRate();
    if (wrapperType == wrapperType_Standalone)
    {
        // No host transport: SPELA plays at the TEMPO parameter, and
        // switching it on always starts from the beginning.
        brux::Transport s;
        s.bpm = brux::TransportFollower::clampBpm (settings.tempo);
        s.playing = settings.play;
        if (s.playing)
        {
            s.ppq = standaloneWasPlaying ? standalonePpq : 0.0;
            // The position advances by one block at the clamped tempo. For example, 512 samples at
            // 48 kHz and 126 BPM add 512 / 48000 × 126 / 60 ≈ 0.0224 quarter notes.
            standalonePpq = s.ppq + numSamples / rate * s.bpm / 60.0;
        }
        else
        {
            // While stopped, the position stays where it was, but the next switch-on still resets
            // it to 0.
            s.ppq = standalonePpq;
        }
        standaloneWasPlaying = s.playing;
        return s;
    }

    // Stays nullopt when there is no play head or no position. Each field is set only if the host
    // reports it, and the follower fills in what is missing.
    std::optional<brux::HostPosition> host;
    if (auto* head = getPlayHead())
    {
        if (const auto pos = head->getPosition())
        {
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
    // The TEMPO parameter is the fallback when the host gives no tempo.
    const auto t = transport.beginBlock (host, settings.tempo, rate);
    return { t.playing, t.ppq, t.bpm };
}

void BruxProcessor::sendMidi (void* context, const brux::MidiOutput::Message& m)
{
    // Always three bytes, placed at the message's sample offset within the block.
    static_cast<juce::MidiBuffer*> (context)->addEvent (m.bytes, 3, m.sample);
}

//==============================================================================
// Parameters

brux::param::Values BruxProcessor::parameterValues() const noexcept
{
    brux::param::Values v {};
    for (size_t row = 0; row < v.size(); ++row)
        v[row] = raw[row]->load (std::memory_order_relaxed);
    return v;
}

float BruxProcessor::parameterValue (int row) const noexcept
{
    // Out-of-range rows, including -1 from rowOf, read as 0.
    if (row < 0 || row >= brux::param::kNumParameters)
        return 0.0f;
    return raw[(size_t) row]->load (std::memory_order_relaxed);
}

brux::ConductorSettings BruxProcessor::buildSettings() const
{
    brux::ConductorSettings s = brux::readInstrumentSettings (parameterValues()).conductor;
    const auto reading = learned.peek();
    s.learnedStyle = reading.record != nullptr ? &reading.record->style() : nullptr;
    s.learnedVersion = reading.version;
    return s;
}

void BruxProcessor::setParam (const char* id, float newValue)
{
    if (id == nullptr)
        return;
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (id));
    if (ranged == nullptr)
        return;
    // The value is converted from the parameter's own units to the 0..1 range first. setValue
    // alone does not notify listeners, so the notification is sent explicitly, and both steps sit
    // inside a gesture so the host records the change.
    const float normalised = ranged->convertTo0to1 (newValue);
    ranged->beginChangeGesture();
    ranged->setValue (normalised);
    ranged->sendValueChangedMessageToListeners (normalised);
    ranged->endChangeGesture();
}

//==============================================================================
// The features' view of the processor

float BruxProcessor::FeatureParameters::value (std::string_view id) const
{
    return owner.parameterValue (brux::param::rowOf (id));
}

void BruxProcessor::FeatureParameters::set (std::string_view id, float newValue)
{
    // Copied into a std::string because setParam needs a null-terminated id, which a string_view
    // does not guarantee.
    owner.setParam (std::string (id).c_str(), newValue);
}

brux::MusicInPlay BruxProcessor::FeatureSong::musicInPlay() const
{
    const auto shown = owner.instrument.snapshot();
    // The playing flag, song and style come from the last published snapshot, while the settings
    // reflect the parameters now.
    return brux::MusicInPlay::of (owner.buildSettings(), shown.playing, shown.songId, shown.style);
}

brux::ConductorSettings BruxProcessor::FeatureSong::composingSettings() const
{
    // Without pins: the list is the audio thread's, and pins replace
    // patterns but never move the styles a conductor mutates in.
    auto s = owner.buildSettings();
    s.pins = nullptr;
    s.pinCount = 0;
    return s;
}

void BruxProcessor::timerCallback()
{
    // The kit follows the style (or an automated kit choice) within 100 ms.
    trackSounds.followKit();
}

//==============================================================================
// Learning a style from MIDI loops

juce::String BruxProcessor::learnStyleFromData (const std::vector<std::pair<std::string, juce::MemoryBlock>>& files)
{
    std::vector<brux::MidiLoopFile> loops;
    loops.reserve (files.size());
    // Each loop is given a span over its MemoryBlock's bytes, so the files vector must outlive the
    // learning call.
    for (const auto& [name, data] : files)
        loops.push_back (
            { name, std::span<const uint8_t> (static_cast<const uint8_t*> (data.getData()), data.getSize()) });
    return text (brux::learnStyleFromLoops (loops, learned, featureParameters, trackSounds));
}

juce::String BruxProcessor::learnStyleFromFiles (const juce::Array<juce::File>& files)
{
    // MIDI loops are small; anything large is not one and is skipped unread.
    constexpr juce::int64 kMaxFileBytes = 2 * 1024 * 1024;
    std::vector<std::pair<std::string, juce::MemoryBlock>> data;
    for (const auto& f : files)
    {
        juce::MemoryBlock block;
        // Missing or oversized files are still listed, under their name with empty data.
        if (f.existsAsFile() && f.getSize() <= kMaxFileBytes)
            f.loadFileAsData (block);
        data.emplace_back (f.getFileName().toStdString(), std::move (block));
    }
    return learnStyleFromData (data);
}

juce::String BruxProcessor::text (const brux::Outcome& outcome)
{
    return brux::wordOutcome (outcome, brux::interfaceLanguage());
}

juce::AudioProcessorEditor* BruxProcessor::createEditor()
{
    // The framework takes ownership of the returned editor.
    return new BruxEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The factory the framework calls to create the plug-in instance.
    return new BruxProcessor();
}
