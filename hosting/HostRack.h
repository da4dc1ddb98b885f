#pragma once
// The host rack: twelve places for hosted VST3 plug-ins, an instrument slot
// and an effect slot for each of the six tracks. It creates plug-in instances
// into the slots and removes them again, keeps them prepared for the current
// sample rate, plays the instrument slots from the tracks' notes and macros
// (brux::HostedInstruments), runs the effect slots inside the rack's track
// chains (the rack's effect hook) and writes and restores the slots of the
// saved state.
//
// Threads. Everything that changes a slot runs on the message thread: it
// creates, prepares and deletes instances outside the slot's busy lock and
// holds the lock (spinning) only for the swap of a slot's fields. The audio
// thread only ever tries a slot's lock once and skips the slot for that
// sub-block when it is held, so it never waits for a plug-in being loaded.

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/CoreTypes.h"
#include "core/instrument/HostedInstruments.h"

#include <atomic>
#include <functional>
#include <memory>

// One macro M1..M4 of a track tied to one parameter of the track's hosted
// instrument: the parameter's normalised value follows from + (to - from) * M.
// The learn listener, the message thread and the audio thread all touch a
// link, so its fields are atomics: a reader may see a link half rewritten for
// one sub-block, never a torn value.
struct MacroLink
{
    struct Value
    {
        int parameter = -1; // index into the instance's parameter list; -1 = not linked
        float from = 0.0f;
        float to = 1.0f;
        float lastSent = -1.0f; // -1 = nothing sent yet (forces the next send)
    };

    std::atomic<int> parameter { -1 };
    std::atomic<float> from { 0.0f };
    std::atomic<float> to { 1.0f };
    std::atomic<float> lastSent { -1.0f };

    // The parameter index is published last and read first: a reader that
    // sees a new index also sees the range written with it, so a fresh link
    // never sweeps its knob over the whole range for a sub-block.
    Value get() const noexcept
    {
        Value v;
        v.parameter = parameter.load (std::memory_order_acquire);
        v.from = from.load (std::memory_order_relaxed);
        v.to = to.load (std::memory_order_relaxed);
        v.lastSent = lastSent.load (std::memory_order_relaxed);
        return v;
    }
    void set (const Value& v) noexcept
    {
        from.store (v.from, std::memory_order_relaxed);
        to.store (v.to, std::memory_order_relaxed);
        lastSent.store (v.lastSent, std::memory_order_relaxed);
        parameter.store (v.parameter, std::memory_order_release);
    }
    void reset() noexcept { set ({}); }
};

class HostRack final : public brux::HostedInstruments
{
public:
    static constexpr int kNumSlots = brux::kNumTracks;
    static constexpr int kBlockSize = 512; // the largest block any instance is given
    static constexpr int kMaxPendingOffs = 128;
    static constexpr int kMidiBytes = 32768; // room for one sub-block's MIDI, reserved once per slot

    class PluginWindow;

    // A note-off that falls after the sub-block its note-on was sent in.
    struct PendingOff
    {
        int samplesLeft = 0;
        int note = 0;
    };

    struct Slot : public juce::AudioProcessorParameter::Listener
    {
        Slot();
        ~Slot() override;

        // The learn listener (macro mapping): a parameter the plug-in reports
        // as changed while a learn is pending becomes the pending macro's link.
        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int, bool) override {}

        bool isLoaded() const noexcept { return instance != nullptr; }

        std::atomic<int>* rack = nullptr;                    // the rack's changeCount
        std::unique_ptr<juce::AudioPluginInstance> instance; // null = empty slot
        juce::PluginDescription description;                 // name = the label the panel shows
        MacroLink links[brux::kNumMacros];                   // M1..M4; instrument slots only
        juce::SpinLock busy;                                 // guards instance, links, buffer, midi, pendingOffs
        juce::AudioBuffer<float> buffer;                     // the instance's work buffer, kBlockSize samples
        juce::MidiBuffer midi;                               // one call's MIDI
        PendingOff pendingOffs[kMaxPendingOffs];
        int pendingCount = 0;
        std::atomic<int> learnTarget { -1 };                  // macro 0..3 waiting to be learned, or -1
        std::unique_ptr<PluginWindow> window;                 // the plug-in's editor window, or null
        std::unique_ptr<juce::MemoryBlock> undoState;         // state before the last randomisation, or null
        juce::Array<juce::AudioProcessorParameter*> listened; // parameters the learn listener hears

        // A plug-in the saved state named that could not be loaded on this
        // machine: its "SLOT" entry, written back unchanged by save() so the
        // project keeps it, and the reason, for the panel. Both cleared by
        // the next load or unload of the slot. Message thread only.
        juce::ValueTree keptEntry;
        juce::String problem;

        // Set with the instance under `busy`: its output channel count (a
        // mono plug-in is heard on both sides).
        int outputs = 0;
        // The play head this slot's instance was last given (audio thread).
        juce::AudioPlayHead* playHeadGiven = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Slot)
    };

    HostRack();
    ~HostRack() override;

    // ---- message thread -------------------------------------------------------------
    // Creates an instance from the description and puts it into the slot,
    // replacing what was there; a non-empty state is restored into it before
    // the audio thread can reach it. Returns "" on success, otherwise the
    // message for the status line (the slot is then unchanged).
    juce::String loadDescription (int slot, const juce::PluginDescription& description, const juce::MemoryBlock& state,
                                  bool isEffect);
    // loadDescription for an instance created elsewhere (tests use plug-ins
    // made in code): prepares it, restores the state and swaps it in.
    juce::String loadInstance (int slot, std::unique_ptr<juce::AudioPluginInstance> instance,
                               const juce::PluginDescription& description, const juce::MemoryBlock& state,
                               bool isEffect);
    // The plug-in in a .vst3 bundle: the first instrument in it for an
    // instrument slot, the first effect for an effect slot, else the first.
    // Returns "" and fills `chosen`, or the reason there is none.
    juce::String describeFile (const juce::File& bundle, bool isEffect, juce::PluginDescription& chosen);
    // describeFile and loadDescription in one, without saved state.
    juce::String loadFile (int slot, const juce::File& bundle, bool isEffect);
    void unloadSlot (int slot, bool isEffect);
    // Re-prepares every loaded instance for the rate (blocks of kBlockSize).
    void prepare (double sampleRate);

    // The "RACK" subtree of the saved state: one "SLOT" per loaded slot (and
    // per kept entry of a plug-in that could not be loaded), instruments
    // first.
    juce::ValueTree save() const;
    // Makes the slots what a saved "RACK" subtree says: each entry's plug-in
    // is created, given its state and its links; slots the tree does not name
    // are emptied. An entry whose plug-in cannot be loaded leaves its slot
    // empty, keeps the entry for the next save and gives one line of
    // restoreProblems(). Returns those lines joined, "" when all went well.
    juce::String restore (const juce::ValueTree& rackTree);
    const juce::StringArray& restoreProblems() const noexcept { return problems; }

    // Recording loaded plug-ins as favourites (on by default; the command-line
    // tool turns it off so a render never touches the user's files).
    void setRecordsFavourites (bool shouldRecord) noexcept { recordsFavourites = shouldRecord; }

    Slot& slot (int index, bool isEffect) noexcept { return isEffect ? effects[index] : instruments[index]; }
    const Slot& slot (int index, bool isEffect) const noexcept
    {
        return isEffect ? effects[index] : instruments[index];
    }
    int changes() const noexcept { return changeCount.load(); }
    double currentSampleRate() const noexcept { return sampleRate; }

    // ---- audio thread ---------------------------------------------------------------
    // The host's play head, stored at the start of every block; instances
    // created later get it.
    void setPlayHead (juce::AudioPlayHead* head) noexcept { playHead.store (head); }

    // Runs the track's effect slot over n samples of its stereo signal in
    // place; a busy or empty slot leaves the signal as it is.
    void processFx (int track, float* left, float* right, int n) noexcept;
    // processFx in the form of the rack's effect hook (context = the HostRack).
    static void effectHook (void* context, int track, float* left, float* right, int n) noexcept;

    // The hosted instrument feed: notes, carried note-offs and macros to each
    // loaded instrument slot, its audio back to the rack.
    void play (const brux::Event* events, int count, const float (&macros)[brux::kNumTracks][brux::kNumMacros], int n,
               float* const* left, float* const* right, bool (&hosted)[brux::kNumTracks]) noexcept override;

    // ================================================================================
    // ---- macro mapping and plug-in windows (favourites, learning, windows) ----------
    // Declarations of the favourites file, the macro operations and the
    // editor windows. Implemented in Favourites.cpp, HostRackMacros.cpp and
    // PluginWindow.cpp.

    // The favourites file: the plug-ins loaded most recently, per kind.
    struct Favorites
    {
        static juce::OwnedArray<juce::PluginDescription> load (bool isEffect);
        // Returns "" or a note for the status line when an unreadable file was kept aside.
        static juce::String add (const juce::PluginDescription& description, bool isEffect);
    };
    // The maker's sibling bundles installed in ~/.vst3, per kind.
    static juce::Array<juce::File> findSiblings (bool isEffect);

    // True when a parameter (name in lower case) must never be moved automatically.
    static bool isRisky (const juce::String& lowerCaseName);
    // Links free macros of an instrument slot to parameters with telling names.
    int autoLink (int slot);
    // Nudges (0.25) or scrambles (1.0) the free knobs, keeping one undo state.
    int randomize (int slot, bool isEffect, float amount);
    // Puts back the state saved by the last randomize; false when there is none.
    bool undoRandomize (int slot, bool isEffect);

    // Shows the slot's plug-in editor in a window of its own.
    void openEditor (int slot, bool isEffect);

    class PluginWindow : public juce::DocumentWindow
    {
    public:
        PluginWindow (const juce::String& title, std::function<void()> closeAction);
        ~PluginWindow() override;
        void closeButtonPressed() override;

        std::function<void()> onClose;
    };
    // ---- end of macro mapping and plug-in windows -----------------------------------
    // ================================================================================

    // The rack's state, public for the panel and the macro operations.
    std::atomic<int> changeCount { 0 };
    juce::AudioPluginFormatManager formatManager;
    Slot instruments[kNumSlots];
    Slot effects[kNumSlots];

private:
    static int channelsFor (const juce::AudioPluginInstance& instance) noexcept;
    static void addNoteOff (juce::MidiBuffer& midi, int note, int sample) noexcept;
    void warmUp (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& work);
    juce::String restoreSlot (int slot, bool isEffect, const juce::ValueTree& entry);
    void givePlayHead (Slot& s) noexcept;
    void feedTrack (int t, const brux::Event* events, int count, const float (&macros)[brux::kNumMacros], int n,
                    float* left, float* right, bool& hosted) noexcept;

    std::atomic<juce::AudioPlayHead*> playHead { nullptr };
    double sampleRate = 44100.0;
    int blockSize = kBlockSize;
    bool recordsFavourites = true;
    juce::StringArray problems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostRack)
};
