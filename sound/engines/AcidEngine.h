#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

#include <atomic>

namespace brux
{

// A drawn parameter's range: a draw u in [0, 1) maps to low + (high - low) * u.
struct AcidRange
{
    float low;
    float high;
};

// One acid sound recipe: the ranges a variant draws its parameters from.
struct AcidRecipe
{
    const char* name; // display name, e.g. "ACID"
    AcidRange cutoff; // Hz, drawn logarithmically
    AcidRange resonance;
    AcidRange envMod;
    AcidRange decayMs;
    int filterMode; // 0 four-pole, 1 blend of three and four poles, 2 two-pole
    AcidRange subLevel;
    AcidRange osc2Level;
    AcidRange drive;
    float foldMax; // wave-folder amount is the draw times this
    float pwmMax;  // pulse-width depth is the draw times this
};

constexpr int kAcidRecipeCount = 10;

// The ten recipes in menu order (index 0..9).
extern const AcidRecipe acidRecipes[kAcidRecipeCount];

// The acid line voice: two morphing saw/pulse oscillators and a square sub
// into a resonant four-pole ladder, with accent memory and slides between
// tied notes. Each (recipe, variant) pair draws a reproducible sound.
//
// The sound assignment picks the sound from the message thread through
// select() (or by storing recipe and variant and then raising rebuild); the
// voice applies it at its next note. Everything else belongs to the audio
// thread.
//
// Macros, all read on every render call: M1 cutoff 0.4..2.6 x the recipe's,
// M2 resonance +-0.2, M3 envelope depth +-0.25, M4 drive +-0.25 and the
// wave-folder amount x (M4 + 0.5).
class AcidEngine final : public IEngine
{
public:
    const char* name() const override { return "BRUX"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void setPitchOffset (float semitones) override { pitchOffset = semitones; }
    void render (float* left, float* right, int n) override;

    // Draws the sound parameters of one variant of a recipe. The same pair
    // always gives the same sound. Runs inside trigger() on the audio thread;
    // allocates nothing. An index outside 0..9 is taken as the nearest recipe.
    void build (int recipeIndex, unsigned variantNumber);

    // Message-thread entry: recipe clamped to 0..9, a negative variant taken
    // as 0; the change is heard from the next note on.
    void select (int recipeIndex, int variantNumber);

    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.5f, 0.5f };

    std::atomic<int> recipe { 4 };
    std::atomic<unsigned> variant { 1 };
    std::atomic<bool> rebuild { true }; // recipe or variant changed

    // Drawn by build().
    float cutoff = 400.0f;  // Hz
    float resonance = 0.6f; // 0..1
    float envMod = 0.5f;    // envelope depth 0..1
    float decayMs = 300.0f; // filter-envelope decay
    float morph = 0.0f;     // saw-to-pulse blend of both oscillators
    float pwmDepth = 0.0f;  // pulse-width depth of oscillator 1
    float osc2Level = 0.2f;
    float osc2Ratio = 1.004f;  // frequency ratio of oscillator 2
    float subLevel = 0.3f;     // square sub an octave down
    float drive = 0.3f;        // 0..1
    float fold = 0.0f;         // wave-folder amount
    float accentAmount = 0.6f; // how far an accent opens the filter
    int filterMode = 0;

    // Voice state.
    float freq = 110.0f;       // current pitch
    float targetFreq = 110.0f; // pitch the glide moves toward
    float glide = 0.99f;       // per-sample glide factor
    float amp = 0.0f;
    float level = 0.0f;    // amplitude target
    float attack = 0.1f;   // smoothing coefficient while gated
    float release = 0.99f; // per-sample factor after the gate
    float env = 0.0f;      // filter envelope
    float envDecay = 0.99f;
    float accentMemory = 0.0f; // builds up over consecutive accents
    float accent = 0.0f;       // accent of the sounding note
    float pitchOffset = 0.0f;  // semitones, applied at the next note
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    float subPhase = 0.0f;
    int gate = 0;      // samples left in the gate
    float stage[4] {}; // ladder integrator states
};

} // namespace brux
