#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

#include <vector>

namespace brux
{

// The STAB track's voice: a minor-seventh chord of eight detuned band-limited
// saws through an enveloped low-pass, played into the engine's own
// tempo-synced ping-pong echo (a dotted eighth). The echo runs on every sample
// once prepared, so its returns keep ringing after the chord has died.
//
// Macros: M1 cutoff base 350..4500 Hz, M2 echo feedback 0.3..0.86 and M3 echo
// return level 0.15..0.65 are read on every render call; M4 chord release
// 0.12..0.45 s is read when a chord starts.
class StabEngine final : public IEngine
{
public:
    const char* name() const override { return "STAB"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void setTempo (double bpm) override;
    void render (float* left, float* right, int n) override;

    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.4f, 0.4f };

    float amp = 0.0f;                // chord amplitude
    float env = 0.0f;                // filter envelope
    float ampRelease = 0.0f;         // per-sample factor of amp after the gate
    float envDecay = 0.0f;           // per-sample factor of env
    float beatSeconds = 0.47619048f; // one beat, 126 BPM until told otherwise
    float phase[8] {};               // saw phases
    float increment[8] {};           // per chord tone: upper, lower detuned pair
    int gate = 0;                    // samples left in the gate
    int filterStep = 0;              // samples since the cutoff last moved, 0..15
    int echoWrite = 0;               // write index of both echo lines
    Svf voiceFilter;                 // chord low-pass
    Svf rightHighPass, rightLowPass; // on the signal read from the right line
    Svf leftHighPass, leftLowPass;   // on the signal read from the left line
    std::vector<float> echoLeft;     // sized in prepare() only
    std::vector<float> echoRight;
};

} // namespace brux
