#pragma once
// The host rack: twelve places for hosted plug-ins, an instrument slot and
// an effect slot for each of the six tracks. It creates plug-in instances
// into the slots and removes them again, keeps them prepared for the current
// sample rate, plays the instrument slots from the tracks' notes and macros
// (brux::HostedInstruments), runs the effect slots inside the rack's track
// chains (the rack's effect hook) and writes and restores the slots of the
// saved state. Callers change a slot through its commands and read it through
// its queries; the slots themselves are the rack's own.
//
// What it has to say (a plug-in that did not load, a saved slot it could not
// read) it returns as brux::Outcome, for the caller to word in its language.
//
// Threads. Everything that changes a slot runs on the message thread: it
// creates, prepares and deletes instances outside the slot's busy lock and
// holds the lock (spinning) only for the swap of a slot's fields. The audio
// thread only ever tries a slot's lock once and skips the slot for that
// sub-block when it is held, so it never waits for a plug-in being loaded.

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/CoreTypes.h"
#include "core/features/Outcome.h"
#include "core/instrument/HostedInstruments.h"
#include "hosting/Favorites.h"
#include "hosting/MacroLink.h"
#include "hosting/NoteFeed.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class HostRack final : public brux::HostedInstruments
{
public:
    static constexpr int kNumSlots = brux::kNumTracks;
    static constexpr int kBlockSize = 512; // the largest block any instance is given
    static constexpr int kMaxPendingOffs = NoteFeed::kMaxPending;
    static constexpr int kMidiBytes = 32768; // room for one sub-block's MIDI, reserved once per slot

    class PluginWindow;

    // Whether a load records the plug-in as the newest favourite of its kind:
    // a plug-in the user chose does; a restored project, which is no new
    // choice, and the command-line tool, which never touches the user's
    // files, do not.
    enum class Favourite
    {
        record,
        skip
    };

    // What a slot shows: the plug-in in it, or why a saved one is missing.
    struct SlotInfo
    {
        bool loaded = false;
        juce::String name;     // the plug-in's name, the label the panel shows
        brux::Outcome problem; // a saved plug-in this machine could not load, and why; none otherwise
        bool canUndo = false;  // a randomisation of its knobs can be undone
        int outputs = 0;       // the plug-in's output channels (a mono one is heard on both sides)
    };

    HostRack();
    ~HostRack() override;

    // ---- loading (message thread) ----------------------------------------------------
    // Creates an instance from the description and puts it into the slot,
    // replacing what was there; a non-empty state is restored into it before
    // the audio thread can reach it. Returns nothing (OutcomeKind::none) when
    // the plug-in is in the slot, otherwise why not (the slot is unchanged).
    brux::Outcome loadDescription (int slot, const juce::PluginDescription& description, const juce::MemoryBlock& state,
                                   bool isEffect, Favourite favourite);
    // loadDescription for an instance created elsewhere (tests use plug-ins
    // made in code): prepares it, restores the state and swaps it in.
    brux::Outcome loadInstance (int slot, std::unique_ptr<juce::AudioPluginInstance> instance,
                                const juce::PluginDescription& description, const juce::MemoryBlock& state,
                                bool isEffect, Favourite favourite);
    // The plug-in in a file of a hosted format: the first instrument in it
    // for an instrument slot, the first effect for an effect slot, else the
    // first. Returns nothing and fills `chosen`, or why there is none.
    brux::Outcome describeFile (const juce::File& file, bool isEffect, juce::PluginDescription& chosen) const;
    // Every plug-in the hosted formats find in a file (none for a file they
    // do not claim or cannot load).
    juce::OwnedArray<juce::PluginDescription> typesIn (const juce::File& file) const;
    // describeFile and loadDescription in one, without saved state.
    brux::Outcome loadFile (int slot, const juce::File& file, bool isEffect, Favourite favourite);
    void unloadSlot (int slot, bool isEffect);
    // Re-prepares every loaded instance for the rate (blocks of kBlockSize).
    // An instrument replaced, removed or prepared anew first gets the
    // note-offs of the notes it still holds (see endHeldNotes).
    void prepare (double sampleRate);

    // ---- the saved state (message thread) --------------------------------------------
    // The "RACK" subtree of the saved state: one "SLOT" per loaded slot (and
    // per kept entry of a plug-in that could not be loaded), instruments
    // first.
    juce::ValueTree save() const;
    // Makes the slots what a saved "RACK" subtree says: each entry's plug-in
    // is created, given its state and its links; slots the tree does not name
    // are emptied. An entry whose plug-in cannot be loaded leaves its slot
    // empty, keeps the entry for the next save and gives one problem. Returns
    // the problems (also restoreProblems()), each with its slot.
    const std::vector<brux::Outcome>& restore (const juce::ValueTree& rackTree);
    // The problems of the last restore that still stand: a slot loaded or
    // emptied since has left its own behind (those of no slot remain).
    const std::vector<brux::Outcome>& restoreProblems() const noexcept { return problems; }

    // ---- queries (message thread) ------------------------------------------------------
    SlotInfo slotInfo (int slot, bool isEffect) const;
    bool isLoaded (int slot, bool isEffect) const noexcept;
    // Counts the slot's loads and unloads: while it is unchanged, the slot
    // holds the plug-in a caller saw (a new instance may even reuse the old
    // one's address, so the pointer cannot tell).
    int generation (int slot, bool isEffect) const noexcept;
    // The hosted plug-in itself, or null: for showing it and for tests.
    juce::AudioPluginInstance* pluginIn (int slot, bool isEffect) noexcept;
    const juce::AudioPluginInstance* pluginIn (int slot, bool isEffect) const noexcept;
    // Counts every load, unload, completed learn and successful automatic
    // linking; a view polls it to know when to refresh (any thread).
    int changes() const noexcept { return changeCount.load(); }
    double currentSampleRate() const noexcept { return sampleRate; }

    // ---- macro links of the instrument slots (message thread) ------------------------
    // The next knob the user turns in the slot's plug-in becomes the macro's
    // link (the learn listener below completes it).
    void beginLearn (int slot, int macro);
    // The macro 0..3 waiting to be learned in the slot, or -1 (any thread).
    int learningMacro (int slot) const noexcept;
    // Clears a macro's link: parameter -1 over the full range.
    void unlink (int slot, int macro);
    // The parameter index a macro is linked to, or -1 (any thread).
    int linkedParameter (int slot, int macro) const noexcept;
    // The name of the parameter a macro is linked to, at most that long;
    // empty when it is not linked or the index is outside the plug-in's list.
    juce::String linkedParameterName (int slot, int macro, int maximumLength) const;

    // True when a parameter (name in lower case) must never be moved automatically.
    static bool isRisky (const juce::String& lowerCaseName);
    // Links free macros of an instrument slot to parameters with telling names;
    // returns how many.
    int autoLink (int slot);
    // Nudges (0.25) or scrambles (1.0) the free knobs, keeping one undo
    // state; returns how many moved.
    int randomize (int slot, bool isEffect, float amount);
    // Puts back the state saved by the last randomize; false when there is none.
    bool undoRandomize (int slot, bool isEffect);

    // ---- favourites and siblings (message thread) -------------------------------------
    using Favorites = ::Favorites;
    // The maker's sibling plug-ins installed for the user, per kind.
    static juce::Array<juce::File> findSiblings (bool isEffect);

    // ---- plug-in windows (message thread) ----------------------------------------------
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

    // ---- audio thread -----------------------------------------------------------------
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
    // The transport stopped: every instrument slot's carried note-offs go
    // out at the start of its next call.
    void releaseHeldNotes() noexcept override;

private:
    friend class HostRackProbe; // the tests' view of a slot's insides

    struct Slot : public juce::AudioProcessorParameter::Listener
    {
        Slot();
        ~Slot() override;

        // The learn listener (macro mapping): a parameter the plug-in reports
        // as changed while a learn is pending becomes the pending macro's link.
        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int, bool) override {}

        std::atomic<int>* rack = nullptr;                     // the rack's changeCount
        std::unique_ptr<juce::AudioPluginInstance> instance;  // null = empty slot
        juce::PluginDescription description;                  // name = the label the panel shows
        MacroLink links[brux::kNumMacros];                    // M1..M4; instrument slots only
        juce::SpinLock busy;                                  // guards instance, links, buffer, midi, notes
        juce::AudioBuffer<float> buffer;                      // the instance's work buffer, kBlockSize samples
        juce::MidiBuffer midi;                                // one call's MIDI
        NoteFeed notes;                                       // the instrument's notes, carried note-offs
        std::atomic<int> learnTarget { -1 };                  // macro 0..3 waiting to be learned, or -1
        std::unique_ptr<PluginWindow> window;                 // the plug-in's editor window, or null
        std::unique_ptr<juce::MemoryBlock> undoState;         // state before the last randomisation, or null
        juce::Array<juce::AudioProcessorParameter*> listened; // parameters the learn listener hears

        // A plug-in the saved state named that could not be loaded on this
        // machine: its "SLOT" entry, written back unchanged by save() so the
        // project keeps it, and the reason, for the panel. Both cleared by
        // the next load or unload of the slot. Message thread only.
        juce::ValueTree keptEntry;
        brux::Outcome problem;
        int generation = 0; // loads and unloads so far (message thread)

        // Set with the instance under `busy`: its output channel count (a
        // mono plug-in is heard on both sides).
        int outputs = 0;
        // The play head this slot's instance was last given (audio thread).
        juce::AudioPlayHead* playHeadGiven = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Slot)
    };

    Slot& slot (int index, bool isEffect) noexcept { return isEffect ? effects[index] : instruments[index]; }
    const Slot& slot (int index, bool isEffect) const noexcept
    {
        return isEffect ? effects[index] : instruments[index];
    }

    static int channelsFor (const juce::AudioPluginInstance& instance) noexcept;
    void warmUp (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& work);
    void retire (std::unique_ptr<juce::AudioPluginInstance> old, NoteFeed& held);
    void endHeldNotes (juce::AudioPluginInstance& instance, NoteFeed& held, bool goingAway);
    brux::Outcome restoreSlot (int slot, bool isEffect, const juce::ValueTree& entry);
    // A slot loaded or emptied: its kept entry and whatever the last restore
    // said about it are history.
    void forgetRestoreOf (int slot, bool isEffect);
    void givePlayHead (Slot& s) noexcept;
    void feedTrack (int t, const brux::Event* events, int count, const float (&macros)[brux::kNumMacros], int n,
                    float* left, float* right, bool& hosted) noexcept;

    std::atomic<int> changeCount { 0 };
    juce::AudioPluginFormatManager formatManager;
    Slot instruments[kNumSlots];
    Slot effects[kNumSlots];
    std::atomic<juce::AudioPlayHead*> playHead { nullptr };
    double sampleRate = 44100.0;
    int blockSize = kBlockSize;
    std::vector<brux::Outcome> problems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostRack)
};
