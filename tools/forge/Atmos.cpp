// Textures, drones and effects: long stereo sounds.

#include "Recipes.h"

namespace forge::recipes
{
namespace
{
// Independent noise on each side, shaped by env(t) and a filter per side.
template <typename Env>
Sound stereoNoise (Rng& rng, double seconds, double lowHz, double highHz, Env env)
{
    // Two separate noise calls draw different values from rng, so the sides are uncorrelated. The
    // same env shapes both, with t in seconds as mapBuf passes it.
    Buf l = noise (rng, seconds, lowHz, highHz);
    Buf r = noise (rng, seconds, lowHz, highHz);
    mapBuf (l, [&] (double x, double t) { return x * env (t); });
    mapBuf (r, [&] (double x, double t) { return x * env (t); });
    return stereoOf (l, r);
}

Buf metalHit (Rng& rng, int modes, double low, double high, double decay, double length)
{
    StrikeSpec s;
    s.modes = metalModes (rng, modes, low, high, decay, 0.3);
    s.length = length;
    s.mallet = 0.0003;
    s.noise = 0.6;
    s.noiseDecay = 0.004;
    Buf b = strike (s, rng);
    // Normalised to a peak of 1, so each caller sets the hit's level only through the gain it
    // passes to addPanned or addInto.
    normalise (b, 1.0);
    return b;
}

// A cymbal crash: a wash that blooms after the hit over dense high modes,
// with a short clang at the hit and no stick ping.
Buf crash (Rng& rng, double length, double decay, double washLevel, int modeCount)
{
    // Each call draws its own modes and wash from rng, so calling it once per side gives different
    // left and right channels.
    CymbalSpec c;
    c.length = length;
    c.decay = decay;
    c.modeCount = modeCount;
    c.modeLow = 2500;
    c.modeHigh = 16000;
    c.wash = washLevel;
    c.washLow = 4000;
    c.swell = 0.06;
    c.ping = 0.0;
    c.clang = 0.3;
    c.clangDecay = 0.4;
    return cymbal (c, rng);
}
} // namespace

// --- Textures and drones --------------------------------------------------------

Sound T01_Dark_Pad_Fm (Rng& rng)
{
    VoiceSpec v;
    v.unison = 4;
    v.detune = 16;
    v.cutoff = 700;
    v.lfoRate = 0.15;
    v.lfoOct = 0.5;
    v.attack = 1.5;
    v.length = 8.0;
    v.release = 2.0;
    // Four notes with four detuned voices each fade in over 1.5 s; chorus spreads the chord to
    // stereo before the room.
    Sound s = chorus (chord (v, { 41, 48, 53, 56 }, rng), 4.0, 0.3, 0.5);
    RoomSettings rs;
    rs.size = 0.88;
    rs.wet = 0.3;
    rs.damp = 0.6;
    return room (s.l, s.r, rs, 9.0);
}

Sound T02_Industrial_Noise (Rng& rng)
{
    const double len = 7.0;
    Svf bl, br;
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        // The band's centre wanders up to 2.7 octaves either side of 600 Hz, about 92 Hz to 3.9
        // kHz, driven by two slow sines.
        const double fc = 600.0
            * std::pow (2.0, 2.0 * std::sin (kTwoPi * 0.11 * t) + 0.7 * std::sin (kTwoPi * 0.37 * t));
        bl.set (fc, 4.0);
        // The right filter sits 12 percent higher, so the two sides never match and the noise
        // spreads.
        br.set (fc * 1.12, 4.0);
        // Fades in over 0.5 s and out over the last 0.8 s, and is 1 in between.
        const double env = std::min (1.0, t / 0.5) * std::min (1.0, (len - t) / 0.8);
        l[(size_t) i] = (float) (bl.peak (rng.bi()) * env);
        r[(size_t) i] = (float) (br.peak (rng.bi()) * env);
    }
    Sound s = stereoOf (crushed (l, 7, 0.6), crushed (r, 7, 0.6));
    // Hits start at 0.3 s, follow one another after a fresh 0.5 to 0.9 s gap each time, and stop
    // 0.6 s before the end; each is panned at random within ±0.7.
    for (double at = 0.3; at < len - 0.6; at += rng.range (0.5, 0.9))
        addPanned (s, metalHit (rng, 8, 600, 6000, 0.3, 0.5), 0.35, rng.bi() * 0.7, at);
    // Both sides are set back to exactly len, whatever the hits added.
    s.l.resize ((size_t) framesFor (len));
    s.r.resize ((size_t) framesFor (len));
    return s;
}

Sound T03_Steam (Rng& rng)
{
    const double len = 5.0;
    Svf bpl, bpr;
    bpl.set (5000, 0.5);
    bpr.set (5200, 0.5);
    Sound s = stereoNoise (rng, len, 2000, 0,
                           [&] (double t)
                           {
                               const double swell = std::min (1.0, t / 0.4) * std::min (1.0, (len - t) / 1.0);
                               // A valve that spits now and then.
                               const double valve = 1.0
                                   + 0.5 * std::sin (kTwoPi * 0.7 * t) * std::sin (kTwoPi * 2.3 * t);
                               // The valve factor moves between 0.5 and 1.5, so the level spits
                               // above and dips below the plain swell.
                               return swell * valve;
                           });
    // After the envelope, each side runs through a narrow band near 5 kHz, the two bands 200 Hz
    // apart.
    for (auto& x : s.l)
        x = (float) bpl.peak (x);
    for (auto& x : s.r)
        x = (float) bpr.peak (x);
    return s;
}

Sound T04_Subway_Hum (Rng& rng)
{
    const double len = 8.0;
    double ph[6] {};
    Brown bl, br;
    // The rumble is a band from 32 Hz to 120 Hz: what lies under it is felt
    // by no one and only eats headroom.
    Svf lpl, lpr, hpl, hpr, screech;
    lpl.set (120, 0.7);
    lpr.set (120, 0.7);
    hpl.set (32, 0.7);
    hpr.set (32, 0.7);
    screech.set (2500, 8.0);
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        double hum = 0;
        const double amps[6] { 1.0, 0.6, 0.35, 0.25, 0.12, 0.08 };
        // Six harmonics of 50 Hz, from 50 to 300 Hz, with falling amplitudes. Each phase is kept
        // in [0, 1) by subtracting its floor.
        for (int k = 0; k < 6; ++k)
        {
            hum += amps[k] * std::sin (kTwoPi * ph[k]);
            ph[k] += 50.0 * (k + 1) / kRate;
            ph[k] -= std::floor (ph[k]);
        }
        // A train passes in the distance: the rumble swells and fades.
        const double pass = std::exp (-std::pow ((t - 4.5) / 1.6, 2.0));
        // pass is a bell centred at 4.5 s: 1 there and about 0.37 at 2.9 s and 6.1 s. The rumble
        // therefore rises from 0.8 to 3.3 as the train goes by.
        const double rumble = 0.8 + 2.5 * pass;
        // The screech is noise through a resonant 2.5 kHz band. It is heard only near the pass and
        // pulses at 0.9 Hz.
        const double sq = screech.peak (rng.bi()) * pass * 0.15 * (1.0 + std::sin (kTwoPi * 0.9 * t));
        const double env = std::min (1.0, t / 0.8) * std::min (1.0, (len - t) / 1.0);
        // Each side has its own brown noise through its own filters. The hum and the screech are
        // shared, with the screech at 0.7 on the right.
        l[(size_t) i] = (float) ((0.3 * hum + rumble * hpl.highpass (lpl.lowpass (bl.tick (rng.bi()))) + sq) * env);
        r[(size_t) i] = (float) ((0.3 * hum + rumble * hpr.highpass (lpr.lowpass (br.tick (rng.bi()))) + sq * 0.7)
                                 * env);
    }
    return stereoOf (l, r);
}

Sound T05_Metal_Drone_F (Rng& rng)
{
    const double len = 8.0;
    const double f = hz (kF2);
    const double ratios[8] { 1.0, 2.0, 2.76, 3.0, 4.1, 5.4, 6.2, 8.9 };
    const double amps[8] { 1.0, 0.5, 0.35, 0.3, 0.25, 0.2, 0.15, 0.1 };
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    double pl[8] {}, pr[8] {};
    Svf nz;
    nz.set (3000, 2.0);
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        double xl = 0, xr = 0;
        for (int k = 0; k < 8; ++k)
        {
            // Upper partials beat slowly against themselves, differently on each side.
            const double beat = k == 0 ? 0.0 : 0.4 * k;
            // Each upper partial's level wobbles between 0.5 and 1.0, at 0.13 Hz times k on the
            // left and 0.11 Hz times k on the right.
            xl += amps[k] * std::sin (kTwoPi * pl[k]) * (k == 0 ? 1.0 : 0.75 + 0.25 * std::sin (kTwoPi * 0.13 * k * t));
            xr += amps[k] * std::sin (kTwoPi * pr[k]) * (k == 0 ? 1.0 : 0.75 + 0.25 * std::cos (kTwoPi * 0.11 * k * t));
            // Upper partials are pushed 0.04 Hz times k up on the left and down on the right, so
            // the sides beat 0.08 Hz times k apart, 0.56 Hz for the highest. The fundamental is
            // not offset.
            pl[k] += (f * ratios[k] + beat * 0.1) / kRate;
            pr[k] += (f * ratios[k] - beat * 0.1) / kRate;
            pl[k] -= std::floor (pl[k]);
            pr[k] -= std::floor (pr[k]);
        }
        // A faint band of noise around 3 kHz, shared by both sides.
        const double bow = 0.03 * nz.peak (rng.bi());
        const double env = std::min (1.0, t / 1.0) * std::min (1.0, (len - t) / 1.5);
        l[(size_t) i] = (float) ((xl + bow) * env);
        r[(size_t) i] = (float) ((xr + bow) * env);
    }
    return stereoOf (l, r);
}

Sound T06_Tape_Hiss (Rng& rng)
{
    const double len = 6.0;
    Pink pl, pr;
    Svf hl, hr, ll, lr;
    // Pink noise is kept between 1.5 kHz and 12 kHz on each side, then swayed ±8 percent at 0.6
    // Hz.
    hl.set (1500, 0.7);
    hr.set (1500, 0.7);
    ll.set (12000, 0.7);
    lr.set (12000, 0.7);
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        const double wow = 1.0 + 0.08 * std::sin (kTwoPi * 0.6 * t);
        const double env = std::min (1.0, t / 0.3) * std::min (1.0, (len - t) / 0.5);
        l[(size_t) i] = (float) (ll.lowpass (hl.highpass (pl.tick (rng.bi()))) * wow * env);
        r[(size_t) i] = (float) (lr.lowpass (hr.highpass (pr.tick (rng.bi()))) * wow * env);
    }
    Buf c = crackle (rng, len, 6.0, 1500.0);
    // The crackle is scaled to 60 percent of the hiss's left peak, then added in full on the left
    // and at 0.8 on the right.
    normalise (c, 0.6 * peakOf (l));
    addInto (l, c);
    addInto (r, c, 0.8);
    return stereoOf (l, r);
}

Sound T07_Rumble_Bed_130 (Rng& rng)
{
    // Sixteen beats at 130 BPM, about 0.462 s each and 7.38 s in all, with one clickless kick on
    // every beat.
    const double beat = 60.0 / 130.0;
    const double len = beat * 16;
    Buf hits ((size_t) framesFor (len), 0.0f);
    KickSpec k;
    k.endHz = hz (kF1);
    k.startHz = 120;
    k.sweep = 0.05;
    k.hold = 0.01;
    k.decay = 0.3;
    k.length = 0.4;
    k.click = 0;
    Buf one = kick (k, rng);
    for (int b = 0; b < 16; ++b)
        addInto (hits, one, 1.0, framesFor (b * beat));
    hits.resize ((size_t) framesFor (len));
    RoomSettings rs;
    rs.size = 0.92;
    // The room is fully wet with no dry signal, so only the reverberated kicks remain.
    rs.wet = 1.0;
    rs.dry = 0.0;
    rs.damp = 0.8;
    rs.scale = 1.8;
    Sound wet = room (hits, rs, len);
    // Drive adds harmonics; two 150 Hz lowpasses in a row then cut them back more steeply than one
    // would, leaving a low bed.
    Buf l = lowpassed (lowpassed (driven (wet.l, 2.5), 150.0), 150.0);
    Buf r = lowpassed (lowpassed (driven (wet.r, 2.5), 150.0), 150.0);
    fadeEnds (l, 0.3, 0.6);
    fadeEnds (r, 0.3, 0.6);
    return stereoOf (l, r);
}

Sound T08_Drone_Dark_F (Rng& rng)
{
    const double len = 10.0;
    VoiceSpec v;
    v.freq = hz (kF2);
    v.unison = 3;
    v.detune = 10;
    v.cutoff = 300;
    v.lfoRate = 0.07;
    v.lfoOct = 0.8;
    v.attack = 2.0;
    v.length = len;
    v.release = 2.5;
    Buf saws = voice (v, rng);
    // The sine sub and the triangle are copies of v, so they share its 2 s attack, its length and
    // its release.
    VoiceSpec s = v;
    s.freq = hz (kF1);
    s.saw = 0;
    s.sine = 1.0;
    s.unison = 1;
    s.filter = 0;
    // The sub goes under the saws at 0.8 and the note-48 triangle at 0.3. Chorus then spreads the
    // mono sum to stereo.
    addInto (saws, voice (s, rng), 0.8);
    VoiceSpec fifth = v;
    fifth.freq = hz (48);
    fifth.saw = 0;
    fifth.tri = 0.3;
    fifth.unison = 1;
    addInto (saws, voice (fifth, rng), 0.3);
    return chorus (saws, 5.0, 0.2, 0.5);
}

Sound T09_Wind_Tunnel (Rng& rng)
{
    const double len = 8.0;
    Svf a1, a2, b1, b2, lo;
    lo.set (200, 0.7);
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        // The four resonant filters are retuned every 16 samples, starting at sample 0, so they
        // are tuned before the first sample passes.
        if ((i & 15) == 0)
        {
            // f1 moves 0.8 octave either side of 500 Hz, about 287 to 871 Hz, and f2 moves 0.6
            // octave around 800 Hz. The right filters are offset by 7 and −5 percent.
            const double f1 = 500.0 * std::pow (2.0, 0.8 * std::sin (kTwoPi * 0.09 * t));
            const double f2 = 800.0 * std::pow (2.0, 0.6 * std::sin (kTwoPi * 0.13 * t + 1.0));
            a1.set (f1, 6.0);
            a2.set (f2, 5.0);
            b1.set (f1 * 1.07, 6.0);
            b2.set (f2 * 0.95, 5.0);
        }
        // gust swings between 0.2 and 1.0 as the product of two slow sines.
        const double gust = 0.6 + 0.4 * std::sin (kTwoPi * 0.17 * t) * std::sin (kTwoPi * 0.05 * t);
        const double env = std::min (1.0, t / 1.0) * std::min (1.0, (len - t) / 1.5) * gust;
        const double nl = rng.bi(), nr = rng.bi();
        // The low base is made from the left noise only and added to both sides, so the low end
        // stays centred.
        const double base = 0.8 * lo.lowpass (nl);
        l[(size_t) i] = (float) ((a1.peak (nl) + 0.6 * a2.peak (nl) + base) * env);
        r[(size_t) i] = (float) ((b1.peak (nr) + 0.6 * b2.peak (nr) + base) * env);
    }
    return stereoOf (l, r);
}

Sound T10_Machine_Room (Rng& rng)
{
    const double len = 8.0;
    double ph = 0, whine = 0;
    Brown br;
    Svf lp, hp;
    lp.set (300, 0.7);
    hp.set (32, 0.7); // the floor's rumble, not the air pressure under it
    Buf base = render (len,
                       [&] (double t)
                       {
                           // A 55 Hz hum with its second harmonic at 0.4, plus a faint whine
                           // swaying 1200 ± 80 Hz at 0.3 Hz, over brown noise kept between 32 and
                           // 300 Hz.
                           const double hum = std::sin (kTwoPi * ph) + 0.4 * std::sin (2.0 * kTwoPi * ph);
                           ph += 55.0 / kRate;
                           ph -= std::floor (ph);
                           const double w = std::sin (kTwoPi * whine) * 0.05;
                           whine += (1200.0 + 80.0 * std::sin (kTwoPi * 0.3 * t)) / kRate;
                           whine -= std::floor (whine);
                           return 0.25 * hum + 0.8 * hp.highpass (lp.lowpass (br.tick (rng.bi()))) + w;
                       });
    fadeEnds (base, 0.5, 0.8);
    // The bed is mono and duplicated to both sides; only the hits are panned.
    Sound s = stereoOf (base, base);
    // The machine's cycle: a clank on every turn, a softer tick in between.
    for (double at = 0.2; at < len - 0.5; at += 0.4 + 0.01 * rng.bi())
    {
        // Each turn lasts 0.39 to 0.41 s: a clank panned to −0.3, then a short high tick 0.2 s
        // later at +0.4.
        addPanned (s, metalHit (rng, 6, 400, 4000, 0.25, 0.35), 0.3, -0.3, at);
        addPanned (s, metalHit (rng, 4, 2000, 8000, 0.06, 0.1), 0.12, 0.4, at + 0.2);
    }
    s.l.resize ((size_t) framesFor (len));
    s.r.resize ((size_t) framesFor (len));
    return s;
}

Sound T11_Steamroller_138 (Rng& rng)
{
    // An eighth at 138 BPM is about 0.217 s, so 32 eighths make four bars, about 6.96 s.
    const double eighth = 60.0 / 138.0 / 2.0;
    const double len = eighth * 32;
    Sound s { Buf ((size_t) framesFor (len), 0.0f), Buf ((size_t) framesFor (len), 0.0f) };
    for (int k = 0; k < 32; ++k)
    {
        VoiceSpec v;
        v.freq = hz (kF1);
        v.saw = 0.6;
        v.sine = 1.0;
        v.noise = 0.5;
        v.noiseLp = 500;
        v.cutoff = 300;
        v.attack = 0.003;
        v.decay = eighth;
        v.sustain = 0.1;
        // Each hit lasts 95 percent of an eighth, leaving a short gap before the next.
        v.length = eighth * 0.95;
        v.release = 0.01;
        Buf hit = driven (voice (v, rng), 4.0);
        // Odd eighths play at 0.7, so the hits on the beat lead.
        addPanned (s, hit, (k % 2) ? 0.7 : 1.0, 0.0, k * eighth);
        // The last eighth of each beat (k = 3, 7, 11 and so on) adds a burst of hiss decaying with
        // a 40 ms time constant.
        if (k % 4 == 3)
        {
            Buf hiss = noise (rng, 0.15, 3000, 0);
            mapBuf (hiss, [] (double x, double t) { return x * std::exp (-t / 0.04); });
            addPanned (s, hiss, 0.2, rng.bi() * 0.6, k * eighth);
        }
    }
    s.l = lowpassed (s.l, 2500.0);
    s.r = lowpassed (s.r, 2500.0);
    s.l.resize ((size_t) framesFor (len));
    s.r.resize ((size_t) framesFor (len));
    return s;
}

Sound T12_Jungle_Night (Rng& rng)
{
    const double len = 10.0;
    // A quiet noise bed held at 0.3, fading in over 1 s and out over 1.5 s.
    Sound s = stereoNoise (rng, len, 0, 600,
                           [&] (double t) { return 0.3 * std::min (1.0, t / 1.0) * std::min (1.0, (len - t) / 1.5); });
    // Crickets: chirps of a high tone pulsing thirty times a second.
    for (int c = 0; c < 3; ++c)
    {
        // Each of the three crickets keeps one pitch between 4.2 and 5.2 kHz and one pan for all
        // its chirps.
        const double f = rng.range (4200, 5200);
        const double pan = rng.bi() * 0.8;
        for (double at = rng.range (0.0, 0.5); at < len - 0.4; at += rng.range (0.45, 0.8))
        {
            Sine o;
            Buf chirp = render (0.15,
                                [&] (double t) {
                                    // The 30 Hz sine is cut below zero and squared, giving thirty
                                    // pulses a second inside a half-sine window that closes at
                                    // 0.15 s.
                                    return o.tick (f) * std::pow (std::max (0.0, std::sin (kTwoPi * 30.0 * t)), 2.0)
                                        * std::sin (kPi * t / 0.15);
                                });
            addPanned (s, chirp, 0.08, pan, at);
        }
    }
    // Frogs: low pulsed croaks.
    for (double at = 1.0; at < len - 1.0; at += rng.range (1.2, 2.2))
    {
        VowelSpec v;
        v.f0 = rng.range (90, 130);
        v.length = 0.35;
        v.formants = vowelO();
        v.vibrato = 0;
        v.attack = 0.02;
        v.release = 0.05;
        Buf croak = sing (v, rng);
        // A 14 Hz tremolo between 0 and 1 makes the croak pulse. Normalising afterwards lets the
        // 0.15 gain alone set its level.
        mapBuf (croak, [] (double x, double t) { return x * (0.5 + 0.5 * std::sin (kTwoPi * 14.0 * t)); });
        normalise (croak, 1.0);
        addPanned (s, croak, 0.15, rng.bi() * 0.5, at);
    }
    s.l.resize ((size_t) framesFor (len));
    s.r.resize ((size_t) framesFor (len));
    return s;
}

// --- Effects ------------------------------------------------------------------------

Sound X01_Noise_Riser (Rng& rng)
{
    const double len = 4.0;
    Svf bl, br;
    Sine tone;
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        const double x = t / len;
        // The band rises exponentially from 300 Hz to 8 kHz over 4 s; halfway through it is about
        // 1549 Hz.
        const double fc = 300.0 * std::pow (8000.0 / 300.0, x);
        bl.set (fc, 2.5);
        br.set (fc * 1.05, 2.5);
        // The level grows as the square of progress, 0.25 at 2 s, and drops to zero over the last
        // 30 ms.
        const double env = x * x * std::min (1.0, (len - t) / 0.03);
        // A sine rising a decade, from 200 Hz to 2 kHz, runs alongside the noise.
        const double sweep = 0.15 * tone.tick (200.0 * std::pow (10.0, x));
        l[(size_t) i] = (float) ((bl.peak (rng.bi()) + sweep) * env);
        r[(size_t) i] = (float) ((br.peak (rng.bi()) + sweep) * env);
    }
    return stereoOf (l, r);
}

Sound X02_Downlifter (Rng& rng)
{
    const double len = 3.0;
    Svf bl, br;
    Sine tone;
    Buf l ((size_t) framesFor (len)), r ((size_t) framesFor (len));
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const double t = timeOf (i);
        const double x = t / len;
        // The mirror of the riser: the band falls from 8 kHz to 200 Hz and the sine from 800 Hz to
        // 60 Hz. The level reaches 1 after 10 ms, then falls as (1 − x) squared to 0 at the end.
        const double fc = 8000.0 * std::pow (200.0 / 8000.0, x);
        bl.set (fc, 2.0);
        br.set (fc * 0.95, 2.0);
        const double env = std::min (1.0, t / 0.01) * (1.0 - x) * (1.0 - x);
        const double sweep = 0.3 * tone.tick (800.0 * std::pow (60.0 / 800.0, x));
        l[(size_t) i] = (float) ((bl.peak (rng.bi()) + sweep) * env);
        r[(size_t) i] = (float) ((br.peak (rng.bi()) + sweep) * env);
    }
    return stereoOf (l, r);
}

Sound X03_Crash (Rng& rng)
{
    Buf l = crash (rng, 4.0, 3.2, 0.8, 70);
    Buf r = crash (rng, 4.0, 3.2, 0.8, 70);
    return stereoOf (l, r);
}

Sound X04_Crash_Reverse (Rng& rng)
{
    Buf l = crash (rng, 2.5, 2.2, 0.8, 60);
    Buf r = crash (rng, 2.5, 2.2, 0.8, 60);
    // Reversed, the wash swells into what was the hit, now at the end of the sound.
    l = reversed (l);
    r = reversed (r);
    fadeEnds (l, 0.3, 0.005);
    fadeEnds (r, 0.3, 0.005);
    return stereoOf (l, r);
}

Sound X05_Zap_Down (Rng& rng)
{
    VoiceSpec v;
    (void) v;
    Sine car, mod;
    (void) rng;
    Buf b = render (0.35,
                    [&] (double t)
                    {
                        // The pitch falls from 3000 Hz toward 60 Hz with a 50 ms time constant.
                        const double f = 60.0 + 2940.0 * std::exp (-t / 0.05);
                        const double m = mod.tick (f * 1.5) * 2.0 * std::exp (-t / 0.08);
                        // The modulator's output nudges the carrier's phase, so the zap is
                        // frequency-modulated, with a depth dying away over about 80 ms.
                        car.ph += m * 0.01;
                        // exp(−6.9 t/0.35) is about 0.001, or −60 dB, at 0.35 s, the end of the
                        // sound; a 0.5 ms rise starts it.
                        return car.tick (f) * std::exp (-6.9 * t / 0.35) * std::min (1.0, t / 0.0005);
                    });
    fadeEnds (b, 0.0, 0.02);
    return Sound::mono (b);
}

Sound X06_Siren (Rng& rng)
{
    VoiceSpec v;
    (void) v;
    Saw a;
    Pulse b;
    Svf lp;
    lp.set (3000, 0.8);
    Buf s = render (3.0,
                    [&] (double t)
                    {
                        // A triangle between −1 and 1 with a 2 s period, 0 at t = 0. It sweeps the
                        // pitch half an octave either side of 900 Hz, about 636 to 1273 Hz.
                        const double tri = 2.0 * std::abs (2.0 * std::fmod (t * 0.5 + 0.25, 1.0) - 1.0) - 1.0;
                        const double f = 900.0 * std::pow (2.0, 0.5 * tri);
                        return lp.lowpass (0.6 * a.tick (f) + 0.4 * b.tick (f, 0.5));
                    });
    fadeEnds (s, 0.05, 0.3);
    RoomSettings rs;
    rs.size = 0.85;
    rs.wet = 0.3;
    (void) rng;
    return room (s, rs, 3.5);
}

Sound X07_Laser (Rng& rng)
{
    Sine car, mod;
    Buf b = render (0.15,
                    [&] (double t)
                    {
                        // The pitch drops from 2500 Hz toward 200 Hz with a 30 ms time constant,
                        // and the level decays over 50 ms.
                        const double f = 200.0 + 2300.0 * std::exp (-t / 0.03);
                        const double m = mod.tick (f * 2.0);
                        car.ph += 0.02 * m;
                        return car.tick (f) * std::exp (-t / 0.05);
                    });
    fadeEnds (b, 0.0005, 0.01);
    // The echo repeats after 170 ms, is fed back at 0.45 and is filtered to 500–5000 Hz.
    EchoSettings e;
    e.time = 0.17;
    e.feedback = 0.45;
    e.wet = 0.5;
    e.lowCut = 500;
    e.highCut = 5000;
    (void) rng;
    return pingPong (b, e, 1.0);
}

Sound X08_Radio_Scrape (Rng& rng)
{
    const double len = 3.0;
    Svf bp, lp;
    bp.set (1200, 0.6);
    lp.set (3000, 0.7);
    Sine whistle;
    double chop = 1.0;
    Buf b = render (len,
                    [&] (double t)
                    {
                        // Each sample has a 0.08 percent chance of a new chop level: 0.1 with
                        // chance 0.3, otherwise 1. The signal thus drops out and returns at
                        // random.
                        if (rng.uni() < 0.0008)
                            chop = rng.uni() < 0.3 ? 0.1 : 1.0;
                        const double wf = 700.0 + 600.0 * std::sin (kTwoPi * 0.35 * t)
                            + 300.0 * std::sin (kTwoPi * 1.7 * t);
                        const double x = bp.peak (rng.bi()) * 0.6 + 0.25 * whistle.tick (wf);
                        const double env = std::min (1.0, t / 0.05) * std::min (1.0, (len - t) / 0.2);
                        return lp.lowpass (x) * chop * env;
                    });
    // Snatches of a distant voice as the dial passes stations.
    for (double at : { 0.7, 1.9 })
    {
        VowelSpec v;
        v.f0 = rng.range (140, 200);
        v.length = 0.25;
        v.formants = vowelA();
        v.vibrato = 0;
        // Each station's voice is narrowed to a band around 1.2 kHz and set to half the current
        // peak before it is added.
        Buf station = bandpassed (sing (v, rng), 1200, 1.0);
        normalise (station, 0.5 * peakOf (b));
        addInto (b, station, 1.0, framesFor (at));
    }
    // The length is fixed at len before the crackle, which is set to 30 percent of the peak.
    b.resize ((size_t) framesFor (len));
    Buf c = crackle (rng, len, 30.0, 1000.0);
    normalise (c, 0.3 * peakOf (b));
    addInto (b, c);
    Buf crushedB = crushed (b, 8, 0.5);
    return chorus (crushedB, 1.0, 0.2, 0.3);
}

Sound X09_Glitch_Granular (Rng& rng)
{
    // Source: a short chord with noise, then cut into grains that stutter,
    // jump and change speed.
    VoiceSpec v;
    v.cutoff = 2500;
    v.length = 1.0;
    v.noise = 0.2;
    v.noiseLp = 8000;
    Buf src = chord (v, { 53, 60, 63, 70 }, rng);
    normalise (src, 1.0);
    const double len = 2.0;
    Sound out { Buf ((size_t) framesFor (len), 0.0f), Buf ((size_t) framesFor (len), 0.0f) };
    double at = 0.0;
    while (at < len - 0.1)
    {
        // Each grain takes 20 to 120 ms from a random point in the first 0.8 s of the 1 s chord,
        // at a speed that is a power of two.
        const double glen = rng.range (0.02, 0.12);
        const double start = rng.range (0.0, 0.8);
        const double speed = std::pow (2.0, rng.below (5) - 2);
        // Three times in ten a grain stutters, playing two or more times; otherwise it plays once.
        const int repeats = rng.uni() < 0.3 ? 2 + rng.below (4) : 1;
        Buf grain ((size_t) framesFor (glen));
        for (size_t i = 0; i < grain.size(); ++i)
        {
            const double pos = start * kRate + i * speed;
            // A fast grain late in the source can run past its end; the index is clamped to the
            // last frame, which then holds.
            const size_t k = std::min (src.size() - 1, (size_t) pos);
            // A half-sine window starts each grain at zero and brings it back near zero at its
            // end.
            grain[i] = src[k] * (float) std::sin (kPi * i / grain.size());
        }
        if (rng.uni() < 0.25)
            grain = crushed (grain, 4, 0.25);
        const double pan = rng.bi() * 0.8;
        // Copies stop once the next one would end past len, so no grain is placed beyond the end.
        for (int r = 0; r < repeats && at < len - glen; ++r)
        {
            addPanned (out, grain, 0.8, pan, at);
            at += glen;
        }
        // One time in five a gap of 10 to 60 ms follows; otherwise the next grain starts at once.
        at += rng.uni() < 0.2 ? rng.range (0.01, 0.06) : 0.0;
    }
    out.l.resize ((size_t) framesFor (len));
    out.r.resize ((size_t) framesFor (len));
    return out;
}

Sound X10_Tape_Stop (Rng& rng)
{
    // A little riff played from "tape" whose speed falls to nothing.
    VoiceSpec v;
    v.cutoff = 1800;
    v.envOct = 1.0;
    v.envDecay = 0.05;
    v.decay = 0.2;
    v.sustain = 0.2;
    v.length = 0.18;
    Buf riff ((size_t) framesFor (2.0), 0.0f);
    // Eight notes 0.2 s apart fill the first 1.6 s of a 2 s buffer, each voice lasting 0.18 s.
    const double notes[8] { 41, 53, 48, 53, 44, 53, 46, 56 };
    for (int k = 0; k < 8; ++k)
    {
        v.freq = hz (notes[k]);
        addInto (riff, voice (v, rng), 0.7, framesFor (k * 0.2));
    }
    const double len = 1.5;
    Buf out ((size_t) framesFor (len), 0.0f);
    double pos = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = timeOf ((int) i);
        // Speed stays 1 for 0.3 s, then falls as 1 − ((t − 0.3)/1.1)^0.7, reaching 0 at 1.4 s; max
        // holds it there. At 0.85 s, for example, the speed is about 0.38.
        const double speed = t < 0.3 ? 1.0 : std::max (0.0, 1.0 - std::pow ((t - 0.3) / 1.1, 0.7));
        const size_t k = (size_t) pos;
        // Stops before reading past the riff, since interpolation needs frame k + 1; the rest of
        // out stays zero.
        if (k + 1 >= riff.size())
            break;
        const double f = pos - k;
        // Interpolates linearly between frames k and k + 1. Below speed 1/3 the level fades in
        // proportion, so the sound dies with the tape.
        out[i] = (float) ((riff[k] + (riff[k + 1] - riff[k]) * f) * std::min (1.0, speed * 3.0));
        pos += speed;
    }
    return Sound::mono (out);
}

Sound X11_Metal_Slam (Rng& rng)
{
    KickSpec k;
    k.endHz = 40;
    k.startHz = 120;
    k.sweep = 0.1;
    k.hold = 0.02;
    k.decay = 1.0;
    k.length = 1.5;
    k.click = 0.2;
    // A kick sweeping from 120 Hz down to 40 Hz, normalised, carries a long 40-mode metal ring at
    // 0.7 and a 60 ms crunch of noise at 0.3. The mix is driven before the room.
    Buf boom = kick (k, rng);
    normalise (boom, 1.0);
    addInto (boom, metalHit (rng, 40, 200, 8000, 1.8, 2.0), 0.7);
    Buf crunch = noise (rng, 0.3, 300, 5000);
    mapBuf (crunch, [] (double x, double t) { return x * std::exp (-t / 0.06); });
    addInto (boom, crunch, 0.3);
    RoomSettings rs;
    rs.size = 0.85;
    rs.wet = 0.3;
    return room (driven (boom, 1.5), rs, 2.5);
}

Sound X12_Impact_Steel (Rng& rng)
{
    Buf ring = metalHit (rng, 60, 150, 9000, 3.5, 3.5);
    KickSpec k;
    k.endHz = 45;
    k.startHz = 100;
    k.sweep = 0.1;
    k.hold = 0.0;
    k.decay = 0.8;
    k.length = 1.0;
    k.click = 0;
    Buf sub = kick (k, rng);
    normalise (sub, 1.0);
    // A 3.5 s ring of 60 modes between 150 Hz and 9 kHz, with a clickless kick from 100 Hz down to
    // 45 Hz at 0.6 beneath it.
    addInto (ring, sub, 0.6);
    RoomSettings rs;
    rs.size = 0.9;
    rs.wet = 0.35;
    rs.scale = 1.5;
    return room (ring, rs, 4.0);
}

Sound X13_Riser_Grind_138 (Rng& rng)
{
    // Four bars at 138 BPM: a bar is about 1.739 s, so the riser lasts about 6.96 s.
    const double bar = 60.0 / 138.0 * 4.0;
    const double len = bar * 4;
    Saw a;
    Pulse p;
    Svf lp;
    Buf b ((size_t) framesFor (len));
    for (int i = 0; i < (int) b.size(); ++i)
    {
        const double t = timeOf (i);
        const double x = t / len;
        // The pitch rises two octaves from hz(kF2) over the whole length, as 4 to the power x
        // reaches 4 at the end.
        const double f = hz (kF2) * std::pow (4.0, x);
        // The gate speeds up each bar: eighths, sixteenths, thirty-seconds, then held.
        const int barIndex = std::min (3, (int) (t / bar));
        const double div = barIndex == 0 ? 2.0 : barIndex == 1 ? 4.0 : barIndex == 2 ? 8.0 : 0.0;
        const double beatPos = t / (60.0 / 138.0);
        // Each step of 1/div beat is open for its first 60 percent. In bar 0, div is 2, so at 0.3
        // beat the gate is shut, being exactly 0.6 into its step.
        const double gate = div > 0 ? (std::fmod (beatPos * div, 1.0) < 0.6 ? 1.0 : 0.0) : 1.0;
        // As x goes from 0 to 1, the cutoff climbs from 400 Hz to 8 kHz, the drive into tanh from
        // 1 to 7 and the level from 0.3 to 1.
        lp.set (400.0 * std::pow (20.0, x), 1.5);
        const double v = lp.lowpass (a.tick (f) + 0.5 * p.tick (f * 1.005, 0.3) + 0.2 * rng.bi());
        b[(size_t) i] = (float) (std::tanh (v * (1.0 + 6.0 * x)) * gate * (0.3 + 0.7 * x));
    }
    b = lowpassed (b, 9000.0);
    fadeEnds (b, 0.005, 0.02);
    return chorus (crushed (b, 10), 2.0, 0.5, 0.3);
}

Sound X14_Crash_Clean (Rng& rng)
{
    // A quieter wash than X03's, 0.45 against 0.8, over a shorter 3.5 s crash.
    Buf l = crash (rng, 3.5, 2.6, 0.45, 60);
    Buf r = crash (rng, 3.5, 2.6, 0.45, 60);
    return stereoOf (l, r);
}

} // namespace forge::recipes
