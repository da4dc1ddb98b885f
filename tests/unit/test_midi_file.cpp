/*
 * Tests the MIDI file reader and writer, the song export and the style learner against byte
 * streams built by hand or generated. Small helpers assemble header and chunk bytes, so tests can
 * write out exact files for readMidiFile and compare writeMidiFile output byte for byte. The
 * export tests pass writeMidiExport output back through readMidiFile and compare only the channel
 * messages. A final loop damages four seed files in random ways and feeds each result to both
 * readMidiFile and learnStyle, checking bounds on whatever they return.
 */
#include "conductor/midi/MidiExport.h"
#include "conductor/midi/MidiFile.h"
#include "common/Random.h"
#include "conductor/learning/StyleLearner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace brux;

namespace
{
using Bytes = std::vector<uint8_t>;

// Writes v big-endian, most significant byte first, which is how chunk lengths are stored; for
// example 6 becomes 00 00 00 06.
void put32 (Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back (static_cast<uint8_t> (v >> (8 * i)));
}

// Builds the 14-byte MThd chunk: the id, a length of 6, then format, track count and division as
// 16-bit big-endian fields. Format and tracks get a zero high byte, so only values up to 255 fit.
// The division ends up in bytes 12 and 13, which later tests overwrite in place.
Bytes header (int format, int tracks, uint16_t division)
{
    Bytes b { 'M', 'T', 'h', 'd' };
    put32 (b, 6);
    b.insert (b.end(),
              { 0, static_cast<uint8_t> (format), 0, static_cast<uint8_t> (tracks),
                static_cast<uint8_t> (division >> 8), static_cast<uint8_t> (division & 0xFF) });
    return b;
}

// Appends the first four characters of id, the body length as a 32-bit big-endian value, then the
// body, so id must point to at least four characters.
void chunk (Bytes& file, const char* id, const Bytes& body)
{
    file.insert (file.end(), id, id + 4);
    put32 (file, static_cast<uint32_t> (body.size()));
    file.insert (file.end(), body.begin(), body.end());
}

// A track using running status, a one-data-byte message, a system-exclusive
// event and two-byte delta times (written out by hand from the file format).
const Bytes kTrackBody {
    0x00, 0xFF, 0x03, 0x04, 'T',  'e',  's',  't', // name "Test"
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,      // tempo 500000 us per quarter
    0x00, 0x90, 0x3C, 0x64,                        // note on 60, 100
    0x00, 0x40, 0x50,                              //   running status: note on 64, 80
    0x60, 0x80, 0x3C, 0x40,                        // +96: note off 60
    0x00, 0x40, 0x40,                              //   running status: note off 64
    0x81, 0x40, 0xC0, 0x05,                        // +192: program change 5
    0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,            // system exclusive, 3 bytes
    0x83, 0x60, 0xFF, 0x2F, 0x00,                  // +480: end of track
};

// A format-1 file that claims two tracks, with an unknown chunk between them. The second track
// holds a channel-10 note-on (status 0x99), a note-off 0x10 = 16 ticks later (0x89), and end of
// track.
Bytes handBuiltFile()
{
    Bytes f = header (1, 2, 96);
    chunk (f, "MTrk", kTrackBody);
    chunk (f, "XFIH", { 1, 2, 3, 4 }); // unknown chunks are skipped
    chunk (f, "MTrk", { 0x00, 0x99, 0x24, 0x7F, 0x10, 0x89, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00 });
    return f;
}
} // namespace

TEST (MidiFileRead, HandBuiltFileGivesAbsoluteTicksAndAllEventKinds)
{
    const Bytes bytes = handBuiltFile();
    // The reader turns delta times into absolute ticks: 0x60 gives 96, then 0x81 0x40 = 1*128 + 64
    // = 192 gives 288, and 0x83 0x60 = 3*128 + 96 = 480 gives 768.
    const auto file = readMidiFile (bytes);
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (file->format, 1);
    EXPECT_EQ (file->ticksPerQuarter(), 96);
    ASSERT_EQ (file->tracks.size(), 2u);
    EXPECT_EQ (file->tracks[0].name(), "Test");

    // For meta events d1 holds the meta type and payload holds the data bytes. For system
    // exclusive, payload keeps the bytes after the length, including the closing 0xF7.
    struct Expected
    {
        int64_t tick;
        int status, d1, d2;
        std::string payload;
    };
    // Running-status bytes come back with their status restored, so 0x40 0x50 after 0x90 reads as
    // a full 0x90 message. The unknown chunk adds no track.
    const std::vector<Expected> expected {
        { 0, 0xFF, 0x03, 0, "Test" }, { 0, 0xFF, 0x51, 0, std::string ("\x07\xA1\x20", 3) },
        { 0, 0x90, 60, 100, "" },     { 0, 0x90, 64, 80, "" },
        { 96, 0x80, 60, 64, "" },     { 96, 0x80, 64, 64, "" },
        { 288, 0xC0, 5, 0, "" },      { 288, 0xF0, 0, 0, std::string ("\x7E\x7F\xF7", 3) },
        { 768, 0xFF, 0x2F, 0, "" },
    };
    const auto& events = file->tracks[0].events;
    ASSERT_EQ (events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (events[i].tick, expected[i].tick);
        EXPECT_EQ (events[i].status, expected[i].status);
        EXPECT_EQ (events[i].data1, expected[i].d1);
        EXPECT_EQ (events[i].data2, expected[i].d2);
        EXPECT_EQ (events[i].payload, expected[i].payload);
    }
    const auto& drums = file->tracks[1].events;
    // Three events: the note-on, the note-off and the end-of-track meta event. Channel 9 is the
    // zero-based number in the low nibble of 0x99.
    ASSERT_EQ (drums.size(), 3u);
    EXPECT_TRUE (drums[0].isNoteOn());
    EXPECT_EQ (drums[0].channel(), 9);
    EXPECT_TRUE (drums[1].isNoteOff());
    EXPECT_EQ (drums[1].tick, 16);
}

// A damaged event ends its track's parsing. Events already read stay, and the file is still
// returned.
TEST (MidiFileRead, DamageEndsATrackButKeepsWhatCameBefore)
{
    struct Case
    {
        const char* what;
        Bytes tail;
        size_t kept;
    };
    // Each tail follows the first three events of the hand-built track.
    const Bytes head (kTrackBody.begin(), kTrackBody.begin() + 19);
    // In the first case the empty text meta event is kept as the fourth event, and the data byte
    // after it has no status to run on. In the second, the length 0x8F FF FF 7F runs past the
    // chunk, so the meta event is dropped. In the last, the end-of-track event is kept as the
    // fourth and the note-on after it is ignored.
    const std::vector<Case> cases {
        { "data byte after a meta event (running status cancelled)", { 0x00, 0xFF, 0x01, 0x00, 0x00, 0x40, 0x40 }, 4 },
        { "meta length beyond the chunk", { 0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 0x41 }, 3 },
        { "five-byte delta time", { 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64 }, 3 },
        { "system real-time byte", { 0x00, 0xF8, 0x00 }, 3 },
        { "status byte where a data byte belongs", { 0x00, 0x90, 0x3C, 0x90 }, 3 },
        { "message cut off by the chunk end", { 0x00, 0x90, 0x3C }, 3 },
        { "events after end of track", { 0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 0x3C, 0x64 }, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bytes body = head;
        body.insert (body.end(), c.tail.begin(), c.tail.end());
        // Each case is wrapped in a format-0 file with one track, so the track count must still be
        // one after damage.
        Bytes f = header (0, 1, 96);
        chunk (f, "MTrk", body);
        const auto file = readMidiFile (f);
        ASSERT_TRUE (file.has_value());
        ASSERT_EQ (file->tracks.size(), 1u);
        EXPECT_EQ (file->tracks[0].events.size(), c.kept);
    }
}

TEST (MidiFileRead, RejectsWhatIsNotAUsableMidiFile)
{
    const Bytes good = handBuiltFile();
    // Copies the good file with only header bytes 12 and 13, the division, replaced.
    auto withDivision = [&] (uint16_t d)
    {
        Bytes b = good;
        b[12] = static_cast<uint8_t> (d >> 8);
        b[13] = static_cast<uint8_t> (d & 0xFF);
        return b;
    };
    Bytes badFormat = good;
    // Byte 9 is the low byte of the format field.
    badFormat[9] = 3;
    Bytes shortHeader = good;
    // Byte 7 is the low byte of the header length, so the header claims 5 bytes instead of 6.
    shortHeader[7] = 5;
    // The header promises one track, but only an unknown chunk follows.
    Bytes noTracks = header (1, 1, 96);
    chunk (noTracks, "XFIH", { 0, 0 });

    // "header only, cut" stops at 13 bytes, one short of a full header. For SMPTE divisions the
    // high byte is a negative frame rate: 0xE9 is -23, which is rejected, and 0xE700 gives 25
    // frames but 0 ticks per frame.
    const std::vector<std::pair<const char*, Bytes>> cases {
        { "empty", {} },
        { "text", Bytes { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!' } },
        { "header only, cut", Bytes (good.begin(), good.begin() + 13) },
        { "format 3", badFormat },
        { "header length 5", shortHeader },
        { "division 0", withDivision (0) },
        { "SMPTE with 23 frames", withDivision (0xE900 | 40) },
        { "SMPTE with 0 ticks per frame", withDivision (0xE700) },
        { "no track chunk", noTracks },
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE (readMidiFile (bytes).has_value()) << what;

    // Too large for the limit.
    EXPECT_FALSE (readMidiFile (good, MidiReadLimits { good.size() - 1 }).has_value());

    // SMPTE: 25 frames of 40 ticks.
    const auto smpte = readMidiFile (withDivision (0xE728));
    ASSERT_TRUE (smpte.has_value());
    EXPECT_TRUE (smpte->isSmpte());
    EXPECT_EQ (smpte->smpteFramesPerSecond(), 25);
    EXPECT_EQ (smpte->smpteTicksPerFrame(), 40);
}

TEST (MidiFileRead, ChunkLengthBeyondTheFileReadsWhatIsThere)
{
    Bytes f = handBuiltFile();
    // 14 header bytes, 8 bytes of MTrk id and length, then 30 body bytes. Bytes 0-28 hold six
    // whole events, and byte 29 is the 0x81 that begins the next delta. The chunk length still
    // claims the full body, and the second track is gone entirely.
    f.resize (14 + 8 + 30); // cut inside the first track, before the program change
    const auto file = readMidiFile (f);
    ASSERT_TRUE (file.has_value());
    ASSERT_EQ (file->tracks.size(), 1u);
    EXPECT_EQ (file->tracks[0].events.size(), 6u);
}

TEST (MidiFileWrite, VariableLengthQuantitiesMatchTheStandardTable)
{
    // Each byte carries 7 bits, and every byte but the last has its top bit set. For example 0x80
    // = 1*128 + 0 gives 0x81 0x00. 0x0FFFFFFF is the largest value that fits in four bytes.
    const std::vector<std::pair<uint32_t, Bytes>> table {
        { 0x00000000, { 0x00 } },
        { 0x00000040, { 0x40 } },
        { 0x0000007F, { 0x7F } },
        { 0x00000080, { 0x81, 0x00 } },
        { 0x00002000, { 0xC0, 0x00 } },
        { 0x00003FFF, { 0xFF, 0x7F } },
        { 0x00004000, { 0x81, 0x80, 0x00 } },
        { 0x00100000, { 0xC0, 0x80, 0x00 } },
        { 0x001FFFFF, { 0xFF, 0xFF, 0x7F } },
        { 0x00200000, { 0x81, 0x80, 0x80, 0x00 } },
        { 0x08000000, { 0xC0, 0x80, 0x80, 0x00 } },
        { 0x0FFFFFFF, { 0xFF, 0xFF, 0xFF, 0x7F } },
    };
    for (const auto& [value, bytes] : table)
    {
        Bytes out;
        appendVariableLength (out, value);
        EXPECT_EQ (out, bytes) << std::hex << value;
    }
}

// The same status is written once and then omitted. A meta event between two channel messages
// cancels running status, so the next message states it again.
TEST (MidiFileWrite, WritesRunningStatusAndRestatesItAfterMetaEvents)
{
    MidiFile f;
    f.format = 0;
    f.division = 96;
    MidiTrack t;
    t.events.push_back (MidiEvent::channelMessage (0, 0x90, 60, 100));
    t.events.push_back (MidiEvent::channelMessage (0, 0x90, 64, 100));
    t.events.push_back (MidiEvent::channelMessage (96, 0x80, 60, 64));
    t.events.push_back (MidiEvent::meta (96, meta::trackName, "A"));
    t.events.push_back (MidiEvent::channelMessage (96, 0x80, 64, 64));
    t.events.push_back (MidiEvent::meta (200, meta::endOfTrack, {}));
    f.tracks.push_back (t);

    const auto bytes = writeMidiFile (f);
    ASSERT_TRUE (bytes.has_value());
    Bytes expected = header (0, 1, 96);
    // The second note-on is written as 0x00 0x40 0x64 with no status byte. 0x60 is the 96-tick
    // gap. After the name meta event, 0x80 appears in full even though the previous channel status
    // was also 0x80. 0x68 = 104 is the gap from 96 to 200.
    chunk (expected, "MTrk", { 0x00, 0x90, 0x3C, 0x64, 0x00, 0x40, 0x64, 0x60, 0x80, 0x3C, 0x40, 0x00,
                               0xFF, 0x03, 0x01, 'A',  0x00, 0x80, 0x40, 0x40, 0x68, 0xFF, 0x2F, 0x00 });
    EXPECT_EQ (*bytes, expected);

    // And the reader gives back the same events.
    const auto back = readMidiFile (*bytes);
    ASSERT_TRUE (back.has_value());
    // The round trip compares tick, status and data1 only.
    ASSERT_EQ (back->tracks[0].events.size(), t.events.size());
    for (size_t i = 0; i < t.events.size(); ++i)
    {
        EXPECT_EQ (back->tracks[0].events[i].tick, t.events[i].tick);
        EXPECT_EQ (back->tracks[0].events[i].status, t.events[i].status);
        EXPECT_EQ (back->tracks[0].events[i].data1, t.events[i].data1);
    }
}

TEST (MidiFileWrite, RefusesFilesItCannotRepresent)
{
    // Wraps the given events in a format-1 file with one track, and leaves the division at its
    // default value.
    auto single = [] (std::vector<MidiEvent> events)
    {
        MidiFile f;
        f.format = 1;
        f.tracks.push_back (MidiTrack { std::move (events) });
        return f;
    };
    MidiFile twoTracksFormat0 = single ({});
    twoTracksFormat0.format = 0;
    twoTracksFormat0.tracks.push_back ({});
    MidiFile zeroDivision = single ({});
    zeroDivision.division = 0;

    // The long gap is 2^28 ticks, one past the largest four-byte variable-length value. 0x80 as
    // data would read as a status byte. 0x42 lacks the top bit that every status byte has.
    const std::vector<std::pair<const char*, MidiFile>> cases {
        { "format 0 with two tracks", twoTracksFormat0 },
        { "division 0", zeroDivision },
        { "decreasing ticks",
          single ({ MidiEvent::channelMessage (10, 0x90, 1, 1), MidiEvent::channelMessage (5, 0x80, 1, 1) }) },
        { "negative tick", single ({ MidiEvent::channelMessage (-1, 0x90, 1, 1) }) },
        { "data byte with the top bit", single ({ MidiEvent::channelMessage (0, 0x90, 0x80, 1) }) },
        { "gap too long", single ({ MidiEvent::channelMessage (int64_t { 1 } << 28, 0x90, 1, 1) }) },
        { "status byte 0x42", single ({ MidiEvent::channelMessage (0, 0x42, 1, 1) }) },
    };
    for (const auto& [what, f] : cases)
        EXPECT_FALSE (writeMidiFile (f).has_value()) << what;
}

// ---------------------------------------------------------------------------
// The song export

namespace
{
// A channel message flattened to plain fields. The defaulted operator== lets EXPECT_EQ compare
// whole vectors of them.
struct Message
{
    int64_t tick;
    int status, note, velocity;
    bool operator== (const Message&) const = default;
};

// Google Test finds PrintTo by argument-dependent lookup and uses it in failure messages. The
// status is printed in hex, and std::dec resets the stream afterwards.
void PrintTo (const Message& m, std::ostream* os)
{
    *os << "{" << m.tick << ", 0x" << std::hex << m.status << std::dec << ", " << m.note << ", " << m.velocity << "}";
}

// Keeps only channel messages, so meta and other events do not affect the comparisons.
std::vector<Message> channelMessages (const MidiTrack& t)
{
    std::vector<Message> out;
    for (const auto& e : t.events)
        if (e.isChannelMessage())
            out.push_back ({ e.tick, e.status, e.data1, e.data2 });
    return out;
}

// On a failed write or read this records a non-fatal failure and returns an empty MidiFile. The
// caller's ASSERT on the track count then stops the test.
MidiFile exported (const std::vector<ExportNote>& notes, double bpm = 120.0, int bars = 2)
{
    const auto bytes = writeMidiExport (notes, bpm, bars);
    EXPECT_TRUE (bytes.has_value());
    auto file = readMidiFile (bytes.value_or (Bytes {}));
    EXPECT_TRUE (file.has_value());
    return file.value_or (MidiFile {});
}
} // namespace

TEST (MidiExport, LayoutTempoAndTrackEnds)
{
    // One note at bpm 126 over 3 bars. The file has a tempo track at index 0 followed by six named
    // tracks.
    const MidiFile f = exported ({ { 0.0, 4, 43, 1.0f, 0.2, 1 } }, 126.0, 3);
    EXPECT_EQ (f.format, 1);
    EXPECT_EQ (f.ticksPerQuarter(), 960);
    ASSERT_EQ (f.tracks.size(), 7u);

    const char* names[] { "KICK", "HAT", "CLICK", "PERC", "BAS", "STAB" };
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (f.tracks[static_cast<size_t> (t + 1)].name(), names[t]);

    // 60 000 000 / 126 = 476 190.48 -> 476 190 = 0x07441E.
    bool tempo = false, signature = false;
    for (const auto& e : f.tracks[0].events)
    {
        if (e.isMeta (meta::tempo))
            tempo = e.payload == std::string ("\x07\x44\x1E", 3);
        if (e.isMeta (meta::timeSignature))
            signature = e.payload == std::string ("\x04\x02\x18\x08", 4);
    }
    EXPECT_TRUE (tempo);
    EXPECT_TRUE (signature);

    // Every track, the tempo track included, ends at 3 bars * 4 quarters * 960 ticks = 11520.
    for (const auto& t : f.tracks)
    {
        ASSERT_FALSE (t.events.empty());
        EXPECT_TRUE (t.events.back().isMeta (meta::endOfTrack));
        EXPECT_EQ (t.events.back().tick, 3 * 4 * 960);
    }
}

TEST (MidiExport, NoteTimingOrderOverlapsAndClipping)
{
    // The expectations show that position and length are in quarters at 960 ticks each, and that
    // the last field is a 1-based channel: 2 gives status 0x91. Track index 0 lands in tracks[1].
    // Velocity scales to 127: 0.5 becomes 64, 0.9 becomes 114, and 0.0 is raised to 1.
    const std::vector<ExportNote> notes {
        { 0.3125, 1, 42, 1.0f, 0.075, 2 },                                // swung sixteenth: 300 ticks, 72 long
        { 0.0, 0, 36, 0.5f, 0.25, 1 },                                    // ends at 240 ...
        { 0.25, 0, 36, 0.0f, 0.25, 1 },                                   // ... where the same note starts again
        { 1.0, 0, 36, 1.0f, 1.0, 1 },                                     // overlapped by the next one at 1.5
        { 1.5, 0, 36, 1.0f, 0.25, 1 },     { 3.0, 0, 40, 0.7f, 0.25, 1 }, // two starts on one tick become one note
        { 3.0, 0, 40, 0.9f, 0.5, 1 },      { 7.9, 5, 55, 1.0f, 1.0, 6 },  // cut at the end of bar 2
        { 8.0, 5, 55, 1.0f, 1.0, 6 },                                     // after the end: left out
        { -0.5, 5, 55, 1.0f, 1.0, 6 },                                    // before the start: left out
        { 2.0, 3, 75, 1.0f, 0.0, 10 },                                    // zero length: one tick
        { 2.0, 7, 75, 1.0f, 0.1, 10 },                                    // no such track
    };
    const MidiFile f = exported (notes);
    ASSERT_EQ (f.tracks.size(), 7u);

    using V = std::vector<Message>;
    // 0.3125 * 960 = 300 and 0.075 * 960 = 72.
    EXPECT_EQ (channelMessages (f.tracks[2]), (V { { 300, 0x91, 42, 127 }, { 372, 0x81, 42, 64 } }));
    // At 240 the off comes before the new on for the same key. The note from 960 is cut at 1440
    // where the next one starts. The two notes at 2880 merge into one that takes the higher
    // velocity, 114, and the longer length, ending at 3360.
    EXPECT_EQ (channelMessages (f.tracks[1]),
               (V { { 0, 0x90, 36, 64 },
                    { 240, 0x80, 36, 64 },
                    { 240, 0x90, 36, 1 },
                    { 480, 0x80, 36, 64 },
                    { 960, 0x90, 36, 127 },
                    { 1440, 0x80, 36, 64 },
                    { 1440, 0x90, 36, 127 },
                    { 1680, 0x80, 36, 64 },
                    { 2880, 0x90, 40, 114 },
                    { 3360, 0x80, 40, 64 } }));
    // 7.9 * 960 = 7584. A length of one quarter would end at 8544, so the note is cut at the end
    // of 2 bars, 2 * 3840 = 7680. The notes at 8.0 and -0.5 produce nothing.
    EXPECT_EQ (channelMessages (f.tracks[6]), (V { { 7584, 0x95, 55, 127 }, { 7680, 0x85, 55, 64 } }));
    // A zero-length note is given one tick, from 1920 to 1921. The note on track index 7 appears
    // in no track.
    EXPECT_EQ (channelMessages (f.tracks[4]), (V { { 1920, 0x99, 75, 127 }, { 1921, 0x89, 75, 64 } }));
}

TEST (MidiExport, RandomSongsKeepEveryNotePairedAndInsideTheBars)
{
    Rng rng (77);
    for (int song = 0; song < 20; ++song)
    {
        const int bars = 1 + static_cast<int> (rng.below (8));
        std::vector<ExportNote> notes;
        // Positions span from half a quarter before the start to half a quarter past the end, and
        // lengths run up to two quarters. With only six pitches and three channels per track, many
        // notes overlap or coincide.
        for (int i = 0; i < 400; ++i)
            notes.push_back ({ rng.uniform() * (bars * 4.0 + 1.0) - 0.5, static_cast<int> (rng.below (6)),
                               36 + static_cast<int> (rng.below (6)), rng.uniform(), rng.uniform() * 2.0,
                               1 + static_cast<int> (rng.below (3)) });
        const MidiFile f = exported (notes, 133.0, bars);
        ASSERT_EQ (f.tracks.size(), 7u);
        // 3840 ticks per bar, i.e. 4 quarters of 960.
        const int64_t end = int64_t { bars } * 3840;
        for (size_t t = 1; t < f.tracks.size(); ++t)
        {
            std::map<int, int64_t> sounding; // channel * 128 + note -> start tick
            int64_t previous = 0;
            for (const auto& m : channelMessages (f.tracks[t]))
            {
                EXPECT_GE (m.tick, previous);
                EXPECT_LE (m.tick, end);
                previous = m.tick;
                // Notes are below 128, so channel * 128 + note gives each channel and note pair a
                // distinct key.
                const int key = (m.status & 0x0F) * 128 + m.note;
                if ((m.status & 0xF0) == 0x90)
                {
                    // A note may end exactly at the last tick, but it may not start there.
                    EXPECT_LT (m.tick, end);
                    EXPECT_EQ (sounding.count (key), 0u) << "note started twice";
                    sounding[key] = m.tick;
                }
                else
                {
                    ASSERT_EQ (sounding.count (key), 1u) << "note-off without note-on";
                    // A note-off must come strictly after its note-on, matching the one-tick
                    // minimum length.
                    EXPECT_GT (m.tick, sounding[key]);
                    sounding.erase (key);
                }
            }
            EXPECT_TRUE (sounding.empty());
        }
    }
    // Zero bars and one more than kExportMaxBars are both refused.
    EXPECT_FALSE (writeMidiExport ({}, 120.0, 0).has_value());
    EXPECT_FALSE (writeMidiExport ({}, 120.0, kExportMaxBars + 1).has_value());
}

// ---------------------------------------------------------------------------
// Damaged files of every kind go through the reader and the learner.

namespace
{
// 32 sixteenth steps over two bars: a kick every quarter, off-beat hats 0.02 quarters late that
// switch between 42 and 46, a bass note every third step, and four-note chords on steps 3, 10, 17,
// 24 and 31. value() throws if the export fails.
Bytes fuzzSeedExport()
{
    std::vector<ExportNote> notes;
    for (int s = 0; s < 32; ++s)
    {
        if (s % 4 == 0)
            notes.push_back ({ s * 0.25, 0, 36, 1.0f, 0.25, 1 });
        if (s % 4 == 2)
            notes.push_back ({ s * 0.25 + 0.02, 1, s % 8 == 2 ? 46 : 42, 0.8f, 0.1, 2 });
        if (s % 3 == 0)
            notes.push_back ({ s * 0.25, 4, 43 + (s % 12), 0.7f, 0.2, 5 });
        if (s % 7 == 3)
            for (int k : { 0, 3, 7, 10 })
                notes.push_back ({ s * 0.25, 5, 55 + k, 0.6f, 0.25, 6 });
    }
    return writeMidiExport (notes, 128.0, 2).value();
}

// Each of the 16 steps has a drum note-on with status 0x99, a second drum note-on by running
// status, and a channel-1 bass note-on whose note-off follows 0x3C = 60 ticks later. The drum
// notes get no note-offs.
Bytes fuzzSeedFormat0()
{
    // One track: GM drums on channel 10 and a bass on channel 1, running status.
    Bytes body { 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 };
    for (int s = 0; s < 16; ++s)
    {
        body.insert (body.end(), { 0x00, 0x99, static_cast<uint8_t> (s % 4 == 0 ? 36 : 42), 0x64 });
        body.insert (body.end(), { 0x00, static_cast<uint8_t> (s % 2 ? 38 : 75), 0x50 });
        body.insert (body.end(), { 0x00, 0x90, static_cast<uint8_t> (36 + s % 5), 0x60 });
        body.insert (body.end(), { 0x3C, 0x80, static_cast<uint8_t> (36 + s % 5), 0x00 });
    }
    // A two-byte system-exclusive event and end of track close the body. The division is 240 ticks
    // per quarter.
    body.insert (body.end(), { 0x00, 0xF0, 0x02, 0x01, 0xF7, 0x00, 0xFF, 0x2F, 0x00 });
    Bytes f = header (0, 1, 240);
    chunk (f, "MTrk", body);
    return f;
}

Bytes fuzzSeedSmpte()
{
    // The same body under the SMPTE division 0xE728 that the reject test accepts.
    Bytes f = fuzzSeedFormat0();
    f[12] = 0xE7; // 25 frames per second
    f[13] = 0x28; // 40 ticks per frame
    return f;
}

// Positions of chunk length fields ("MThd"/"MTrk"/... + 4).
std::vector<size_t> lengthFields (const Bytes& b)
{
    std::vector<size_t> out;
    // Requiring i + 8 <= size guarantees four bytes after each match, so writing a length at the
    // result stays in bounds. The scan also matches the same letters inside event data.
    for (size_t i = 0; i + 8 <= b.size(); ++i)
        if (b[i] == 'M' && b[i + 1] == 'T' && (b[i + 2] == 'r' || b[i + 2] == 'h'))
            out.push_back (i + 4);
    return out;
}

void mutate (Bytes& b, Rng& rng)
{
    // Returns a random index into b, or 0 when b is empty, so inserting at the result is always
    // valid.
    auto at = [&]
    { return b.empty() ? size_t { 0 } : static_cast<size_t> (rng.below (static_cast<uint32_t> (b.size()))); };
    switch (rng.below (10))
    {
        // Every loop below checks for an empty buffer, since an earlier truncation may have left
        // nothing.
        case 0: // bit flips
            for (int k = 1 + static_cast<int> (rng.below (8)); k > 0 && ! b.empty(); --k)
                b[at()] ^= static_cast<uint8_t> (1u << rng.below (8));
            break;
        case 1: // truncation
            // Cutting at a random index may leave the buffer empty.
            b.resize (at());
            break;
        case 2: // a chunk length set to something wrong
        case 3:
        {
            const auto fields = lengthFields (b);
            if (fields.empty())
                break;
            const size_t p = fields[rng.below (static_cast<uint32_t> (fields.size()))];
            // Extremes, the file's own size and twice it, and one random value, so lengths both
            // fall short of the data and run far past it.
            const uint32_t choices[] { 0u,
                                       1u,
                                       5u,
                                       0xFFFFFFFFu,
                                       0x7FFFFFFFu,
                                       static_cast<uint32_t> (rng.next()),
                                       static_cast<uint32_t> (b.size()),
                                       static_cast<uint32_t> (b.size() * 2) };
            const uint32_t v = choices[rng.below (8)];
            for (int i = 0; i < 4; ++i)
                b[p + static_cast<size_t> (i)] = static_cast<uint8_t> (v >> (8 * (3 - i)));
            break;
        }
        case 4: // an event claiming a huge length
        {
            // A text meta event and a system-exclusive event with the largest four-byte lengths, a
            // note-on after the largest delta, and a tempo of zero.
            const Bytes huge[] { { 0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F },
                                 { 0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F },
                                 { 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64 },
                                 { 0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00 } };
            const Bytes& h = huge[rng.below (4)];
            b.insert (b.begin() + static_cast<std::ptrdiff_t> (at()), h.begin(), h.end());
            break;
        }
        case 5: // running-status abuse: status bytes become data bytes or vanish
            for (int k = 1 + static_cast<int> (rng.below (4)); k > 0 && ! b.empty(); --k)
            {
                const size_t p = at();
                // A status byte either loses its top bit, turning into a data byte, or is removed.
                // Otherwise a random data byte is inserted at that spot.
                if (b[p] & 0x80)
                {
                    if (rng.below (2) != 0)
                        b[p] &= 0x7F;
                    else
                        b.erase (b.begin() + static_cast<std::ptrdiff_t> (p));
                }
                else
                {
                    b.insert (b.begin() + static_cast<std::ptrdiff_t> (p), static_cast<uint8_t> (rng.below (128)));
                }
            }
            break;
        case 6: // absurd division values, SMPTE ones included
            // Only when a full header is present, since the division sits at bytes 12 and 13.
            if (b.size() >= 14)
            {
                const uint16_t choices[] { 0,      1,      0x7FFF, 0x8000, 0xFFFF,
                                           0xE728, 0xE201, 0xE301, 0xE850, static_cast<uint16_t> (rng.next()) };
                const uint16_t d = choices[rng.below (10)];
                b[12] = static_cast<uint8_t> (d >> 8);
                b[13] = static_cast<uint8_t> (d & 0xFF);
            }
            break;
        case 7: // zero-length or emptied tracks
        {
            const auto fields = lengthFields (b);
            if (fields.size() > 1)
            {
                // Skips the first match, normally the header, and zeroes the length of a later
                // chunk.
                const size_t p = fields[1 + rng.below (static_cast<uint32_t> (fields.size() - 1))];
                for (int i = 0; i < 4; ++i)
                    b[p + static_cast<size_t> (i)] = 0;
            }
            break;
        }
        case 8: // random bytes over a stretch
            for (int k = 1 + static_cast<int> (rng.below (16)); k > 0 && ! b.empty(); --k)
                b[at()] = static_cast<uint8_t> (rng.next());
            break;
        default: // a stretch copied elsewhere
        {
            if (b.size() < 4)
                break;
            const size_t from = at();
            // The count is capped by the bytes left after from. The insert point is drawn from the
            // size before insertion.
            const size_t n = std::min<size_t> (b.size() - from, 1 + rng.below (64));
            const Bytes piece (b.begin() + static_cast<std::ptrdiff_t> (from),
                               b.begin() + static_cast<std::ptrdiff_t> (from + n));
            b.insert (b.begin() + static_cast<std::ptrdiff_t> (at()), piece.begin(), piece.end());
            break;
        }
    }
}
} // namespace

TEST (MidiFuzz, MutatedFilesNeverCrashHangOrOutgrowTheirSize)
{
    // The seeds must read cleanly, so failures in the loop come from the mutations.
    const Bytes seeds[] { fuzzSeedExport(), fuzzSeedFormat0(), fuzzSeedSmpte(), handBuiltFile() };
    for (const auto& s : seeds)
        ASSERT_TRUE (readMidiFile (s).has_value());

    Rng rng (20240);
    int readable = 0;
    int learned = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i)
    {
        // The four seeds take turns, and each copy gets one to three mutations.
        Bytes b = seeds[i % 4];
        for (int k = 1 + static_cast<int> (rng.below (3)); k > 0; --k)
            mutate (b, rng);

        if (const auto file = readMidiFile (b))
        {
            ++readable;
            // Every event and every payload byte comes from a distinct part of
            // the input, so what the reader holds is bounded by the file size.
            size_t events = 0, payload = 0;
            for (const auto& t : file->tracks)
            {
                events += t.events.size();
                for (const auto& e : t.events)
                    payload += e.payload.size();
                // Ticks within a track never decrease, however damaged the input.
                for (size_t k = 1; k < t.events.size(); ++k)
                    ASSERT_LE (t.events[k - 1].tick, t.events[k].tick);
            }
            ASSERT_LE (events, b.size());
            ASSERT_LE (payload, b.size());
            // Each track chunk needs at least its 8 bytes of id and length.
            ASSERT_LE (file->tracks.size(), b.size() / 8);
        }

        const MidiLoopFile loop { "fuzz.mid", b };
        // The learner runs on every mutated file, readable or not. It must either produce a style
        // whose patterns stay within 32 entries, or report kLearnNothingRead.
        const LearnResult r = learnStyle (std::span (&loop, 1));
        if (r.style)
        {
            ++learned;
            for (int t = 0; t < kNumTracks; ++t)
            {
                ASSERT_LE (r.style->pattern (t).size(), 32u);
                ASSERT_LE (r.style->slotPattern (t).size(), 32u);
            }
        }
        else
        {
            ASSERT_EQ (r.status, kLearnNothingRead);
        }
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    // The mutations must leave a good share readable, or the loop tests little.
    EXPECT_GT (readable, 5000);
    EXPECT_GT (learned, 2000);
    // The elapsed time is only recorded, not asserted.
    RecordProperty ("seconds", std::to_string (seconds));
    RecordProperty ("readable", readable);
    RecordProperty ("learned", learned);
}
