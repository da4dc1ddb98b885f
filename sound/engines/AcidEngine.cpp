#include "sound/engines/AcidEngine.h"

#include "common/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brux
{

// clang-format off
const AcidRecipe acidRecipes[kAcidRecipeCount] = {
    //  name            cutoff Hz         resonance        envMod          decay ms        mode  subLevel        osc2Level      drive           fold   pwm
    { "HYPNOS",       { 260.f,  700.f }, { 0.35f, 0.65f }, { 0.25f, 0.5f }, { 250.f, 700.f }, 0, { 0.3f, 0.6f },  { 0.f, 0.4f },  { 0.05f, 0.25f }, 0.1f,  0.1f },
    { "MINUS-KYLA",   { 700.f, 2200.f }, { 0.2f,  0.45f }, { 0.2f,  0.45f }, { 60.f, 180.f },  2, { 0.1f, 0.35f }, { 0.f, 0.3f },  { 0.f,  0.2f },   0.15f, 0.2f },
    { "SVENSK LOOP",  { 350.f, 1100.f }, { 0.3f,  0.6f },  { 0.35f, 0.65f }, { 120.f, 350.f }, 0, { 0.3f, 0.55f }, { 0.25f, 0.6f }, { 0.2f, 0.45f },  0.15f, 0.15f },
    { "MÖRKER",       { 110.f,  380.f }, { 0.2f,  0.5f },  { 0.2f,  0.5f },  { 150.f, 500.f }, 0, { 0.6f, 0.9f },  { 0.f, 0.5f },  { 0.3f, 0.6f },   0.25f, 0.2f },
    { "ACID",         { 220.f,  550.f }, { 0.7f,  0.92f }, { 0.55f, 0.9f },  { 180.f, 450.f }, 1, { 0.15f, 0.4f }, { 0.f, 0.25f }, { 0.2f, 0.55f },  0.1f,  0.1f },
    { "SKEV",         { 300.f, 1200.f }, { 0.3f,  0.7f },  { 0.3f,  0.7f },  { 100.f, 400.f }, 1, { 0.2f, 0.5f },  { 0.f, 0.5f },  { 0.15f, 0.45f }, 0.3f,  0.35f },
    { "KROSS & GRUS", { 250.f,  900.f }, { 0.3f,  0.6f },  { 0.3f,  0.6f },  { 100.f, 350.f }, 0, { 0.3f, 0.6f },  { 0.f, 0.5f },  { 0.5f, 0.85f },  0.45f, 0.2f },
    { "DUB & EKO",    { 280.f,  850.f }, { 0.3f,  0.55f }, { 0.2f,  0.5f },  { 200.f, 700.f }, 2, { 0.2f, 0.5f },  { 0.2f, 0.6f }, { 0.05f, 0.3f },  0.1f,  0.1f },
    { "HARDGROOVE",   { 450.f, 1600.f }, { 0.25f, 0.55f }, { 0.35f, 0.7f },  { 70.f, 200.f },  0, { 0.25f, 0.5f }, { 0.f, 0.4f },  { 0.35f, 0.65f }, 0.2f,  0.15f },
    { "KNAS",         { 350.f, 2000.f }, { 0.4f,  0.85f }, { 0.3f,  0.8f },  { 80.f, 400.f },  1, { 0.1f, 0.4f },  { 0.2f, 0.7f }, { 0.2f, 0.6f },   0.6f,  0.7f },
};
// clang-format on

namespace
{
// Semitone intervals oscillator 2 can sit at above (or below) oscillator 1.
constexpr int semis[7] = { 0, 7, 12, -12, 5, -5, 3 };

// Golden-ratio increment that Rng's key mixing adds before the SplitMix64
// output function; the variant seed below already contains it.
constexpr uint64_t kGoldenIncrement = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kVariantSeedBase = 0x9E3779B97F4A8CA7ull;

float lerp (const AcidRange& r, float u)
{
    return r.low + (r.high - r.low) * u;
}

// Phase step that stays within one cycle even when a transposed oscillator
// lies above the sample rate (increment >= 1), where a single wrap would let
// the phase run away. Below that it is the plain single-subtraction step.
inline void advanceWithin (float& phase, float increment)
{
    advancePhase (phase, increment);
    if (phase >= 1.0f)
        phase -= std::floor (phase);
}

// polyBLEP residual of a unit downward step at phase 0, for phase t moving
// by dt per sample. A saw subtracts it; a pulse adds it at its rising edge
// and subtracts it at its falling edge.
inline float blepResidual (float t, float dt)
{
    if (t < dt)
    {
        const float u = t / dt;
        return 2.0f * u - u * u - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        const float u = (t - 1.0f) / dt;
        return u * u + 2.0f * u + 1.0f;
    }
    return 0.0f;
}

// One morphing oscillator: a saw whose rising ramp is bent at the pulse
// width, blended toward a pulse of that width. Both are band-limited.
// invPw and invRest are 1/pw and 1/(1 - pw), worked out once per block.
inline float morphOscillator (float t, float pw, float invPw, float invRest, float dt, float morph)
{
    float saw = t < pw ? 2.0f * (0.5f * t * invPw) - 1.0f : 2.0f * (0.5f + 0.5f * (t - pw) * invRest) - 1.0f;
    saw -= blepResidual (t, dt);

    float fall = t - pw;
    if (fall < 0.0f)
        fall += 1.0f;
    const float pulse = (t < pw ? 1.0f : -1.0f) + blepResidual (t, dt) - blepResidual (fall, dt);

    return saw + (pulse - saw) * morph;
}
} // namespace

void AcidEngine::prepare (double rate, int)
{
    sampleRate = static_cast<float> (rate);
    reset();
}

void AcidEngine::reset()
{
    amp = 0.0f;
    env = 0.0f;
    phase1 = 0.0f;
    phase2 = 0.0f;
    subPhase = 0.0f;
    gate = 0;
    accentMemory = 0.0f;
    for (float& s : stage)
        s = 0.0f;
}

void AcidEngine::select (int recipeIndex, int variantNumber)
{
    recipe.exchange (std::clamp (recipeIndex, 0, kAcidRecipeCount - 1));
    variant.exchange (static_cast<unsigned> (std::max (variantNumber, 0)));
    // Raised last, so the voice never sees the flag before the new values.
    rebuild.exchange (true);
}

void AcidEngine::build (int recipeIndex, unsigned variantNumber)
{
    const int r = std::clamp (recipeIndex, 0, kAcidRecipeCount - 1);
    const AcidRecipe& R = acidRecipes[r];

    // The variant's product wraps in 32 bits before it joins the 64-bit seed.
    const uint64_t seed = kVariantSeedBase + 1009ull * static_cast<uint64_t> (r)
        + static_cast<uint64_t> (static_cast<uint32_t> (7919u * variantNumber));
    Rng rng (seed - kGoldenIncrement);

    float u[15];
    for (int i = 1; i <= 14; ++i)
        u[i] = rng.uniform();

    cutoff = R.cutoff.low * std::pow (R.cutoff.high / R.cutoff.low, u[1]);
    resonance = lerp (R.resonance, u[2]);
    envMod = lerp (R.envMod, u[3]);
    decayMs = lerp (R.decayMs, u[4]);
    filterMode = R.filterMode;
    subLevel = lerp (R.subLevel, u[5]);
    osc2Level = lerp (R.osc2Level, u[6]);

    const int interval = semis[static_cast<int> (6.99f * u[7])];
    const float cents = 3.0f + 15.0f * u[8];
    osc2Ratio = std::exp2 ((cents / 100.0f + static_cast<float> (interval)) / 12.0f);

    drive = lerp (R.drive, u[9]);
    fold = u[10] * R.foldMax;
    pwmDepth = u[11] * R.pwmMax;
    morph = 0.25f * u[13] + (u[12] >= 0.6f ? 0.75f : 0.0f);
    accentAmount = 0.4f + 0.49999997f * u[14];
}

void AcidEngine::trigger (int note, float velocity, bool open, int length)
{
    if (rebuild.exchange (false))
        build (recipe.load(), variant.load());

    const float f = noteToHz (static_cast<float> (note) + pitchOffset);

    // A note arriving while the previous one still holds and sounds is tied:
    // only the pitch target moves and the filter envelope runs on.
    if (gate > 0 && amp > 0.05f)
    {
        targetFreq = f;
    }
    else
    {
        freq = f;
        targetFreq = f;
        env = 1.0f;
    }

    glide = std::exp (-1.0f / (0.06f * sampleRate));
    level = 0.35f + 0.65f * velocity;
    gate = std::max (length, 1);
    attack = smoothingCoefficient (0.002f, sampleRate);
    release = std::exp (-1.0f / (0.035f * sampleRate));

    float d = decayMs;
    if (open)
    {
        // Consecutive accents build up (1, 1.6, capped at 1.6); plain notes
        // let the memory fall back by half.
        env = 1.0f;
        accentMemory = std::min (0.6f * accentMemory + 1.0f, 1.6f);
        accent = accentMemory;
        d = 0.6f * decayMs;
    }
    else
    {
        accent = 0.0f;
        accentMemory *= 0.5f;
    }

    const float seconds = d > 20.0f ? d / 1000.0f : 0.020000001f;
    envDecay = std::exp (-1.0f / (seconds * sampleRate));
}

void AcidEngine::render (float* left, float* right, int n)
{
    if (amp < kSilence && gate <= 0)
        return;

    const float c = std::clamp (macro[0], 0.0f, 1.0f);
    const float cutBase = 0.4f * std::pow (6.4999995f, c) * cutoff;
    const float k = std::clamp (4.1f * (resonance + 0.4f * (macro[1] - 0.5f)), 0.0f, 4.15f);
    const float envDepth = 6.0f * std::clamp (envMod + 0.5f * (macro[2] - 0.5f), 0.0f, 1.0f);
    const float d = drive + 0.5f * (macro[3] - 0.5f);
    const float gain = d < 0.0f ? 1.0f : (d > 1.0f ? 7.0f : 1.0f + 6.0f * d);
    const float sqrtGain = std::sqrt (gain);
    const float foldAmt = (macro[3] + 0.5f) * fold;
    const float fmax = std::min (0.42f * sampleRate, 20000.0f);
    const float pw1 = 0.5f - 0.45f * pwmDepth;
    // Reciprocals hoisted out of the sample loop: this voice runs on every
    // track in the heaviest settings, and divisions dominate its cost.
    const float invPw1 = 1.0f / pw1;
    const float invRest1 = 1.0f / (1.0f - pw1);
    const float invRate = 1.0f / sampleRate;
    const float outScale = 0.8f / sqrtGain;

    for (int i = 0; i < n; ++i)
    {
        if (gate > 0)
        {
            --gate;
            amp += (level - amp) * attack;
        }
        else
        {
            amp *= release;
        }

        freq = targetFreq + (freq - targetFreq) * glide;
        const float inc1 = freq * invRate;
        const float inc2 = freq * osc2Ratio * invRate;

        const float osc1 = morphOscillator (phase1, pw1, invPw1, invRest1, inc1, morph);
        advanceWithin (phase1, inc1);
        const float osc2 = morphOscillator (phase2, 0.5f, 2.0f, 2.0f, inc2, morph);
        advanceWithin (phase2, inc2);
        advanceWithin (subPhase, inc1 * 0.5f);
        const float sub = subPhase < 0.5f ? 1.0f : -1.0f;

        float x = 0.6f * osc1 + 0.5f * osc2Level * osc2 + 0.45f * subLevel * sub;
        if (foldAmt > 0.01f)
            x = std::sin ((4.0f * foldAmt + 1.0f) * x);

        // The cutoff follows the envelope every sample: this tangent is the
        // voice's main cost, but it is what makes the acid squelch smooth.
        const float acc = 1.0f + accent * accentAmount;
        const float fc = cutBase * (1.0f + 0.3f * accent) * std::exp2 (envDepth * acc * env);
        const float w = fc < 20.0f ? 20.0f * kPi : (fc > fmax ? fmax * kPi : fc * kPi);
        const float g = std::tan (w * invRate);
        const float inv1g = 1.0f / (1.0f + g);
        const float G = g * inv1g;

        // Zero-delay-feedback ladder: solve the feedback loop for this sample
        // from the stage states, saturate its input, then run four one-poles.
        const float G2 = G * G;
        const float G3 = G2 * G;
        const float G4 = G3 * G;
        const float S = (G3 * stage[0] + G2 * stage[1] + G * stage[2] + stage[3]) * inv1g;
        const float u = ((1.0f + 0.35f * k) * x - k * S) / (1.0f + k * G4);
        float in = saturate (1.3f * u) * (1.0f / 1.3f);
        float lp[4];
        for (int s = 0; s < 4; ++s)
        {
            const float v = (in - stage[s]) * G;
            const float out = stage[s] + v;
            stage[s] = out + v;
            lp[s] = out;
            in = out;
        }

        float y;
        if (filterMode == 0)
            y = lp[3];
        else if (filterMode == 1)
            y = 0.65f * lp[2] + 0.35f * lp[3];
        else
            y = lp[1];

        env *= envDecay;

        const float out = saturate (y * gain) * outScale * amp * acc;
        left[i] += out;
        right[i] += out;
    }
}

} // namespace brux
