#pragma once
// The musical vocabulary shared by every generative stage: tracks, phases,
// arc sections, lane patterns, note events, conductor settings and the
// per-bar state. All records are fixed-size plain data so the audio thread
// can copy them by value without touching the heap.

#include <cstdint>

namespace brux
{

constexpr int kNumTracks = 6;     // KICK, HAT, CLICK, PERC, BAS, STAB
constexpr int kMaxSteps = 32;     // longest lane pattern
constexpr int kMinLength = 3;     // shortest lane pattern
constexpr int kMaxSections = 64;  // arc capacity (the builder fills at most 63)
constexpr int kMaxEvents = 256;   // events per sub-block
constexpr int kMaxSubBlock = 512; // the most samples any stage is handed at once
constexpr int kMaxPins = 32;
constexpr int kNumMacros = 4;
constexpr int kNumBanor = 8; // modulation lanes

enum Track : int32_t
{
    Kick = 0,
    Hat = 1,
    Click = 2,
    Perc = 3,
    Bas = 4,
    Stab = 5
};

enum class Phase : int32_t
{
    Intro = 0,
    Groove = 1,
    Tension = 2,
    Drop = 3,
    Release = 4
};

struct Section
{
    int32_t phase = 0;    // a Phase value
    int32_t startBar = 0; // counted from the start of its arc
    int32_t bars = 1;     // at least 1
};

struct Arc
{
    Section sections[kMaxSections] {};
    int32_t count = 0;
    int32_t totalBars = 0;
};

struct Step
{
    uint8_t on = 0;
    uint8_t open = 0;
    uint8_t velocity = 100;
    float probability = 1.0f;
    float micro = 0.0f;  // delay in sixteenths, never early
    int8_t interval = 0; // semitone offset for PERC and BAS
};

struct LaneGenome
{
    int32_t length = 16; // steps in use, 3..32; later steps are ignored
    Step steps[kMaxSteps] {};
};

struct Event
{
    int32_t offset = 0; // sample offset inside the current sub-block
    int32_t lane = 0;   // track 0..5
    int32_t note = 0;
    float velocity = 0.0f; // 0.05..1
    uint8_t open = 0;
    int32_t length = 0; // gate length in samples
};

struct PinRecord
{
    int64_t bar = 0;
    LaneGenome lanes[kNumTracks] {};
};

struct Style; // the style record of the grammar table

struct ConductorSettings
{
    uint32_t seed = 126;
    int32_t style = -1; // -1 automatic, 0..15 built in, 16 learned
    int32_t phrase = 8;
    int32_t arcLength = 128;
    float chaos = 0.35f;
    bool autoEnergy = true;
    float energy = 0.6f;
    bool endless = true;
    bool styleDrift = true;
    bool keyDrift = true;
    bool locks[kNumTracks] { false, false, false, false, false, false };
    const Style* learnedStyle = nullptr;
    int32_t learnedVersion = 0;
    const PinRecord* pins = nullptr;
    int32_t pinCount = 0;
    int32_t pinsVersion = 0;
};

struct BarState
{
    int64_t bar = -1;
    int32_t style = 0;
    int32_t pendingStyle = -1;
    LaneGenome lanes[kNumTracks] {};
    bool active[kNumTracks] { true, true, true, true, true, true };
    float macros[kNumTracks][kNumMacros] {};
    float energy = 0.0f;
    int32_t phase = 0;
    int32_t arcIndex = 0;
    int64_t arcStartBar = 0;
    int32_t arcBars = 0;
    float stabDrift = 0.0f;
    float swingDrift = 0.0f;
    int32_t keyOffset = 0;
    int32_t mutedLane = -1;
    int64_t muteUntilBar = -1;
    int32_t density = 0;
    int32_t densityBudget = 0;
};

static_assert (sizeof (Event) == 24, "events are 24-byte records");
static_assert (sizeof (PinRecord) == 3104, "pin records are copied and stored as blocks");

} // namespace brux
