#pragma once
// The instrument without a plug-in around it: the conductor, the modulation
// lanes, the MIDI output, the macros and the rack, driven block by block by
// plain values (a transport, the settings read from the parameters, output
// buffers and a MIDI sink). The plug-in, the MIDI export and the command-line
// tool all play through it, so they play the same music.
//
// Threads. prepare() and the set-up calls run on the message thread while
// audio is stopped. beginBlock()/render() and everything they call run on
// the audio thread and never allocate, lock, wait or throw. What other
// threads may read while audio runs crosses through atomics and sequence
// locks (snapshot(), shownBar(), rootNote(), bpm(), takeTrackHit(), pins());
// the accessors marked "audio stopped" are for tests and tools only.

#include "common/CoreTypes.h"
#include "conductor/compose/Sequencer.h"
#include "conductor/lanes/Lanes.h"
#include "core/instrument/HostedInstruments.h"
#include "core/instrument/InstrumentSettings.h"
#include "core/instrument/MidiOutput.h"
#include "core/instrument/PinBoard.h"
#include "core/instrument/SeqLock.h"
#include "core/instrument/TempoDerived.h"
#include "core/instrument/UiSnapshot.h"
#include "sound/rack/Rack.h"

#include <array>
#include <atomic>

namespace brux
{

// The host's transport for one block.
struct Transport
{
    bool playing = false;
    double ppq = 0.0;   // position of the block's first sample in quarter notes
    double bpm = 126.0; // clamped to 20..400
};

class InstrumentCore
{
public:
    InstrumentCore();

    // ---- message thread, audio stopped ------------------------------------------
    // Sizes everything for the rate (a non-positive rate is taken as 44100).
    void prepare (double sampleRate);
    void setHostedInstruments (HostedInstruments* hosted) noexcept { hostedInstruments = hosted; }
    void setEffectHook (FxHook hook, void* context) noexcept;

    // Sees every event that reaches the rack, after the lanes: (context,
    // absolute sample index of the event, event). For inspection tools.
    using EventTap = void (*) (void* context, int64_t sample, const Event& event);
    void setEventTap (EventTap tap, void* context) noexcept;

    // ---- audio thread -----------------------------------------------------------
    // A note-on on the MIDI input: its pitch class becomes the root key until
    // the key choice moves.
    void notePlayed (int note) noexcept;

    // The start of every block: pending pin requests, then the block's
    // settings (settings.conductor carries the learned style; the pins are
    // the core's own).
    void beginBlock (const InstrumentSettings& settings) noexcept;

    struct Block
    {
        Transport transport;
        int numSamples = 0;
        // numSamples floats each; right may be null for one channel. With no
        // left buffer the block is composed but not sounded (an export run:
        // events, the event tap and MIDI out, no macros, engines or rack).
        float* left = nullptr;
        float* right = nullptr;
        MidiOutput::Sink midiSink = nullptr; // MIDI out; null sends nothing
        void* midiContext = nullptr;
        float load = 0.0f; // the processing load to show, 0..1
    };
    // Plays one block: sub-blocks of at most kMaxSubBlock samples through the
    // sequencer, the lanes, the MIDI output, the macros, the hosted
    // instruments and the rack, then publishes the display snapshot.
    void render (const Block& block) noexcept;

    // The note-offs of every note sent out that still sounds go out with the
    // next block (the host re-prepared while notes sounded).
    void releaseHeldNotesNextBlock() noexcept { releaseHeldNotesNext.store (true); }

    // ---- any thread -------------------------------------------------------------
    UiSnapshot snapshot() const noexcept { return published.load(); }
    BarState shownBar() const noexcept { return publishedBar.load(); }
    int rootNote() const noexcept { return rootNoteNow.load (std::memory_order_relaxed); }
    double bpm() const noexcept { return bpmNow.load (std::memory_order_relaxed); }
    double sampleRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    float takeTrackHit (int track) noexcept { return trackHit[(size_t) track].exchange (0.0f); }
    PinBoard& pins() noexcept { return pinBoard; }
    const PinBoard& pins() const noexcept { return pinBoard; }
    // Forget a key played on the MIDI input with the next block.
    // (Audio stopped:) play in the key another instance plays in now: its
    // root note, held as if played in, with its key choice.
    void holdRoot (int rootNote, int keyChoice) noexcept
    {
        playedRoot = rootNote;
        lastKeyChoice = keyChoice;
    }
    void forgetPlayedKey() noexcept { forgetPlayedKeyRequest.store (true); }
    bool forgetPlayedKeyPending() const noexcept { return forgetPlayedKeyRequest.load(); }

    // ---- audio stopped (tests, tools) ----------------------------------------------
    const Sequencer& sequencer() const noexcept { return seq; }
    const BarState& shownState() const noexcept { return shown; }
    Rack& rack() noexcept { return theRack; }
    const Rack& rack() const noexcept { return theRack; }
    const InstrumentSettings& settings() const noexcept { return current; }
    const TempoDerived& tempoDerived() const noexcept { return tempo; }
    int tempoPropagations() const noexcept { return propagations; }
    int soundingMidiNotes() const noexcept { return heldNotes.soundingCount(); }

private:
    void propagateTempo (double bpm) noexcept;
    void renderSubBlock (int offsetInBlock, int n, double startPpq, double bpm, bool playing,
                         const Block& block) noexcept;
    void publish (double endPpq, bool playing, float load) noexcept;

    // Settings of the current block
    InstrumentSettings current;
    ConductorSettings lastConductor;
    bool lastConductorValid = false;
    int root = 43;
    int playedRoot = -1;
    int lastKeyChoice = 7;
    std::atomic<bool> forgetPlayedKeyRequest { false };

    // Tempo
    std::atomic<double> rate { 44100.0 };
    double sampleRateNow = 44100.0; // the audio thread's copy of `rate`
    double lastBpm = -1.0;
    bool wasPlaying = false;
    TempoDerived tempo;
    int propagations = 0;

    // Composition, modulation, sound
    PinBoard pinBoard;
    Sequencer seq;
    Lanes lanes;
    Rack theRack;
    HostedInstruments* hostedInstruments = nullptr;

    // Per sub-block
    BarState shown;
    std::array<Event, kMaxEvents> events {};
    int eventCount = 0;
    std::array<float, kMaxSubBlock> rackLeft {}, rackRight {};
    float macros[kNumTracks][kNumMacros] {};
    std::array<std::array<float, kMaxSubBlock>, kNumTracks> hostedLeft {}, hostedRight {};
    std::array<float*, kNumTracks> hostedLeftPtr {}, hostedRightPtr {};

    // Notes sent out that still sound; released when the transport stops.
    MidiOutput heldNotes;
    std::atomic<bool> releaseHeldNotesNext { false };

    // Published for other threads
    std::array<std::atomic<float>, kNumTracks> trackHit {};
    std::atomic<int> rootNoteNow { 43 };
    std::atomic<double> bpmNow { 126.0 };
    SeqLock<UiSnapshot> published;
    SeqLock<BarState> publishedBar;
    int64_t publishedBarNumber = -2;
    bool shownMayHaveChanged = true;
    UiSnapshot snapshotBuffer; // assembled here, then stored

    EventTap eventTap = nullptr;
    void* eventTapContext = nullptr;
    int64_t blockStartSample = 0; // running sample count, for the event tap
};

} // namespace brux
