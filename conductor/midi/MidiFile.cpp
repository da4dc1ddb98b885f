/*
 * Reads and writes Standard MIDI Files through the MidiEvent, MidiTrack and MidiFile structures.
 * readMidiFile checks the 14-byte header, then walks the chunks and hands each MTrk body to a
 * TrackParser. The parser turns delta times into absolute ticks, follows running status and stops
 * at the first malformed byte while keeping what it has read. writeMidiFile goes the other way: it
 * writes the header, then writeTrack turns each track's absolute ticks back into deltas, leaves
 * out repeated status bytes and appends one end-of-track event. Reader and writer share
 * dataBytesFor to know how long a channel message is.
 */
#include "conductor/midi/MidiFile.h"

#include <algorithm>

namespace brux
{

MidiEvent MidiEvent::channelMessage (int64_t tick, int status, int data1, int data2)
{
    MidiEvent e;
    e.tick = tick;
    e.status = static_cast<uint8_t> (status);
    e.data1 = static_cast<uint8_t> (data1);
    e.data2 = static_cast<uint8_t> (data2);
    return e;
}

MidiEvent MidiEvent::meta (int64_t tick, int type, std::string payload)
{
    MidiEvent e;
    e.tick = tick;
    e.status = 0xFF;
    e.data1 = static_cast<uint8_t> (type);
    e.payload = std::move (payload);
    return e;
}

// A track name anywhere in the track wins over an instrument name that comes earlier.
std::string MidiTrack::name() const
{
    for (const auto& e : events)
        if (e.isMeta (meta::trackName))
            return e.payload;
    for (const auto& e : events)
        if (e.isMeta (meta::instrumentName))
            return e.payload;
    return {};
}

int MidiFile::smpteFramesPerSecond() const noexcept
{
    if (! isSmpte())
        return 0;
    // The high byte of an SMPTE division is the frame rate negated in two's complement. For
    // example, division 0xE728 has high byte 0xE7 (-25), giving 25 fps and 40 ticks per frame.
    return -static_cast<int> (static_cast<int8_t> (division >> 8));
}

namespace
{
// Channel messages with one data byte: program change and channel pressure.
int dataBytesFor (uint8_t status) noexcept
{
    const int kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

uint32_t readBigEndian (const uint8_t* p, int n) noexcept
{
    uint32_t v = 0;
    // Big-endian: the bytes 00 00 00 06 give 6.
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

class TrackParser
{
public:
    // end is the chunk length, and pos counts from data.
    TrackParser (const uint8_t* data, size_t size) : p (data), end (size) {}

    // Reads events until the end of the chunk, an end-of-track event or the
    // first byte that cannot belong to a valid event.
    void parse (MidiTrack& track)
    {
        int64_t tick = 0;
        uint8_t running = 0;
        while (pos < end)
        {
            uint32_t delta = 0;
            if (! readVariableLength (delta) || pos >= end)
                return;
            // Ticks accumulate within this track only; every track starts at tick 0.
            tick += delta;

            const uint8_t lead = p[pos];
            if (lead == 0xFF)
            {
                ++pos;
                if (pos >= end)
                    return;
                const uint8_t type = p[pos++];
                std::string payload;
                // Meta types are 7-bit, so a type byte with the top bit set ends the track.
                if (type >= 0x80 || ! readPayload (payload))
                    return;
                running = 0; // meta events cancel running status
                track.events.push_back (MidiEvent::meta (tick, type, std::move (payload)));
                // Reading stops at end-of-track, so any bytes left in the chunk are ignored.
                if (type == meta::endOfTrack)
                    return;
                continue;
            }
            // System-exclusive events (F0 and F7) are stored with their status byte and a raw,
            // length-prefixed payload.
            if (lead == 0xF0 || lead == 0xF7)
            {
                ++pos;
                MidiEvent e;
                e.tick = tick;
                e.status = lead;
                if (! readPayload (e.payload))
                    return;
                running = 0;
                track.events.push_back (std::move (e));
                continue;
            }

            // A data byte in the status position reuses the last channel status without consuming
            // a byte. After 90 3C 64, the bytes 00 3E 64 read as delta 0 and a second note-on for
            // note 3E.
            uint8_t status = running;
            if (lead & 0x80)
            {
                if (lead >= 0xF0)
                    return; // system common / real-time bytes have no place in a file
                status = lead;
                ++pos;
            }
            else if (running == 0)
            {
                return; // a data byte with no status to continue
            }
            running = status;

            // Program change and channel pressure take one data byte, all others two. A data byte
            // with its top bit set ends the track.
            const int n = dataBytesFor (status);
            if (end - pos < static_cast<size_t> (n))
                return;
            uint8_t d[2] { 0, 0 };
            for (int i = 0; i < n; ++i)
            {
                d[i] = p[pos++];
                if (d[i] & 0x80)
                    return;
            }
            track.events.push_back (MidiEvent::channelMessage (tick, status, d[0], d[1]));
        }
    }

private:
    // At most four bytes, as in the standard; anything longer is damage.
    bool readVariableLength (uint32_t& value)
    {
        // Each byte carries seven bits, and a set high bit means more bytes follow; 81 00 reads as
        // 128.
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (pos >= end)
                return false;
            const uint8_t b = p[pos++];
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        // A fourth byte that still has its continuation bit set fails the read.
        return false;
    }

    bool readPayload (std::string& out)
    {
        uint32_t length = 0;
        if (! readVariableLength (length))
            return false;
        if (length > end - pos)
            return false; // claims more bytes than the chunk holds
        out.assign (reinterpret_cast<const char*> (p + pos), length);
        pos += length;
        return true;
    }

    const uint8_t* p;
    size_t end;
    size_t pos = 0;
};
} // namespace

std::optional<MidiFile> readMidiFile (std::span<const uint8_t> bytes, const MidiReadLimits& limits)
{
    const size_t size = bytes.size();
    // 14 bytes hold the MThd tag, its length and the six header bytes. The size cap bounds how
    // much memory a file can cost.
    if (size < 14 || size > limits.maxFileBytes)
        return std::nullopt;
    const uint8_t* d = bytes.data();
    if (! std::equal (d, d + 4, "MThd"))
        return std::nullopt;

    const uint32_t headerLength = readBigEndian (d + 4, 4);
    // Longer headers are allowed; their extra bytes are skipped by starting the chunk walk after
    // headerLength.
    if (headerLength < 6)
        return std::nullopt;

    MidiFile file;
    const uint32_t format = readBigEndian (d + 8, 2);
    if (format > 2)
        return std::nullopt;
    file.format = static_cast<int> (format);
    file.division = static_cast<uint16_t> (readBigEndian (d + 12, 2));
    if (file.division == 0)
        return std::nullopt;
    if (file.isSmpte())
    {
        const int fps = file.smpteFramesPerSecond();
        // Only 24, 25, 29 and 30 fps with a nonzero ticks-per-frame are accepted.
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || file.smpteTicksPerFrame() == 0)
            return std::nullopt;
    }

    // Chunks follow the header; unknown ones are skipped, a chunk whose
    // length runs past the end is read as far as it goes.
    size_t pos = 8 + static_cast<size_t> (std::min<uint32_t> (headerLength, static_cast<uint32_t> (size)));
    bool anyTrack = false;
    // pos can land beyond size when headerLength is close to the file size. Testing pos <= size
    // first keeps size - pos from wrapping around.
    while (pos <= size && size - pos >= 8)
    {
        const uint8_t* chunk = d + pos;
        const size_t available = size - pos - 8;
        // A length past the end is cut to the bytes that are there, so the last chunk is read as
        // far as it goes and the loop then stops.
        const size_t length = std::min<size_t> (readBigEndian (chunk + 4, 4), available);
        if (std::equal (chunk, chunk + 4, "MTrk"))
        {
            MidiTrack track;
            TrackParser (chunk + 8, length).parse (track);
            file.tracks.push_back (std::move (track));
            anyTrack = true;
        }
        pos += 8 + length;
    }
    // A valid header with no MTrk chunk is refused.
    if (! anyTrack)
        return std::nullopt;
    return file;
}

void appendVariableLength (std::vector<uint8_t>& out, uint32_t value)
{
    // Values are limited to 28 bits, the most that four 7-bit groups hold; higher bits are
    // dropped.
    value &= 0x0FFFFFFF;
    uint8_t groups[4];
    int n = 0;
    // Groups are collected lowest first, then written highest first with the continuation bit on
    // all but the last. For example, 200 becomes 81 48.
    do
    {
        groups[n++] = static_cast<uint8_t> (value & 0x7F);
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n > 1)
        out.push_back (static_cast<uint8_t> (groups[--n] | 0x80));
    out.push_back (groups[0]);
}

namespace
{
void appendBigEndian (std::vector<uint8_t>& out, uint32_t value, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.push_back (static_cast<uint8_t> ((value >> (8 * i)) & 0xFF));
}

// The largest value a four-byte variable-length quantity holds; it limits both gaps and payload
// sizes.
constexpr int64_t kMaxDelta = 0x0FFFFFFF;

bool writeTrack (const MidiTrack& track, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> body;
    body.reserve (track.events.size() * 4 + 16);
    int64_t previous = 0;
    int64_t endTick = 0;
    uint8_t running = 0;

    for (const auto& e : track.events)
    {
        // Ticks must never decrease. previous starts at 0, so a negative tick also fails.
        if (e.tick < previous)
            return false;
        // End-of-track events are not copied; only their tick is kept, so exactly one is written
        // at the end.
        if (e.isMeta (meta::endOfTrack))
        {
            endTick = std::max (endTick, e.tick);
            continue;
        }
        if (e.tick - previous > kMaxDelta)
            return false;

        if (e.isChannelMessage())
        {
            const int n = dataBytesFor (e.status);
            if ((e.data1 & 0x80) || (n == 2 && (e.data2 & 0x80)))
                return false;
            appendVariableLength (body, static_cast<uint32_t> (e.tick - previous));
            // Running status: the status byte is written only when it differs from the previous
            // channel message's status.
            if (e.status != running)
                body.push_back (e.status);
            running = e.status;
            body.push_back (e.data1);
            if (n == 2)
                body.push_back (e.data2);
        }
        else if (e.status == 0xFF || e.status == 0xF0 || e.status == 0xF7)
        {
            if ((e.status == 0xFF && (e.data1 & 0x80)) || e.payload.size() > static_cast<size_t> (kMaxDelta))
                return false;
            appendVariableLength (body, static_cast<uint32_t> (e.tick - previous));
            body.push_back (e.status);
            if (e.status == 0xFF)
                body.push_back (e.data1);
            appendVariableLength (body, static_cast<uint32_t> (e.payload.size()));
            body.insert (body.end(), e.payload.begin(), e.payload.end());
            running = 0; // the reader on the other side forgets running status here
        }
        else
        {
            return false;
        }
        previous = e.tick;
    }

    // The closing event sits at the later of the last event and any end-of-track tick seen.
    endTick = std::max (endTick, previous);
    if (endTick - previous > kMaxDelta)
        return false;
    appendVariableLength (body, static_cast<uint32_t> (endTick - previous));
    body.push_back (0xFF);
    body.push_back (meta::endOfTrack);
    body.push_back (0x00);

    // The chunk length field holds 32 bits.
    if (body.size() > 0xFFFFFFFFu)
        return false;
    out.insert (out.end(), { 'M', 'T', 'r', 'k' });
    appendBigEndian (out, static_cast<uint32_t> (body.size()), 4);
    out.insert (out.end(), body.begin(), body.end());
    return true;
}
} // namespace

std::optional<std::vector<uint8_t>> writeMidiFile (const MidiFile& file)
{
    // The header stores the track count in 16 bits.
    if (file.format < 0 || file.format > 2 || file.division == 0 || file.tracks.size() > 0xFFFF)
        return std::nullopt;
    if (file.format == 0 && file.tracks.size() != 1)
        return std::nullopt;

    std::vector<uint8_t> out;
    out.insert (out.end(), { 'M', 'T', 'h', 'd' });
    // The header length written is always 6.
    appendBigEndian (out, 6, 4);
    appendBigEndian (out, static_cast<uint32_t> (file.format), 2);
    appendBigEndian (out, static_cast<uint32_t> (file.tracks.size()), 2);
    appendBigEndian (out, file.division, 2);
    // One track that cannot be written rejects the whole file.
    for (const auto& track : file.tracks)
        if (! writeTrack (track, out))
            return std::nullopt;
    return out;
}

} // namespace brux
