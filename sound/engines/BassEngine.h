#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

namespace brux
{

// The BAS track's own voice: a band-limited saw plus a sine an octave down,
// through two cascaded low-pass filters and a tanh drive. Monophonic; a note
// holds for its gate length and then releases over 30 ms.
//
// Macros: M1 cutoff base 90..1600 Hz, M2 resonance Q 0.7..5.5 and M3 drive
// 1..6 are read on every render call (so they sweep a sounding note); M4 the
// filter-envelope decay 0.08..0.35 s is read when a note starts.
class BassEngine final : public IEngine
{
public:
    const char* name() const override { return "BAS"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void render (float* left, float* right, int n) override;

    float sampleRate = 44100.0f;
    float macro[4] { 0.4f, 0.4f, 0.4f, 0.4f };

    float freq = 98.0f;    // note pitch in Hz
    float amp = 0.0f;      // smoothed amplitude
    float level = 0.0f;    // amplitude target while the gate is open
    float sawPhase = 0.0f; // saw oscillator phase
    float subPhase = 0.0f; // sub oscillator phase, half speed
    float env = 0.0f;      // filter envelope
    float envDecay = 0.0f; // per-sample factor of env
    float release = 0.0f;  // per-sample factor of amp after the gate
    float smooth = 0.1f;   // smoothing coefficient toward level
    int gate = 0;          // samples left in the gate
    int filterStep = 0;    // samples since the cutoff last moved, 0..15
    Svf lowPass1;
    Svf lowPass2;
};

} // namespace brux
