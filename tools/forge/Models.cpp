/*
 * Builds each kind of sound (kicks, hats, cymbals, claps, snares, struck bodies, synth voices,
 * organs, sung and whispered vowels) from a spec struct and a shared Rng, and returns the result
 * as a Buf. Each generator turns the spec length into a frame count with framesFor, then works
 * through the frames in time order, running its oscillators and Svf filters once per frame. Struck
 * and metallic sounds instead build a list of Mode entries (frequency, amplitude, decay) with the
 * *Modes helpers and pass an excitation buffer through modalBank. Every rng call is part of the
 * sound: adding, removing or reordering a draw changes the output for the same Rng state.
 */
#include "Models.h"

namespace forge
{
namespace
{
// Picks the waveshaper by number: 1 hard clip, 2 fold, 3 asymmetric saturation at 0.3; any other
// value, including 0, gives tanh.
double shape (double x, int shaper)
{
    switch (shaper)
    {
        case 1: return hardClip (x);
        case 2: return fold (x);
        case 3: return asymSat (x, 0.3);
        default: return std::tanh (x);
    }
}
} // namespace

// ---------------------------------------------------------------------------
Buf kick (const KickSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf out ((size_t) n);
    // T is the pitch-sweep length, floored at 1 ms; tau is its time constant, curve × T, floored
    // at 0.1 ms, so neither can be zero.
    const double T = std::max (1e-3, s.sweep);
    const double tau = std::max (1e-4, s.curve * T);
    // e0 is the exponential's value at t = T. Subtracting it and dividing by 1 − e0 makes the
    // sweep run from 1 at t = 0 to exactly 0 at T, so the pitch lands on endHz without a jump.
    // With curve 0.25, e0 = e^−4 ≈ 0.018, and at t = T/4 the sweep is (0.368 − 0.018) / 0.982 ≈
    // 0.356.
    const double e0 = std::exp (-T / tau);
    Svf clickBand, noiseBand, tone, ot;
    clickBand.set (s.clickHz, 0.8);
    noiseBand.set (s.noiseHz, 0.8);
    if (s.toneHz > 0)
        tone.set (s.toneHz, 0.707);
    Decimator dec;
    double ph = s.phase, ph2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double sweep = t < T ? (std::exp (-t / tau) - e0) / (1.0 - e0) : 0.0;
        const double f = s.endHz + (s.startHz - s.endHz) * sweep;
        // −6.9078 is ln 0.001, so after hold the level falls 60 dB over decay seconds; with decay
        // 0.5 it is 0.001 at hold + 0.5 s.
        const double env = t < s.hold ? 1.0 : std::exp (-6.9078 * (t - s.hold) / s.decay);
        const double sine = std::sin (kTwoPi * ph);
        double x = sine * env;
        if (s.harmonic > 0)
            x += s.harmonic * std::sin (2.0 * kTwoPi * ph) * env;
        // The overtone runs on its own phase at overtoneRatio × f and dies in 35% of the body's
        // decay time.
        if (s.overtone > 0)
            x += s.overtone * std::sin (kTwoPi * ph2) * std::exp (-6.9078 * t / (0.35 * s.decay));
        // The phase advances only after this frame's sine is read, and it wraps to [0, 1) so it
        // keeps its precision over long sounds.
        ph += f / kRate;
        ph -= std::floor (ph);
        ph2 += f * s.overtoneRatio / kRate;
        ph2 -= std::floor (ph2);
        if (s.click > 0)
            x += 3.0 * s.click * clickBand.bandpass (rng.bi()) * std::exp (-t / s.clickDecay);
        // Adds a three-frame impulse of 1, −0.6, 0.2 at the very start.
        if (s.tick > 0 && i < 4)
            x += s.tick * (i == 0 ? 1.0 : (i == 1 ? -0.6 : 0.2));
        if (s.noise > 0)
            x += 2.0 * s.noise * noiseBand.bandpass (rng.bi()) * std::exp (-t / s.noiseDecay);
        // Order matters: drive, then the tone low-pass, then crush, then decimation. The sub is
        // added after all of them, so the clean sine bypasses every stage.
        if (s.drive > 0)
            x = shape (x * s.drive, s.shaper);
        if (s.toneHz > 0)
            x = tone.lowpass (x);
        if (s.bits > 0)
            x = crush (x, s.bits);
        if (s.rateRatio < 1.0)
            x = dec.tick (x, s.rateRatio);
        if (s.sub > 0)
            x += s.sub * sine * std::exp (-6.9078 * t / s.subDecay);
        out[(size_t) i] = (float) x;
    }
    fadeEnds (out, 0.0, 0.01);
    return out;
}

// ---------------------------------------------------------------------------
Buf hat (const HatSpec& s, Rng& rng)
{
    // Six partials for pulse oscillators, scaled by metalScale × 8/5; with metalScale 1 the first
    // runs at 328.48 Hz.
    static const double base[6] { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };
    const int n = framesFor (s.length);
    Buf out ((size_t) n, 0.0f);
    Pulse osc[6];
    // Random start phases stop the six pulses from lining up at t = 0.
    for (int k = 0; k < 6; ++k)
        osc[k].ph = rng.uni();
    Svf band, hp1, hp2, lp, bodyBand;
    // Q is floored at 0.1 so the filter always gets a usable setting; the band is only applied
    // when bpQ > 0.
    band.set (s.bpHz, std::max (0.1, s.bpQ));
    hp1.set (s.hpHz, 0.707);
    hp2.set (s.hpHz, 0.707);
    if (s.lpHz > 0)
        lp.set (s.lpHz, 0.707);
    bodyBand.set (s.bodyHz, 1.0);
    Decimator dec;
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double metal = 0;
        for (int k = 0; k < 6; ++k)
            metal += osc[k].tick (base[k] * s.metalScale * 8.0 / 5.0);
        const double white = rng.bi();
        double x = s.metal * metal / 3.0 + s.noise * white;
        if (s.bpQ > 0)
            x = band.peak (x);
        // Two equal high-passes in series give a steeper cut at hpHz than one would.
        x = hp2.highpass (hp1.highpass (x));
        // A linear attack over attack seconds (floored at 10 µs to avoid dividing by zero), then a
        // 60 dB decay over decay.
        double env = std::min (1.0, t / std::max (1e-5, s.attack)) * std::exp (-6.9078 * t / s.decay);
        // The gate closes linearly over the last quarter of gateAt and reaches zero at gateAt;
        // with gateAt 0.08 it starts closing at 0.06 s.
        if (s.gateAt > 0)
            env *= clamp01 ((s.gateAt - t) / (0.25 * s.gateAt));
        x *= env;
        // The body reuses this frame's white sample and is added after the high-passes, so its
        // band is not cut.
        if (s.body > 0)
            x += s.body * bodyBand.bandpass (white) * env;
        out[(size_t) i] = (float) x;
    }
    if (s.modes > 0 || s.bell > 0)
    {
        // The excitation is a short noise burst plus a mallet at 0.3. It is shared by the random
        // metal modes and the fixed bell partials.
        Buf exc = noiseBurst (rng, 0.004, 0.0012, 800.0, 16000.0, n);
        addInto (exc, mallet (0.0003, n), 0.3);
        Buf ring ((size_t) n, 0.0f);
        if (s.modes > 0)
            addInto (ring, modalBank (exc, metalModes (rng, s.modeCount, s.modeLow, s.modeHigh, s.modeDecay, 0.4), n),
                     s.modes);
        if (s.bell > 0)
        {
            const std::vector<Mode> bell {
                { s.bellHz, 1.0, s.modeDecay * 1.4 },          { s.bellHz * 1.504, 0.7, s.modeDecay * 1.1 },
                { s.bellHz * 2.331, 0.8, s.modeDecay },        { s.bellHz * 2.953, 0.5, s.modeDecay * 0.8 },
                { s.bellHz * 4.112, 0.45, s.modeDecay * 0.6 }, { s.bellHz * 5.37, 0.3, s.modeDecay * 0.5 }
            };
            addInto (ring, modalBank (exc, bell, n), s.bell * 0.4);
        }
        Svf rhp;
        // The ring is high-passed at 0.8 × modeLow before it is mixed in.
        rhp.set (s.modeLow * 0.8, 0.707);
        for (int i = 0; i < n; ++i)
            out[(size_t) i] += (float) rhp.highpass (ring[(size_t) i]);
    }
    normalise (out, 1.0); // crushing and drive act on a known level
    for (int i = 0; i < n; ++i)
    {
        double x = out[(size_t) i];
        if (s.drive > 0)
            x = std::tanh (x * s.drive);
        if (s.lpHz > 0)
            x = lp.lowpass (x);
        if (s.bits > 0)
            x = crush (x, s.bits);
        if (s.rateRatio < 1.0)
            x = dec.tick (x, s.rateRatio);
        out[(size_t) i] = (float) x;
    }
    // The fade length is capped at 20 ms or 20% of the length, whichever is smaller, so short hats
    // are not swallowed.
    fadeEnds (out, 0.0, std::min (0.02, s.length * 0.2));
    return out;
}

// ---------------------------------------------------------------------------
Buf cymbal (const CymbalSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf exc = noiseBurst (rng, 0.004, 0.0012, 1000.0, 16000.0, n);
    addInto (exc, mallet (0.0002, n), 0.4);

    std::vector<Mode> high;
    for (int k = 0; k < s.modeCount; ++k)
    {
        // Frequency is drawn log-uniformly between modeLow and modeHigh; with 300 and 9000 Hz, uni
        // 0.5 gives √30 × 300 ≈ 1643 Hz.
        const double f = s.modeLow * std::pow (s.modeHigh / s.modeLow, rng.uni());
        const double amp = rng.range (0.5, 1.0);
        // Higher modes ring slightly shorter: at 16 × modeLow the factor is 16^−0.15 ≈ 0.66, then
        // randomised by ±25%.
        const double t60 = s.decay * std::pow (s.modeLow / f, 0.15) * rng.range (0.75, 1.25);
        high.push_back ({ f, amp, t60 });
        // Its twin a few hertz away: the pair beats, which is the shimmer.
        high.push_back ({ f * (1.0 + rng.range (0.0004, 0.0025)), amp * rng.range (0.6, 1.0), t60 });
    }
    // The bank holds 2 × modeCount modes, each paired with its detuned twin.
    Buf out = modalBank (exc, high, n);
    normalise (out, s.modes);

    if (s.wash > 0)
    {
        Svf a, b;
        a.set (s.washLow, 0.707);
        b.set (s.washLow, 0.707);
        Buf wash ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double t = timeOf (i);
            // Without swell the wash is at full level; with it the level starts at 0.35 and rises
            // toward 1 with time constant swell.
            const double bloom = s.swell > 0 ? 0.35 + 0.65 * (1.0 - std::exp (-t / s.swell)) : 1.0;
            wash[(size_t) i] = (float) (b.highpass (a.highpass (rng.bi())) * bloom * std::exp (-6.9078 * t / s.decay));
        }
        normalise (wash, s.wash);
        addInto (out, wash);
    }
    // Each layer is run through modalBank and normalised on its own to its level before summing,
    // so layer levels stay independent of mode count.
    const auto addModes = [&] (const std::vector<Mode>& modes, double level)
    {
        Buf b = modalBank (exc, modes, n);
        normalise (b, level);
        addInto (out, b);
    };
    // The wash loop, ping and clang draw from rng in this order, so turning on the wash or ping
    // changes the modes drawn for every later layer.
    if (s.ping > 0)
        addModes (metalModes (rng, 14, 1500.0, 5000.0, s.pingDecay, 0.2), s.ping);
    if (s.clang > 0)
        addModes (metalModes (rng, 12, 400.0, 2500.0, s.clangDecay, 0.3), s.clang);
    if (s.bell > 0)
    {
        const double d = s.bellDecay;
        addModes ({ { s.bellHz, 1.0, d },
                    { s.bellHz * 1.504, 0.7, d * 0.8 },
                    { s.bellHz * 2.331, 0.8, d * 0.7 },
                    { s.bellHz * 2.953, 0.5, d * 0.6 },
                    { s.bellHz * 4.112, 0.45, d * 0.5 },
                    { s.bellHz * 5.37, 0.3, d * 0.4 } },
                  s.bell);
    }
    // Nothing of a cymbal lives under 250 Hz.
    Svf hp;
    hp.set (250.0, 0.707);
    for (auto& x : out)
        x = (float) hp.highpass (x);
    // The fade length is capped at 50 ms or 10% of the length.
    fadeEnds (out, 0.0, std::min (0.05, s.length * 0.1));
    return out;
}

// ---------------------------------------------------------------------------
Buf clap (const ClapSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf out ((size_t) n);
    // Burst start times, each gap jittered by ±jitter of spacing; with spacing 0.01, jitter 0.2
    // and a draw of 0.5, the next burst starts 0.011 s later.
    std::vector<double> starts;
    double at = 0.0;
    for (int b = 0; b < s.bursts; ++b)
    {
        starts.push_back (at);
        at += s.spacing * (1.0 + s.jitter * rng.bi());
    }
    // The last start becomes the long tail, so s.bursts must be at least one.
    const double tailStart = starts.back();
    Svf band, hp, lp;
    band.set (s.bpHz, s.bpQ);
    hp.set (s.hpHz, 0.707);
    lp.set (s.lpHz, 0.707);
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double env = 0.0;
        // Every burst except the last gets a 0.2 ms linear attack and a decay of burstDecay, and
        // is ignored after 50 ms; overlapping bursts add.
        for (size_t b = 0; b + 1 < starts.size(); ++b)
        {
            const double dt = t - starts[b];
            if (dt >= 0 && dt < 0.05)
                env += std::min (1.0, dt / 0.0002) * std::exp (-dt / s.burstDecay);
        }
        const double dt = t - tailStart;
        // The tail blends the short burst decay with a 60 dB decay over tail seconds, weighted by
        // tailLevel.
        if (dt >= 0)
            env += std::min (1.0, dt / 0.0002)
                * (std::exp (-dt / s.burstDecay) * (1.0 - s.tailLevel)
                   + s.tailLevel * std::exp (-6.9078 * dt / s.tail));
        // One noise source is shaped by the band, high- and low-pass, then gated by the summed
        // envelope.
        double x = band.peak (rng.bi());
        x = lp.lowpass (hp.highpass (x)) * env;
        if (s.drive > 0)
            x = std::tanh (x * s.drive);
        out[(size_t) i] = (float) x;
    }
    fadeEnds (out, 0.0, 0.01);
    return out;
}

// ---------------------------------------------------------------------------
Buf snare (const SnareSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf out ((size_t) n);
    double ph1 = 0, ph2 = 0;
    Svf hp, lp, snapBand;
    hp.set (s.noiseHp, 0.707);
    lp.set (s.noiseLp, 0.707);
    snapBand.set (4000.0, 0.7);
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        // The pitch ratio starts at drop and relaxes to 1 with time constant dropTime; drop 1.5
        // starts both tones 50% sharp.
        const double ratio = 1.0 + (s.drop - 1.0) * std::exp (-t / s.dropTime);
        const double toneEnv = std::exp (-6.9078 * t / s.toneDecay);
        double x = s.toneLevel * std::sin (kTwoPi * ph1) * toneEnv
            + s.tone2Level * std::sin (kTwoPi * ph2) * std::exp (-6.9078 * t / (0.7 * s.toneDecay));
        ph1 += s.toneHz * ratio / kRate;
        ph2 += s.tone2Hz * ratio / kRate;
        ph1 -= std::floor (ph1);
        ph2 -= std::floor (ph2);
        const double white = rng.bi();
        x += s.noiseLevel * lp.lowpass (hp.highpass (white)) * std::min (1.0, t / 0.0008)
            * std::exp (-6.9078 * t / s.noiseDecay);
        // The snap shares the body noise's white sample and fades with a 2.5 ms time constant.
        x += s.snap * 3.0 * snapBand.bandpass (white) * std::exp (-t / 0.0025);
        if (s.drive > 0)
            x = std::tanh (x * s.drive);
        out[(size_t) i] = (float) x;
    }
    fadeEnds (out, 0.0, 0.01);
    return out;
}

// ---------------------------------------------------------------------------
Buf strike (const StrikeSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    // The excitation is the mallet plus, when noise > 0, a band-limited burst at 5% of noise.
    Buf exc = mallet (s.mallet, n);
    if (s.noise > 0)
        addInto (exc, noiseBurst (rng, s.noiseDecay * 8.0, s.noiseDecay, s.noiseLow, s.noiseHigh, n), s.noise * 0.05);
    std::function<double (double)> pitch;
    if (s.drop != 1.0)
        pitch = [drop = s.drop, tau = s.dropTime] (double t) { return 1.0 + (drop - 1.0) * std::exp (-t / tau); };
    Buf out = modalBank (exc, s.modes, n, pitch);
    if (s.drive > 0)
    {
        // Normalising first makes the drive act on a known level.
        normalise (out, 1.0);
        mapBuf (out, [d = s.drive] (double x, double) { return std::tanh (x * d); });
    }
    fadeEnds (out, 0.0, 0.01);
    return out;
}

std::vector<Mode> membraneModes (double f0, double decay, double brightness, int count)
{
    // Ten fixed overtone ratios, so count is capped at ten.
    static const double ratio[10] { 1.0, 1.594, 2.136, 2.296, 2.653, 2.918, 3.156, 3.501, 3.600, 3.652 };
    std::vector<Mode> m;
    for (int k = 0; k < std::min (count, 10); ++k)
        m.push_back ({ f0 * ratio[k], std::pow (brightness, k) * (k == 0 ? 1.0 : 0.8), decay / (1.0 + 0.7 * k) });
    return m;
}

std::vector<Mode> barModes (double f0, double decay, double brightness, int count)
{
    static const double ratio[6] { 1.0, 2.756, 5.404, 8.933, 13.344, 18.64 };
    std::vector<Mode> m;
    // Count is capped at six; the decay shortens faster than on a membrane, as decay / (1 + 1.2k).
    for (int k = 0; k < std::min (count, 6); ++k)
        m.push_back ({ f0 * ratio[k], std::pow (brightness, k), decay / (1.0 + 1.2 * k) });
    return m;
}

std::vector<Mode> metalModes (Rng& rng, int count, double low, double high, double decay, double tilt)
{
    std::vector<Mode> m;
    for (int k = 0; k < count; ++k)
    {
        // Log-uniform frequency. The amplitude falls as (f/low)^−tilt and the decay as
        // (low/f)^0.45; at f = 4 × low with tilt 0.4 these give about 0.57 and 0.54, before the
        // random factors.
        const double f = low * std::pow (high / low, rng.uni());
        m.push_back ({ f, std::pow (f / low, -tilt) * rng.range (0.4, 1.0),
                       decay * std::pow (low / f, 0.45) * rng.range (0.6, 1.3) });
    }
    return m;
}

std::vector<Mode> bellModes (double hum, double decay)
{
    // Ten fixed partials relative to the hum frequency, each with its own level and a shorter
    // share of decay.
    return { { hum * 1.0, 0.75, decay },         { hum * 2.0, 0.55, decay * 0.65 }, { hum * 2.4, 0.7, decay * 0.55 },
             { hum * 3.0, 0.35, decay * 0.45 },  { hum * 4.0, 0.8, decay * 0.4 },   { hum * 5.03, 0.45, decay * 0.28 },
             { hum * 5.34, 0.35, decay * 0.25 }, { hum * 6.0, 0.3, decay * 0.2 },   { hum * 8.05, 0.25, decay * 0.12 },
             { hum * 10.6, 0.15, decay * 0.08 } };
}

// ---------------------------------------------------------------------------
Buf voice (const VoiceSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf out ((size_t) n);
    // Unison is floored at one voice.
    const int u = std::max (1, s.unison);
    std::vector<Saw> saws ((size_t) u);
    std::vector<Pulse> squares ((size_t) u);
    std::vector<Sine> sines ((size_t) u);
    std::vector<Tri> tris ((size_t) u);
    std::vector<double> cents ((size_t) u, 0.0);
    for (int k = 0; k < u; ++k)
    {
        // Detune spreads the voices evenly over ±detune/2 cents; with 3 voices and detune 20 that
        // is −10, 0, +10. A single voice stays in tune and starts at phase 0.
        if (u > 1)
            cents[(size_t) k] = s.detune * ((double) k / (u - 1) - 0.5);
        saws[(size_t) k].ph = u > 1 ? rng.uni() : 0.0;
        squares[(size_t) k].ph = u > 1 ? rng.uni() : 0.0;
        tris[(size_t) k].ph = u > 1 ? rng.uni() : 0.0;
    }
    Saw octaveSaw;
    double fmMod = 0, fmPh = 0, carPh = 0, prevMod = 0;
    double master = 0, slave = 0;
    Svf svf, hp, lpPost, noiseLp;
    Ladder ladder;
    noiseLp.set (s.noiseLp, 0.707);
    if (s.postLp > 0)
        lpPost.set (s.postLp, 0.707);
    if (s.postHp > 0)
        hp.set (s.postHp, 0.707);
    Decimator dec;
    // 1/√u keeps the sum of uncorrelated voices at about the level of one voice.
    const double norm = 1.0 / std::sqrt ((double) u);
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        // Vibrato depth is in cents and fades in over 0.3 s. The bend is in semitones (× 100
        // cents) and decays away with bendTime.
        const double vib = s.vibrato > 0 ? s.vibrato * std::sin (kTwoPi * s.vibratoRate * t) * clamp01 (t / 0.3) : 0.0;
        const double bend = s.bend != 0.0 ? s.bend * 100.0 * std::exp (-t / std::max (1e-4, s.bendTime)) : 0.0;
        const double f = s.freq * std::pow (2.0, (vib + bend) / 1200.0);
        double x = 0.0;
        for (int k = 0; k < u; ++k)
        {
            const double fk = f * std::pow (2.0, cents[(size_t) k] / 1200.0);
            // The plain saw is skipped when sync is on, because the sync oscillator uses s.saw;
            // likewise the plain sine gives way to FM when fmRatio is set.
            if (s.saw != 0 && s.sync == 0)
                x += s.saw * saws[(size_t) k].tick (fk) * norm;
            if (s.square != 0)
            {
                // Each voice's pulse width is offset by k radians of PWM phase and kept within
                // 0.05–0.95.
                const double pw = std::clamp (s.pw + s.pwmDepth * std::sin (kTwoPi * s.pwmRate * t + k), 0.05, 0.95);
                x += s.square * squares[(size_t) k].tick (fk, pw) * norm;
            }
            if (s.sine != 0 && s.fmRatio == 0)
                x += s.sine * sines[(size_t) k].tick (fk) * norm;
            if (s.tri != 0)
                x += s.tri * tris[(size_t) k].tick (fk) * norm;
        }
        if (s.octave != 0)
            x += s.octave * octaveSaw.tick (2.0 * f);
        if (s.fmRatio > 0)
        {
            // The FM index moves from fmIndex toward fmIndexEnd with time constant fmDecay; the
            // modulator feeds its previous output back into its own phase.
            const double idx = s.fmIndexEnd + (s.fmIndex - s.fmIndexEnd) * std::exp (-t / s.fmDecay);
            fmMod = std::sin (kTwoPi * fmPh + s.fmFeedback * prevMod);
            prevMod = fmMod;
            x += s.sine * std::sin (kTwoPi * carPh + idx * fmMod);
            fmPh += f * s.fmRatio / kRate;
            fmPh -= std::floor (fmPh);
            carPh += f / kRate;
            carPh -= std::floor (carPh);
        }
        if (s.sync > 0)
        {
            // The sync ratio slides linearly from sync to syncEnd across the length. When the
            // master wraps, the slave restarts at the master's leftover phase × ratio.
            const double ratio = s.sync + (s.syncEnd - s.sync) * t / s.length;
            master += f / kRate;
            slave += f * ratio / kRate;
            if (master >= 1.0)
            {
                master -= 1.0;
                slave = master * ratio;
            }
            slave -= std::floor (slave);
            x += s.saw * (2.0 * slave - 1.0);
        }
        if (s.noise > 0)
            x += s.noise * noiseLp.lowpass (rng.bi());
        if (s.filter != 0)
        {
            // Cutoff is moved in octaves; with cutoff 500 and envOct 3, at t = 0 with no LFO it is
            // 4000 Hz.
            const double fc = s.cutoff
                * std::pow (2.0, s.envOct * std::exp (-t / s.envDecay) + s.lfoOct * std::sin (kTwoPi * s.lfoRate * t));
            // Filter 1 is an Svf low-pass and 2 a ladder fed at 0.6; any other non-zero value is
            // an Svf peak. The filter is retuned every frame.
            if (s.filter == 1)
            {
                svf.set (fc, s.res);
                x = svf.lowpass (x);
            }
            else if (s.filter == 2)
                x = ladder.tick (x * 0.6, fc, s.res);
            else
            {
                svf.set (fc, s.res);
                x = svf.peak (x);
            }
        }
        // Attack, then decay toward sustain, then a linear release that reaches zero at length.
        double env = std::min (1.0, t / std::max (1e-4, s.attack));
        if (s.decay > 0 && t > s.attack)
            env *= s.sustain + (1.0 - s.sustain) * std::exp (-6.9078 * (t - s.attack) / s.decay);
        const double toEnd = s.length - t;
        if (toEnd < s.release)
            env *= std::max (0.0, toEnd / s.release);
        x *= env;
        if (s.drive > 0)
            x = shape (x * s.drive, s.shaper);
        if (s.bits > 0)
            x = crush (x * 0.7, s.bits);
        if (s.rateRatio < 1.0)
            x = dec.tick (x, s.rateRatio);
        if (s.postLp > 0)
            x = lpPost.lowpass (x);
        if (s.postHp > 0)
            x = hp.highpass (x);
        out[(size_t) i] = (float) x;
    }
    return out;
}

// s is taken by value so freq can be overwritten for each note. Each note is scaled by 1/√count
// and draws from the shared rng in turn; empty notes give an empty Buf.
Buf chord (VoiceSpec s, const std::vector<double>& notes, Rng& rng)
{
    Buf sum;
    for (double note : notes)
    {
        s.freq = hz (note);
        addInto (sum, voice (s, rng), 1.0 / std::sqrt ((double) notes.size()));
    }
    return sum;
}

// ---------------------------------------------------------------------------
Buf organ (const OrganSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf out ((size_t) n);
    // Bar k drives harmonic k + 1.
    std::vector<double> ph (s.bars.size(), 0.0);
    Svf clickBand;
    clickBand.set (2500.0, 0.8);
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        double x = 0;
        for (size_t k = 0; k < s.bars.size(); ++k)
        {
            const double fk = s.freq * (double) (k + 1);
            // Harmonics at or above 0.45 × kRate stay silent, but their phase still advances.
            if (fk < kRate * 0.45)
                x += s.bars[k] * std::sin (kTwoPi * ph[k]);
            ph[k] += fk / kRate;
            ph[k] -= std::floor (ph[k]);
        }
        // Percussion reuses the third harmonic's phase and needs at least three bars.
        if (s.perc > 0 && s.bars.size() >= 3)
            x += s.perc * std::sin (kTwoPi * ph[2]) * std::exp (-6.9078 * t / s.percDecay);
        // attack must be positive; it is not floored.
        double env = std::min (1.0, t / s.attack);
        if (s.decay > 0)
            env *= std::exp (-6.9078 * t / s.decay);
        const double toEnd = s.length - t;
        if (toEnd < s.release)
            env *= std::max (0.0, toEnd / s.release);
        if (s.leslie > 0)
            env *= 1.0 - s.leslie * 0.5 * (1.0 + std::sin (kTwoPi * s.leslieRate * t));
        x *= env;
        // The key click is added after the envelope, so no envelope stage reaches it.
        x += s.click * 3.0 * clickBand.bandpass (rng.bi()) * std::exp (-t / 0.002);
        if (s.drive > 0)
            x = std::tanh (x * s.drive);
        out[(size_t) i] = (float) x;
    }
    return out;
}

Buf organChord (OrganSpec s, const std::vector<double>& notes, Rng& rng)
{
    Buf sum;
    const double drive = s.drive;
    // Drive is removed from each note and applied once to the normalised sum, so the notes distort
    // together. Notes are mixed at 1/count.
    s.drive = 0;
    for (double note : notes)
    {
        s.freq = hz (note);
        addInto (sum, organ (s, rng), 1.0 / notes.size());
    }
    if (drive > 0)
    {
        normalise (sum, 1.0);
        mapBuf (sum, [drive] (double x, double) { return std::tanh (x * drive); });
    }
    return sum;
}

// ---------------------------------------------------------------------------
std::vector<Formant> vowelA()
{
    // Each formant is frequency in Hz, bandwidth in Hz and level in dB relative to the first.
    return { { 650, 80, 0 }, { 1080, 90, -6 }, { 2650, 120, -7 }, { 2900, 130, -8 }, { 3250, 140, -22 } };
}
std::vector<Formant> vowelO()
{
    return { { 400, 40, 0 }, { 750, 80, -11 }, { 2400, 100, -21 }, { 2600, 120, -20 }, { 2900, 120, -40 } };
}
std::vector<Formant> vowelE()
{
    return { { 400, 60, 0 }, { 1700, 90, -9 }, { 2600, 100, -9 }, { 3200, 120, -15 }, { 3580, 120, -29 } };
}
std::vector<Formant> vowelI()
{
    return { { 290, 50, 0 }, { 1870, 90, -15 }, { 2800, 100, -18 }, { 3250, 120, -20 }, { 3540, 120, -30 } };
}
std::vector<Formant> vowelU()
{
    return { { 350, 40, 0 }, { 600, 80, -20 }, { 2700, 100, -32 }, { 2900, 120, -28 }, { 3300, 120, -36 } };
}

Buf sing (const VowelSpec& s, Rng& rng)
{
    const int n = framesFor (s.length);
    Buf out ((size_t) n);
    Saw src;
    OnePole tilt, chest;
    std::vector<Svf> bands (s.formants.size());
    for (size_t k = 0; k < bands.size(); ++k)
        bands[k].set (s.formants[k].freq, s.formants[k].freq / s.formants[k].bw);
    const bool glide = ! s.formantsEnd.empty();
    double jitter = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        if ((i & 255) == 0)
            jitter = 0.7 * jitter + 0.3 * rng.bi() * 3.0; // a few cents of slow wander
        // Vibrato waits for vibratoDelay, then fades in over 0.3 s.
        const double vib = s.vibrato * std::sin (kTwoPi * s.vibratoRate * t) * clamp01 ((t - s.vibratoDelay) / 0.3);
        const double f = s.f0 * std::pow (2.0, (vib + jitter) / 1200.0);
        // The saw is darkened by a one-pole low-pass at 1.3 × f0 × bright before breath noise is
        // added.
        double x = tilt.lowpass (src.tick (f), s.f0 * 1.3 * s.bright);
        x += s.breath * rng.bi();
        // A 420 Hz low-passed copy, doubled and weighted by body, is the base the formants add
        // onto.
        double y = s.body * chest.lowpass (x, 420.0) * 2.0;
        const double g = glide ? clamp01 (t / s.glide) : 0.0;
        for (size_t k = 0; k < bands.size(); ++k)
        {
            // While gliding, the filters are retuned every 16 frames, and g reaches 1 at glide
            // seconds. formantsEnd needs at least as many entries as formants.
            if (glide && (i & 15) == 0)
            {
                const double fr = lerp (s.formants[k].freq, s.formantsEnd[k].freq, g);
                const double bw = lerp (s.formants[k].bw, s.formantsEnd[k].bw, g);
                bands[k].set (fr, fr / bw);
            }
            const double db = glide ? lerp (s.formants[k].db, s.formantsEnd[k].db, g) : s.formants[k].db;
            y += dbToGain (db) * bands[k].peak (x);
        }
        // attack must be positive.
        double env = std::min (1.0, t / s.attack);
        const double toEnd = s.length - t;
        if (toEnd < s.release)
            env *= std::max (0.0, toEnd / s.release);
        out[(size_t) i] = (float) (y * env);
    }
    return out;
}

Buf whisper (const std::vector<Formant>& f, double length, double attack, double decay, Rng& rng)
{
    const int n = framesFor (length);
    Buf out ((size_t) n);
    std::vector<Svf> bands (f.size());
    for (size_t k = 0; k < f.size(); ++k)
        bands[k].set (f[k].freq, f[k].freq / (f[k].bw * 2.0));
    Svf hp;
    hp.set (300.0, 0.7);
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        const double x = hp.highpass (rng.bi());
        // 15% of the unfiltered noise is kept under the formant peaks.
        double y = 0.15 * x;
        for (size_t k = 0; k < f.size(); ++k)
            y += dbToGain (f[k].db) * bands[k].peak (x);
        // A linear attack, then a 60 dB decay over decay seconds, counted from the end of the
        // attack.
        const double env = std::min (1.0, t / attack) * std::exp (-6.9078 * std::max (0.0, t - attack) / decay);
        out[(size_t) i] = (float) (y * env);
    }
    fadeEnds (out, 0.0, 0.02);
    return out;
}

} // namespace forge
