/*
 * Turns the sequencer's played notes into a format 1 MIDI file. The file holds a conductor track
 * with a name, a 4/4 time signature and the tempo, then one track per instrument lane. For each
 * lane, spansFor converts quarter-note positions into tick spans, clamps channel, note and
 * velocity into MIDI ranges and resolves overlapping notes. instrumentTrack then splits the spans
 * into note-on and note-off messages, sorts them and closes the track at endTick. writeMidiExport
 * checks the bar count, derives endTick and the tempo, and hands the assembled MidiFile to
 * writeMidiFile.
 */
#include "conductor/midi/MidiExport.h"

#include "conductor/midi/MidiFile.h"
#include "common/Names.h"

#include <algorithm>
#include <cmath>

namespace brux
{

namespace
{
// One note in ticks. dropped marks a span that was merged into an earlier one with the same start,
// channel and note; it produces no messages.
struct Span
{
    int64_t on = 0;
    int64_t off = 0;
    int channel = 0; // 0..15
    int note = 0;
    int velocity = 0; // 1..127
    bool dropped = false;
};

struct TimedMessage
{
    int64_t tick;
    int kind; // 0 note-off, 1 note-on: offs first at equal ticks
    // Index into the span vector, so both messages of a note read the same channel and note.
    size_t span;
};

// Tempo meta payload: microseconds per quarter as three big-endian bytes. At 120 bpm, 500000 =
// 0x07A120 gives the bytes 07 A1 20.
std::string tempoPayload (uint32_t microsPerQuarter)
{
    return { static_cast<char> ((microsPerQuarter >> 16) & 0xFF), static_cast<char> ((microsPerQuarter >> 8) & 0xFF),
             static_cast<char> (microsPerQuarter & 0xFF) };
}

// Collects the notes of one track as spans in ticks, in start order, with
// overlaps on the same channel and note resolved.
std::vector<Span> spansFor (const std::vector<ExportNote>& notes, int track, int64_t endTick)
{
    const double endQn = static_cast<double> (endTick) / kExportTicksPerQuarter;
    std::vector<Span> spans;
    for (const auto& n : notes)
    {
        if (n.track != track || ! std::isfinite (n.position) || ! std::isfinite (n.length))
            continue;
        if (n.position < -1.0 || n.position > endQn + 1.0)
            continue; // far outside: keep the rounding below in range
        Span s;
        s.on = std::llround (n.position * kExportTicksPerQuarter);
        if (s.on < 0 || s.on >= endTick)
            continue;
        // A negative length counts as zero, and the end is held to at most one quarter past the
        // last bar before it is rounded.
        const double endPosition = std::clamp (n.position + std::max (0.0, n.length), n.position, endQn + 1.0);
        // Every note is at least one tick long and never runs past endTick. For example, position
        // 0 with length 0 gives on 0 and off 1.
        s.off = std::min<int64_t> (std::max<int64_t> (std::llround (endPosition * kExportTicksPerQuarter), s.on + 1),
                                   endTick);
        s.channel = std::clamp (n.channel, 1, 16) - 1;
        s.note = std::clamp (n.note, 0, 127);
        const float v = std::isfinite (n.velocity) ? n.velocity : 0.0f;
        // Velocity 0..1 scales to 1..127, so 0.5 gives lround(63.5) = 64. Zero or NaN still gives
        // 1, so a note-on is never read as a note-off.
        s.velocity = std::clamp (static_cast<int> (std::lround (v * 127.0f)), 1, 127);
        spans.push_back (s);
    }
    // The sort is stable, so notes starting on the same tick keep their input order; the first of
    // them survives the merge below.
    std::stable_sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.on < b.on; });

    // The previous span of each channel and note. A new start ends a note
    // still sounding; two starts on the same tick become one note.
    std::vector<int> last (16 * 128, -1);
    for (size_t i = 0; i < spans.size(); ++i)
    {
        Span& s = spans[i];
        int& previous = last[static_cast<size_t> (s.channel * 128 + s.note)];
        if (previous >= 0)
        {
            Span& p = spans[static_cast<size_t> (previous)];
            if (p.on == s.on)
            {
                // A duplicate start is folded into the earlier span, which keeps the longer end
                // and the louder velocity.
                p.off = std::max (p.off, s.off);
                p.velocity = std::max (p.velocity, s.velocity);
                s.dropped = true;
                continue;
            }
            if (p.off > s.on)
                p.off = s.on;
        }
        previous = static_cast<int> (i);
    }
    return spans;
}

MidiTrack instrumentTrack (const std::vector<ExportNote>& notes, int track, int64_t endTick)
{
    MidiTrack out;
    out.events.push_back (MidiEvent::meta (0, meta::trackName, laneName (track)));

    const std::vector<Span> spans = spansFor (notes, track, endTick);
    std::vector<TimedMessage> messages;
    messages.reserve (spans.size() * 2);
    for (size_t i = 0; i < spans.size(); ++i)
    {
        if (spans[i].dropped)
            continue;
        // Kind 1 is note-on and 0 is note-off. Sorting offs first at equal ticks means a note that
        // ends where the same pitch starts again does not cut the new note.
        messages.push_back ({ spans[i].on, 1, i });
        messages.push_back ({ spans[i].off, 0, i });
    }
    std::stable_sort (messages.begin(), messages.end(),
                      [] (const TimedMessage& a, const TimedMessage& b)
                      { return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind; });

    out.events.reserve (messages.size() + 2);
    for (const auto& m : messages)
    {
        const Span& s = spans[m.span];
        if (m.kind == 1)
            out.events.push_back (MidiEvent::channelMessage (m.tick, 0x90 | s.channel, s.note, s.velocity));
        else
            out.events.push_back (MidiEvent::channelMessage (m.tick, 0x80 | s.channel, s.note, 64));
    }
    out.events.push_back (MidiEvent::meta (endTick, meta::endOfTrack, {}));
    return out;
}
} // namespace

std::optional<std::vector<uint8_t>> writeMidiExport (const std::vector<ExportNote>& notes, double bpm, int bars)
{
    if (bars < 1 || bars > kExportMaxBars)
        return std::nullopt;
    // bars × 4 quarters × 960 ticks, so 2 bars give 7680.
    const int64_t endTick = int64_t { bars } * 4 * kExportTicksPerQuarter;
    // A non-finite bpm falls back to 120.
    const double tempo = std::isfinite (bpm) ? std::clamp (bpm, 20.0, 400.0) : 120.0;

    MidiFile file;
    file.format = 1;
    file.division = kExportTicksPerQuarter;

    MidiTrack conductorTrack;
    conductorTrack.events.push_back (MidiEvent::meta (0, meta::trackName, "BRUX"));
    // 4/4, a metronome click per quarter (24 clocks), 8 thirty-seconds per quarter.
    conductorTrack.events.push_back (MidiEvent::meta (0, meta::timeSignature, std::string ("\x04\x02\x18\x08", 4)));
    // 60,000,000 microseconds per minute divided by bpm gives microseconds per quarter.
    conductorTrack.events.push_back (
        MidiEvent::meta (0, meta::tempo, tempoPayload (static_cast<uint32_t> (std::lround (60'000'000.0 / tempo)))));
    conductorTrack.events.push_back (MidiEvent::meta (endTick, meta::endOfTrack, {}));
    file.tracks.push_back (std::move (conductorTrack));

    // Every lane gets a track, even an empty one, so the track order stays fixed.
    for (int t = 0; t < kNumTracks; ++t)
        file.tracks.push_back (instrumentTrack (notes, t, endTick));
    return writeMidiFile (file);
}

} // namespace brux
