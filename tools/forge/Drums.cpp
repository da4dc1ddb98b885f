// Kicks, hats and cymbals, claps, snares and rims.

#include "Recipes.h"

namespace forge
{

// Builds sparse random clicks. Each frame fires with probability density / kRate, so about density
// clicks arrive per second. For example, K14 asks for 900 over 0.5 s, which gives roughly 450
// clicks if framesFor returns about seconds × kRate. Each click is rng.bi() scaled by a second
// rng.uni() draw, so click sizes vary. Frames that don't fire stay at zero, and the whole buffer
// is then high-passed at hpHz.
Buf crackle (Rng& rng, double seconds, double density, double hpHz)
{
    const int n = framesFor (seconds);
    Buf b ((size_t) n, 0.0f);
    // A per-frame probability, not a count. Density at or above kRate makes almost every frame
    // fire.
    const double p = density / kRate;
    for (int i = 0; i < n; ++i)
        if (rng.uni() < p)
            b[(size_t) i] = (float) (rng.bi() * rng.uni());
    return highpassed (std::move (b), hpHz);
}

// Builds white noise from rng.bi(), optionally band-limited. A corner of zero or below skips that
// filter. C07 passes highHz 0.0, so its crash is only high-passed.
Buf noise (Rng& rng, double seconds, double lowHz, double highHz)
{
    Buf b ((size_t) framesFor (seconds));
    for (auto& x : b)
        x = (float) rng.bi();
    // The high-pass runs before the low-pass. Each filter takes the buffer by move and returns it,
    // so b is reassigned each time.
    if (lowHz > 0)
        b = highpassed (std::move (b), lowHz);
    if (highHz > 0)
        b = lowpassed (std::move (b), highHz);
    return b;
}

namespace recipes
{
namespace
{
// The shared end pitch of every kick recipe whose name ends in _F. All of them set endHz from this
// one constant, so changing it retunes all of them together.
constexpr double kF1Hz = 43.6535;

// A kick with a reverberant low rumble behind it, summed to mono or kept wide.
Sound withRumble (Buf dry, Rng& rng, double size, double scale, double lowPass, double drive, double level,
                  double seconds, bool wide)
{
    // The room runs fully wet with no dry signal, so wet holds only the reverberant tail. The dry
    // kick is added back unprocessed below.
    RoomSettings rs;
    rs.size = size;
    rs.damp = 0.7;
    rs.wet = 1.0;
    rs.dry = 0.0;
    rs.scale = scale;
    Sound wet = room (dry, rs, seconds);
    // Drive comes first, then two low-passes at the same corner in series. The cascade rolls off
    // the driven harmonics more steeply than one pass would.
    Buf l = lowpassed (lowpassed (driven (wet.l, drive), lowPass), lowPass);
    Buf r = lowpassed (lowpassed (driven (wet.r, drive), lowPass), lowPass);
    (void) rng;
    // The dry kick is fixed at a peak of 1.0, so level is a ratio of rumble to kick. K08's 0.55
    // puts the louder rumble side at 55% of the kick's peak.
    normalise (dry, 1.0);
    // The 1e-9 keeps the divide finite if a rumble side comes out silent.
    const double pl = peakOf (l) + 1e-9, pr = peakOf (r) + 1e-9;
    // Both sides share one gain taken from the larger peak. This keeps their balance, and only the
    // louder side reaches level.
    gain (l, level / std::max (pl, pr));
    gain (r, level / std::max (pl, pr));
    if (! wide)
    {
        // In mono, each side goes in at half weight. m = dry + 0.5·l + 0.5·r, so identical sides
        // would add up to one full rumble.
        Buf m = dry;
        addInto (m, l, 0.5);
        addInto (m, r, 0.5);
        return Sound::mono (m);
    }
    // When wide, each side gets the whole dry kick plus its own rumble channel, so the kick stays
    // centred.
    Buf L = dry, R = dry;
    addInto (L, l);
    addInto (R, r);
    return stereoOf (L, R);
}
} // namespace

// --- Kicks -----------------------------------------------------------------

Sound K01_909_Punch (Rng& rng)
{
    // Only the fields set here differ from KickSpec's defaults. Every other field, and every
    // shaping stage it controls, keeps its default value.
    KickSpec k;
    k.endHz = 52;
    k.startHz = 300;
    k.sweep = 0.05;
    k.curve = 0.22;
    k.hold = 0.02;
    k.decay = 0.42;
    k.length = 0.6;
    k.click = 0.35;
    k.clickHz = 4000;
    k.tick = 0.3;
    k.drive = 1.6;
    k.toneHz = 9000;
    return Sound::mono (kick (k, rng));
}

Sound K02_Deep_Long (Rng& rng)
{
    KickSpec k;
    k.endHz = 45;
    k.startHz = 150;
    k.sweep = 0.09;
    k.curve = 0.3;
    k.hold = 0.05;
    k.decay = 1.1;
    k.length = 1.4;
    k.click = 0.08;
    k.clickHz = 1500;
    return Sound::mono (kick (k, rng));
}

Sound K03_Distorted (Rng& rng)
{
    // hold is assigned twice in this recipe; the later value, 0.05, is the one kick sees.
    KickSpec k;
    k.endHz = 54;
    k.startHz = 260;
    k.sweep = 0.05;
    k.hold = 0.03;
    k.decay = 0.5;
    k.length = 0.7;
    k.click = 0.3;
    k.drive = 9.0;
    k.toneHz = 6000;
    k.hold = 0.05;
    return Sound::mono (kick (k, rng));
}

Sound K04_Minimal_Tight (Rng& rng)
{
    KickSpec k;
    k.endHz = 66;
    k.startHz = 220;
    k.sweep = 0.035;
    k.curve = 0.2;
    k.hold = 0.035;
    k.decay = 0.15;
    k.length = 0.3;
    k.click = 0.2;
    k.clickHz = 5000;
    k.drive = 2.2;
    return Sound::mono (kick (k, rng));
}

Sound K05_Lofi_12bit (Rng& rng)
{
    // decay and length are each assigned twice here; kick receives the later 0.5 and 0.7.
    KickSpec k;
    k.endHz = 50;
    k.startHz = 230;
    k.sweep = 0.06;
    k.hold = 0.02;
    k.decay = 0.4;
    k.length = 0.55;
    k.decay = 0.5;
    k.length = 0.7;
    k.click = 0.25;
    k.drive = 1.5;
    k.bits = 12;
    k.rateRatio = 0.18;
    return Sound::mono (kick (k, rng));
}

Sound K06_Industrial_Crushed (Rng& rng)
{
    KickSpec k;
    k.endHz = 55;
    k.startHz = 320;
    k.sweep = 0.06;
    k.hold = 0.03;
    // Short: the crushing carries it, and the clipped kick keeps the longer body.
    k.decay = 0.36;
    k.length = 0.5;
    k.click = 0.4;
    k.noise = 0.3;
    k.noiseHz = 800;
    k.noiseDecay = 0.04;
    k.drive = 6.0;
    k.shaper = 1;
    k.bits = 5;
    k.rateRatio = 0.35;
    return Sound::mono (kick (k, rng));
}

Sound K07_Hard_Clipped (Rng& rng)
{
    KickSpec k;
    k.endHz = 57;
    k.startHz = 340;
    k.sweep = 0.045;
    k.hold = 0.04;
    k.decay = 0.4;
    k.length = 0.55;
    k.click = 0.4;
    k.tick = 0.5;
    k.drive = 8.0;
    k.shaper = 1;
    k.toneHz = 7000;
    return Sound::mono (kick (k, rng));
}

Sound K08_Rumble_Combo (Rng& rng)
{
    KickSpec k;
    k.endHz = 50;
    k.startHz = 220;
    k.sweep = 0.06;
    k.hold = 0.02;
    k.decay = 0.45;
    k.length = 0.6;
    k.click = 0.25;
    k.drive = 1.8;
    // Passes room size 0.9, scale 1.4, a 140 Hz low-pass, drive 3.0, rumble level 0.55 and a 1.4 s
    // room render. The final false folds the rumble to mono.
    return withRumble (kick (k, rng), rng, 0.9, 1.4, 140.0, 3.0, 0.55, 1.4, false);
}

Sound K09_Sub_Boom_F (Rng& rng)
{
    KickSpec k;
    // Shares kF1Hz with the other _F kicks. The long 1.7 s decay inside a 2.1 s length lets the
    // sub ring out before the buffer ends.
    k.endHz = kF1Hz;
    k.startHz = 130;
    k.sweep = 0.08;
    k.curve = 0.3;
    k.hold = 0.08;
    k.decay = 1.7;
    k.length = 2.1;
    k.click = 0.1;
    k.clickHz = 2000;
    k.drive = 1.3;
    return Sound::mono (kick (k, rng));
}

Sound K10_Click_Thump (Rng& rng)
{
    KickSpec k;
    // A loud click on a short thump that still carries the beat.
    k.endHz = 52;
    k.startHz = 180;
    k.sweep = 0.03;
    k.hold = 0.03;
    k.decay = 0.3;
    k.length = 0.4;
    k.click = 0.45;
    k.clickHz = 3000;
    k.clickDecay = 0.004;
    k.tick = 0.35;
    k.drive = 1.6;
    return Sound::mono (kick (k, rng));
}

Sound K11_Angvalt (Rng& rng)
{
    KickSpec k;
    k.endHz = 50;
    k.startHz = 200;
    k.sweep = 0.07;
    k.hold = 0.06;
    k.decay = 0.7;
    k.length = 1.0;
    k.noise = 0.35;
    k.noiseHz = 300;
    k.noiseDecay = 0.12;
    k.drive = 4.0;
    k.shaper = 3;
    k.toneHz = 2500;
    k.sub = 0.4;
    k.subDecay = 0.9;
    return Sound::mono (kick (k, rng));
}

Sound K12_Rumble_Tunnel (Rng& rng)
{
    KickSpec k;
    k.endHz = 48;
    k.startHz = 200;
    k.sweep = 0.06;
    k.hold = 0.02;
    k.decay = 0.5;
    k.length = 0.7;
    k.click = 0.2;
    k.drive = 2.0;
    // Same helper as K08, but with a bigger room (scale 2.2), a brighter 180 Hz low-pass and a
    // longer 2.2 s render. The final true keeps the two rumble channels apart.
    return withRumble (kick (k, rng), rng, 0.93, 2.2, 180.0, 2.0, 0.6, 2.2, true);
}

Sound K13_Stampen (Rng& rng)
{
    KickSpec k;
    k.endHz = 58;
    k.startHz = 160;
    k.sweep = 0.04;
    k.hold = 0.02;
    k.decay = 0.3;
    k.length = 0.45;
    k.noise = 0.5;
    k.noiseHz = 250;
    k.noiseDecay = 0.04;
    k.overtone = 0.3;
    k.click = 0.15;
    k.clickHz = 1200;
    k.drive = 2.0;
    return Sound::mono (kick (k, rng));
}

Sound K14_Rost_Kick_F (Rng& rng)
{
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 210;
    k.sweep = 0.07;
    k.hold = 0.03;
    k.decay = 0.4;
    k.harmonic = 0.35;
    k.length = 0.65;
    k.click = 0.3;
    k.drive = 3.5;
    k.shaper = 3;
    k.toneHz = 3500;
    k.bits = 6;
    Buf b = kick (k, rng);
    // Rust: a thin crackle that dies with the body.
    Buf c = crackle (rng, 0.5, 900.0, 2500.0);
    // A 120 ms exponential fade on the crackle. It is about 37% at 0.12 s and under 5% by 0.36 s,
    // inside the kick's 0.65 s length.
    mapBuf (c, [] (double x, double t) { return x * std::exp (-t / 0.12); });
    // Scales the crackle so its peak lands at 45% of the kick's peak, whatever level the random
    // clicks came out at. The max guards the divide if no click fired.
    addInto (b, c, 0.45 * peakOf (b) / std::max (1e-9, peakOf (c)));
    return Sound::mono (b);
}

Sound K15_Hardgroove_909 (Rng& rng)
{
    KickSpec k;
    k.endHz = 55;
    k.startHz = 290;
    k.sweep = 0.05;
    k.hold = 0.015;
    k.decay = 0.27;
    k.length = 0.42;
    k.click = 0.5;
    k.clickHz = 5000;
    k.tick = 0.5;
    k.drive = 4.0;
    k.toneHz = 10000;
    return Sound::mono (kick (k, rng));
}

Sound K16_Anghammare (Rng& rng)
{
    KickSpec k;
    k.endHz = 52;
    k.startHz = 250;
    k.sweep = 0.05;
    k.hold = 0.03;
    k.decay = 0.8;
    k.length = 1.0;
    k.drive = 2.5;
    k.click = 0.1;
    Buf b = kick (k, rng);
    // Kick and clang are each normalised to 1.0 before mixing, so the 0.5 and 0.12 weights below
    // are ratios to the kick's peak.
    normalise (b, 1.0);
    // The hammer head meeting steel, and a puff of steam.
    StrikeSpec s;
    // The clang's modes come from metalModes, which is passed rng. They are drawn after the kick
    // and before the strike and the steam.
    s.modes = metalModes (rng, 12, 900.0, 6000.0, 0.25, 0.3);
    s.length = 0.4;
    s.mallet = 0.0002;
    Buf clang = strike (s, rng);
    normalise (clang, 1.0);
    addInto (b, clang, 0.5);
    Buf steam = noise (rng, 0.3, 3000.0, 9000.0);
    // Steam envelope: a linear rise over the first 10 ms (min caps it at 1), then a 70 ms
    // exponential fall. At t = 5 ms the gain is about 0.5 × e^(-0.07), roughly 0.47.
    mapBuf (steam, [] (double x, double t) { return x * std::min (1.0, t / 0.01) * std::exp (-t / 0.07); });
    addInto (b, steam, 0.12);
    return Sound::mono (b);
}

Sound K17_Bunker_Long_F (Rng& rng)
{
    // Driven hard and kept dark, with the concrete room answering above the
    // sub: a long kick that growls rather than booms.
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 170;
    k.sweep = 0.08;
    k.hold = 0.05;
    k.decay = 0.9;
    k.harmonic = 0.3;
    k.length = 1.4;
    k.click = 0.15;
    k.drive = 5.5;
    k.shaper = 3;
    k.toneHz = 900;
    k.sub = 0.3;
    k.subDecay = 1.2;
    k.noise = 0.25;
    k.noiseHz = 120;
    k.noiseDecay = 0.3; // the concrete room's low air
    // The room is mostly dry (wet 0.1). lowCut 200 keeps its answer out of the sub, which stays
    // uncoloured.
    RoomSettings rs;
    rs.size = 0.7;
    rs.scale = 0.5;
    rs.wet = 0.1;
    rs.damp = 0.6;
    rs.lowCut = 200;
    // monoOf folds the room's two channels into one before Sound::mono, so this kick plays as mono
    // like the others.
    return Sound::mono (monoOf (room (kick (k, rng), rs, 1.5)));
}

Sound K18_Tunga_Vals (Rng& rng)
{
    KickSpec k;
    k.endHz = 49;
    k.startHz = 190;
    k.sweep = 0.07;
    k.hold = 0.06;
    k.decay = 0.75;
    k.length = 1.0;
    k.drive = 4.5;
    k.toneHz = 3000;
    k.sub = 0.5;
    k.subDecay = 0.9;
    k.noise = 0.3;
    k.noiseHz = 200;
    k.noiseDecay = 0.2;
    return Sound::mono (kick (k, rng));
}

Sound K19_Tech_House (Rng& rng)
{
    // Rounder and lower than the hardgroove kicks, with a longer body.
    KickSpec k;
    k.endHz = 48;
    k.startHz = 210;
    k.sweep = 0.05;
    k.hold = 0.04;
    k.decay = 0.4;
    k.length = 0.6;
    k.click = 0.2;
    k.clickHz = 5500;
    k.drive = 1.3;
    k.toneHz = 10000;
    return Sound::mono (kick (k, rng));
}

Sound K20_Round_Deep_F (Rng& rng)
{
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 120;
    k.sweep = 0.07;
    k.curve = 0.35;
    k.hold = 0.03;
    k.decay = 0.85;
    k.harmonic = 0.45;
    k.length = 1.1;
    k.click = 0.05;
    k.drive = 0.9;
    return Sound::mono (kick (k, rng));
}

Sound K21_Tribal_Tom_Kick (Rng& rng)
{
    KickSpec k;
    k.endHz = 78;
    k.startHz = 160;
    k.sweep = 0.05;
    k.hold = 0.04;
    k.decay = 0.4;
    k.drive = 1.5;
    k.length = 0.55;
    // The tom's second mode and the slap of the hand on the skin ride high
    // over the kick's body.
    k.overtone = 0.8;
    k.click = 0.3;
    k.clickHz = 1800;
    k.noise = 0.32;
    k.noiseHz = 900;
    k.noiseDecay = 0.03;
    return Sound::mono (kick (k, rng));
}

Sound K22_Grund_Techno_F (Rng& rng)
{
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 230;
    k.sweep = 0.055;
    k.hold = 0.03;
    k.decay = 0.6;
    k.length = 0.8;
    // The plain kick: little click, so its body does the work.
    k.click = 0.18;
    k.clickHz = 4000;
    k.tick = 0.1;
    k.drive = 1.6;
    return Sound::mono (kick (k, rng));
}

Sound K23_Peak_Punch (Rng& rng)
{
    KickSpec k;
    k.endHz = 57;
    k.startHz = 320;
    k.sweep = 0.04;
    k.curve = 0.2;
    k.hold = 0.025;
    k.decay = 0.3;
    k.length = 0.45;
    k.click = 0.45;
    k.clickHz = 5000;
    k.tick = 0.6;
    k.drive = 2.5;
    k.toneHz = 12000;
    return Sound::mono (kick (k, rng));
}

Sound K24_Berlin_Deep_F (Rng& rng)
{
    // Deep but not long: a driven, rounded body with a low knock in it.
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 180;
    k.sweep = 0.07;
    k.hold = 0.04;
    k.decay = 0.55;
    k.length = 0.8;
    k.click = 0.15;
    k.clickHz = 2500;
    k.overtone = 0.25;
    k.drive = 3.0;
    k.toneHz = 1000;
    return Sound::mono (kick (k, rng));
}

Sound K25_Hardgroove_Tight (Rng& rng)
{
    KickSpec k;
    k.endHz = 60;
    k.startHz = 280;
    k.sweep = 0.035;
    k.hold = 0.01;
    k.decay = 0.22;
    k.length = 0.33;
    k.click = 0.4;
    k.clickHz = 5000;
    k.tick = 0.4;
    k.drive = 3.5;
    k.toneHz = 7000;
    return Sound::mono (kick (k, rng));
}

Sound K26_Rund_Minimal (Rng& rng)
{
    KickSpec k;
    k.endHz = 61;
    k.startHz = 130;
    k.sweep = 0.05;
    k.curve = 0.35;
    k.hold = 0.04;
    k.decay = 0.34;
    k.length = 0.42;
    k.click = 0.0;
    k.drive = 1.4;
    return Sound::mono (kick (k, rng));
}

Sound K27_909_Classic (Rng& rng)
{
    KickSpec k;
    k.endHz = 53;
    k.startHz = 270;
    k.sweep = 0.06;
    k.curve = 0.25;
    k.hold = 0.02;
    k.decay = 0.5;
    k.length = 0.7;
    k.click = 0.4;
    k.clickHz = 3000;
    k.clickDecay = 0.004;
    k.tick = 0.35;
    k.drive = 1.2;
    return Sound::mono (kick (k, rng));
}

Sound K28_Lang_Svans_F (Rng& rng)
{
    // A punch that falls back quickly onto a very long, quieter tail.
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 200;
    k.sweep = 0.065;
    k.hold = 0.01;
    k.decay = 2.8;
    k.length = 3.2;
    k.click = 0.2;
    k.drive = 1.2;
    Buf b = kick (k, rng);
    // Gain falls from 1.0 at the onset to about 0.62 at 60 ms and levels off at 0.4. The long tail
    // therefore sits at 40% of the raw kick.
    mapBuf (b, [] (double x, double t) { return x * (0.4 + 0.6 * std::exp (-t / 0.06)); });
    return Sound::mono (b);
}

Sound K29_Stad_Kick_F (Rng& rng)
{
    KickSpec k;
    k.endHz = kF1Hz;
    k.startHz = 240;
    k.sweep = 0.05;
    k.hold = 0.02;
    k.decay = 0.36;
    k.length = 0.55;
    k.click = 0.2;
    k.drive = 2.0;
    Buf b = kick (k, rng);
    normalise (b, 1.0);
    // A short anvil ping on the attack.
    StrikeSpec s;
    // Three fixed modes, so the ping is the same on every render. K16 instead gets its modes from
    // metalModes with rng.
    s.modes = { { 1850.0, 1.0, 0.18 }, { 4420.0, 0.6, 0.12 }, { 5230.0, 0.4, 0.09 } };
    s.length = 0.3;
    s.mallet = 0.0002;
    Buf ping = strike (s, rng);
    normalise (ping, 1.0);
    // Both parts are normalised first, so the ping's peak is a tenth of the kick's.
    addInto (b, ping, 0.1);
    return Sound::mono (b);
}

// --- Hats, rides, shakers ----------------------------------------------------

namespace
{
// A closed hat. Its metal reaches down to 2.5 kHz, a band of noise around
// 3 kHz gives it a body and little of it lies above 10 kHz: the sample track
// low-passes hats at 3 to 12 kHz (dark styles at the low end, and the filter
// lanes sweep lower still), so a hat made of the air above 8 kHz vanishes
// under it. A little drive evens out the noise's spikes so the hit carries.
HatSpec closedHat (double length, double decay)
{
    HatSpec h;
    h.length = length;
    h.decay = decay;
    // The gate falls at 92% of the length; for H01's 0.14 s, that is about 0.129 s. Callers that
    // change length after this keep the old gate time unless they set gateAt again.
    h.gateAt = length * 0.92;
    h.hpHz = 2500;
    h.bpHz = 6500;
    h.bpQ = 0.5;
    h.lpHz = 10000;
    h.body = 1.0;
    h.bodyHz = 2600;
    h.drive = 2.4;
    return h;
}

// An open hat, shaped like the closed ones for the same reason: it rings in
// the band the sample track lets through.
HatSpec openHat (double length, double decay)
{
    // Unlike closedHat, this leaves gateAt at its HatSpec default.
    HatSpec h;
    h.length = length;
    h.decay = decay;
    h.hpHz = 2800;
    h.bpHz = 7000;
    h.bpQ = 0.5;
    h.lpHz = 12000;
    h.body = 0.6;
    h.bodyHz = 3000;
    h.drive = 1.4;
    return h;
}
// A ride: the stick's ping over a long shimmering wash, a little bell.
CymbalSpec ride (double length)
{
    CymbalSpec c;
    c.length = length;
    // Decay follows length at 85%, so H04's 3.5 s ride decays over about 2.98 s. Recipes that
    // change c.length afterwards don't move the decay with it.
    c.decay = length * 0.85;
    c.modes = 1.0;
    c.modeCount = 60;
    c.wash = 0.3;
    c.ping = 0.55;
    c.pingDecay = 0.3;
    c.clang = 0.12;
    c.bell = 0.2;
    c.bellHz = 640;
    c.bellDecay = 0.5;
    return c;
}
} // namespace

Sound H01_Closed (Rng& rng)
{
    HatSpec h = closedHat (0.14, 0.085);
    return Sound::mono (hat (h, rng));
}

Sound H02_Closed_Short (Rng& rng)
{
    HatSpec h = closedHat (0.1, 0.085);
    // Starts from closedHat and then overrides its filter band. closedHat's gate time, computed
    // from 0.1 s, still applies.
    h.metal = 0.4;
    h.noise = 0.6;
    h.hpHz = 2600;
    h.bpHz = 8000;
    h.lpHz = 12000;
    // Pressed harder than the others: the deep kits it plays in sit it under
    // a dark hat low-pass, and it still has to be heard there.
    h.drive = 4.4;
    return Sound::mono (hat (h, rng));
}

Sound H03_Open (Rng& rng)
{
    HatSpec h = openHat (0.7, 0.5);
    h.metal = 0.6;
    h.noise = 0.45;
    return Sound::mono (hat (h, rng));
}

Sound H04_Ride (Rng& rng)
{
    // Every ride field comes from the ride helper unchanged; only the 3.5 s length is chosen here.
    return Sound::mono (cymbal (ride (3.5), rng));
}

Sound H05_Closed_12bit (Rng& rng)
{
    HatSpec h = closedHat (0.12, 0.07);
    h.bits = 12;
    h.rateRatio = 0.6;
    return Sound::mono (hat (h, rng));
}

Sound H06_Industrial_6bit (Rng& rng)
{
    HatSpec h = closedHat (0.13, 0.085);
    h.metal = 0.7;
    h.noise = 0.4;
    h.hpHz = 3000;
    h.bpHz = 7000;
    h.drive = 2.5;
    h.bits = 6;
    h.rateRatio = 0.5;
    return Sound::mono (hat (h, rng));
}

Sound H07_Ride_Pitched_Verb (Rng& rng)
{
    // Tuned lower, with a clear bell note, in a bright hall that keeps the
    // shimmer (the room's low end is cut, its top left open).
    CymbalSpec c = ride (2.5);
    // Raising the low edge of the modes with modeLow pairs with the room's lowCut at 2000 Hz.
    // Neither the modes nor the room's answer put much below about 2 kHz.
    c.modeLow = 2200;
    c.modeHigh = 12000;
    c.bell = 0.35;
    c.bellHz = 450;
    c.bellDecay = 0.8;
    RoomSettings rs;
    rs.scale = 1.3;
    rs.size = 0.88;
    rs.wet = 0.35;
    rs.damp = 0.15;
    rs.lowCut = 2000;
    // Returned straight from room without Sound::mono, so this is one of the recipes that can come
    // out stereo.
    return room (cymbal (c, rng), rs, 4.0);
}

Sound H08_Open_Long_Metal (Rng& rng)
{
    // Built on a bare HatSpec instead of a helper, so every field not set here, gateAt and lpHz
    // included, keeps its default.
    HatSpec h;
    h.length = 1.6;
    h.decay = 1.2;
    h.metal = 0.9;
    h.noise = 0.2;
    h.hpHz = 3000;
    h.bpHz = 8000;
    h.bpQ = 0.5;
    h.modes = 0.5;
    h.modeCount = 30;
    h.modeLow = 2000;
    h.modeHigh = 12000;
    h.modeDecay = 1.2;
    return Sound::mono (hat (h, rng));
}

Sound H09_Hard_Closed_Dist (Rng& rng)
{
    HatSpec h = closedHat (0.13, 0.07);
    h.metal = 0.6;
    h.noise = 0.5;
    h.drive = 4.0;
    h.hpHz = 2800;
    return Sound::mono (hat (h, rng));
}

Sound H10_Open_Trash (Rng& rng)
{
    // A bare HatSpec like H08; its bits and rateRatio go to hat directly rather than to a separate
    // crushing pass.
    HatSpec h;
    h.length = 0.8;
    h.decay = 0.55;
    h.metal = 0.5;
    h.noise = 0.7;
    h.hpHz = 4000;
    h.bpHz = 7000;
    h.bpQ = 0.4;
    h.drive = 3.0;
    h.bits = 8;
    h.rateRatio = 0.7;
    return Sound::mono (hat (h, rng));
}

Sound H11_Ride_Crunch (Rng& rng)
{
    Buf b = cymbal (ride (2.5), rng);
    // Normalising first fixes the input to the tanh at a known level, so the ×3 drive below always
    // hits the curve the same way.
    normalise (b, 1.0);
    // One Decimator for the whole buffer. Its state carries from sample to sample, and a fresh one
    // per sample would lose the rate reduction.
    Decimator dec;
    for (auto& x : b)
        x = (float) dec.tick (crush (std::tanh (x * 3.0), 7), 0.6);
    return Sound::mono (b);
}

Sound H12_Hat_Tape_909 (Rng& rng)
{
    HatSpec h = closedHat (0.13, 0.08);
    h.metal = 0.5;
    h.noise = 0.55;
    h.hpHz = 3000;
    h.drive = 0.0; // the tape below does the saturating
    Buf b = hat (h, rng);
    // Tape: soft asymmetric saturation, a little top lost, a slow wobble in level.
    normalise (b, 1.0);
    // asymSat at ×1.6 input gives the saturation. The sine term wobbles the level by ±3% at 7 Hz;
    // at t = 1/28 s the gain peaks at 1.03.
    mapBuf (b,
            [] (double x, double t) { return asymSat (x * 1.6, 0.15) * (1.0 + 0.03 * std::sin (kTwoPi * 7.0 * t)); });
    // The 11 kHz low-pass runs last, after saturation, so it also trims the harmonics the
    // saturation added.
    return Sound::mono (lowpassed (std::move (b), 11000.0));
}

Sound H13_Hat_Shuffle_Fat (Rng& rng)
{
    HatSpec h = closedHat (0.11, 0.07);
    h.body = 0.5;
    h.bodyHz = 3000;
    h.hpHz = 2800;
    h.metal = 0.5;
    h.noise = 0.6;
    Buf b = hat (h, rng);
    // A soft grace note 14 ms ahead makes the hit drag like a shuffled hand.
    Buf out = delayed (b, 0.014);
    addInto (out, b, 0.35);
    return Sound::mono (out);
}

Sound H14_Hat_Closed_Crisp (Rng& rng)
{
    // The crispest of the closed hats: its band sits highest, but it still
    // reaches down to 3 kHz.
    HatSpec h = closedHat (0.1, 0.06);
    h.metal = 0.3;
    h.noise = 0.7;
    h.hpHz = 3000;
    // The highest band-pass of the closedHat-based hats, at 9 kHz. hpHz 3000 keeps its low edge
    // where the comment above says.
    h.bpHz = 9000;
    h.lpHz = 13000;
    h.bpQ = 0.6;
    h.drive = 2.0;
    return Sound::mono (hat (h, rng));
}

Sound H15_Hat_Open_House (Rng& rng)
{
    HatSpec h = openHat (0.7, 0.5);
    h.metal = 0.45;
    h.noise = 0.55;
    h.bpHz = 8500;
    h.lpHz = 14000;
    return Sound::mono (hat (h, rng));
}

Sound H16_Ride_Tech (Rng& rng)
{
    // Thinner and hissier: more wash, a harder ping, hardly any bell.
    CymbalSpec c = ride (2.8);
    c.wash = 0.6;
    c.washLow = 6000;
    c.ping = 0.7;
    c.pingDecay = 0.2;
    c.bell = 0.06;
    c.modeLow = 4000;
    return Sound::mono (cymbal (c, rng));
}

Sound H17_Closed_Clean (Rng& rng)
{
    HatSpec h = closedHat (0.12, 0.07);
    h.metal = 0.45;
    h.noise = 0.5;
    h.drive = 3.4; // heard under the dub styles' dark hat low-pass
    return Sound::mono (hat (h, rng));
}

Sound H18_Closed_Tight (Rng& rng)
{
    HatSpec h = closedHat (0.1, 0.075);
    h.metal = 0.4;
    h.noise = 0.55;
    h.hpHz = 2700;
    h.drive = 3.2; // heard under the deep styles' dark hat low-pass
    return Sound::mono (hat (h, rng));
}

Sound H19_Open_Clean (Rng& rng)
{
    HatSpec h = openHat (0.6, 0.42);
    h.metal = 0.5;
    h.noise = 0.5;
    return Sound::mono (hat (h, rng));
}

Sound H20_Ride_Clean (Rng& rng)
{
    // Long and even: the modes carry it, little wash, a round bell.
    CymbalSpec c = ride (4.0);
    // More modes than the helper's 60, with wash halved to 0.15 and the bell raised and
    // lengthened.
    c.modeCount = 80;
    c.wash = 0.15;
    c.bell = 0.3;
    c.bellDecay = 0.7;
    return Sound::mono (cymbal (c, rng));
}

Sound H21_Hat_Pedal (Rng& rng)
{
    HatSpec h = closedHat (0.12, 0.07);
    h.metal = 0.5;
    h.noise = 0.4;
    h.hpHz = 2500;
    h.bpHz = 6000;
    h.lpHz = 10000;
    h.body = 0.8;
    h.bodyHz = 2200;
    h.attack = 0.002;
    h.drive = 1.8;
    return Sound::mono (hat (h, rng));
}

Sound H22_Shaker_Clean (Rng& rng)
{
    // Metal is zeroed and noise set to full, so this is filtered noise alone. The 25 ms attack
    // softens the onset, and the gate at 0.19 s falls just before the 0.2 s length ends.
    HatSpec h;
    h.length = 0.2;
    h.decay = 0.12;
    h.attack = 0.025;
    h.metal = 0.0;
    h.noise = 1.0;
    h.hpHz = 3500;
    h.bpHz = 7500;
    h.bpQ = 1.0;
    h.gateAt = 0.19;
    return Sound::mono (hat (h, rng));
}

Sound H23_Smideshat (Rng& rng)
{
    HatSpec h = closedHat (0.13, 0.05);
    h.metal = 0.3;
    h.noise = 0.3;
    // Adds 12 resonant modes across 3.5 to 13 kHz. Their 70 ms decay outlasts the 50 ms hat decay
    // a little.
    h.modes = 1.0;
    h.modeCount = 12;
    h.modeLow = 3500;
    h.modeHigh = 13000;
    h.modeDecay = 0.07;
    return Sound::mono (hat (h, rng));
}

Sound H24_Smide_Open (Rng& rng)
{
    HatSpec h;
    h.length = 0.9;
    h.decay = 0.3;
    h.metal = 0.3;
    h.noise = 0.3;
    h.modes = 1.0;
    h.modeCount = 16;
    h.modeLow = 2500;
    h.modeHigh = 12000;
    h.modeDecay = 0.6;
    return Sound::mono (hat (h, rng));
}

// --- Claps, snares, rims -------------------------------------------------------

namespace
{
// A rim or click, struck with a very short mallet plus a 2 ms burst of noise. Callers pass the
// modes by value and they are moved into the spec. The final 200 Hz high-pass takes out any low
// energy the strike leaves.
Buf rim (Rng& rng, std::vector<Mode> modes, double length)
{
    StrikeSpec s;
    s.modes = std::move (modes);
    s.length = length;
    s.mallet = 0.0002;
    s.noise = 0.5;
    s.noiseDecay = 0.002;
    s.noiseLow = 1500;
    return highpassed (strike (s, rng), 200.0);
}
} // namespace

Sound C01_Clap_909ish (Rng& rng)
{
    ClapSpec c;
    // Four bursts 10.5 ms apart, band-passed around 1150 Hz. The tail is set to 0.6 of the burst
    // level.
    c.bursts = 4;
    c.spacing = 0.0105;
    c.bpHz = 1150;
    c.bpQ = 1.3;
    c.tail = 0.25;
    c.tailLevel = 0.6;
    c.length = 0.45;
    return Sound::mono (clap (c, rng));
}

Sound C02_Clap_Gated (Rng& rng)
{
    // Only tail and length are set; bursts, spacing and band keep their ClapSpec defaults.
    ClapSpec c;
    c.tail = 0.6;
    c.tailLevel = 0.8;
    c.length = 0.35;
    RoomSettings rs;
    rs.size = 0.9;
    rs.wet = 0.6;
    rs.damp = 0.3;
    // The room render is only 0.3 s, and the gate below shuts at 0.22 s.
    Sound s = room (clap (c, rng), rs, 0.3);
    // The gate slams the room shut after 200 ms.
    for (Buf* b : { &s.l, &s.r })
        mapBuf (*b, [] (double x, double t) { return x * clamp01 ((0.22 - t) / 0.02); });
    return s;
}

Sound C03_Snare_Tight (Rng& rng)
{
    SnareSpec s;
    s.toneHz = 210;
    s.tone2Hz = 380;
    s.toneDecay = 0.09;
    s.noiseDecay = 0.13;
    s.noiseHp = 2500;
    s.snap = 0.4;
    s.length = 0.25;
    return Sound::mono (snare (s, rng));
}

Sound C04_Snare_Noise_Industrial (Rng& rng)
{
    SnareSpec s;
    s.toneHz = 170;
    s.noiseLevel = 1.2;
    s.noiseDecay = 0.3;
    s.noiseHp = 800;
    s.drive = 4.0;
    s.length = 0.45;
    // The snare's own drive at 4.0 runs inside snare. crushed then adds bit and rate reduction to
    // the finished buffer.
    return Sound::mono (crushed (snare (s, rng), 6, 0.5));
}

Sound C05_Rim (Rng& rng)
{
    // Three fixed modes rendered for 0.14 s, then a light drive at 1.5. C19 uses the same shape
    // with its own modes.
    return Sound::mono (driven (rim (rng, { { 1700, 1.0, 0.07 }, { 520, 0.5, 0.06 }, { 2850, 0.3, 0.04 } }, 0.14), 1.5));
}

Sound C06_Clap_Layer_Verb (Rng& rng)
{
    ClapSpec a, b;
    a.bpHz = 1000;
    b.bpHz = 1650;
    b.bursts = 3;
    b.spacing = 0.008;
    // The chained assignment gives both layers the same 0.5 s length. The second layer differs
    // only in band, burst count and spacing.
    a.length = b.length = 0.5;
    Buf dry = clap (a, rng);
    // Each clap call draws its own random bursts from rng. Layer b enters at 0.7, set against a's
    // level rather than normalised to it.
    addInto (dry, clap (b, rng), 0.7);
    RoomSettings rs;
    rs.size = 0.85;
    rs.wet = 0.4;
    rs.scale = 1.2;
    rs.damp = 0.35;
    return room (dry, rs, 1.3);
}

Sound C07_Clap_Smash (Rng& rng)
{
    ClapSpec c;
    c.bursts = 5;
    c.spacing = 0.008;
    c.drive = 4.0;
    c.bpHz = 900;
    c.bpQ = 0.8;
    c.tail = 0.3;
    c.length = 0.5;
    Buf b = clap (c, rng);
    normalise (b, 1.0);
    // A 0.4 s crash of noise high-passed at 3 kHz; highHz 0.0 skips the low-pass.
    Buf crash = noise (rng, 0.4, 3000.0, 0.0);
    mapBuf (crash, [] (double x, double t) { return x * std::exp (-t / 0.07); });
    addInto (b, crash, 0.3);
    return Sound::mono (b);
}

Sound C08_Clap_Warehouse (Rng& rng)
{
    ClapSpec c;
    c.length = 0.4;
    RoomSettings rs;
    rs.scale = 1.8;
    rs.size = 0.9;
    rs.damp = 0.5;
    rs.wet = 0.5;
    // A 20 ms pre-delay sets the room's answer apart from the clap before the wide hall tail
    // builds.
    rs.preDelay = 0.02;
    return room (clap (c, rng), rs, 2.0);
}

Sound C09_Snare_Rost (Rng& rng)
{
    SnareSpec s;
    s.toneHz = 195;
    s.noiseDecay = 0.25;
    s.length = 0.4;
    // The snare goes through driven with a third argument of 3, as the _Rost and rust kicks use
    // shaper 3.
    Buf b = driven (snare (s, rng), 3.0, 3);
    Buf c = crackle (rng, 0.4, 600.0, 2000.0);
    mapBuf (c, [] (double x, double t) { return x * std::exp (-t / 0.1); });
    // Unlike K14, the crackle is scaled to an absolute peak of 0.3, not relative to the snare. The
    // max guards a silent crackle.
    addInto (b, c, 0.3 / std::max (1e-9, peakOf (c)));
    // The 8 bit crush covers snare and crackle together, since it runs on their mix.
    return Sound::mono (crushed (b, 8));
}

Sound C10_Clap_Stack_Hard (Rng& rng)
{
    // Two silent 0.5 s channels that the three claps are panned into. The latest clap starts at 9
    // ms and lasts 0.45 s, so it ends by 0.459 s, inside the buffer.
    Sound s { Buf ((size_t) framesFor (0.5), 0.0f), Buf ((size_t) framesFor (0.5), 0.0f) };
    const double bands[3] { 900, 1300, 2000 };
    const double offsets[3] { 0.0, 0.004, 0.009 };
    const double pans[3] { -0.4, 0.4, 0.0 };
    // Each pass draws a fresh clap from rng, so the three layers differ in burst detail as well as
    // band. They are spread over 900, 1300 and 2000 Hz, panned left, right and centre, and offset
    // 0, 4 and 9 ms.
    for (int k = 0; k < 3; ++k)
    {
        ClapSpec c;
        c.bpHz = bands[k];
        c.drive = 2.5;
        c.length = 0.45;
        c.tail = 0.2;
        Buf b = clap (c, rng);
        // Each layer is normalised to 1.0, then added at 0.6, so no band outweighs another.
        normalise (b, 1.0);
        addPanned (s, b, 0.6, pans[k], offsets[k]);
    }
    return s;
}

Sound C11_Clap_House (Rng& rng)
{
    ClapSpec c;
    c.bursts = 3;
    c.spacing = 0.012;
    c.bpHz = 1400;
    c.bpQ = 1.2;
    c.tail = 0.18;
    c.length = 0.35;
    RoomSettings rs;
    rs.size = 0.75;
    rs.wet = 0.18;
    rs.scale = 0.8;
    return room (clap (c, rng), rs, 0.6);
}

Sound C12_Snap (Rng& rng)
{
    ClapSpec c;
    // A single burst with a 3 ms burst decay and a 60 ms tail: one snap rather than a spread of
    // hands.
    c.bursts = 1;
    c.bpHz = 2600;
    c.bpQ = 1.8;
    c.tail = 0.06;
    c.tailLevel = 0.5;
    c.burstDecay = 0.003;
    c.length = 0.15;
    Buf b = clap (c, rng);
    normalise (b, 1.0);
    StrikeSpec s;
    // Two short modes add a dry click that decays in tens of milliseconds, inside the 50 ms
    // strike.
    s.modes = { { 1800, 1.0, 0.02 }, { 3100, 0.5, 0.015 } };
    s.length = 0.05;
    s.mallet = 0.0002;
    Buf k = strike (s, rng);
    normalise (k, 1.0);
    addInto (b, k, 0.5);
    return Sound::mono (b);
}

Sound C13_Clap_Tight_Room (Rng& rng)
{
    ClapSpec c;
    c.bursts = 3;
    c.spacing = 0.008;
    c.tail = 0.12;
    c.length = 0.3;
    RoomSettings rs;
    rs.size = 0.7;
    rs.scale = 0.6;
    rs.wet = 0.25;
    return room (clap (c, rng), rs, 0.6);
}

Sound C14_Snare_Tech_House (Rng& rng)
{
    SnareSpec s;
    s.toneHz = 190;
    s.tone2Hz = 340;
    s.toneDecay = 0.12;
    s.noiseDecay = 0.2;
    s.noiseHp = 1800;
    s.length = 0.4;
    Buf b = snare (s, rng);
    // Snare and clap are each normalised, and the clap goes in at half the snare's peak.
    normalise (b, 1.0);
    ClapSpec c;
    c.bursts = 3;
    c.length = 0.3;
    c.tail = 0.15;
    Buf cl = clap (c, rng);
    normalise (cl, 1.0);
    addInto (b, cl, 0.5);
    return Sound::mono (b);
}

Sound C15_Clap_Clean (Rng& rng)
{
    ClapSpec c;
    c.bursts = 4;
    c.spacing = 0.011;
    c.bpHz = 1200;
    c.bpQ = 1.5;
    c.tail = 0.2;
    c.length = 0.4;
    return Sound::mono (clap (c, rng));
}

Sound C16_Clap_Wide_Room (Rng& rng)
{
    ClapSpec c;
    c.length = 0.45;
    // Two separate clap calls with one spec. The room overload that takes two buffers keeps them
    // on separate sides, and width 1.0 spreads its answer across the full image.
    Buf l = clap (c, rng);
    Buf r = clap (c, rng); // different burst timing on each side
    RoomSettings rs;
    rs.size = 0.82;
    rs.wet = 0.35;
    rs.width = 1.0;
    rs.scale = 1.1;
    return room (l, r, rs, 1.2);
}

Sound C17_Snare_909_Clean (Rng& rng)
{
    SnareSpec s;
    s.toneHz = 180;
    s.tone2Hz = 330;
    // drop and dropTime bend the snare's tone over its first 20 ms. The other SnareSpec recipes
    // leave both at their defaults.
    s.drop = 1.5;
    s.dropTime = 0.02;
    s.toneDecay = 0.15;
    s.noiseLevel = 0.75;
    s.noiseDecay = 0.22;
    s.noiseHp = 1200;
    s.noiseLp = 12000;
    s.snap = 0.3;
    s.length = 0.4;
    return Sound::mono (snare (s, rng));
}

Sound C18_Snare_Fat (Rng& rng)
{
    SnareSpec s;
    s.toneHz = 160;
    s.tone2Hz = 290;
    s.toneLevel = 0.9;
    s.toneDecay = 0.22;
    s.noiseLevel = 1.0;
    s.noiseDecay = 0.3;
    s.noiseHp = 900;
    s.drive = 1.8;
    s.length = 0.5;
    RoomSettings rs;
    rs.size = 0.72;
    rs.wet = 0.15;
    rs.scale = 0.7;
    // The only snare recipe sent through a room. wet 0.15 keeps the snare itself in front.
    return room (snare (s, rng), rs, 0.65);
}

Sound C19_Rim_909 (Rng& rng)
{
    // Same rim helper and drive as C05, with modes closer together, a lower second mode and a
    // shorter 0.1 s length.
    return Sound::mono (driven (rim (rng, { { 1650, 1.0, 0.06 }, { 455, 0.6, 0.045 }, { 3300, 0.2, 0.03 } }, 0.1), 1.5));
}

} // namespace recipes
} // namespace forge
