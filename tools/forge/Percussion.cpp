// Hand and electronic percussion, and the forge: anvils, hammers, chains,
// springs, bells and pipes, all from struck modes.

#include "Recipes.h"

namespace forge::recipes
{
namespace
{
// A hand or stick drum: membrane modes, a pitch that relaxes after the hit,
// and optionally the slap of skin on skin.
Buf drum (Rng& rng, double f0, double decay, double brightness, double drop, double mallet, double slap, double length,
          int modeCount = 7)
{
    // Builds a membrane drum from modeCount membrane modes: the pitch starts at drop times its
    // rest value and relaxes over 25 ms, and the strike's own noise (the slap level, 1.2 to 9 kHz,
    // 6 ms) goes into the excitation.
    StrikeSpec s;
    s.modes = membraneModes (f0, decay, brightness, modeCount);
    s.length = length;
    s.mallet = mallet;
    s.drop = drop;
    s.dropTime = 0.025;
    s.noise = slap;
    s.noiseDecay = 0.006;
    s.noiseLow = 1200;
    s.noiseHigh = 9000;
    Buf b = strike (s, rng);
    // With slap at zero the bare strike is returned, which the thud and head layers elsewhere rely
    // on to get a clean body.
    if (slap > 0)
    {
        // Both the body and the skin burst are normalised first, so 0.25 * slap alone sets their
        // balance: a slap of 1.2 (conga slap) puts the skin at 0.3 of the body, 0.3 at 0.075.
        normalise (b, 1.0);
        Buf skin = noiseBurst (rng, 0.06, 0.007, 1500.0, 9000.0, framesFor (length));
        normalise (skin, 1.0);
        addInto (b, skin, 0.25 * slap);
    }
    return b;
}

// A struck object with no pitch drop: the caller's modes are moved in and only the mallet time,
// noise level and length change, with a 3 ms noise excitation in the StrikeSpec's default band.
Buf tuned (Rng& rng, std::vector<Mode> modes, double mallet, double noiseLevel, double length)
{
    StrikeSpec s;
    s.modes = std::move (modes);
    s.length = length;
    s.mallet = mallet;
    s.noise = noiseLevel;
    s.noiseDecay = 0.003;
    return strike (s, rng);
}

// 808-style cowbell: two detuned pulse waves through a band, a quick drop and a tail.
Buf cowbell (Rng& rng, double scale, double band, double lowPass, double length)
{
    (void) rng;
    // Two pulse oscillators at 540 and 800 Hz times scale, so 0.8 gives 432 and 640 Hz; their
    // non-integer ratio gives the bell its clang, and the band and low-pass set the colour.
    Pulse a, b;
    Svf bp, lp;
    bp.set (band, 1.2);
    lp.set (lowPass, 0.707);
    return render (length,
                   [&] (double t)
                   {
                       const double x = a.tick (540.0 * scale) + b.tick (800.0 * scale);
                       // Two-part envelope summing to 1 at t = 0: a 12 ms drop carries 0.65 of the
                       // level and a tail carries 0.35; exp(-6.9) is about -60 dB, so the tail
                       // reaches it at 0.9 * length, 0.36 s for a 0.4 s bell.
                       const double env = 0.65 * std::exp (-t / 0.012) + 0.35 * std::exp (-6.9 * t / (length * 0.9));
                       // The band runs before the low-pass, and the 0.5 ms linear ramp keeps the
                       // first sample from stepping straight to full level.
                       return lp.lowpass (bp.peak (x)) * env * std::min (1.0, t / 0.0005);
                   });
}

// A short electronic blip: a sine or triangle whose pitch settles fast.
Buf blip (double from, double to, double decay, double length, bool triangle)
{
    Sine s;
    Tri tr;
    return render (length,
                   [&] (double t)
                   {
                       // The pitch settles exponentially from `from` to `to` with a 6 ms time
                       // constant: for P09, 1600 to 1200 Hz, it is near 1347 Hz after 6 ms.
                       const double f = to + (from - to) * std::exp (-t / 0.006);
                       const double v = triangle ? tr.tick (f) : s.tick (f);
                       // As elsewhere, -6.9 * t / decay puts the -60 dB point at t = decay, here
                       // with a 0.4 ms fade-in.
                       return v * std::exp (-6.9 * t / decay) * std::min (1.0, t / 0.0004);
                   });
}

// One burst of noise through a band and a fixed 3 kHz high-pass; it rises linearly over `attack`,
// and the exponential decay only starts counting once the attack ends, so the peak holds full
// level.
Buf shakerGrain (Rng& rng, double attack, double decay, double length, double band, double q)
{
    Svf bp, hp;
    bp.set (band, q);
    hp.set (3000.0, 0.7);
    return render (length,
                   [&] (double t)
                   {
                       return hp.highpass (bp.peak (rng.bi())) * std::min (1.0, t / attack)
                           * std::exp (-std::max (0.0, t - attack) / decay);
                   });
}

// An anvil-like tuned steel block: its lowest mode carries the key.
Buf anvil (Rng& rng, double f0, const std::vector<double>& ratios, double decay, double length, double crack)
{
    // Mode k is built as frequency f0 * ratios[k], level 1 for the lowest and 0.75 / (1 + 0.35k)
    // above, and decay / (1 + 0.45k): with decay 1.5 the second mode is about 0.56 in level and
    // rings about 1.03 s.
    std::vector<Mode> m;
    for (size_t k = 0; k < ratios.size(); ++k)
        m.push_back ({ f0 * ratios[k], (k == 0 ? 1.0 : 0.75 / (1.0 + 0.35 * k)), decay / (1.0 + 0.45 * k) });
    StrikeSpec s;
    s.modes = m;
    s.length = length;
    // A 0.18 ms mallet keeps the excitation bright enough to reach the top ratios.
    s.mallet = 0.00018;
    s.noise = crack;
    s.noiseDecay = 0.002;
    s.noiseLow = 2000;
    s.noiseHigh = 14000;
    Buf b = strike (s, rng);
    normalise (b, 1.0);
    // Steel on steel: a bright crack and a high ring above the tuned modes.
    const int n = framesFor (length);
    // The crackle lengthens with the crack setting, 0.003 * (1 + crack): 6.6 ms for the 1.2 the
    // tuned anvils use; it goes in at 0.35 of the normalised body.
    Buf crackle = noiseBurst (rng, 0.03, 0.003 * (1.0 + crack), 2500.0, 15000.0, n);
    normalise (crackle, 1.0);
    addInto (b, crackle, 0.35);
    StrikeSpec top;
    // Eight random metal modes at 5 to 12 kHz, ringing a quarter as long as the body, form the
    // high ring; at 0.15 they colour the tone without hiding the key.
    top.modes = metalModes (rng, 8, 5000.0, 12000.0, decay * 0.25, 0.2);
    top.length = length;
    top.mallet = 0.0001;
    Buf ring = strike (top, rng);
    normalise (ring, 1.0);
    addInto (b, ring, 0.15);
    return b;
}
} // namespace

// --- Percussion ----------------------------------------------------------------

Sound P01_Tom_Low (Rng& rng)
{
    // Toms share one shape: higher toms get a higher f0, a shorter decay and length and a slightly
    // smaller drop (1.5, 1.45, 1.4).
    return Sound::mono (drum (rng, 90, 0.5, 0.45, 1.5, 0.002, 0.3, 0.8));
}
Sound P02_Tom_Mid (Rng& rng)
{
    return Sound::mono (drum (rng, 130, 0.42, 0.45, 1.45, 0.002, 0.3, 0.7));
}
Sound P03_Tom_High (Rng& rng)
{
    return Sound::mono (drum (rng, 185, 0.36, 0.45, 1.4, 0.0018, 0.3, 0.6));
}

// An FM metal hit: a carrier-to-modulator ratio of 1.414 makes inharmonic sidebands, and the index
// falling from 8 to 1 over 0.12 s makes the hit bright at first and duller in the ring.
Sound P04_Metal_FM (Rng& rng)
{
    VoiceSpec v;
    v.freq = 420;
    v.length = 0.7;
    v.filter = 0;
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 1.414;
    v.fmIndex = 8;
    v.fmIndexEnd = 1;
    v.fmDecay = 0.12;
    v.fmFeedback = 0.3;
    v.attack = 0.001;
    // With sustain 0 the amplitude decays to -60 dB 0.6 s after the attack and stays there.
    v.decay = 0.6;
    v.sustain = 0;
    v.release = 0.02;
    return Sound::mono (voice (v, rng));
}

// The same FM scheme with a ratio of 3.5 and a gentler index (5 to 0.5 over 0.4 s) rings like a
// bell for 1.6 s.
Sound P05_Bell_FM (Rng& rng)
{
    VoiceSpec v;
    v.freq = 880;
    v.length = 2.0;
    v.filter = 0;
    v.saw = 0;
    v.sine = 1.0;
    v.fmRatio = 3.5;
    v.fmIndex = 5;
    v.fmIndexEnd = 0.5;
    v.fmDecay = 0.4;
    v.attack = 0.001;
    v.decay = 1.6;
    v.sustain = 0;
    v.release = 0.05;
    return Sound::mono (voice (v, rng));
}

Sound P06_Wood (Rng& rng)
{
    // Three wooden modes at 650, 1720 and 2950 Hz, each quieter and shorter than the one below,
    // struck with a 0.6 ms mallet.
    return Sound::mono (
        tuned (rng, { { 650, 1.0, 0.09 }, { 1720, 0.4, 0.05 }, { 2950, 0.2, 0.03 } }, 0.0006, 0.3, 0.25));
}

Sound P07_Woodblock_6bit (Rng& rng)
{
    Buf b = tuned (rng, { { 1050, 1.0, 0.12 }, { 2730, 0.5, 0.07 }, { 4100, 0.25, 0.04 } }, 0.0004, 0.3, 0.3);
    // The woodblock is crushed with the arguments 6 and 0.4 after it is made, so the modes are
    // rendered clean first.
    return Sound::mono (crushed (b, 6, 0.4));
}

Sound P08_Shaker (Rng& rng)
{
    // Two shaker grains, the second shorter, brighter and at 0.55, start 65 ms apart as two
    // strokes; the second ends at 0.245 s, inside the 0.25 s first buffer.
    Buf a = shakerGrain (rng, 0.015, 0.04, 0.25, 7000, 0.9);
    Buf b = shakerGrain (rng, 0.01, 0.03, 0.18, 8000, 0.9);
    addInto (a, b, 0.55, framesFor (0.065));
    return Sound::mono (a);
}

// The blips use no randomness, so the Rng is ignored and each render comes out the same.
Sound P09_Blip (Rng&)
{
    return Sound::mono (blip (1600, 1200, 0.08, 0.12, false));
}
Sound P10_Blip_Low (Rng&)
{
    return Sound::mono (blip (520, 380, 0.12, 0.18, true));
}

Sound P11_Conga_Low (Rng& rng)
{
    // Congas and bongos use a drop barely above 1 (1.03 to 1.08) so the pitch hardly bends; the
    // slap level is what separates the strokes.
    return Sound::mono (drum (rng, 205, 0.28, 0.35, 1.08, 0.002, 0.7, 0.5));
}
Sound P12_Conga_High (Rng& rng)
{
    return Sound::mono (drum (rng, 330, 0.45, 0.35, 1.08, 0.0022, 0.2, 0.55));
}

Sound P13_Cowbell_Dark (Rng& rng)
{
    return Sound::mono (cowbell (rng, 0.8, 1400, 2500, 0.4));
}

Sound P14_Clave (Rng& rng)
{
    // A clave is two modes, 2500 and 6700 Hz, with a very hard 0.3 ms mallet and little noise.
    return Sound::mono (tuned (rng, { { 2500, 1.0, 0.08 }, { 6700, 0.15, 0.03 } }, 0.0003, 0.1, 0.15));
}

Sound P15_Metal_Hit (Rng& rng)
{
    StrikeSpec s;
    // Twenty-four random metal modes spread from 500 Hz to 9 kHz with a half-level noise crack
    // give a generic metal hit.
    s.modes = metalModes (rng, 24, 500, 9000, 0.8, 0.3);
    s.length = 1.0;
    s.mallet = 0.0002;
    s.noise = 0.5;
    s.noiseDecay = 0.003;
    return Sound::mono (strike (s, rng));
}

Sound P16_Spring_Thud (Rng& rng)
{
    // A four-mode drum without slap (70 Hz, short 0.15 decay) is the thud; spring() runs it
    // through a spring at 60 and the result goes in at half level.
    Buf thud = drum (rng, 70, 0.15, 0.3, 1.6, 0.003, 0.0, 1.2, 4);
    normalise (thud, 1.0);
    Buf boing = spring (thud, 60, 0.6, 0.35, 1.2);
    normalise (boing, 1.0);
    addInto (thud, boing, 0.5);
    return Sound::mono (thud);
}

Sound P17_Metal_Pipe (Rng& rng)
{
    // Struck hard with a hammer: a loud crack, then the pipe rings on below it.
    std::vector<Mode> m = barModes (560, 0.45, 0.6, 5);
    // An extra mode at 3.9 times 560 Hz, about 2184 Hz, sits among the bar modes; the noise level
    // of 1.2 in tuned gives the hammer crack.
    m.push_back ({ 560 * 3.9, 0.2, 0.2 });
    return Sound::mono (tuned (rng, m, 0.00025, 1.2, 0.7));
}

Sound P18_Anvil (Rng& rng)
{
    // The ring is kept short of half a second: in the hardest kits it plays
    // every step and would otherwise sit louder than their kicks.
    return Sound::mono (tuned (rng,
                               { { 1180, 1.0, 0.38 },
                                 { 2850, 0.7, 0.3 },
                                 { 3320, 0.5, 0.3 },
                                 { 4700, 0.4, 0.24 },
                                 { 6100, 0.3, 0.2 },
                                 { 8300, 0.2, 0.15 } },
                               0.00015, 2.2, 0.8));
}

Sound P19_Tom_Dist_Low (Rng& rng)
{
    // The distorted toms are the plain toms with small tuning changes, put through driven with
    // 4.0.
    return Sound::mono (driven (drum (rng, 95, 0.5, 0.45, 1.5, 0.002, 0.3, 0.7), 4.0));
}

Sound P20_Hammer_Clank (Rng& rng)
{
    // Fourteen metal modes and a noise crack make the clank, and a three-mode 120 Hz drum under it
    // at half level gives the hammer weight before a light 1.5 drive.
    StrikeSpec s;
    s.modes = metalModes (rng, 14, 700, 7000, 0.35, 0.2);
    s.length = 0.5;
    s.mallet = 0.00025;
    s.noise = 0.6;
    s.noiseDecay = 0.003;
    Buf b = strike (s, rng);
    normalise (b, 1.0);
    Buf thud = drum (rng, 120, 0.08, 0.3, 1.2, 0.002, 0.0, 0.5, 3);
    normalise (thud, 1.0);
    addInto (b, thud, 0.5);
    return Sound::mono (driven (b, 1.5));
}

Sound P21_Tom_Dist_Mid (Rng& rng)
{
    return Sound::mono (driven (drum (rng, 140, 0.42, 0.45, 1.45, 0.002, 0.3, 0.6), 4.0));
}

Sound P22_Rim_Crack (Rng& rng)
{
    // Three short modes (1900, 3800 and 620 Hz) with no noise in the strike; a separate 15 ms
    // noise crack at 0.7 replaces it before the 2.0 drive.
    Buf b = tuned (rng, { { 1900, 1.0, 0.06 }, { 3800, 0.5, 0.03 }, { 620, 0.5, 0.05 } }, 0.00015, 0.0, 0.15);
    normalise (b, 1.0);
    Buf crack = noiseBurst (rng, 0.05, 0.015, 1500.0, 12000.0, framesFor (0.15));
    normalise (crack, 1.0);
    addInto (b, crack, 0.7);
    return Sound::mono (driven (b, 2.0));
}

Sound P23_Bongo_High (Rng& rng)
{
    return Sound::mono (drum (rng, 420, 0.25, 0.4, 1.05, 0.001, 0.2, 0.35));
}
Sound P24_Bongo_Low (Rng& rng)
{
    return Sound::mono (drum (rng, 300, 0.3, 0.4, 1.05, 0.0012, 0.2, 0.4));
}
Sound P25_Conga_Slap (Rng& rng)
{
    // The slap settings: brightest modes, hardest mallet and slap 1.2, so the skin burst comes in
    // at 0.3 of the body.
    return Sound::mono (drum (rng, 310, 0.18, 0.7, 1.05, 0.0008, 1.2, 0.3));
}
Sound P26_Conga_Open (Rng& rng)
{
    return Sound::mono (drum (rng, 260, 0.7, 0.35, 1.06, 0.0025, 0.15, 0.8));
}
Sound P27_Conga_Mute (Rng& rng)
{
    // The muted stroke damps the head with a decay of only 0.08 s and a 0.18 s length.
    return Sound::mono (drum (rng, 280, 0.08, 0.35, 1.03, 0.002, 0.3, 0.18));
}
Sound P28_Djembe_Bass (Rng& rng)
{
    // The djembe bass is low (75 Hz) with a soft 4 ms mallet and almost no slap, so it is mostly
    // the membrane's thump.
    return Sound::mono (drum (rng, 75, 0.35, 0.3, 1.3, 0.004, 0.1, 0.6));
}
Sound P29_Djembe_Tone (Rng& rng)
{
    return Sound::mono (drum (rng, 370, 0.22, 0.55, 1.05, 0.0016, 0.45, 0.45));
}
Sound P30_Djembe_Slap (Rng& rng)
{
    return Sound::mono (drum (rng, 420, 0.15, 0.75, 1.04, 0.0007, 1.5, 0.3));
}

Sound P31_Timbale_High (Rng& rng)
{
    // Timbales add a metal shell to the drum: six random modes at 2.5 to 6 kHz at 0.3 of the
    // normalised head.
    Buf b = drum (rng, 520, 0.5, 0.55, 1.02, 0.0008, 0.3, 0.7);
    normalise (b, 1.0);
    StrikeSpec s;
    s.modes = metalModes (rng, 6, 2500, 6000, 0.4, 0.2);
    s.length = 0.7;
    s.mallet = 0.0002;
    Buf shell = strike (s, rng);
    normalise (shell, 1.0);
    addInto (b, shell, 0.3);
    return Sound::mono (b);
}

Sound P32_Timbale_Low (Rng& rng)
{
    Buf b = drum (rng, 390, 0.55, 0.55, 1.02, 0.0009, 0.3, 0.75);
    normalise (b, 1.0);
    StrikeSpec s;
    // The low timbale uses a lower shell band (2 to 5 kHz) to match its lower head.
    s.modes = metalModes (rng, 6, 2000, 5000, 0.45, 0.2);
    s.length = 0.75;
    s.mallet = 0.0002;
    Buf shell = strike (s, rng);
    normalise (shell, 1.0);
    addInto (b, shell, 0.3);
    return Sound::mono (b);
}

Sound P33_Tambourine (Rng& rng)
{
    const int n = framesFor (0.4);
    Buf out ((size_t) n, 0.0f);
    // Four jingles, each its own random metal set with full-level noise above 4 kHz; gains fall as
    // 0.5 / (1 + 0.4j), so 0.5, 0.357, 0.278, 0.227.
    for (int j = 0; j < 4; ++j)
    {
        StrikeSpec s;
        s.modes = metalModes (rng, 10, 4000, 14000, 0.2, 0.1);
        s.length = 0.35;
        s.mallet = 0.0001;
        s.noise = 1.0;
        s.noiseDecay = 0.003;
        s.noiseLow = 4000;
        Buf jingle = strike (s, rng);
        normalise (jingle, 1.0);
        // Jingle j starts 6 ms after the one before plus up to 3 ms at random, so the four smear
        // into a shake.
        addInto (out, jingle, 0.5 / (1.0 + 0.4 * j), framesFor (0.006 * j + 0.003 * rng.uni()));
    }
    // The resize holds the buffer at n frames whatever addInto did to its length.
    out.resize ((size_t) n);
    // A short three-mode 300 Hz drum without slap at 0.2 is the knock of the frame.
    Buf head = drum (rng, 300, 0.05, 0.3, 1.0, 0.002, 0.0, 0.4, 3);
    normalise (head, 1.0);
    addInto (out, head, 0.2);
    return Sound::mono (out);
}

namespace
{
// A slit log drum: a hollow wooden tongue whose note sags a little after the
// stick lands, a strong inharmonic second mode and the knock of the wood.
// Short next to a marimba bar, whose tube keeps the note ringing.
Buf logDrum (Rng& rng, double f, double decay, double length)
{
    // Mode ratios 2.41, 3.95 and 6.9 are inharmonic, and each higher mode is quieter and shorter
    // lived (0.45, 0.25, 0.12 of the decay).
    StrikeSpec s;
    s.modes = { { f, 1.0, decay },
                { f * 2.41, 0.6, decay * 0.45 },
                { f * 3.95, 0.3, decay * 0.25 },
                { f * 6.9, 0.12, decay * 0.12 } };
    s.length = length;
    s.mallet = 0.001;
    s.noise = 0.7;
    s.noiseDecay = 0.004;
    s.noiseLow = 500;
    s.noiseHigh = 3500;
    // The note starts 6 % sharp and relaxes over 12 ms: the sag after the stick.
    s.drop = 1.06;
    s.dropTime = 0.012;
    return strike (s, rng);
}
} // namespace

Sound P34_Log_Drum_F (Rng& rng)
{
    // hz() turns the named note into the frequency of the lowest mode; the lower log drum rings
    // longer.
    return Sound::mono (logDrum (rng, hz (kF3), 0.3, 0.45));
}

Sound P35_Log_Drum_Low_F (Rng& rng)
{
    return Sound::mono (logDrum (rng, hz (kF2), 0.4, 0.6));
}

Sound P36_Cabasa (Rng& rng)
{
    // Beads rolled over a metal chain: noise broken into fast random grains.
    Svf hp, bp;
    hp.set (5000, 0.7);
    bp.set (9000, 0.8);
    double bead = 0.0;
    return Sound::mono (render (0.22,
                                [&] (double t)
                                {
                                    // Each sample has a 2 % chance of a new bead at 0.3 to 1.0,
                                    // about one every 50 samples; between beads the level shrinks
                                    // by 0.997 per sample.
                                    if (rng.uni() < 0.02)
                                        bead = rng.range (0.3, 1.0);
                                    bead *= 0.997;
                                    // A 30 ms fade-in, then an exponential fall with a 50 ms time
                                    // constant counted from the end of the fade-in.
                                    const double env = std::min (1.0, t / 0.03)
                                        * std::exp (-std::max (0.0, t - 0.03) / 0.05);
                                    // The 0.4 floor keeps a bed of noise between beads.
                                    return bp.peak (hp.highpass (rng.bi())) * env * (0.4 + bead);
                                }));
}

Sound P37_Guiro (Rng& rng)
{
    const int n = framesFor (0.35);
    Buf out ((size_t) n, 0.0f);
    double at = 0.0;
    // Fourteen clicks, about 16 ms apart with ±3 ms jitter, scrape the ridges; each has a pitch
    // slightly off 900 Hz so the teeth differ.
    for (int k = 0; k < 14; ++k)
    {
        Buf click = tuned (rng, { { 900 + rng.range (-40, 40), 1.0, 0.03 }, { 2100, 0.6, 0.02 } }, 0.0003, 1.0, 0.05);
        normalise (click, 1.0);
        // The gain follows half a sine over the stroke: 0.6 at the first and last click, near 1.0
        // in the middle (k = 6 or 7).
        addInto (out, click, 0.6 + 0.4 * std::sin (kPi * k / 13.0), framesFor (at));
        at += 0.016 + 0.003 * rng.bi();
    }
    // The last click starts near 0.21 s and is 0.05 s long, so the 0.35 s buffer holds the whole
    // stroke and the resize fixes the length.
    out.resize ((size_t) n);
    return Sound::mono (out);
}

Sound P38_Agogo_High (Rng& rng)
{
    // Both agogos use ratios 2.16, 3.8 and 5.4 above the key; the low bell rings longer and is
    // struck softer with less noise.
    const double f = 930;
    return Sound::mono (
        tuned (rng, { { f, 1.0, 0.3 }, { f * 2.16, 0.45, 0.2 }, { f * 3.8, 0.3, 0.14 }, { f * 5.4, 0.15, 0.09 } },
               0.0002, 0.5, 0.45));
}

Sound P39_Agogo_Low (Rng& rng)
{
    const double f = 660;
    return Sound::mono (
        tuned (rng, { { f, 1.0, 0.5 }, { f * 2.16, 0.45, 0.32 }, { f * 3.8, 0.3, 0.22 }, { f * 5.4, 0.15, 0.13 } },
               0.0003, 0.2, 0.65));
}

Sound P40_Shaker_Soft (Rng& rng)
{
    Buf b = shakerGrain (rng, 0.04, 0.06, 0.25, 5000, 0.7);
    // The soft shaker is one slow grain (40 ms attack) at 5 kHz, low-passed at 9 kHz to take the
    // sizzle off.
    return Sound::mono (lowpassed (std::move (b), 9000.0));
}

Sound P41_Woodblock_Tribal (Rng& rng)
{
    StrikeSpec s;
    // Three wooden modes, struck with a pitch starting 3 % sharp and relaxing over 10 ms.
    s.modes = { { 820, 1.0, 0.15 }, { 2100, 0.4, 0.08 }, { 3300, 0.15, 0.04 } };
    s.length = 0.3;
    s.mallet = 0.0005;
    s.drop = 1.03;
    s.dropTime = 0.01;
    return Sound::mono (strike (s, rng));
}

Sound P42_Talking_Drum (Rng& rng)
{
    // The player squeezes the cords: the pitch bends up after the hit, then sags.
    StrikeSpec s;
    s.modes = membraneModes (180, 0.55, 0.4, 6);
    s.length = 0.7;
    s.mallet = 0.0015;
    // The strike is built by hand instead of through strike(): a mallet excitation drives
    // modalBank with a pitch factor that varies over time, so no noise or drop settings from the
    // spec are used.
    Buf exc = mallet (s.mallet, framesFor (s.length));
    // The pitch factor is 1 at the hit, then rises and sags: at t = 0.1 s it is about 1 + 0.45 *
    // 0.865 * 0.751, near 1.34.
    Buf b = modalBank (exc, s.modes, framesFor (s.length),
                       [] (double t) { return 1.0 + 0.45 * (1.0 - std::exp (-t / 0.05)) * std::exp (-t / 0.35); });
    (void) rng;
    // Only the end is faded over 10 ms; the attack is left alone.
    fadeEnds (b, 0.0, 0.01);
    return Sound::mono (b);
}

namespace
{
// The 909 toms reuse the kick model: no hold, an 80 ms sweep from start to end pitch with a slower
// curve of 0.4, and a little 2.5 kHz click and 1.2 kHz body noise.
Buf tom909 (Rng& rng, double end, double start, double decay, double length)
{
    KickSpec k;
    k.endHz = end;
    k.startHz = start;
    k.sweep = 0.08;
    k.curve = 0.4;
    k.hold = 0.0;
    k.decay = decay;
    k.length = length;
    k.click = 0.15;
    k.clickHz = 2500;
    k.noise = 0.15;
    k.noiseHz = 1200;
    k.noiseDecay = 0.04;
    return kick (k, rng);
}
} // namespace

Sound P43_Tom_909_Low (Rng& rng)
{
    return Sound::mono (tom909 (rng, 95, 160, 0.5, 0.6));
}
Sound P44_Tom_909_Mid (Rng& rng)
{
    return Sound::mono (tom909 (rng, 135, 220, 0.45, 0.55));
}
Sound P45_Tom_909_High (Rng& rng)
{
    return Sound::mono (tom909 (rng, 190, 300, 0.4, 0.5));
}

Sound P46_Cowbell_808 (Rng& rng)
{
    // With scale 1.0 the oscillators sit at 540 and 800 Hz; the wide 6 kHz low-pass keeps this
    // bell brighter than P13.
    return Sound::mono (cowbell (rng, 1.0, 2640, 6000, 0.45));
}

Sound P47_Clave_Clean (Rng& rng)
{
    // A single mode with no noise gives the clean clave.
    return Sound::mono (tuned (rng, { { 2450, 1.0, 0.1 } }, 0.0004, 0.0, 0.15));
}

Sound P48_Hammarknack (Rng& rng)
{
    StrikeSpec s;
    // Six short high metal modes plus a 500 Hz mode lasting 30 ms give the knock under the crack.
    s.modes = metalModes (rng, 6, 2000, 7000, 0.12, 0.2);
    s.modes.push_back ({ 500, 0.8, 0.03 });
    s.length = 0.18;
    s.mallet = 0.00015;
    s.noise = 0.4;
    s.noiseDecay = 0.002;
    return Sound::mono (strike (s, rng));
}

// --- The forge -------------------------------------------------------------------

// The tuned anvils ring long, but the hammer's crack stands well above the
// ring, so a run of strikes does not pile up into a drone.
Sound F01_Stad_F (Rng& rng)
{
    // The crack level of 1.2 is passed both to the strike's noise and to the crackle length inside
    // anvil.
    return Sound::mono (anvil (rng, hz (kF4), { 1.0, 2.32, 2.76, 3.85, 5.40, 6.7, 8.93, 11.2 }, 1.5, 1.9, 1.2));
}

Sound F02_Stad_Ab (Rng& rng)
{
    return Sound::mono (anvil (rng, hz (68), { 1.0, 2.45, 2.9, 4.1, 5.6, 7.3, 9.4 }, 1.4, 1.8, 1.2));
}

Sound F03_Stad_C (Rng& rng)
{
    return Sound::mono (anvil (rng, hz (72), { 1.0, 2.2, 2.83, 4.3, 5.2, 7.1 }, 1.2, 1.6, 1.2));
}

Sound F04_Stad_Lag_F (Rng& rng)
{
    // The low anvil rings longer (2.6) with less crack, and a two-mode 90 Hz thump at 0.3 gives
    // the weight of the block.
    Buf b = anvil (rng, hz (kF3), { 1.0, 2.76, 3.1, 5.4, 6.3, 8.93 }, 2.6, 3.0, 0.5);
    normalise (b, 1.0);
    Buf thump = drum (rng, 90, 0.1, 0.2, 1.3, 0.003, 0.0, 0.3, 2);
    normalise (thump, 1.0);
    addInto (b, thump, 0.3);
    return Sound::mono (b);
}

Sound F05_Hammare_Stal (Rng& rng)
{
    StrikeSpec s;
    // Eighteen metal modes with full-level 2 ms noise for the steel face, then a 180/410 Hz knock
    // at 0.35 for the handle and body.
    s.modes = metalModes (rng, 18, 1500, 9000, 0.35, 0.25);
    s.length = 0.6;
    s.mallet = 0.00012;
    s.noise = 1.0;
    s.noiseDecay = 0.002;
    Buf b = strike (s, rng);
    normalise (b, 1.0);
    Buf knock = tuned (rng, { { 180, 1.0, 0.05 }, { 410, 0.4, 0.03 } }, 0.001, 0.0, 0.2);
    normalise (knock, 1.0);
    addInto (b, knock, 0.35);
    return Sound::mono (b);
}

Sound F06_Slagga_Tung (Rng& rng)
{
    // A kick falling from 150 to 72 Hz with no click forms the heavy low body of the blow.
    KickSpec k;
    k.endHz = 72;
    k.startHz = 150;
    k.sweep = 0.05;
    k.hold = 0.0;
    k.decay = 0.25;
    k.length = 1.2;
    k.click = 0.0;
    Buf b = kick (k, rng);
    normalise (b, 1.0);
    StrikeSpec s;
    // Twenty metal modes from 350 Hz to 5 kHz at 0.6 are the clang over the body.
    s.modes = metalModes (rng, 20, 350, 5000, 0.9, 0.35);
    s.length = 1.2;
    s.mallet = 0.0006;
    Buf clang = strike (s, rng);
    normalise (clang, 1.0);
    addInto (b, clang, 0.6);
    Buf crunch = noise (rng, 0.3, 200, 3000);
    // mapBuf gives the crunch noise a 50 ms exponential envelope so only its start is heard.
    mapBuf (crunch, [] (double x, double t) { return x * std::exp (-t / 0.05); });
    addInto (b, crunch, 0.35);
    return Sound::mono (driven (b, 1.5));
}

Sound F07_Platslag (Rng& rng)
{
    StrikeSpec s;
    s.modes = metalModes (rng, 70, 90, 6000, 2.0, 0.15);
    s.length = 2.5;
    s.mallet = 0.001;
    s.noise = 0.5;
    s.noiseDecay = 0.01;
    // Like the talking drum, the excitation is a bare mallet fed to modalBank; the spec's noise
    // settings are not read here.
    Buf exc = mallet (s.mallet, framesFor (s.length));
    // A thin sheet keeps flexing after the blow: its modes wobble.
    Buf b = modalBank (exc, s.modes, framesFor (s.length),
                       [] (double t) { return 1.0 + 0.02 * std::sin (kTwoPi * 3.0 * t) * std::exp (-t / 0.8); });
    fadeEnds (b, 0.0, 0.05);
    RoomSettings rs;
    rs.size = 0.75;
    rs.wet = 0.15;
    (void) rng;
    return room (b, rs, 2.7);
}

Sound F08_Kedja (Rng& rng)
{
    // Both channels start as one second of silence, and each link is panned into them.
    Sound out { Buf ((size_t) framesFor (1.0), 0.0f), Buf ((size_t) framesFor (1.0), 0.0f) };
    double at = 0.0;
    for (int k = 0; k < 18; ++k)
    {
        StrikeSpec s;
        s.modes = metalModes (rng, 5, 2500, 9000, 0.06, 0.1);
        s.length = 0.1;
        s.mallet = 0.0001;
        s.noise = 0.3;
        s.noiseDecay = 0.001;
        Buf link = strike (s, rng);
        normalise (link, 1.0);
        // The level falls with the running time (a 0.5 s time constant) and is scaled by a random
        // 0.3 to 1.0; pan is a random spread of up to ±0.6.
        addPanned (out, link, rng.range (0.3, 1.0) * std::exp (-at / 0.5), rng.bi() * 0.6, at);
        // Links fall in clusters: mostly close together, now and then a gap.
        at += rng.uni() < 0.8 ? rng.range (0.008, 0.03) : rng.range (0.05, 0.12);
        // The loop stops at 18 links or once the next start passes 0.85 s, whichever comes first.
        if (at > 0.85)
            break;
    }
    // Both channels are cut back to exactly one second.
    out.l.resize ((size_t) framesFor (1.0));
    out.r.resize ((size_t) framesFor (1.0));
    return out;
}

Sound F09_Fjader (Rng& rng)
{
    Buf pluck ((size_t) framesFor (1.5), 0.0f);
    // A unit impulse at the first sample plus a short noise burst is the pluck fed to spring().
    pluck[0] = 1.0f;
    addInto (pluck, noiseBurst (rng, 0.01, 0.002, 200, 6000, framesFor (0.02)), 0.5);
    Buf b = spring (pluck, 80, 0.65, 0.5, 1.5);
    normalise (b, 1.0);
    Sine boing;
    Buf low = render (1.5,
                      [&] (double t)
                      {
                          // The boing is a 110 Hz sine with an 8 % wobble at 9 Hz that dies with a
                          // 0.3 s time constant; its level reaches -60 dB at 1 s.
                          return boing.tick (110.0 * (1.0 + 0.08 * std::sin (kTwoPi * 9.0 * t) * std::exp (-t / 0.3)))
                              * std::exp (-6.9 * t / 1.0);
                      });
    addInto (b, low, 0.35);
    return Sound::mono (b);
}

Sound F10_Hardning (Rng& rng)
{
    const double len = 3.0;
    Svf hp, bp;
    hp.set (2500, 0.7);
    bp.set (6000, 0.6);
    double flutter = 0.0;
    Buf hiss = render (len,
                       [&] (double t)
                       {
                           // The flutter is noise smoothed by a one-pole filter (0.995 / 0.005),
                           // which makes a slow random swing of the hiss level.
                           flutter = 0.995 * flutter + 0.005 * rng.bi() * 8.0;
                           // A 20 ms fade-in, then a burst that falls to a 0.25 floor with a 0.35
                           // s time constant, all under a fade reaching -60 dB at the 3 s end.
                           const double env = std::min (1.0, t / 0.02) * (0.25 + 0.75 * std::exp (-t / 0.35))
                               * std::exp (-6.9 * t / len);
                           return bp.peak (hp.highpass (rng.bi())) * env * (1.0 + 0.6 * flutter);
                       });
    Sound out = stereoOf (hiss, hiss);
    // Bubbles: tiny rising chirps.
    for (int k = 0; k < 40; ++k)
    {
        // Forty bubbles start between 0.05 and 2.25 s, each at 400 to 1500 Hz.
        const double at = 0.05 + rng.uni() * 2.2;
        const double f0 = rng.range (400, 1500);
        Sine s;
        // Each chirp rises as f0 * (1 + 8t): over its 30 ms it ends 24 % higher, decaying with a 6
        // ms time constant.
        Buf bub = render (0.03, [&] (double t) { return s.tick (f0 * (1.0 + 8.0 * t)) * std::exp (-t / 0.006); });
        addPanned (out, bub, 0.5 * std::exp (-at / 1.2), rng.bi() * 0.7, at);
    }
    return out;
}

Sound F11_Blasbalg (Rng& rng)
{
    Svf lp, bp;
    lp.set (800, 0.7);
    bp.set (420, 1.5);
    Buf air = render (2.0,
                      [&] (double t)
                      {
                          // Two strokes: air pushed out, pause, pushed again.
                          const double stroke1 = std::sin (kPi * clamp01 (t / 0.8));
                          const double stroke2 = std::sin (kPi * clamp01 ((t - 1.0) / 0.85));
                          const double x = rng.bi();
                          // The same noise sample feeds both the 800 Hz low-pass and the 420 Hz
                          // band, so the body and the resonance move together.
                          return (lp.lowpass (x) * 0.7 + bp.peak (x) * 0.5) * (stroke1 * stroke1 + stroke2 * stroke2);
                      });
    for (double at : { 0.0, 1.0 })
    {
        Buf creak = tuned (rng, { { 1200, 1.0, 0.04 }, { 2600, 0.4, 0.02 } }, 0.0004, 0.2, 0.08);
        normalise (creak, 1.0);
        // The creaks, 20 ms into each stroke, are scaled by the air's own peak, so they keep the
        // same balance whatever level the noise came out at.
        addInto (air, creak, 0.12 * peakOf (air), framesFor (at + 0.02));
    }
    // The buffer is cut back to the two seconds it was rendered at.
    air.resize ((size_t) framesFor (2.0));
    return Sound::mono (air);
}

Sound F12_Gjutklocka_F (Rng& rng)
{
    StrikeSpec s;
    // bellModes gives the bell's partials above the given hum frequency; the long 4 s strike goes
    // through a damped room.
    s.modes = bellModes (hz (kF3), 3.0);
    s.length = 4.0;
    s.mallet = 0.0003;
    s.noise = 0.8;
    s.noiseDecay = 0.003;
    RoomSettings rs;
    rs.size = 0.8;
    rs.wet = 0.2;
    rs.damp = 0.5;
    return room (strike (s, rng), rs, 4.5);
}

Sound F13_Ror_Stort (Rng& rng)
{
    std::vector<Mode> m = barModes (95, 2.5, 0.75, 5);
    // 190 Hz is twice the 95 Hz bar fundamental.
    m.push_back ({ 190, 0.3, 1.5 }); // the air inside the pipe
    return Sound::mono (tuned (rng, m, 0.0015, 0.3, 3.0));
}

Sound F14_Rorslag_Kort (Rng& rng)
{
    return Sound::mono (tuned (rng, barModes (720, 0.35, 0.6, 4), 0.0003, 0.4, 0.4));
}

Sound F15_Skrot (Rng& rng)
{
    Sound out { Buf ((size_t) framesFor (1.2), 0.0f), Buf ((size_t) framesFor (1.2), 0.0f) };
    double at = 0.0;
    for (int k = 0; k < 7; ++k)
    {
        StrikeSpec s;
        // Every scrap piece is its own random metal set: a random low bound of 300 to 1500 Hz, a
        // decay of 0.2 to 0.6 s and a random mallet hardness.
        s.modes = metalModes (rng, 10, rng.range (300, 1500), 8000, rng.range (0.2, 0.6), 0.25);
        s.length = 0.7;
        s.mallet = rng.range (0.0001, 0.0008);
        s.noise = 0.8;
        s.noiseDecay = 0.004;
        Buf hit = strike (s, rng);
        normalise (hit, 1.0);
        // The first hit is at full weight and the rest at 0.7, each with a random level and pan;
        // hits fall 30 to 90 ms apart.
        addPanned (out, hit, rng.range (0.4, 1.0) * (k == 0 ? 1.0 : 0.7), rng.bi() * 0.6, at);
        at += rng.range (0.03, 0.09);
    }
    // A late hit can start past 0.5 s and run beyond 1.2 s; the resizes cut both channels to 1.2
    // s.
    out.l.resize ((size_t) framesFor (1.2));
    out.r.resize ((size_t) framesFor (1.2));
    return out;
}

Sound F16_Gnista (Rng& rng)
{
    const double len = 1.0;
    Sound out { Buf ((size_t) framesFor (len), 0.0f), Buf ((size_t) framesFor (len), 0.0f) };
    for (int k = 0; k < 300; ++k)
    {
        // Dense at first, thinning out as the shower dies.
        const double at = -0.22 * std::log (1.0 - rng.uni() * 0.97);
        if (at > len - 0.03)
            continue;
        StrikeSpec s;
        // Each spark is two tiny modes, one at 5 to 12 kHz and one at 3 to 6 kHz, lasting only 20
        // ms.
        s.modes = { { rng.range (5000, 12000), 1.0, 0.005 }, { rng.range (3000, 6000), 0.4, 0.004 } };
        s.length = 0.02;
        s.mallet = 0.00005;
        Buf spark = strike (s, rng);
        normalise (spark, 1.0);
        // Spark levels are random and fall with start time (a 0.4 s time constant), spread across
        // up to ±0.8 of the stereo field.
        addPanned (out, spark, rng.range (0.1, 1.0) * std::exp (-at / 0.4), rng.bi() * 0.8, at);
    }
    out.l.resize ((size_t) framesFor (len));
    out.r.resize ((size_t) framesFor (len));
    return out;
}

} // namespace forge::recipes
