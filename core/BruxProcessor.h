#pragma once
// The plug-in's audio processor: owns every piece of the instrument's state
// and runs the block driver that turns each host callback into sub-blocks of
// at most 512 samples.

#include <juce_audio_processors/juce_audio_processors.h>

#include "conductor/CoreTypes.h"
#include "conductor/LaneSettings.h"
#include "conductor/LearnedStyle.h"
#include "conductor/Lanes.h"
#include "conductor/Sequencer.h"
#include "core/MidiOutput.h"
#include "core/PinList.h"
#include "core/TempoDerived.h"
#include "core/TransportFollower.h"
#include "core/UiSnapshot.h"
#include "sound/Rack.h"
#include "sound/RackSettings.h"

#include <array>
#include <atomic>

class BruxProcessor : public juce::AudioProcessor, private juce::Timer
{
public:
    static constexpr int kSubBlock = 512;
    static constexpr int kMidiOutBytes = 32768;

    BruxProcessor();
    ~BruxProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // juce::AudioProcessor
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

    // Settings read-out
    brux::ConductorSettings buildSettings() const;
    void readSettings();

    // Message-thread entry point: sets a parameter in its own units as a
    // user gesture, so the host records it. Unknown ids do nothing.
    void setParam (const char* id, float value);

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    // Track sounds (message thread).
    int wantedKit() const;
    void refreshSounds();
    void shuffleLaneSound (int track);
    juce::String laneSoundName (int track) const;
    // Sets a track's sound choice ("" kit default, "synt", "brux:R:V" or a
    // sample name) and reassigns the sounds.
    void setSoundChoice (int track, const juce::String& choice);
    const juce::String& getSoundChoice (int track) const { return soundChoice[(size_t) track]; }
    const juce::String& getSoundName (int track) const { return soundName[(size_t) track]; }
    int getCurrentKit() const noexcept { return currentKit.load(); }
    // What the 100 ms timer does: reassign the sounds when the wanted kit moved.
    void followKit();

    // Ideas: complete set-ups kept in a history the user steps through
    // (message thread). The operations return the status line text.
    struct Idea
    {
        int seed = 126;
        int style = 0;   // "stil" choice index
        int kit = 0;     // "kit" choice index
        int key = 7;     // "rot" choice index
        float swing = 0.15f;
        std::array<juce::String, brux::kNumTracks> sounds;
        std::vector<std::pair<juce::String, float>> params; // id, value in its own units
    };
    static constexpr int kMaxIdeas = 64;
    Idea captureIdea() const;
    void applyIdea (const Idea& idea);
    juce::String stepIdea (int direction);
    juce::String describeIdea() const;
    juce::String newIdea();      // "NY IDÉ"
    juce::String similarIdea();  // "LIKNANDE"
    juce::String sparkIdea();    // "GNISTA"
    int getIdeaCount() const noexcept { return static_cast<int> (ideas.size()); }
    int getIdeaIndex() const noexcept { return currentIdea; }

    // The learned style (message thread). Learning analyses MIDI loops; a
    // successful result is published and the style choice set to it.
    // Returns the status text.
    juce::String learnStyleFromFiles (const juce::Array<juce::File>& files);
    juce::String learnStyleFromData (const std::vector<std::pair<std::string, juce::MemoryBlock>>& files);
    void publishLearnedStyle (brux::LearnedStyle style);
    const brux::LearnedStyle* getLearnedStyle() const noexcept;
    int getLearnedVersion() const noexcept { return learnedVersion.load(); }

    // The song from bar 0 with the current settings as a standard MIDI file
    // (message thread); empty when it cannot be written.
    std::optional<std::vector<uint8_t>> exportMidi (int bars, double bpm) const;

    // Lane dice (message thread): new settings for lane 0..7, or 3..5 fresh
    // lanes with the rest switched off. Return the status line text.
    juce::String randomizeBana (int lane);
    juce::String randomizeBanor();

    // Pins. The interface raises the requests; the audio thread takes them at
    // the start of a block, only if it gets the lock at once.
    void requestPin() noexcept { pinRequest.exchange (true); }
    void requestUnpin() noexcept { unpinRequest.exchange (true); }
    void requestClearPins() noexcept { clearPinsRequest.exchange (true); }
    // Pins the given patterns from the next bar on (message thread), e.g. a
    // spark that gives a track a new rhythm.
    void requestPinLanes (const brux::LaneGenome (&lanes)[brux::kNumTracks]);
    void handlePinRequests() noexcept;
    int getPinCount() const noexcept { return pins.size(); }
    int getPinsVersion() const noexcept { return pinsVersion.load(); }
    // A copy of the list, taken under the lock (message thread).
    brux::PinList copyPins() const;

    // Read by the interface and by tests.
    const brux::UiSnapshot& getUiSnapshot() const noexcept { return uiSnapshot; }
    double getBpmNow() const noexcept { return bpmNow; }
    double getSampleRateNow() const noexcept { return sampleRate; }
    int getRootNote() const noexcept { return rootNote; }
    float getSwingAmount() const noexcept { return swingAmount; }
    const brux::RackSettings& getRackSettings() const noexcept { return rackSettings; }
    const brux::LaneSettings& getLaneSettings (int lane) const noexcept { return laneSettings[(size_t) lane]; }
    const brux::TempoDerived& getTempoDerived() const noexcept { return tempoDerived; }
    int getTempoPropagations() const noexcept { return tempoPropagations; }
    int getSoundingMidiNotes() const noexcept { return heldNotes.soundingCount(); }
    float takeTrackHit (int track) noexcept { return trackHit[(size_t) track].exchange (0.0f); }
    const brux::Sequencer& getSequencer() const noexcept { return sequencer; }
    const brux::BarState& getShownState() const noexcept { return shownState; }
    brux::Rack& getRack() noexcept { return rack; }

    // Sees every event that reaches the rack, after the lanes: (context,
    // absolute sample index of the event, event). For inspection tools; set
    // it only while audio is stopped. Never called when null.
    using EventTap = void (*) (void* context, int64_t sample, const brux::Event& event);
    void setEventTap (EventTap tap, void* context) noexcept { eventTap = tap; eventTapContext = context; }

private:
    struct RawParams
    {
        std::atomic<float>* seed = nullptr;
        std::atomic<float>* stil = nullptr;
        std::atomic<float>* kaos = nullptr;
        std::atomic<float>* fras = nullptr;
        std::atomic<float>* langd = nullptr;
        std::atomic<float>* energiAuto = nullptr;
        std::atomic<float>* energi = nullptr;
        std::atomic<float>* svang = nullptr;
        std::atomic<float>* pump = nullptr;
        std::atomic<float>* rot = nullptr;
        std::atomic<float>* volym = nullptr;
        std::atomic<float>* tempo = nullptr;
        std::atomic<float>* spela = nullptr;
        std::atomic<float>* midiUt = nullptr;
        std::atomic<float>* kanaler = nullptr;
        std::atomic<float>* evighet = nullptr;
        std::atomic<float>* stilVandring = nullptr;
        std::atomic<float>* tonVandring = nullptr;
        std::atomic<float>* kit = nullptr;
        std::atomic<float>* kross = nullptr;
        std::atomic<float>* skev = nullptr;
        std::atomic<float>* ekoTid = nullptr;
        std::atomic<float>* ekoFb = nullptr;
        std::atomic<float>* ekoTon = nullptr;
        std::atomic<float>* ekoNiv = nullptr;
        std::atomic<float>* lane[brux::kNumBanor][8] {};
        std::atomic<float>* eko[brux::kNumTracks] {};
        std::atomic<float>* lvl[brux::kNumTracks] {};
        std::atomic<float>* las[brux::kNumTracks] {};
    };

    void timerCallback() override;
    void fetchRawParams();
    void readLaneSettings (std::array<brux::LaneSettings, brux::kNumBanor>& out) const noexcept;
    void handleMidiInput (juce::MidiBuffer& midi) noexcept;
    brux::TransportState readTransport (int numSamples) noexcept;
    static void sendMidi (void* context, const brux::MidiOutput::Message& m);
    void propagateTempo (double bpm) noexcept;
    void renderSubBlock (int offsetInBlock, int numSamples, double startPpq, double bpm, bool playing,
                         juce::MidiBuffer& midiOut) noexcept;
    void publishSnapshot (double endPpq, bool playing) noexcept;

    juce::AudioProcessorValueTreeState parameters;
    RawParams raw;

    // Settings of the current block
    brux::ConductorSettings settings;
    brux::ConductorSettings lastSettings;
    bool lastSettingsValid = false;
    int rootNote = 43;
    float swingAmount = 0.15f;
    int playedRoot = -1;
    int lastKeyChoice = 7;
    brux::RackSettings rackSettings;
    std::array<brux::LaneSettings, brux::kNumBanor> laneSettings {};

    // Transport and tempo
    brux::TransportFollower transport;
    double sampleRate = 44100.0;
    double bpmNow = 126.0;
    double lastBpm = -1.0;
    bool wasPlaying = false;
    double standalonePpq = 0.0;
    brux::TempoDerived tempoDerived;
    int tempoPropagations = 0;

    // Composition and modulation
    brux::Sequencer sequencer;
    brux::Lanes lanes;
    brux::Rack rack;

    // Per sub-block data
    brux::BarState shownState;
    std::array<brux::Event, brux::kMaxEvents> events {};
    int eventCount = 0;
    std::array<float, kSubBlock> rackLeft {}, rackRight {};

    // Notes sent to the host that still sound (their note-offs are pending);
    // all of them are released when the transport stops.
    brux::MidiOutput heldNotes;

    // Two records: a new style is written into the one the audio thread does
    // not read, then the index flips and the version moves on.
    std::array<brux::LearnedStyle, 2> learned;
    std::atomic<int> learnedIndex { -1 };
    std::atomic<int> learnedVersion { 0 };
    std::atomic<int> learnedVersionSeen { 0 }; // by the audio thread, at its last block
    std::atomic<bool> inAudioBlock { false };

    // A project's hosted-plug-in slots, kept as loaded so saving the project
    // again never drops them.
    juce::ValueTree savedRack { "RACK" };

    // Pins restored from a project, handed to the audio thread at its next
    // block (guarded by pinLock).
    brux::PinList restoredPins;
    std::atomic<bool> restoredPinsPending { false };

    std::vector<Idea> ideas;
    int currentIdea = 0;

    std::array<juce::String, brux::kNumTracks> soundChoice;
    std::array<juce::String, brux::kNumTracks> soundName;
    std::atomic<int> currentKit { 0 };

    brux::PinList pins;
    std::atomic<int> pinsVersion { 0 };
    mutable juce::SpinLock pinLock;
    std::atomic<bool> pinRequest { false }, unpinRequest { false }, clearPinsRequest { false };
    std::atomic<bool> pinLanesRequest { false };
    brux::LaneGenome requestedPinLanes[brux::kNumTracks] {}; // guarded by pinLock
    bool releaseHeldNotesNext = false;

    juce::AudioProcessLoadMeasurer loadMeasurer;
    std::array<std::atomic<float>, brux::kNumTracks> trackHit {};
    brux::UiSnapshot uiSnapshot;

    EventTap eventTap = nullptr;
    void* eventTapContext = nullptr;
    int64_t blockStartSample = 0; // running sample count, for the event tap

    // ---- Idea history helpers (Ideas.cpp) ----
    // Raised by applyIdea: the audio thread forgets a key played on the MIDI
    // input (playedRoot) with its next settings read.
    std::atomic<bool> keyOverrideClearRequest { false };
    // Lets the idea tests set up and inspect the history directly.
    friend struct IdeasTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BruxProcessor)
};
