#pragma once
// Standard MIDI Files: a tolerant reader and a plain writer.
//
// The reader turns the bytes of a file (format 0, 1 or 2, metrical or SMPTE
// division) into tracks of events with absolute tick times. It is written for
// files from anywhere, including broken ones: every length is checked
// against the bytes that are really there, a damaged track ends where the
// damage starts and keeps the events read before it, and nothing it
// allocates can grow beyond a small multiple of the input size. It never
// throws for bad input; a file it cannot make sense of gives no result.
//
// The writer produces format 0 or 1 files with running status.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brux
{

struct MidiEvent
{
    int64_t tick = 0;    // absolute time in ticks from the start of the track
    uint8_t status = 0;  // 0x80..0xEF channel message, 0xF0 / 0xF7 system exclusive, 0xFF meta
    uint8_t data1 = 0;   // first data byte; the meta type for meta events
    uint8_t data2 = 0;   // second data byte (0 for one-byte messages)
    std::string payload; // bytes of a meta or system-exclusive event

    int kind() const noexcept { return status & 0xF0; }
    int channel() const noexcept { return status & 0x0F; } // 0..15
    bool isChannelMessage() const noexcept { return status >= 0x80 && status < 0xF0; }
    bool isMeta (int type) const noexcept { return status == 0xFF && data1 == type; }
    bool isNoteOn() const noexcept { return kind() == 0x90 && data2 > 0; }
    bool isNoteOff() const noexcept { return kind() == 0x80 || (kind() == 0x90 && data2 == 0); }

    static MidiEvent channelMessage (int64_t tick, int status, int data1, int data2 = 0);
    static MidiEvent meta (int64_t tick, int type, std::string payload);
};

namespace meta
{
constexpr int trackName = 0x03;
constexpr int instrumentName = 0x04;
constexpr int endOfTrack = 0x2F;
constexpr int tempo = 0x51;
constexpr int timeSignature = 0x58;
} // namespace meta

struct MidiTrack
{
    std::vector<MidiEvent> events; // in file order, ticks never decreasing

    // The first track name (or, failing that, instrument name) meta text.
    std::string name() const;
};

struct MidiFile
{
    int format = 1;          // 0, 1 or 2
    uint16_t division = 960; // the header's raw division word
    std::vector<MidiTrack> tracks;

    // Metrical division: ticks per quarter note. SMPTE division: frames per
    // second (24, 25, 29 for 29.97 drop-frame, 30) and ticks per frame.
    bool isSmpte() const noexcept { return (division & 0x8000) != 0; }
    int ticksPerQuarter() const noexcept { return isSmpte() ? 0 : division; }
    int smpteFramesPerSecond() const noexcept;
    int smpteTicksPerFrame() const noexcept { return isSmpte() ? (division & 0xFF) : 0; }
};

struct MidiReadLimits
{
    // Larger inputs are refused outright. What a file costs in memory is at
    // most about 25 times its size (one event per two bytes at worst).
    size_t maxFileBytes = size_t { 8 } << 20;
};

// Parses a Standard MIDI File. Returns nothing when the bytes are not a MIDI
// file, the header is unusable (bad format, zero or invalid division) or no
// track chunk could be read at all. Damaged tracks are kept up to the damage.
std::optional<MidiFile> readMidiFile (std::span<const uint8_t> bytes, const MidiReadLimits& limits = {});

// Serialises `file`. Each track is written in its given order (it must be
// sorted by tick; equal ticks keep their order) and ends with exactly one
// end-of-track event at the later of its last event and any end-of-track
// event it contains. Returns nothing when the file cannot be represented:
// a format other than 0..2, format 0 with more or fewer than one track,
// division 0, negative or decreasing ticks, a gap between events longer than
// a variable-length quantity can hold, or an invalid channel message.
std::optional<std::vector<uint8_t>> writeMidiFile (const MidiFile& file);

// Variable-length quantities as used inside MIDI files (exposed for tests).
void appendVariableLength (std::vector<uint8_t>& out, uint32_t value);

} // namespace brux
