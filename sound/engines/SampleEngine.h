#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"
#include "sound/library/SampleData.h"

#include <atomic>
#include <vector>

namespace brux
{

// Plays decoded one-shot samples on one track. Six voices with stealing of
// the oldest; per-track pitch rules (drums are tuned by a macro, pitched
// samples follow the played note relative to the key in their name) and
// amplitude shapes; a resonant low-pass and a level-normalised tanh drive over
// the summed voices. On the STAB track a dotted-eighth ping-pong echo like the
// STAB synth's follows; it runs on every sample once prepared, so its
// repeats outlive the voices.
//
// Macros: M1 decay time (read when a note starts), M2 cutoff 1913..20000 Hz
// (every render call), M3 tuning +-2 semitones on the drum tracks (at the
// note) and the echo amount on STAB (every call), M4 drive 1..3.5 (every call).
class SampleEngine final : public IEngine
{
public:
    static constexpr int kVoices = 6;

    // One playing sample.
    struct Voice
    {
        const SampleData* sample = nullptr;
        double position = 0.0;    // read position in frames
        double step = 0.0;        // frames advanced per output sample
        float gain = 0.0f;        // level from velocity
        float env = 0.0f;         // amplitude envelope, 1 at the start
        float decay = 0.0f;       // per-sample factor while sounding
        float gateRelease = 0.0f; // per-sample factor once a gated voice's gate ran out
        float release = 0.0f;     // per-sample factor once choked (3 ms)
        int gate = -1;            // samples left in the gate; -1 for one-shots
        unsigned age = 0;         // triggers since this voice started
        bool active = false;
        bool choked = false; // fading out because a newer note choked it
    };

    explicit SampleEngine (int trackIndex) : track (trackIndex) {}

    const char* name() const override { return "SAMPEL"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void setTempo (double bpm) override;
    void setPitchOffset (float semitones) override { pitchOffset = semitones; }
    void render (float* left, float* right, int n) override;

    bool sounding() const noexcept;

    const int track; // 0..5, the track this engine serves

    // Written by the sound assignment on the message thread while audio runs,
    // read by trigger() on the audio thread. Atomic so the audio thread sees
    // the decoded sample complete; the samples belong to the library and
    // outlive every voice that plays them.
    std::atomic<const SampleData*> primary { nullptr };
    std::atomic<const SampleData*> alternate { nullptr }; // open hat, PERC variation

    Voice voices[kVoices];
    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.5f, 0.3f };
    float beatSeconds = 0.47619048f; // one beat, for the STAB echo
    float pitchOffset = 0.0f;        // semitones, used by the next trigger
    Svf lowPassLeft, lowPassRight;
    Svf rightHighPass, rightLowPass; // on the signal read from the right echo line
    Svf leftHighPass, leftLowPass;   // on the signal read from the left echo line
    std::vector<float> echoLeft;     // STAB track only, sized in prepare()
    std::vector<float> echoRight;
    int echoWrite = 0;
};

} // namespace brux
