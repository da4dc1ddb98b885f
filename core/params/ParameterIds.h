#pragma once
// Parameter identifiers: the keys under which hosts automate, the state
// stores and every stage reads a parameter. They never change.

#include <string>

namespace brux::param
{

constexpr int kNumParameters = 107;

inline constexpr const char* seed = "seed";
inline constexpr const char* stil = "stil";
inline constexpr const char* kaos = "kaos";
inline constexpr const char* fras = "fras";
inline constexpr const char* langd = "langd";
inline constexpr const char* energiAuto = "energiAuto";
inline constexpr const char* energi = "energi";
inline constexpr const char* svang = "svang";
inline constexpr const char* pump = "pump";
inline constexpr const char* rot = "rot";
inline constexpr const char* volym = "volym";
inline constexpr const char* tempo = "tempo";
inline constexpr const char* spela = "spela";
inline constexpr const char* midiUt = "midiUt";
inline constexpr const char* kanaler = "kanaler";
inline constexpr const char* evighet = "evighet";
inline constexpr const char* stilVandring = "stilVandring";
inline constexpr const char* tonVandring = "tonVandring";
inline constexpr const char* kit = "kit";
inline constexpr const char* kross = "kross";
inline constexpr const char* skev = "skev";
inline constexpr const char* ekoTid = "ekoTid";
inline constexpr const char* ekoFb = "ekoFb";
inline constexpr const char* ekoTon = "ekoTon";
inline constexpr const char* ekoNiv = "ekoNiv";

// Lane parameter suffixes, in creation order within a lane.
inline constexpr const char* laneSuffixes[8] { "mal", "spar", "steg", "slag", "rot", "takt", "djup", "decay" };
enum LaneField
{
    mal = 0,
    spar,
    steg,
    slag,
    rotera,
    takt,
    djup,
    decay
};

// Track parameter prefixes, in creation order within a track.
inline constexpr const char* trackPrefixes[3] { "eko", "lvl", "las" };
enum TrackField
{
    eko = 0,
    lvl = 1,
    las = 2
};

// Modulation lanes count from 1 ("b1mal"), tracks count from 0 ("eko0").
// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" +
// std::string temporaries.
inline std::string laneParamId (int lane1to8, int field)
{
    std::string id ("b");
    id += std::to_string (lane1to8);
    id += laneSuffixes[field];
    return id;
}

inline std::string trackParamId (int track0to5, TrackField field)
{
    std::string id (trackPrefixes[field]);
    id += std::to_string (track0to5);
    return id;
}

} // namespace brux::param
