#include "conductor/lanes/Lanes.h"

#include "common/Names.h"

#include <cmath>

namespace brux
{
namespace
{
constexpr double kJumpTolerance = 0.05; // quarter notes
constexpr double kTickEpsilon = 1.0e-9;
constexpr float kStoppedDecay = 0.999f;
constexpr float kSilentEnvelope = 0.0001f;

int clampInt (int v, int lo, int hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}
float clampFloat (float v, float lo, float hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

bool euclidHit (int64_t tick, int32_t steps, int32_t hits, int64_t rotation) noexcept
{
    if (steps < 1 || hits < 1)
        return false;
    const int64_t h = hits < steps ? hits : steps;
    int64_t i = (tick - rotation) % steps;
    if (i < 0)
        i += steps;
    return (i * h) % steps < h;
}

float laneDecayCoefficient (float decay, double sampleRate) noexcept
{
    const float seconds = decay * decay * 1.2f + 0.015f;
    const double samples = static_cast<double> (seconds) * sampleRate;
    if (! (samples > 1.0))
        return std::exp (-6.9f);
    return static_cast<float> (std::exp (-6.9 / samples));
}

float roundHalfEven (float x) noexcept
{
    const float down = std::floor (x);
    const float frac = x - down;
    if (frac > 0.5f)
        return down + 1.0f;
    if (frac < 0.5f)
        return down;
    return std::fmod (down, 2.0f) == 0.0f ? down : down + 1.0f;
}

void Lanes::reset() noexcept
{
    for (auto& lane : lanes)
    {
        lane.env = 0.0f;
        lane.lastTick = -1;
        lane.tick = -1;
        lane.rotation = 0;
        lane.hitCount = 0;
        lane.coef = 0.0f;
        for (auto& v : lane.buffer)
            v = 0.0f;
    }
    blockN = 0;
    ran = false;
    expectedStart = 0.0;
    for (int t = 0; t < kNumTracks; ++t)
    {
        for (auto& m : macroMod[t])
            m = 0.0f;
        pitchSet[t] = false;
        pitch[t] = 0.0f;
        hasLast[t] = false;
    }
    queueCount = 0;
}

int Lanes::process (const LaneSettings* settings, double startQn, double bpm, double sampleRate, int n, bool playing,
                    Event* events, int count) noexcept
{
    const double qnPerSample = (sampleRate > 0.0) ? bpm / 60.0 / sampleRate : 0.0;
    step (settings, startQn, qnPerSample, sampleRate, n, playing);
    return applyToEvents (events, count, bpm, sampleRate);
}

// ---------------------------------------------------------------------------
// Ticks and envelopes

void Lanes::fillPlaying (LaneState& lane, int from, int to) noexcept
{
    float env = lane.env;
    const float c = lane.coef;
    for (int i = from; i < to; ++i)
    {
        lane.buffer[i] = env;
        env *= c;
    }
    lane.env = env;
}

void Lanes::fillStopped (LaneState& lane, int n) noexcept
{
    float env = lane.env;
    for (int i = 0; i < n; ++i)
    {
        lane.buffer[i] = env;
        env *= kStoppedDecay;
        if (env < kSilentEnvelope)
            env = 0.0f;
    }
    lane.env = env;
}

void Lanes::step (const LaneSettings* settings, double startQn, double qnPerSample, double sampleRate, int n,
                  bool playing) noexcept
{
    n = clampInt (n, 0, kLaneBlockSize);
    blockN = n;
    for (int j = 0; j < kNumBanor; ++j)
    {
        lanes[j].settings = settings != nullptr ? settings[j] : LaneSettings {};
        lanes[j].hitCount = 0;
    }

    const bool ticking = playing && qnPerSample > 0.0 && sampleRate > 0.0 && std::isfinite (startQn)
        && std::isfinite (qnPerSample);

    if (! ticking)
    {
        // Stopped: envelopes die away through this sub-block; the first
        // stopped sub-block after playing then clears the running state so a
        // restart begins from scratch.
        for (auto& lane : lanes)
            fillStopped (lane, n);
        if (ran)
        {
            for (auto& lane : lanes)
            {
                lane.env = 0.0f;
                lane.rotation = 0;
                lane.lastTick = -1;
            }
            ran = false;
        }
        computeMacros();
        return;
    }

    // A start far from where the previous sub-block ended is a jump in the
    // host's timeline: forget what was handled so the new place plays as if
    // reached from a clean start.
    if (ran && std::abs (startQn - expectedStart) > kJumpTolerance)
    {
        for (auto& lane : lanes)
        {
            lane.rotation = 0;
            lane.lastTick = -1;
        }
    }
    ran = true;
    expectedStart = startQn + n * qnPerSample;

    for (auto& lane : lanes)
        lane.coef = laneDecayCoefficient (lane.settings.decay, sampleRate);

    for (auto& lane : lanes)
        if (lane.settings.target == BanaAv)
            fillStopped (lane, n);

    walkTicks (startQn, qnPerSample, n);
    computeMacros();
}

// All lanes' ticks of the sub-block are handled in time order (ties in lane
// order), not lane after lane: a "Rotera nästa" hit then shifts the next lane
// only from its own moment on, whatever the host's block size.
void Lanes::walkTicks (double startQn, double qnPerSample, int n) noexcept
{
    struct Cursor
    {
        int64_t k = 0;
        double length = 1.0;
        int fill = 0;
        int next = 0;   // sample index of tick k
        int budget = 0; // guards against a tick grid too fine to advance
        bool live = false;
    };
    Cursor cur[kNumBanor];

    // A tick sounds on the first sample at or after its exact time.
    auto rawSample = [&] (const Cursor& c) noexcept -> double
    { return std::ceil ((static_cast<double> (c.k) * c.length - startQn) / qnPerSample - kTickEpsilon); };
    auto sampleOf = [&] (const Cursor& c) noexcept -> int
    {
        const double x = rawSample (c);
        if (! (x < static_cast<double> (n)))
            return n;
        return x > 0.0 ? static_cast<int> (x) : 0;
    };

    for (int j = 0; j < kNumBanor; ++j)
    {
        if (lanes[j].settings.target == BanaAv)
            continue;
        Cursor& c = cur[j];
        c.length = banaRateSteps (lanes[j].settings.rate) * 0.25;
        // The first tick is the first one whose sample is not in the previous
        // sub-block: a tick that falls between the previous sub-block's last
        // sample and this start belongs to sample 0 here. (Starting from the
        // first tick after the start would lose such a tick altogether.)
        c.k = static_cast<int64_t> (std::floor ((startQn - qnPerSample) / c.length));
        for (int guard = 0; guard < 4 && rawSample (c) < 0.0; ++guard)
            ++c.k;
        c.fill = 0;
        c.budget = n + 2;
        c.live = true;
        c.next = sampleOf (c);
        if (c.next >= n)
            c.live = false;
    }

    for (;;)
    {
        int best = -1;
        double bestTime = 0.0;
        for (int j = 0; j < kNumBanor; ++j)
        {
            if (! cur[j].live)
                continue;
            const double time = static_cast<double> (cur[j].k) * cur[j].length;
            if (best < 0 || time < bestTime - kTickEpsilon)
            {
                best = j;
                bestTime = time;
            }
        }
        if (best < 0)
            break;

        Cursor& c = cur[best];
        LaneState& lane = lanes[best];
        const int at = c.next > c.fill ? c.next : c.fill;
        fillPlaying (lane, c.fill, at);
        c.fill = at;

        if (c.k != lane.lastTick)
        {
            lane.lastTick = c.k;
            const LaneSettings& s = lane.settings;
            if (euclidHit (c.k, s.steps, s.hits, static_cast<int64_t> (lane.rotation) + s.rotate))
            {
                if (lane.hitCount < kMaxLaneHits)
                    lane.hits[lane.hitCount++] = at;
                lane.env = 1.0f;
                if (s.target == BanaRoteraNasta)
                {
                    LaneState& next = lanes[(best + 1) % kNumBanor];
                    next.rotation = (next.rotation + 1) % 64;
                }
            }
        }

        ++c.k;
        c.next = sampleOf (c);
        if (c.next >= n || --c.budget <= 0)
            c.live = false;
    }

    for (int j = 0; j < kNumBanor; ++j)
    {
        if (lanes[j].settings.target == BanaAv)
            continue;
        fillPlaying (lanes[j], cur[j].fill, n);
        // The latest tick at or before the sub-block's last sample.
        lanes[j].tick = cur[j].k - 1;
    }
}

void Lanes::computeMacros() noexcept
{
    const int at = blockN / 2;
    for (int t = 0; t < kNumTracks; ++t)
        for (int m = 0; m < kNumMacros; ++m)
            macroMod[t][m] = blockN > 0 ? signal (t, BanaM1 + m, at) : 0.0f;
}

// ---------------------------------------------------------------------------
// Read-out

float Lanes::value (int lane, int i) const noexcept
{
    return lanes[lane].buffer[i] * lanes[lane].settings.depth;
}

bool Lanes::matches (int lane, int track) const noexcept
{
    const int32_t t = lanes[lane].settings.track;
    return t == track || t == kAllTracks;
}

bool Lanes::trackHas (int track, int32_t target) const noexcept
{
    for (int j = 0; j < kNumBanor; ++j)
        if (lanes[j].settings.target == target && matches (j, track))
            return true;
    return false;
}

float Lanes::signal (int track, int32_t target, int i) const noexcept
{
    float sum = 0.0f;
    for (int j = 0; j < kNumBanor; ++j)
        if (lanes[j].settings.target == target && matches (j, track))
            sum += value (j, i);
    return sum;
}

bool Lanes::pitchOffset (int track, float& semitones) const noexcept
{
    if (! pitchSet[track])
        return false;
    semitones = pitch[track];
    return true;
}

LaneDisplay Lanes::display (int lane) const noexcept
{
    const LaneState& s = lanes[lane];
    return { s.env, s.tick, s.rotation };
}

// ---------------------------------------------------------------------------
// Effects on the events

int Lanes::applyToEvents (Event* events, int count, double bpm, double sampleRate) noexcept
{
    if (events == nullptr)
        count = 0;
    count = clampInt (count, 0, kMaxEvents);
    const int n = blockN;

    // 1. Ton: PERC, BAS and STAB notes are transposed per event; KICK, HAT and
    //    CLICK have no note to move, so their first event sets the pitch
    //    offset that the sample and acid engines follow.
    for (int t = 0; t < kNumTracks; ++t)
    {
        pitchSet[t] = false;
        if (! trackHas (t, BanaTon))
        {
            pitchSet[t] = true;
            pitch[t] = 0.0f;
            continue;
        }
        bool first = true;
        for (int e = 0; e < count; ++e)
        {
            Event& ev = events[e];
            if (ev.lane != t)
                continue;
            const int at = n > 0 ? clampInt (ev.offset, 0, n - 1) : 0;
            const float s = 12.0f * signal (t, BanaTon, at);
            if (t >= Perc)
            {
                const int shift = static_cast<int> (roundHalfEven (clampFloat (s, -256.0f, 256.0f)));
                ev.note = clampInt (ev.note + shift, 0, 127);
            }
            else if (first)
            {
                pitchSet[t] = true;
                pitch[t] = s;
            }
            first = false;
        }
    }

    // 2. Each track's latest event is what a stutter repeats.
    for (int e = 0; e < count; ++e)
    {
        const int t = events[e].lane;
        if (t >= 0 && t < kNumTracks)
        {
            last[t] = events[e];
            hasLast[t] = true;
        }
    }

    // 3. Stutter: every hit queues 2..4 repeats of the matched tracks' last
    //    events, a thirty-second note apart and 15 % quieter each.
    double spacingD = (bpm > 0.0 && sampleRate > 0.0) ? 60.0 / bpm * sampleRate * 0.125 : 1.0;
    if (! (spacingD >= 1.0))
        spacingD = 1.0;
    if (spacingD > 1.0e9)
        spacingD = 1.0e9;
    const int spacing = static_cast<int> (spacingD);

    for (int j = 0; j < kNumBanor; ++j)
    {
        const LaneState& lane = lanes[j];
        if (lane.settings.target != BanaStutter || lane.hitCount == 0)
            continue;
        const float twice = clampFloat (2.0f * std::fabs (lane.settings.depth), 0.0f, 2.0f);
        const int repeats = 2 + static_cast<int> (roundHalfEven (twice));
        for (int h = 0; h < lane.hitCount; ++h)
            for (int t = 0; t < kNumTracks; ++t)
            {
                if (! matches (j, t) || ! hasLast[t])
                    continue;
                for (int m = 0; m < repeats; ++m)
                {
                    if (queueCount >= kMaxStutterQueue)
                        break;
                    Event rep = last[t];
                    rep.offset = lane.hits[h] + m * spacing;
                    rep.velocity = clampFloat ((1.0f - 0.15f * static_cast<float> (m)) * rep.velocity, 0.05f, 1.0f);
                    rep.open = 0;
                    rep.length = rep.length < spacing ? rep.length : spacing;
                    queue[queueCount++] = rep;
                }
            }
    }

    // 4. Due repeats join this sub-block; the rest wait with offsets relative
    //    to the next one. A due repeat that finds the event array full is
    //    dropped rather than played late.
    int kept = 0;
    for (int q = 0; q < queueCount; ++q)
    {
        Event rep = queue[q];
        if (rep.offset < n)
        {
            if (count < kMaxEvents && events != nullptr)
                events[count++] = rep;
            continue;
        }
        rep.offset -= n;
        queue[kept++] = rep;
    }
    queueCount = kept;

    // 5. Stable insertion sort by offset: equal offsets keep production order.
    for (int i = 1; i < count; ++i)
    {
        const Event ev = events[i];
        int k = i - 1;
        while (k >= 0 && events[k].offset > ev.offset)
        {
            events[k + 1] = events[k];
            --k;
        }
        events[k + 1] = ev;
    }

    return count;
}

} // namespace brux
