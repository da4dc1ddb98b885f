// Basses (recorded on F2 so the bass track's rule plays them in tune), stabs
// and chords (lowest tone in the third octave), leads and voices.

#include "Recipes.h"

namespace forge::recipes
{
namespace
{
// Pitch shared by the basses: bassVoice starts every bass here, B09 derives its loop length from
// it and B17 passes it to the organ. B11 replaces it with kF1 on each hit.
const double kBass = hz (kF2);

// Note tables handed to chord and converted through hz. kFm7 and kFm share their three lowest
// notes and differ only in the top one: 63 is ten above the root, 65 is twelve above it. kFm9 is
// kFm7 with 67 added on top.
const std::vector<double> kFm7 { 53, 56, 60, 63 };
const std::vector<double> kFm { 53, 56, 60, 65 };
const std::vector<double> kFm9 { 53, 56, 60, 63, 67 };
const std::vector<double> kBbm7 { 58, 61, 65, 68 };
// Root, the note seven above it and the note twelve above it, with no third.
const std::vector<double> kFifths { 53, 60, 65 };

// Sets only the pitch and the length, so every other field keeps VoiceSpec's default and each bass
// recipe states only what it changes.
VoiceSpec bassVoice (double length)
{
    VoiceSpec v;
    v.freq = kBass;
    v.length = length;
    return v;
}
} // namespace

// --- Basses ----------------------------------------------------------------------

Sound B01_Sub_Roll_F (Rng& rng)
{
    // A sub that rolls into its note: it drops a fifth onto F in the first
    // few milliseconds and rings on, rounded by a little drive.
    VoiceSpec v = bassVoice (0.75);
    v.saw = 0;
    v.sine = 1.0;
    v.tri = 0.25;
    v.cutoff = 380;
    v.res = 0.9;
    v.bend = 7.0;
    v.bendTime = 0.01;
    v.attack = 0.003;
    v.decay = 0.38;
    v.sustain = 0.0;
    v.release = 0.08;
    v.drive = 1.6;
    return Sound::mono (voice (v, rng));
}

Sound B02_Offbeat_F (Rng& rng)
{
    // The offbeat bass of the classic loop: a hollow square held for a
    // sixteenth and let go, not a pluck.
    VoiceSpec v = bassVoice (0.15);
    v.saw = 0.25;
    v.square = 0.9;
    v.pw = 0.42;
    v.cutoff = 650;
    v.envOct = 1.0;
    v.envDecay = 0.03;
    v.res = 0.8;
    v.attack = 0.002;
    v.decay = 0.22;
    v.sustain = 0.2;
    v.release = 0.05;
    v.drive = 1.4;
    return Sound::mono (voice (v, rng));
}

Sound B03_Acid_Squelch_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.4);
    v.filter = 2;
    v.cutoff = 220;
    v.envOct = 3.6;
    v.envDecay = 0.12;
    v.res = 0.85;
    v.attack = 0.002;
    v.release = 0.03;
    v.drive = 2.0;
    v.postHp = 30;
    return Sound::mono (voice (v, rng));
}

Sound B04_Acid_Soft_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.45);
    v.saw = 0.3;
    v.square = 0.8;
    v.filter = 2;
    v.cutoff = 300;
    v.envOct = 2.2;
    v.envDecay = 0.18;
    v.res = 0.6;
    v.drive = 1.0;
    v.postHp = 30;
    return Sound::mono (voice (v, rng));
}

Sound B05_Reese_Dist_F (Rng& rng)
{
    VoiceSpec v = bassVoice (1.2);
    v.unison = 3;
    v.detune = 24;
    v.cutoff = 700;
    v.res = 0.9;
    v.drive = 3.0;
    v.release = 0.15;
    // chorus, room and pingPong hand back a Sound, so their result is returned as it is; the plain
    // Buf results of voice, driven and the other processors are wrapped with Sound::mono.
    return chorus (voice (v, rng), 2.0, 0.3, 0.35);
}

Sound B06_FM_Bass_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.5);
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 1.0;
    v.fmIndex = 4;
    v.fmIndexEnd = 0.5;
    v.fmDecay = 0.08;
    v.filter = 0;
    v.attack = 0.002;
    v.decay = 0.6;
    v.sustain = 0.2;
    return Sound::mono (voice (v, rng));
}

Sound B07_Rumble_Tone_F (Rng& rng)
{
    // A held tone, saturated so its octave growls, smeared by a dark room.
    VoiceSpec v = bassVoice (1.2);
    v.saw = 0;
    v.sine = 1.0;
    v.noise = 0.15;
    v.noiseLp = 200;
    v.cutoff = 240;
    v.attack = 0.02;
    v.drive = 3.0;
    v.shaper = 3;
    v.release = 0.2;
    Buf dry = voice (v, rng);
    RoomSettings rs;
    rs.size = 0.88;
    rs.wet = 0.3;
    rs.highCut = 200;
    rs.scale = 1.5;
    // monoOf folds the room's output back to one Buf, so this bass is still delivered mono even
    // though it passes through the room.
    return Sound::mono (monoOf (room (dry, rs, 1.5)));
}

Sound B08_Saw_Stab_Bass_F (Rng& rng)
{
    // Two saws an octave apart through a resonant sweep: all bite, no sub.
    VoiceSpec v = bassVoice (0.4);
    v.octave = 0.9;
    v.cutoff = 450;
    v.envOct = 3.2;
    v.envDecay = 0.05;
    v.res = 2.4;
    v.decay = 0.4;
    v.sustain = 0.15;
    v.drive = 1.8;
    v.postHp = 60;
    return Sound::mono (voice (v, rng));
}

Sound B09_Pluck_Bass_F (Rng& rng)
{
    // A plucked string: a burst of noise circulating in a loop one period
    // long, losing its top a little on every pass.
    const double period = kRate / kBass;
    // Output length in frames; the loop below produces exactly this many samples.
    const int n = framesFor (0.6);
    // Ring buffer one period long, rounded up, plus four spare slots so the fractional read
    // position never lands on the slot being written. For a period of 100.4 samples it holds 105
    // slots.
    std::vector<double> line ((size_t) std::ceil (period) + 4, 0.0);
    const size_t len = line.size();
    // The loss filter delays by half a sample: the loop reads that much sooner.
    const double delay = period - 0.5;
    Svf pick;
    pick.set (2500.0, 0.7);
    // Only the first whole period is seeded with low-passed noise, and the spare slots stay at
    // zero. With a period of 100.4, slots 0 to 99 are filled.
    for (size_t i = 0; i < (size_t) period; ++i)
        line[i] = pick.lowpass (rng.bi());
    Buf out ((size_t) n);
    // Writing starts just past the seeded samples, so the first read falls inside the noise burst.
    size_t w = (size_t) period;
    double prev = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The read point trails the write point by the delay, and negative positions wrap by the
        // buffer length. With period 100.4: w = 100, delay = 99.9 and r = 0.1.
        double r = (double) w - delay;
        while (r < 0)
            r += (double) len;
        // Linear interpolation between neighbouring slots gives the fractional delay. In the 100.4
        // example the read is line[0] plus 0.1 of the step to line[1].
        const size_t i0 = (size_t) r % len, i1 = (i0 + 1) % len;
        const double f = r - std::floor (r);
        const double x = line[i0] + (line[i1] - line[i0]) * f;
        // Averaging the current and previous reads damps the top on each pass and adds the half
        // sample of delay allowed for above. The 0.996 factor takes a little more level off on
        // every trip round the loop.
        const double y = 0.996 * 0.5 * (x + prev);
        prev = x;
        // The filtered value replaces the slot just read past, so it comes round again one period
        // later.
        line[w] = y;
        w = (w + 1) % len;
        // The output takes the unfiltered read, while only the stored copy goes through the loss
        // filter.
        out[(size_t) i] = (float) x;
    }
    fadeEnds (out, 0.0, 0.04);
    return Sound::mono (lowpassed (driven (out, 1.3), 3000.0));
}

Sound B10_Square_Sub_F (Rng& rng)
{
    // A square under a resonant low-pass that sits on its third harmonic:
    // a sub with a hollow woody buzz on top.
    VoiceSpec v = bassVoice (0.6);
    v.saw = 0;
    v.square = 1.0;
    v.cutoff = 280;
    v.res = 2.6;
    v.attack = 0.003;
    v.drive = 1.2;
    return Sound::mono (voice (v, rng));
}

Sound B11_Rumble_Angvalt_138 (Rng& rng)
{
    // Eight sixteenths at 138 BPM of a rolling, driven rumble; offbeats lean harder.
    const double step = 60.0 / 138.0 / 4.0;
    Buf out ((size_t) framesFor (step * 8 + 0.3), 0.0f);
    for (int k = 0; k < 8; ++k)
    {
        // Each hit lasts 95 % of a step, about 0.103 s, so there is a short gap before the next
        // hit.
        VoiceSpec v = bassVoice (step * 0.95);
        v.freq = hz (kF1);
        v.saw = 0;
        v.sine = 1.0;
        v.noise = 0.4;
        v.noiseLp = 300;
        v.cutoff = 250;
        v.attack = 0.004;
        v.decay = step;
        v.sustain = 0.2;
        v.release = 0.01;
        Buf hit = voice (v, rng);
        // Odd steps, the offbeats, go in at full gain and even steps at 0.7. Each hit is placed at
        // its step's start frame.
        addInto (out, hit, (k % 2) ? 1.0 : 0.7, framesFor (k * step));
    }
    // The rolling gate and the noise reach under the note: a band from 32 Hz
    // keeps the roll and drops the sub-sonic pumping.
    out = highpassed (lowpassed (driven (out, 3.0), 220.0), 32.0);
    RoomSettings rs;
    rs.size = 0.85;
    rs.wet = 0.25;
    rs.highCut = 250;
    // The room's length matches the buffer's, and monoOf keeps the result a single channel.
    return Sound::mono (monoOf (room (out, rs, step * 8 + 0.3)));
}

Sound B12_Rumble_Breath_F (Rng& rng)
{
    // Breathes in and out: swells up from nothing, with air in the noise,
    // and pulses twice before it fades.
    VoiceSpec v = bassVoice (1.2);
    v.saw = 0;
    v.sine = 1.0;
    v.noise = 1.6;
    v.noiseLp = 600;
    v.attack = 0.01;
    v.cutoff = 500;
    v.lfoRate = 3;
    v.lfoOct = 0.6;
    v.drive = 1.5;
    v.release = 0.2;
    Buf b = voice (v, rng);
    // The swell, sin² of π·t/1.2, goes from 0 to 1 at 0.6 s and back to 0 at 1.2 s. The 2.5 Hz
    // raised cosine is zero at 0.2, 0.6 and 1.0 s and full at 0.4 and 0.8 s. Both pulses therefore
    // peak at sin²(π/3) = 0.75, and the midpoint, where the swell is largest, is silent.
    mapBuf (b,
            [] (double x, double t)
            {
                const double swell = std::sin (kPi * clamp01 (t / 1.2));
                return x * swell * swell * (0.5 + 0.5 * std::cos (kTwoPi * 2.5 * t));
            });
    return Sound::mono (b);
}

Sound B13_Growl_Bass_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.8);
    v.square = 0.5;
    v.cutoff = 400;
    v.res = 5.0;
    v.lfoRate = 6.0;
    v.lfoOct = 1.5;
    v.drive = 3.5;
    v.release = 0.08;
    Buf b = voice (v, rng);
    // The growl is normalised before the body is added, so the body's 0.6 share stays the same
    // however much the drive and resonance change its level.
    normalise (b, 1.0);
    // The growl sits on a clean body so the note stays clear under the snarl.
    VoiceSpec body = bassVoice (0.8);
    body.saw = 0;
    body.sine = 1.0;
    body.filter = 0;
    body.release = 0.08;
    addInto (b, voice (body, rng), 0.6);
    return Sound::mono (b);
}

Sound B14_Dist_Saw_Bass_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.5);
    v.unison = 2;
    v.detune = 8;
    v.cutoff = 900;
    v.envOct = 1.5;
    v.envDecay = 0.1;
    v.decay = 0.35;
    v.sustain = 0.15;
    v.drive = 3.5;
    v.shaper = 1;
    v.postLp = 3500;
    return Sound::mono (voice (v, rng));
}

Sound B15_Grind_FM_Bass_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.6);
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 2.0;
    v.fmIndex = 6;
    v.fmIndexEnd = 3;
    v.fmDecay = 0.3;
    v.fmFeedback = 0.6;
    v.filter = 0;
    v.drive = 3.0;
    v.bits = 8;
    v.rateRatio = 0.5;
    v.postLp = 4000;
    return Sound::mono (voice (v, rng));
}

Sound B16_Hoover_Bass_F (Rng& rng)
{
    VoiceSpec v = bassVoice (1.0);
    v.saw = 0.6;
    v.square = 0.6;
    v.pw = 0.3;
    v.pwmRate = 0.8;
    v.pwmDepth = 0.2;
    v.unison = 5;
    v.detune = 16;
    v.cutoff = 1500;
    v.res = 0.8;
    // The filter opens on the hit and closes onto a lighter body: the
    // hoover's bite stays, its held swell no longer sits over the kick.
    v.envOct = 1.6;
    v.envDecay = 0.05;
    v.decay = 0.6;
    v.sustain = 0.4;
    v.drive = 0.8;
    v.release = 0.12;
    return Sound::mono (voice (v, rng));
}

Sound B17_Organ_Bass_F (Rng& rng)
{
    // Only this organ sets freq; S04 and S15 leave it unset and supply their pitches as a note
    // list to organChord.
    OrganSpec o;
    o.freq = kBass;
    o.length = 0.6;
    o.bars = { 1.0, 0.8, 0.3, 0.5, 0.0, 0.2 };
    o.click = 0.3;
    o.perc = 0.3;
    return Sound::mono (organ (o, rng));
}

Sound B18_Tech_Pluck_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.35);
    v.saw = 0.3;
    v.square = 0.7;
    v.cutoff = 300;
    v.envOct = 3.0;
    v.envDecay = 0.04;
    v.res = 2.5;
    v.decay = 0.35;
    v.sustain = 0.1;
    v.drive = 2.0;
    return Sound::mono (voice (v, rng));
}

Sound B19_Rubber_Bass_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.45);
    v.saw = 0;
    v.sine = 1.0;
    v.tri = 0.3;
    v.fmRatio = 1.0;
    v.fmIndex = 2.5;
    v.fmIndexEnd = 0;
    v.fmDecay = 0.04;
    v.cutoff = 600;
    v.res = 1.5;
    v.envOct = 1.0;
    v.envDecay = 0.05;
    v.decay = 0.4;
    v.sustain = 0.15;
    v.drive = 1.2;
    return Sound::mono (voice (v, rng));
}

Sound B20_Sub_Sine_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.7);
    v.saw = 0;
    v.sine = 1.0;
    v.filter = 0;
    v.attack = 0.005;
    v.release = 0.1;
    v.drive = 0.9;
    // A push at the front of the note: the sine settles to 70 % after it.
    Buf b = voice (v, rng);
    // At t = 0 the gain is 1.45 and at t = 0.04 it is 1 + 0.45·e⁻¹ ≈ 1.17. Later it approaches
    // 1.0, which is about 69 % of the opening push.
    mapBuf (b, [] (double x, double t) { return x * (1.0 + 0.45 * std::exp (-t / 0.04)); });
    return Sound::mono (b);
}

Sound B21_Techno_Bas_F (Rng& rng)
{
    VoiceSpec v = bassVoice (0.45);
    v.saw = 0.8;
    v.square = 0.4;
    v.pw = 0.45;
    v.filter = 2;
    v.cutoff = 180;
    v.envOct = 2.8;
    v.envDecay = 0.07;
    v.res = 0.45;
    v.attack = 0.002;
    v.decay = 0.5;
    v.sustain = 0.35;
    v.drive = 2.2;
    v.postHp = 30;
    return Sound::mono (voice (v, rng));
}

Sound B22_Offbeat_Ren_F (Rng& rng)
{
    // A clean round offbeat: mostly triangle with a touch of saw for the
    // attack, and a decay that lets the next kick through.
    VoiceSpec v = bassVoice (0.3);
    v.saw = 0.3;
    v.tri = 0.9;
    v.cutoff = 1100;
    v.envOct = 1.0;
    v.envDecay = 0.02;
    v.res = 0.7;
    v.decay = 0.3;
    v.sustain = 0.15;
    return Sound::mono (voice (v, rng));
}

// --- Stabs and chords --------------------------------------------------------------

namespace
{
// No freq is set because callers pass this voice to chord together with a note list. S03 and S06
// copy it and change a few fields.
VoiceSpec dubVoice()
{
    VoiceSpec v;
    v.saw = 0.6;
    v.square = 0.4;
    v.unison = 2;
    v.detune = 10;
    v.cutoff = 700;
    v.envOct = 1.5;
    v.envDecay = 0.06;
    v.res = 1.5;
    v.attack = 0.003;
    v.decay = 0.35;
    v.sustain = 0.0;
    v.length = 0.45;
    return v;
}
VoiceSpec raveVoice()
{
    VoiceSpec v;
    v.saw = 1.0;
    v.square = 0.5;
    v.pw = 0.3;
    v.unison = 3;
    v.detune = 20;
    v.octave = 0.3;
    v.cutoff = 3000;
    v.envOct = 1.0;
    v.envDecay = 0.1;
    v.res = 0.8;
    v.decay = 0.5;
    v.sustain = 0.0;
    v.length = 0.6;
    return v;
}
// The root, the note three above it and the note seven above it, each repeated twelve higher:
// 53/65, 56/68, 60/72.
const std::vector<double> kRaveNotes { 53, 56, 60, 65, 68, 72 };
} // namespace

Sound S01_Dub_Fm7_Dry (Rng& rng)
{
    return Sound::mono (chord (dubVoice(), kFm7, rng));
}

Sound S02_Dub_Fm7_Echo (Rng& rng)
{
    EchoSettings e;
    e.time = 0.3;
    e.feedback = 0.55;
    e.wet = 0.6;
    e.lowCut = 300;
    e.highCut = 2800;
    e.drive = 1.3;
    return pingPong (chord (dubVoice(), kFm7, rng), e, 3.0);
}

Sound S03_Dub_Bbm7_Echo (Rng& rng)
{
    VoiceSpec v = dubVoice();
    v.cutoff = 800;
    EchoSettings e;
    e.time = 0.357;
    e.feedback = 0.6;
    e.wet = 0.6;
    e.lowCut = 300;
    e.highCut = 2600;
    e.drive = 1.3;
    return pingPong (chord (v, kBbm7, rng), e, 3.2);
}

Sound S04_Organ_Fm (Rng& rng)
{
    OrganSpec o;
    o.length = 0.6;
    o.bars = { 1.0, 0.7, 0.5, 0.3, 0.2, 0.15 };
    o.click = 0.25;
    o.leslie = 0.15;
    return Sound::mono (organChord (o, kFm, rng));
}

Sound S05_Rave_Stab_Fm (Rng& rng)
{
    RoomSettings rs;
    rs.size = 0.75;
    rs.wet = 0.15;
    rs.lowCut = 500; // air around the stab, no mud under it
    return room (chord (raveVoice(), kRaveNotes, rng), rs, 0.9);
}

Sound S06_Crushed_Noise_Chord (Rng& rng)
{
    VoiceSpec v = dubVoice();
    v.cutoff = 2000;
    v.envOct = 0.5;
    v.decay = 0.45;
    // The chord starts from the dub voice but is brighter, with less envelope sweep, a little
    // longer, and with filtered noise added before crushed.
    v.length = 0.5;
    v.noise = 0.4;
    v.noiseLp = 6000;
    return Sound::mono (crushed (chord (v, kFm, rng), 4, 0.3));
}

Sound S07_Detroit_Strings_Fm (Rng& rng)
{
    VoiceSpec v;
    v.unison = 5;
    v.detune = 20;
    v.cutoff = 2200;
    v.res = 0.6;
    v.attack = 0.08;
    v.length = 1.6;
    v.release = 0.4;
    return chorus (chord (v, kFm, rng), 3.0, 0.6, 0.5);
}

Sound S08_Minor_Ring_Fm (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 2.0;
    v.fmIndex = 1.5;
    v.fmIndexEnd = 0.2;
    v.fmDecay = 0.4;
    v.filter = 0;
    v.attack = 0.002;
    v.decay = 1.8;
    v.sustain = 0.0;
    v.length = 2.0;
    RoomSettings rs;
    rs.size = 0.82;
    rs.wet = 0.2;
    return room (chord (v, kFm7, rng), rs, 2.4);
}

Sound S09_Fifths_Stab_F (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0.3;
    v.square = 0.8;
    v.cutoff = 1500;
    v.envOct = 1.2;
    v.envDecay = 0.05;
    v.decay = 0.3;
    v.sustain = 0.0;
    v.length = 0.4;
    return Sound::mono (chord (v, kFifths, rng));
}

Sound S10_Skew_Detuned_Fm (Rng& rng)
{
    // Each chord tone pulled a different way; the root stays centred so the
    // chord still sits on F.
    VoiceSpec v;
    v.saw = 0.7;
    v.square = 0.4;
    v.unison = 2;
    v.detune = 12;
    v.cutoff = 1200;
    v.res = 1.0;
    v.decay = 0.5;
    v.sustain = 0.0;
    v.length = 0.6;
    // The root is exact, and the other tones sit 0.18 above 56, 0.14 below 60 and 0.25 above 63.
    const double notes[4] { 53.0, 56.18, 59.86, 63.25 };
    Buf sum;
    for (double note : notes)
    {
        v.freq = hz (note);
        // v keeps every field but freq between iterations, so the four tones differ only in pitch.
        // Each goes in at half gain.
        addInto (sum, voice (v, rng), 0.5);
    }
    return chorus (sum, 4.0, 0.25, 0.3);
}

Sound S11_Rave_Stab_Dist_Fm (Rng& rng)
{
    // The rave chord is driven hard and then low-passed at 5 kHz, with no room around it, unlike
    // S05.
    Buf b = lowpassed (driven (chord (raveVoice(), kRaveNotes, rng), 4.0), 5000.0);
    return Sound::mono (b);
}

Sound S12_Industrial_Stab_Fm (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 1.0;
    v.fmIndex = 3.0;
    v.fmIndexEnd = 0.8;
    v.fmDecay = 0.1;
    v.fmFeedback = 0.5;
    v.filter = 0;
    v.decay = 0.45;
    v.sustain = 0.0;
    v.length = 0.5;
    // Chord and metal hit are each normalised to 1.0 so the 0.25 mix sets their balance before
    // drive and crush.
    Buf b = chord (v, kFm, rng);
    normalise (b, 1.0);
    StrikeSpec s;
    s.modes = metalModes (rng, 10, 1200, 6000, 0.2, 0.3);
    s.length = 0.5;
    s.mallet = 0.0002;
    s.noise = 0.4;
    Buf metal = strike (s, rng);
    normalise (metal, 1.0);
    addInto (b, metal, 0.25);
    return Sound::mono (crushed (driven (b, 3.0), 8));
}

Sound S13_Hoover_Stab_Fm (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0.7;
    v.square = 0.5;
    v.pw = 0.25;
    v.pwmRate = 1.2;
    v.pwmDepth = 0.15;
    v.unison = 3;
    v.detune = 18;
    v.cutoff = 2500;
    v.res = 0.7;
    v.decay = 0.7;
    v.sustain = 0.2;
    v.length = 0.8;
    return chorus (chord (v, kFm, rng), 3.0, 0.8, 0.4);
}

Sound S14_Dub_Stab_Dirty_Fm (Rng& rng)
{
    // The chord is driven, then crushed, and a faint band of noise at 0.02 is added before the
    // echo.
    Buf b = crushed (driven (chord (dubVoice(), kFm, rng), 3.0, 3), 10);
    Buf hiss = noise (rng, 0.45, 2000, 8000);
    addInto (b, hiss, 0.02);
    EchoSettings e;
    e.time = 0.33;
    e.feedback = 0.5;
    e.wet = 0.55;
    e.drive = 2.0;
    e.lowCut = 400;
    e.highCut = 2400;
    return pingPong (b, e, 2.5);
}

Sound S15_Organ_Stab_House_Fm (Rng& rng)
{
    OrganSpec o;
    o.length = 0.5;
    o.bars = { 1.0, 0.9, 0.8, 0.4, 0.5, 0.3, 0.2, 0.2 };
    o.perc = 0.6;
    o.percDecay = 0.15;
    o.click = 0.3;
    o.decay = 0.5;
    return Sound::mono (organChord (o, kFm, rng));
}

Sound S16_Chord_Stab_Tech_Fm9 (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0.8;
    v.square = 0.3;
    v.unison = 2;
    v.detune = 8;
    v.cutoff = 900;
    v.envOct = 1.8;
    v.envDecay = 0.05;
    v.res = 1.8;
    v.decay = 0.3;
    v.sustain = 0.0;
    v.length = 0.4;
    RoomSettings rs;
    rs.size = 0.7;
    rs.wet = 0.12;
    rs.lowCut = 500;
    return room (chord (v, kFm9, rng), rs, 0.7);
}

Sound S17_Marimba_F (Rng& rng)
{
    const double f = hz (kF3);
    StrikeSpec s;
    // Three modes at f, 3.93·f and 9.2·f over F3, with the second and third values of each entry
    // falling as the ratio rises.
    s.modes = { { f, 1.0, 1.2 }, { f * 3.93, 0.35, 0.35 }, { f * 9.2, 0.12, 0.12 } };
    s.length = 1.5;
    s.mallet = 0.003;
    return Sound::mono (strike (s, rng));
}

// --- Leads ----------------------------------------------------------------------

namespace
{
// Notes on a 16th grid at `bpm`, each played by `v`.
Buf sequence (VoiceSpec v, const std::vector<double>& notes, double bpm, Rng& rng, double tail)
{
    // Steps are sixteenths: at 130 BPM one step is 60 / 130 / 4 ≈ 0.1154 s. Sixteen notes plus a
    // 0.05 s tail give a buffer of ≈ 1.896 s.
    const double step = 60.0 / bpm / 4.0;
    Buf out ((size_t) framesFor (step * notes.size() + tail), 0.0f);
    for (size_t k = 0; k < notes.size(); ++k)
    {
        // v is taken by value, so setting freq here never reaches the caller's spec. Each note
        // starts at frame framesFor(step·k).
        v.freq = hz (notes[k]);
        addInto (out, voice (v, rng), 1.0, framesFor (step * k));
    }
    return out;
}
} // namespace

Sound L01_Hoover_F (Rng& rng)
{
    VoiceSpec v;
    v.freq = hz (kF3);
    v.saw = 0.6;
    v.square = 0.6;
    v.pw = 0.3;
    v.pwmRate = 0.9;
    v.pwmDepth = 0.2;
    v.unison = 5;
    v.detune = 20;
    v.cutoff = 3000;
    v.attack = 0.01;
    v.length = 1.5;
    v.release = 0.2;
    return chorus (voice (v, rng), 3.0, 0.7, 0.45);
}

Sound L02_Saw_Seq_F_130 (Rng& rng)
{
    VoiceSpec v;
    v.unison = 2;
    v.detune = 10;
    v.cutoff = 600;
    v.envOct = 2.0;
    v.envDecay = 0.04;
    v.res = 2.0;
    v.decay = 0.15;
    v.sustain = 0.0;
    // At 0.11 s a note is just shorter than a 130 BPM sixteenth, about 0.115 s.
    v.length = 0.11;
    v.release = 0.01;
    // Nothing belongs below the lowest note: the note edges' low thump goes.
    return Sound::mono (highpassed (
        sequence (v, { 53, 53, 65, 56, 60, 53, 63, 60, 53, 65, 56, 53, 60, 63, 65, 60 }, 130, rng, 0.05), 110.0));
}

Sound L03_FM_Pling_F (Rng& rng)
{
    VoiceSpec v;
    v.freq = hz (kF4);
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 3.0;
    v.fmIndex = 4;
    v.fmIndexEnd = 0;
    v.fmDecay = 0.06;
    v.filter = 0;
    v.decay = 0.6;
    v.sustain = 0.0;
    v.length = 0.8;
    v.attack = 0.001;
    return Sound::mono (voice (v, rng));
}

Sound L04_Bleep_High (Rng& rng)
{
    VoiceSpec v;
    v.freq = 2093;
    v.saw = 0;
    v.square = 0.3;
    v.sine = 0.7;
    v.filter = 1;
    v.cutoff = 6000;
    v.decay = 0.12;
    v.sustain = 0.0;
    v.length = 0.15;
    v.attack = 0.0008;
    v.release = 0.01;
    return Sound::mono (voice (v, rng));
}

Sound L05_Arp_Fm_130 (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0.4;
    v.square = 0.6;
    v.cutoff = 1500;
    v.envOct = 1.5;
    v.envDecay = 0.03;
    v.decay = 0.2;
    v.sustain = 0.0;
    v.length = 0.11;
    v.release = 0.01;
    // The same 110 Hz high-pass as L02, applied to the sequence before the echo.
    Buf b = highpassed (sequence (v, { 53, 56, 60, 65, 68, 72, 65, 60, 53, 56, 60, 65, 68, 72, 77, 72 }, 130, rng, 0.1),
                        110.0);
    EchoSettings e;
    // 60 / 130 × 0.75 ≈ 0.346 s, which is three sixteenths at 130 BPM.
    e.time = 60.0 / 130.0 * 0.75;
    e.feedback = 0.35;
    e.wet = 0.3;
    e.lowCut = 400;
    e.highCut = 4000;
    // The echo runs for the sequence's own length, about 1.95 s with its 0.1 s tail, plus 0.8 s:
    // about 2.75 s in all.
    return pingPong (b, e, timeOf ((int) b.size()) + 0.8);
}

Sound L06_Square_Lead_F (Rng& rng)
{
    VoiceSpec v;
    v.freq = hz (kF4);
    v.saw = 0;
    v.square = 1.0;
    v.cutoff = 2500;
    v.res = 0.7;
    v.vibrato = 8;
    v.attack = 0.01;
    v.length = 1.0;
    v.release = 0.15;
    return Sound::mono (voice (v, rng));
}

Sound L07_Metal_Pling_Detuned (Rng& rng)
{
    VoiceSpec v;
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 1.41;
    v.fmIndex = 3.5;
    v.fmIndexEnd = 0.3;
    v.fmDecay = 0.1;
    v.filter = 0;
    v.decay = 0.7;
    v.sustain = 0.0;
    v.length = 0.8;
    v.attack = 0.001;
    v.freq = 1100;
    Buf a = voice (v, rng);
    // 25 cents above 1100 Hz: 1100 × 2^(25/1200) ≈ 1116 Hz. The two renders differ only in this
    // pitch and are paired by stereoOf.
    v.freq = 1100 * std::pow (2.0, 25.0 / 1200.0);
    Buf b = voice (v, rng);
    return stereoOf (a, b);
}

Sound L08_Sync_Scream_F (Rng& rng)
{
    VoiceSpec v;
    v.freq = hz (kF4);
    v.saw = 1.0;
    v.sync = 1.5;
    v.syncEnd = 5.0;
    v.sine = 0.4;
    v.cutoff = 6000;
    v.drive = 2.0;
    v.length = 1.0;
    v.release = 0.1;
    return Sound::mono (voice (v, rng));
}

Sound L09_Acid_Dist_F (Rng& rng)
{
    VoiceSpec v;
    v.freq = hz (kF3);
    v.filter = 2;
    v.cutoff = 500;
    v.envOct = 3.0;
    v.envDecay = 0.1;
    v.res = 0.9;
    v.drive = 5.0;
    v.postLp = 6000;
    v.length = 0.5;
    v.release = 0.04;
    return Sound::mono (voice (v, rng));
}

Sound L10_Screech_F (Rng& rng)
{
    VoiceSpec v;
    v.freq = hz (kF4);
    v.saw = 1.0;
    v.square = 0.6;
    v.unison = 3;
    v.detune = 16;
    v.filter = 3;
    v.cutoff = 2000;
    v.envOct = -1.0;
    v.envDecay = 0.3;
    v.lfoRate = 0.8;
    v.lfoOct = 0.7;
    v.res = 4.0;
    v.drive = 3.0;
    v.length = 1.0;
    v.release = 0.1;
    Buf b = voice (v, rng);
    // Normalising first fixes the 0.5 share of the sine body against the screech's peak, as B13
    // does.
    normalise (b, 1.0);
    VoiceSpec body;
    body.freq = hz (kF4);
    body.saw = 0;
    body.sine = 1.0;
    body.filter = 0;
    body.length = 1.0;
    body.release = 0.1;
    addInto (b, voice (body, rng), 0.5);
    return Sound::mono (b);
}

Sound L11_Alarm (Rng& rng)
{
    Pulse p;
    Svf lp;
    lp.set (3500, 0.707);
    (void) rng;
    Buf b = render (2.0,
                    [&] (double t)
                    {
                        // The pitch switches every 0.25 s, 960 Hz for the first half of each 0.5 s
                        // cycle and 770 Hz for the second.
                        const double f = std::fmod (t, 0.5) < 0.25 ? 960.0 : 770.0;
                        // p and lp are captured by reference and keep their state between calls,
                        // so the pulse phase and the filter run continuously across the switches.
                        // rng is unused.
                        return lp.lowpass (p.tick (f, 0.5));
                    });
    fadeEnds (b, 0.002, 0.05);
    return Sound::mono (driven (b, 1.5));
}

// --- Voices ----------------------------------------------------------------------

Sound V01_Ah_F (Rng& rng)
{
    VowelSpec s;
    s.f0 = hz (kF3);
    s.length = 1.6;
    s.formants = vowelA();
    s.vibrato = 10;
    return Sound::mono (sing (s, rng));
}

Sound V02_Oh_F (Rng& rng)
{
    // A darker, calmer singer than the "ah": a soft swell, a slow wide
    // vibrato that comes in late.
    VowelSpec s;
    s.f0 = hz (kF3);
    s.length = 1.6;
    s.formants = vowelO();
    s.vibrato = 22;
    s.vibratoRate = 4.1;
    s.vibratoDelay = 0.45;
    s.attack = 0.25;
    s.release = 0.3;
    s.bright = 1.8;
    s.breath = 0.08;
    return Sound::mono (sing (s, rng));
}

Sound V03_Vocoder_Ee_F (Rng& rng)
{
    // A buzzy carrier through a fixed bank of bands weighted by the "ee" envelope.
    VoiceSpec c;
    c.freq = hz (kF3);
    c.unison = 2;
    c.detune = 6;
    c.filter = 0;
    c.noise = 0.05;
    c.noiseLp = 8000;
    c.length = 1.4;
    c.attack = 0.02;
    c.release = 0.15;
    Buf carrier = voice (c, rng);
    const auto formants = vowelI();
    Buf out ((size_t) carrier.size(), 0.0f);
    for (int band = 0; band < 16; ++band)
    {
        // Sixteen centre frequencies spaced evenly in ratio from 200 Hz (band 0) to 200 × 30 =
        // 6000 Hz (band 15).
        const double fc = 200.0 * std::pow (30.0, band / 15.0);
        // Each band starts from a 0.02 floor. Every formant then adds its gain divided by 1 + ((fc
        // − freq)/(3·bw))², which is full gain at the formant, half gain 3·bw away and falls off
        // beyond that.
        double g = 0.02;
        for (const auto& f : formants)
            g += dbToGain (f.db) / (1.0 + std::pow ((fc - f.freq) / (f.bw * 3.0), 2.0));
        addInto (out, bandpassed (carrier, fc, 6.0), g);
    }
    // The carrier's low end below 400 Hz is added back at 0.4 alongside the bands.
    addInto (out, lowpassed (carrier, 400.0), 0.4);
    return Sound::mono (out);
}

Sound V04_Formant_Chop (Rng& rng)
{
    const std::vector<Formant> vowels[5] { vowelA(), vowelE(), vowelI(), vowelO(), vowelU() };
    // A chop every 0.12 s lasting 0.08 s leaves a 0.04 s gap. Eight chops plus 0.05 s give a 1.01
    // s buffer.
    const double step = 0.12;
    Buf out ((size_t) framesFor (step * 8 + 0.05), 0.0f);
    for (int k = 0; k < 8; ++k)
    {
        VowelSpec s;
        // Chops 2 and 5 (k % 3 == 2) sit on note 60 and the rest on 53.
        s.f0 = hz (k % 3 == 2 ? 60 : 53);
        s.length = 0.08;
        // Each chop picks one of the five vowels from rng, so the order changes from render to
        // render.
        s.formants = vowels[rng.below (5)];
        s.vibrato = 0;
        s.attack = 0.004;
        s.release = 0.01;
        addInto (out, sing (s, rng), 1.0, framesFor (k * step));
    }
    return Sound::mono (out);
}

Sound V05_Robot_Vowels_130 (Rng& rng)
{
    const std::vector<Formant> order[8] {
        vowelA(), vowelE(), vowelI(), vowelO(), vowelU(), vowelO(), vowelE(), vowelA()
    };
    // Half a beat at 130 BPM is ≈ 0.2308 s per vowel, and each sounds for 85 % of that, ≈ 0.196 s.
    const double step = 60.0 / 130.0 / 2.0;
    Buf out ((size_t) framesFor (step * 8 + 0.05), 0.0f);
    for (int k = 0; k < 8; ++k)
    {
        VowelSpec s;
        s.f0 = 110.0;
        s.length = step * 0.85;
        s.formants = order[k];
        s.vibrato = 0;
        s.attack = 0.005;
        s.release = 0.02;
        s.breath = 0.0;
        s.bright = 4.0;
        addInto (out, sing (s, rng), 1.0, framesFor (k * step));
    }
    return Sound::mono (crushed (out, 8, 0.5));
}

Sound V06_Whisper (Rng& rng)
{
    Buf h = noise (rng, 0.12, 1200, 0);
    // The noise rises linearly over 0.02 s and decays with a 0.05 s time constant, making a short
    // breath before the whisper.
    mapBuf (h, [] (double x, double t) { return x * std::min (1.0, t / 0.02) * std::exp (-t / 0.05); });
    Buf w = whisper (vowelA(), 0.9, 0.08, 0.6, rng);
    normalise (w, 1.0);
    // Both are normalised so the breath peaks at 0.4 of the whisper's peak when added.
    normalise (h, 0.4);
    addInto (w, h);
    return Sound::mono (w);
}

Sound V07_Hey_Shout (Rng& rng)
{
    Buf sum;
    // Three voices a little apart in pitch. Each is normalised and enters 0.035, 0.045 and 0.055 s
    // late at 0.4 gain.
    const double f0s[3] { 230, 246, 262 };
    for (int k = 0; k < 3; ++k)
    {
        VowelSpec s;
        s.f0 = f0s[k];
        s.length = 0.45;
        s.formants = vowelE();
        s.formantsEnd = vowelI();
        s.glide = 0.3;
        s.vibrato = 0;
        s.attack = 0.03;
        s.release = 0.12;
        s.breath = 0.15;
        s.bright = 4.0;
        Buf v = sing (s, rng);
        normalise (v, 1.0);
        addInto (sum, delayed (v, 0.035 + 0.01 * k), 0.4);
    }
    Buf h = noise (rng, 0.06, 800, 6000);
    // A half-sine envelope over 0.05 s shapes the noise burst that fronts the shout.
    mapBuf (h, [] (double x, double t) { return x * std::sin (kPi * clamp01 (t / 0.05)); });
    addInto (sum, h, 0.3);
    RoomSettings rs;
    rs.size = 0.8;
    rs.wet = 0.25;
    return room (sum, rs, 0.9);
}

Sound V08_Chant_Oh_F (Rng& rng)
{
    Buf sum;
    // Two pairs, each split around F2 and F3 by a few hundredths of a note, so the voices within a
    // pair beat slowly against each other.
    const double notes[4] { kF2 - 0.04, kF2 + 0.04, kF3 - 0.05, kF3 + 0.05 };
    for (double note : notes)
    {
        VowelSpec s;
        s.f0 = hz (note);
        s.length = 3.0;
        s.formants = vowelO();
        s.vibrato = 6;
        s.attack = 0.3;
        s.release = 0.5;
        addInto (sum, sing (s, rng), 0.5);
    }
    RoomSettings rs;
    rs.size = 0.9;
    rs.wet = 0.35;
    rs.scale = 1.4;
    // The room runs 3.8 s against the 3.0 s voices, leaving 0.8 s for the tail.
    return room (sum, rs, 3.8);
}

} // namespace forge::recipes
