#pragma once

// The one interface every voice of the instrument sits behind. The rack owns
// the engines, starts notes on them from the block's note events and lets each
// add its output into the stereo buffer of its track.
//
// Real-time rules for every implementation: trigger() and render() never
// allocate, lock, throw or do I/O. Memory an engine needs (delay lines) is
// allocated in prepare() only.

namespace brux
{

class IEngine
{
public:
    virtual ~IEngine() = default;

    // Fixed upper-case label with static lifetime ("KICK", "HAT", ...).
    virtual const char* name() const = 0;

    // Stores the rate and clears the voice state. Called before audio starts
    // and again whenever the host changes the sample rate; maxBlock is a hint
    // (the rack passes 512) that no engine relies on.
    virtual void prepare (double sampleRate, int maxBlock) = 0;

    // Back to silence: clears voice state and delay contents like prepare(),
    // keeping the rate, the macros and any allocations.
    virtual void reset() = 0;

    // Starts a note now, always restarting the engine's voice. The arguments
    // come unchanged from a note Event: MIDI note (60 = middle C), velocity
    // 0..1, the step's open/accent mark and the gate length in samples
    // (engines that hold a gate treat length <= 0 as 1).
    virtual void trigger (int note, float velocity, bool open, int length) = 0;

    // Stores value in macro[index] for 0 <= index <= 3; other indices are
    // ignored. Each engine holds its own four macros (see storeMacro below).
    virtual void setMacro (int index, float value) = 0;

    // Only engines with tempo-synced delays care about the tempo.
    virtual void setTempo (double /*bpm*/) {}

    // Transposition in semitones, honoured by the engines that follow it.
    virtual void setPitchOffset (float /*semitones*/) {}

    // ADDS n samples into left[0..n-1] and right[0..n-1]; never overwrites.
    // Called every sub-block whether or not the engine sounds, so a silent
    // engine must return at once.
    virtual void render (float* left, float* right, int n) = 0;
};

// Shared body of setMacro(): out-of-range indices (negative included) are
// ignored rather than clamped, so a stray index never disturbs a sound.
inline void storeMacro (float (&macro)[4], int index, float value) noexcept
{
    if (index >= 0 && index < 4)
        macro[index] = value;
}

} // namespace brux
