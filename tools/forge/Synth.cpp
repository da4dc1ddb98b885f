/*
 * Implements the out-of-line parts of the synthesis toolkit: a modal resonator bank with its
 * mallet and noise-burst excitations, edge fades, a stereo room built from comb and all-pass
 * lines, a ping-pong echo, a two-tap chorus and an all-pass spring. Each function builds its own
 * filter and delay state per call, so calls share no state and may run in any order. Room, echo
 * and spring size their output from `seconds`, not from the input, so longer input is cut off and
 * shorter input is followed by tail.
 */
#include "Synth.h"

namespace forge
{

// Each mode runs its own Reson over the excitation and sums into a double accumulator, which is
// converted to float once at the end.
Buf modalBank (const Buf& excitation, const std::vector<Mode>& modes, int n,
               const std::function<double (double)>& pitch)
{
    Buf out ((size_t) n, 0.0f);
    std::vector<double> acc ((size_t) n, 0.0);
    const int excLen = std::min<int> ((int) excitation.size(), n);
    for (const Mode& m : modes)
    {
        // Modes at or above 0.48 of the rate, or with zero amplitude, add nothing and are skipped.
        if (m.freq >= kRate * 0.48 || m.amp == 0.0)
            continue;
        Reson r;
        r.set (m.freq, m.decay);
        // A mode decays to nothing long before the buffer ends; stop once it
        // is inaudible and the excitation is over.
        const int stopAfter = std::min (n, excLen + (int) (m.decay * kRate * 1.2) + 1);
        for (int i = 0; i < stopAfter; ++i)
        {
            // Re-tuning only changes the coefficients; Reson::set leaves re and im alone, so the
            // ringing carries on without a click.
            if (pitch && (i & 31) == 0)
                r.set (m.freq * pitch (timeOf (i)), m.decay);
            const double x = i < excLen ? excitation[(size_t) i] : 0.0;
            acc[(size_t) i] += m.amp * r.tick (x);
        }
    }
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = (float) acc[(size_t) i];
    return out;
}

Buf mallet (double width, int n)
{
    Buf b ((size_t) n, 0.0f);
    const int w = std::max (1, (int) (width * kRate));
    double sum = 0;
    // The first pass sums the window so that the second can scale it to unit area; if n < w the
    // kept part alone sums to one. A width under one frame gives w = 1 and a single sample of 1.0.
    for (int i = 0; i < std::min (w, n); ++i)
        sum += 0.5 - 0.5 * std::cos (kTwoPi * (i + 0.5) / w);
    for (int i = 0; i < std::min (w, n); ++i)
        b[(size_t) i] = (float) ((0.5 - 0.5 * std::cos (kTwoPi * (i + 0.5) / w)) / sum);
    return b;
}

Buf noiseBurst (Rng& rng, double seconds, double decay, double lowHz, double highHz, int n)
{
    Buf b ((size_t) n, 0.0f);
    Svf hp, lp;
    // The high-pass then the low-pass form the band; samples past `seconds` stay zero.
    hp.set (lowHz, 0.707);
    lp.set (highHz, 0.707);
    const int len = std::min (n, framesFor (seconds));
    for (int i = 0; i < len; ++i)
    {
        const double t = timeOf (i);
        // The decay is floored at 1e-4 s so a zero decay does not divide by zero.
        const double env = std::exp (-t / std::max (1e-4, decay));
        b[(size_t) i] = (float) (lp.lowpass (hp.highpass (rng.bi())) * env);
    }
    return b;
}

void fadeEnds (Buf& b, double inSeconds, double outSeconds)
{
    const int n = (int) b.size();
    const int fi = std::min (n, (int) (inSeconds * kRate));
    const int fo = std::min (n, (int) (outSeconds * kRate));
    // A zero-length fade skips its loop, so there is no division by zero; if the two fades
    // together exceed the buffer they overlap.
    for (int i = 0; i < fi; ++i)
        b[(size_t) i] *= (float) ((double) i / fi);
    for (int i = 0; i < fo; ++i)
        b[(size_t) (n - 1 - i)] *= (float) ((double) i / fo);
}

namespace
{
// Feedback comb with a one-pole low-pass (`store`) in the loop; it returns the sample written
// buf.size() ticks earlier, and buf must be non-empty.
struct Comb
{
    std::vector<double> buf;
    size_t idx = 0;
    double store = 0;
    double tick (double x, double fb, double damp)
    {
        const double y = buf[idx];
        store = y * (1.0 - damp) + store * damp;
        buf[idx] = x + store * fb;
        if (++idx >= buf.size())
            idx = 0;
        return y;
    }
};
// All-pass with a fixed gain of 0.5; it returns the delayed sample minus the input.
struct AllPass
{
    std::vector<double> buf;
    size_t idx = 0;
    double tick (double x)
    {
        const double b = buf[idx];
        buf[idx] = x + b * 0.5;
        if (++idx >= buf.size())
            idx = 0;
        return b - x;
    }
};
} // namespace

Sound room (const Buf& inL, const Buf& inR, const RoomSettings& s, double seconds)
{
    // Lengths in samples; the right side's lines are `spread` samples longer to decorrelate the
    // sides, and the floors of 8 and 4 keep scaled lines non-empty.
    static const int combLen[8] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    static const int apLen[4] { 556, 441, 341, 225 };
    const int spread = 23;
    Comb combs[2][8];
    AllPass aps[2][4];
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 8; ++i)
            combs[ch][i].buf.assign ((size_t) std::max (8, (int) ((combLen[i] + ch * spread) * s.scale)), 0.0);
        for (int i = 0; i < 4; ++i)
            aps[ch][i].buf.assign ((size_t) std::max (4, (int) ((apLen[i] + ch * spread) * s.scale)), 0.0);
    }
    const int n = framesFor (seconds);
    const int pre = (int) (s.preDelay * kRate);
    Buf outL ((size_t) n, 0.0f), outR ((size_t) n, 0.0f);
    Svf lcL, lcR, hcL, hcR;
    if (s.lowCut > 0)
    {
        lcL.set (s.lowCut, 0.707);
        lcR.set (s.lowCut, 0.707);
    }
    if (s.highCut > 0)
    {
        hcL.set (s.highCut, 0.707);
        hcR.set (s.highCut, 0.707);
    }
    // width 1 gives wet1 = wet and wet2 = 0; width 0 gives both wet/2, a mono wet signal.
    const double wet1 = s.wet * (s.width * 0.5 + 0.5);
    const double wet2 = s.wet * ((1.0 - s.width) * 0.5);
    for (int i = 0; i < n; ++i)
    {
        // The pre-delay shifts only the reverb feed; the dry signal is read at i, undelayed.
        const int j = i - pre;
        const double xl = (j >= 0 && j < (int) inL.size()) ? inL[(size_t) j] : 0.0;
        const double xr = (j >= 0 && j < (int) inR.size()) ? inR[(size_t) j] : 0.0;
        // Both sides get the same mono feed scaled by 0.015; the stereo image comes only from the
        // differing line lengths.
        const double in = (xl + xr) * 0.015;
        double w[2] {};
        for (int ch = 0; ch < 2; ++ch)
        {
            double acc = 0;
            for (auto& c : combs[ch])
                acc += c.tick (in, s.size, s.damp);
            for (auto& a : aps[ch])
                acc = a.tick (acc);
            w[ch] = acc;
        }
        if (s.lowCut > 0)
        {
            w[0] = lcL.highpass (w[0]);
            w[1] = lcR.highpass (w[1]);
        }
        if (s.highCut > 0)
        {
            w[0] = hcL.lowpass (w[0]);
            w[1] = hcR.lowpass (w[1]);
        }
        const double dl = i < (int) inL.size() ? inL[(size_t) i] : 0.0;
        const double dr = i < (int) inR.size() ? inR[(size_t) i] : 0.0;
        outL[(size_t) i] = (float) (w[0] * wet1 + w[1] * wet2 + dl * s.dry);
        outR[(size_t) i] = (float) (w[1] * wet1 + w[0] * wet2 + dr * s.dry);
    }
    return Sound::stereo (std::move (outL), std::move (outR));
}

Sound pingPong (const Buf& inL, const Buf& inR, const EchoSettings& s, double seconds)
{
    const int n = framesFor (seconds);
    // The delay is at least 8 frames; both lines share one index w and are read before being
    // written, so each delays by exactly d frames.
    const int d = std::max (8, (int) (s.time * kRate));
    std::vector<double> lineL ((size_t) d, 0.0), lineR ((size_t) d, 0.0);
    Svf hpL, hpR, lpL, lpR;
    hpL.set (s.lowCut, 0.7);
    hpR.set (s.lowCut, 0.7);
    lpL.set (s.highCut, 0.7);
    lpR.set (s.highCut, 0.7);
    Buf outL ((size_t) n, 0.0f), outR ((size_t) n, 0.0f);
    size_t w = 0;
    for (int i = 0; i < n; ++i)
    {
        const double xl = i < (int) inL.size() ? inL[(size_t) i] : 0.0;
        const double xr = i < (int) inR.size() ? inR[(size_t) i] : 0.0;
        const double rl = lineL[w], rr = lineR[w];
        // The left line takes the input and the right line's repeats, the
        // right line the left's: repeats alternate sides.
        lineL[w] = std::tanh (s.drive * (0.5 * (xl + xr) + s.feedback * lpR.lowpass (hpR.highpass (rr)))) / s.drive;
        lineR[w] = std::tanh (s.drive * (s.feedback * lpL.lowpass (hpL.highpass (rl)))) / s.drive;
        if (++w >= (size_t) d)
            w = 0;
        // Output is the dry input plus each line's delayed sample, so the first repeat is heard on
        // the left after d frames.
        outL[(size_t) i] = (float) (xl + s.wet * rl);
        outR[(size_t) i] = (float) (xr + s.wet * rr);
    }
    return Sound::stereo (std::move (outL), std::move (outR));
}

Sound chorus (const Buf& in, double depthMs, double rateHz, double mix)
{
    const int n = (int) in.size();
    // Upper bound on either tap's delay in frames.
    const int maxD = (int) ((depthMs * 2.0 + 25.0) * 0.001 * kRate) + 4;
    Buf outL ((size_t) n), outR ((size_t) n);
    const auto tap = [&] (int i, double delay)
    {
        // Taps read linearly between neighbouring samples and give silence before the buffer
        // starts.
        const double pos = i - delay;
        if (pos < 0)
            return 0.0;
        const int k = (int) pos;
        const double f = pos - k;
        const double a = in[(size_t) k];
        const double b = k + 1 < n ? in[(size_t) k + 1] : 0.0;
        return a + (b - a) * f;
    };
    for (int i = 0; i < n; ++i)
    {
        const double t = timeOf (i);
        // 12 ms is 529.2 frames; each tap swings from there up to depthMs more, the right LFO a
        // cosine at 1.13 times the rate.
        const double base = 12.0e-3 * kRate;
        const double dl = base + depthMs * 1e-3 * kRate * (1.0 + std::sin (kTwoPi * rateHz * t)) * 0.5;
        const double dr = base + depthMs * 1e-3 * kRate * (1.0 + std::cos (kTwoPi * rateHz * 1.13 * t)) * 0.5;
        const double x = in[(size_t) i];
        outL[(size_t) i] = (float) (x * (1.0 - mix) + tap (i, std::min<double> (dl, maxD)) * mix);
        outR[(size_t) i] = (float) (x * (1.0 - mix) + tap (i, std::min<double> (dr, maxD)) * mix);
    }
    return Sound::stereo (std::move (outL), std::move (outR));
}

Buf spring (const Buf& in, int stages, double coeff, double feedback, double seconds)
{
    const int n = framesFor (seconds);
    std::vector<double> x1 ((size_t) stages, 0.0), y1 ((size_t) stages, 0.0);
    // The loop is 1632 frames (0.037 s rounded); its output is fed back into the input scaled by
    // feedback.
    const int loop = framesFor (0.037);
    std::vector<double> line ((size_t) loop, 0.0);
    size_t w = 0;
    Buf out ((size_t) n, 0.0f);
    Svf lp;
    lp.set (4500.0, 0.6);
    for (int i = 0; i < n; ++i)
    {
        double v = (i < (int) in.size() ? in[(size_t) i] : 0.0) + feedback * line[w];
        for (int s = 0; s < stages; ++s)
        {
            // First-order all-pass: y = -a x + x1 + a y1.
            const double y = -coeff * v + x1[(size_t) s] + coeff * y1[(size_t) s];
            x1[(size_t) s] = v;
            y1[(size_t) s] = y;
            v = y;
        }
        // The low-pass sits inside the loop, so each pass round it loses more highs.
        v = lp.lowpass (v);
        line[w] = v;
        if (++w >= (size_t) loop)
            w = 0;
        out[(size_t) i] = (float) v;
    }
    return out;
}

} // namespace forge
