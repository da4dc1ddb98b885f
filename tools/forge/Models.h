#pragma once
// Parametric instrument models the recipes are built from. Each recipe picks
// one (or layers several) and sets its own character through the model's parameter record.

#include "Synth.h"

#include <vector>

namespace forge
{

// ---------------------------------------------------------------------------
// Kick: a sine whose pitch falls from startHz to endHz and settles exactly at
// endHz after `sweep` seconds, shaped by a hold-and-decay envelope, with a
// click, optional body noise, a membrane overtone and a drive stage.
struct KickSpec
{
    double endHz = 52.0;
    double startHz = 240.0;
    double sweep = 0.06; // seconds until the pitch sits at endHz
    double curve = 0.25; // time constant of the fall as a fraction of sweep
    double hold = 0.02;  // seconds at full level
    double decay = 0.45; // seconds from the end of the hold to -60 dB
    double length = 0.7;
    double phase = 0.0;      // start phase in cycles (0.25 starts on a peak: harder attack)
    double click = 0.25;     // level of the noise click
    double clickHz = 3500.0; // centre of the click band
    double clickDecay = 0.003;
    double tick = 0.0;  // level of a sharp impulse on top
    double noise = 0.0; // low body noise (stomp, rumble)
    double noiseHz = 400.0;
    double noiseDecay = 0.06;
    double overtone = 0.0; // second membrane mode level
    double overtoneRatio = 1.59;
    double harmonic = 0.0; // level of the body's octave, following its pitch (a warmer, rounder body)
    double drive = 0.0;     // 0 = clean; gain into the shaper
    int shaper = 0;         // 0 tanh, 1 hard clip, 2 fold, 3 asymmetric
    double toneHz = 0.0;    // low-pass after the drive (0 = none)
    double bits = 0.0;      // bit depth of a crusher (0 = none)
    double rateRatio = 1.0; // sample-and-hold rate as a fraction of the real rate
    double sub = 0.0;       // a clean sine at endHz under everything
    double subDecay = 0.8;
};
Buf kick (const KickSpec& s, Rng& rng);

// ---------------------------------------------------------------------------
// Hats and cymbals: a bank of square oscillators at inharmonic ratios and
// noise, through band and high-pass filters, with a decay and an optional
// hard end for closed hats; rides and crashes add many struck metal modes.
struct HatSpec
{
    double length = 0.12;
    double decay = 0.06; // seconds to -60 dB
    double gateAt = 0.0; // forced fade to zero ending here (0 = none)
    double attack = 0.0004;
    double metal = 0.6;      // square-bank level
    double metalScale = 1.0; // tuning of the bank
    double noise = 0.5;
    double hpHz = 7000.0;
    double bpHz = 10000.0;
    double bpQ = 0.7; // 0 = no band-pass
    double lpHz = 0.0;
    double modes = 0.0; // struck-metal modes level (rides, crashes)
    int modeCount = 40;
    double modeLow = 300.0, modeHigh = 12000.0;
    double modeDecay = 1.5; // longest mode decay; higher modes die sooner
    double bell = 0.0;      // ride bell partials
    double bellHz = 620.0;
    double drive = 0.0;
    double bits = 0.0;
    double rateRatio = 1.0;
    double body = 0.0; // low band of noise for fat hats
    double bodyHz = 3000.0;
};
Buf hat (const HatSpec& s, Rng& rng);

// ---------------------------------------------------------------------------
// Rides and crashes: a dense bank of high metal modes in close pairs that beat
// against each other (the shimmer), a wash of noise above them, the stick's
// ping, a short low-mid clang and, for rides, a bell. The bright part rings
// for the whole tail; everything below 3 kHz dies within the first second,
// so the cymbal never hums on like a bell.
struct CymbalSpec
{
    double length = 3.0;
    double decay = 2.5; // seconds to -60 dB of the high modes and the wash
    double modes = 1.0; // level of the high metal modes
    int modeCount = 70; // pairs
    double modeLow = 3000.0, modeHigh = 15000.0;
    double wash = 0.5; // level of the noise wash
    double washLow = 5000.0;
    double swell = 0.0; // seconds the wash takes to bloom (crashes open up)
    double ping = 0.4;  // the stick: modes 1.5..5 kHz
    double pingDecay = 0.3;
    double clang = 0.2; // low-mid modes 400 Hz..2.5 kHz at the hit
    double clangDecay = 0.35;
    double bell = 0.0; // ride bell partials
    double bellHz = 620.0;
    double bellDecay = 0.6;
};
Buf cymbal (const CymbalSpec& s, Rng& rng);

// ---------------------------------------------------------------------------
// Clap: a few quick bursts of band-passed noise and a decaying tail.
struct ClapSpec
{
    int bursts = 4;
    double spacing = 0.010; // seconds between bursts
    double jitter = 0.25;   // random spread of the spacing
    double burstDecay = 0.0035;
    double bpHz = 1150.0;
    double bpQ = 1.4;
    double tail = 0.22; // seconds to -60 dB
    double tailLevel = 0.7;
    double hpHz = 500.0;
    double lpHz = 9000.0;
    double length = 0.5;
    double drive = 0.0;
};
Buf clap (const ClapSpec& s, Rng& rng);

// ---------------------------------------------------------------------------
// Snare: two falling body tones and a band of noise (the wires).
struct SnareSpec
{
    double toneHz = 185.0;
    double tone2Hz = 330.0;
    double toneLevel = 0.7;
    double tone2Level = 0.4;
    double toneDecay = 0.14;
    double drop = 1.35; // start pitch ratio of the body
    double dropTime = 0.025;
    double noiseLevel = 0.8;
    double noiseDecay = 0.2;
    double noiseHp = 1500.0;
    double noiseLp = 10000.0;
    double snap = 0.3; // click level
    double length = 0.45;
    double drive = 0.0;
};
Buf snare (const SnareSpec& s, Rng& rng);

// ---------------------------------------------------------------------------
// Struck objects: a mallet (and optional noise) exciting a set of modes.
struct StrikeSpec
{
    std::vector<Mode> modes;
    double length = 1.0;
    double mallet = 0.0008; // contact time in seconds (smaller = harder)
    double noise = 0.0;     // noise added to the excitation
    double noiseDecay = 0.01;
    double noiseLow = 1000.0, noiseHigh = 12000.0;
    double drop = 1.0; // pitch ratio at the hit, relaxing to 1
    double dropTime = 0.03;
    double drive = 0.0;
};
Buf strike (const StrikeSpec& s, Rng& rng);

// Mode sets scaled to a fundamental.
// Ideal circular membrane (drums); `damp` shortens the higher modes.
std::vector<Mode> membraneModes (double f0, double decay, double brightness, int count = 8);
// Free bar (xylophone, pipe, anvil-like bars).
std::vector<Mode> barModes (double f0, double decay, double brightness, int count = 5);
// Random inharmonic metal partials between low and high.
std::vector<Mode> metalModes (Rng& rng, int count, double low, double high, double decay, double tilt);
// Swinging bell (hum, prime, tierce, quint, nominal and above).
std::vector<Mode> bellModes (double hum, double decay);

// ---------------------------------------------------------------------------
// Monophonic synth voice used for basses, leads and chord notes.
struct VoiceSpec
{
    double freq = 87.307;
    double length = 0.5;
    // Oscillators.
    double saw = 1.0, square = 0.0, sine = 0.0, tri = 0.0;
    double pw = 0.5; // pulse width of the square
    double pwmRate = 0.0, pwmDepth = 0.0;
    double octave = 0.0;  // level of a saw an octave up
    int unison = 1;       // detuned copies per oscillator (symmetric)
    double detune = 0.0;  // cents between outermost copies
    double fmRatio = 0.0; // sine carrier FM (0 = off)
    double fmIndex = 0.0;
    double fmDecay = 0.2; // index falls to fmIndexEnd over this time
    double fmIndexEnd = 0.0;
    double fmFeedback = 0.0;
    double sync = 0.0;    // hard-sync saw: slave ratio at the start (0 = off)
    double syncEnd = 0.0; // slave ratio at the end
    double noise = 0.0;
    double noiseLp = 2000.0;
    // Filter: 0 none, 1 state-variable low-pass, 2 ladder, 3 band-pass.
    int filter = 1;
    double cutoff = 2000.0;
    double envOct = 0.0;   // filter envelope depth in octaves above cutoff
    double envDecay = 0.2; // time constant of the filter envelope
    double res = 0.7;      // Q for the SVF, 0..1 for the ladder
    double lfoRate = 0.0, lfoOct = 0.0;
    // Amplitude.
    double attack = 0.003;
    double decay = 0.0;    // seconds to -60 dB after the attack (0 = sustain)
    double sustain = 1.0;  // level the decay settles to (when decay > 0)
    double release = 0.05; // fade at the end of `length`
    double vibrato = 0.0;  // cents
    double vibratoRate = 5.5;
    double bend = 0.0; // semitones above the note at the start, falling to 0
    double bendTime = 0.02;
    double drive = 0.0;
    int shaper = 0; // 0 tanh, 1 hard clip, 2 fold, 3 asymmetric
    double bits = 0.0;
    double rateRatio = 1.0;
    double postLp = 0.0;
    double postHp = 0.0;
};
Buf voice (const VoiceSpec& s, Rng& rng);

// Several voices with the same parameters on the given MIDI notes, summed.
Buf chord (VoiceSpec s, const std::vector<double>& notes, Rng& rng);

// Organ: drawbar sines over the fundamental with a key click.
struct OrganSpec
{
    double freq = 174.61;
    double length = 0.6;
    std::vector<double> bars { 1.0, 0.6, 0.4, 0.3 }; // levels of harmonics 1, 2, 3, 4, ...
    double click = 0.2;
    double attack = 0.004;
    double decay = 0.0; // percussive decay (0 = held)
    double perc = 0.0;  // percussion on the 3rd harmonic
    double percDecay = 0.2;
    double leslie = 0.0; // tremolo depth
    double leslieRate = 6.0;
    double drive = 0.0;
    double release = 0.06;
};
Buf organ (const OrganSpec& s, Rng& rng);
Buf organChord (OrganSpec s, const std::vector<double>& notes, Rng& rng);

// ---------------------------------------------------------------------------
// Sung vowels: a glottal pulse train through formant resonators.
struct Formant
{
    double freq, bw, db;
};
struct VowelSpec
{
    double f0 = 174.61;
    double length = 1.2;
    std::vector<Formant> formants;
    std::vector<Formant> formantsEnd; // glide target (empty = none)
    double glide = 0.3;               // seconds for the formant glide
    double vibrato = 12.0;            // cents
    double vibratoRate = 5.2;
    double vibratoDelay = 0.25;
    double breath = 0.05;
    double attack = 0.05;
    double release = 0.15;
    double body = 0.25;  // direct low-passed source (chest)
    double bright = 2.5; // source tilt: higher is brighter
};
Buf sing (const VowelSpec& s, Rng& rng);
// Formant tables (male voice).
std::vector<Formant> vowelA();
std::vector<Formant> vowelO();
std::vector<Formant> vowelE();
std::vector<Formant> vowelI();
std::vector<Formant> vowelU();

// Noise through formants (whisper, breath).
Buf whisper (const std::vector<Formant>& f, double length, double attack, double decay, Rng& rng);

} // namespace forge
