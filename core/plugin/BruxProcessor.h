#pragma once
// The plug-in: what only a plug-in has — the host parameters, the play head,
// the MIDI buffers, the saved project state and the message-thread timer —
// around the framework-free instrument core that plays the music, and the
// features the interface drives (track sounds, ideas, lane dice, learning).

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/CoreTypes.h"
#include "conductor/learning/LearnedStyle.h"
#include "core/instrument/InstrumentCore.h"
#include "core/instrument/TransportFollower.h"
#include "core/features/IdeaHistory.h"
#include "core/features/LaneDice.h"
#include "core/features/LearnedStyleExchange.h"
#include "core/features/OutcomeText.h"
#include "core/features/ParameterAccess.h"
#include "core/features/RandomSource.h"
#include "core/features/SongControl.h"
#include "core/features/SoundAssignment.h"
#include "core/features/Spark.h"
#include "core/params/ParameterTable.h"
#include "hosting/HostRack.h"

#include <array>
#include <atomic>

class BruxProcessor : public juce::AudioProcessor, private juce::Timer
{
public:
    static constexpr int kMidiOutBytes = 32768;

    BruxProcessor();
    ~BruxProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // ---- juce::AudioProcessor --------------------------------------------------
    const juce::String getName() const override { return "BRUX"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    juce::AudioProcessorEditor* createEditor() override;

    // ---- parameters (message thread unless noted) ------------------------------------
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    // Every parameter's current value in its own units, in table order. Any
    // thread: the values are the framework's atomics.
    brux::param::Values parameterValues() const noexcept;
    float parameterValue (int row) const noexcept;
    // Sets a parameter in its own units as a user gesture, so the host
    // records it. Unknown ids do nothing.
    void setParam (const char* id, float value);
    // The composer's settings as the parameters and the learned style stand now.
    brux::ConductorSettings buildSettings() const;

    // ---- the instrument ------------------------------------------------------------
    brux::InstrumentCore& core() noexcept { return instrument; }
    const brux::InstrumentCore& core() const noexcept { return instrument; }

    // ---- hosted plug-ins (message thread; the audio thread plays them itself) ----------
    HostRack& hostRack() noexcept { return pluginRack; }
    const HostRack& hostRack() const noexcept { return pluginRack; }

    // ---- track sounds (message thread) -------------------------------------------------
    brux::SoundAssignment& sounds() noexcept { return trackSounds; }
    const brux::SoundAssignment& sounds() const noexcept { return trackSounds; }
    // Sets a track's sound choice ("" kit default, "synt", "brux:R:V" or a
    // sample name) and reassigns the sounds.
    void setSoundChoice (int track, const juce::String& choice) { trackSounds.setChoice (track, choice.toStdString()); }
    juce::String getSoundChoice (int track) const { return utf8 (trackSounds.choiceOf (track)); }
    juce::String getSoundName (int track) const { return utf8 (trackSounds.soundNameOf (track)); }
    juce::String laneSoundName (int track) const { return utf8 (trackSounds.displayName (track)); }
    void refreshSounds() { trackSounds.refresh(); }
    void followKit() { trackSounds.followKit(); }
    int getCurrentKit() const noexcept { return trackSounds.currentKit(); }

    // ---- the header's buttons (message thread); each returns its status text ------------
    juce::String shuffleLaneSound (int track) { return text (trackSounds.shuffle (track, systemRandom)); }
    juce::String stepIdea (int direction) { return text (ideaHistory.step (direction)); }
    juce::String describeIdea() const { return text (ideaHistory.current()); }
    juce::String newIdea() { return text (ideaHistory.newIdea (systemRandom)); }         // "NY IDÉ"
    juce::String similarIdea() { return text (ideaHistory.similarIdea (systemRandom)); } // "LIKNANDE"
    juce::String sparkIdea() { return text (spark.run (systemRandom)); }                 // "GNISTA"
    juce::String randomizeBana (int lane) { return text (laneDice.randomizeBana (lane, systemRandom)); }
    juce::String randomizeBanor() { return text (laneDice.randomizeBanor (systemRandom)); }
    brux::IdeaHistory& ideas() noexcept { return ideaHistory; }

    // ---- the learned style (message thread) ---------------------------------------------
    // Learning analyses MIDI loops; a successful result is published and the
    // style choice set to it. Returns the status text.
    juce::String learnStyleFromFiles (const juce::Array<juce::File>& files);
    juce::String learnStyleFromData (const std::vector<std::pair<std::string, juce::MemoryBlock>>& files);
    void publishLearnedStyle (brux::LearnedStyle style) { learned.publish (std::move (style)); }
    const brux::LearnedStyle* getLearnedStyle() const noexcept { return learned.current(); }
    int getLearnedVersion() const noexcept { return learned.version(); }

    // The song from bar 0 with the current settings as a standard MIDI file
    // (message thread); empty when it cannot be written.
    std::optional<std::vector<uint8_t>> exportMidi (int bars, double bpm) const;

    // ---- pins (any thread; taken by the audio thread at its next block) ---------------------
    void requestPin() noexcept { instrument.pins().requestPin(); }
    void requestUnpin() noexcept { instrument.pins().requestUnpin(); }
    void requestClearPins() noexcept { instrument.pins().requestClear(); }
    void requestPinLanes (const brux::LaneGenome (&lanes)[brux::kNumTracks])
    {
        instrument.pins().requestPinLanes (lanes);
    }
    int getPinCount() const noexcept { return instrument.pins().count(); }
    int getPinsVersion() const noexcept { return instrument.pins().version(); }
    brux::PinList copyPins() const { return instrument.pins().copy(); }

    // ---- read by the interface (any thread) ------------------------------------------------
    brux::UiSnapshot getUiSnapshot() const noexcept { return instrument.snapshot(); }
    double getBpmNow() const noexcept { return instrument.bpm(); }
    int getRootNote() const noexcept { return instrument.rootNote(); }
    float takeTrackHit (int track) noexcept { return instrument.takeTrackHit (track); }

    // Puts a feature's outcome into words (the status line), each fixed piece
    // of wording in the interface's language (Swedish until an editor has
    // read the stored language).
    static juce::String text (const brux::Outcome& outcome);

private:
    static juce::String utf8 (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); }

    // What the features may do with the parameters, the song and the dice.
    struct FeatureParameters final : brux::ParameterAccess
    {
        explicit FeatureParameters (BruxProcessor& p) : owner (p) {}
        float value (std::string_view id) const override;
        void set (std::string_view id, float value) override;
        BruxProcessor& owner;
    };
    struct FeatureSong final : brux::SongControl
    {
        explicit FeatureSong (BruxProcessor& p) : owner (p) {}
        brux::MusicInPlay musicInPlay() const override;
        brux::BarState shownBar() const override { return owner.instrument.shownBar(); }
        brux::ConductorSettings composingSettings() const override;
        int pinCount() const override { return owner.getPinCount(); }
        void requestPinLanes (const brux::LaneGenome (&lanes)[brux::kNumTracks]) override
        {
            owner.requestPinLanes (lanes);
        }
        void requestClearPins() override { owner.requestClearPins(); }
        void forgetPlayedKey() override { owner.instrument.forgetPlayedKey(); }
        BruxProcessor& owner;
    };
    struct SystemRandom final : brux::RandomSource
    {
        int nextInt (int n) override { return juce::Random::getSystemRandom().nextInt (n); }
        float nextFloat() override { return juce::Random::getSystemRandom().nextFloat(); }
        int64_t nextInt64() override { return juce::Random::getSystemRandom().nextInt64(); }
    };

    void timerCallback() override;
    brux::Transport readTransport (int numSamples, const brux::InstrumentSettings& settings) noexcept;
    static void sendMidi (void* context, const brux::MidiOutput::Message& m);

    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, brux::param::kNumParameters> raw {};

    brux::InstrumentCore instrument;

    // Transport
    brux::TransportFollower transport;
    double standalonePpq = 0.0; // the stand-alone program's own position
    bool standaloneWasPlaying = false;

    // The hosted VST3 plug-ins: an instrument and an effect slot per track.
    // After the instrument core, so it goes first when the processor does.
    HostRack pluginRack;

    // The features the interface drives.
    brux::LearnedStyleExchange learned;
    FeatureParameters featureParameters { *this };
    FeatureSong featureSong { *this };
    SystemRandom systemRandom;
    brux::SoundAssignment trackSounds { instrument.rack(), featureParameters, featureSong };
    brux::IdeaHistory ideaHistory { featureParameters, trackSounds, featureSong };
    brux::Spark spark { featureParameters, trackSounds, featureSong };
    brux::LaneDice laneDice { featureParameters };

    juce::AudioProcessLoadMeasurer loadMeasurer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BruxProcessor)
};
