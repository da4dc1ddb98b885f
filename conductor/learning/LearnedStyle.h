#pragma once
// The style learnt from the user's MIDI loops: an ordinary Style record whose
// strings live in this object.
//
// The conductor reads style(), which must stay valid and unchanged while it
// is in use: build a new record on the message thread, publish a pointer to
// its style() and bump a version, and do not touch a record the audio thread
// may still read. Copies and moves re-point the view at their own storage,
// so a copied record never refers to the strings of the one it came from.
//
// Text limits match the fixed-size form the saved state was designed for:
// patterns at most 32 characters, the name at most 39 bytes and the origin
// at most 159 bytes of UTF-8 (cut at a character boundary). Texts are kept
// as valid UTF-8 without control characters.

#include "conductor/style/Style.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brux
{

class LearnedStyle
{
public:
    static constexpr size_t kMaxPatternChars = 32;
    static constexpr size_t kMaxNameBytes = 39;
    static constexpr size_t kMaxOriginBytes = 159;
    static constexpr const char* kDefaultName = "LÄRD";

    // A fresh record: name "LÄRD", empty origin and patterns, all numbers 0.
    LearnedStyle();
    LearnedStyle (const LearnedStyle& other);
    LearnedStyle& operator= (const LearnedStyle& other);
    LearnedStyle (LearnedStyle&& other) noexcept;
    LearnedStyle& operator= (LearnedStyle&& other) noexcept;

    // The record the conductor reads. Its description is the origin text;
    // the fields the learned form does not carry (lengths, ops, cut, the
    // sound targets, neighbours) are zero.
    const Style& style() const noexcept { return view; }

    const std::string& name() const noexcept { return nameText; }
    const std::string& origin() const noexcept { return originText; }
    const std::string& pattern (int track) const noexcept;     // main pattern, KICK..STAB
    const std::string& slotPattern (int track) const noexcept; // slot pattern, KICK..STAB

    void setName (std::string_view text);
    void setOrigin (std::string_view text);
    void setPattern (int track, std::string_view text); // ignored for tracks outside 0..5
    void setSlotPattern (int track, std::string_view text);
    void setBpm (int bpm) noexcept { view.bpm = bpm; }
    void setSwing (float swing) noexcept { view.swing = swing; }
    void setMicro (float micro) noexcept { view.micro = micro; }
    void setWeight (int track, float weight) noexcept;
    void setScale (int index, int interval) noexcept; // clamped to -128..127

    bool operator== (const LearnedStyle& other) const noexcept;

private:
    void repoint() noexcept;

    std::string nameText;
    std::string originText;
    std::string patText[kNumTracks];
    std::string slotText[kNumTracks];
    Style view {};
};

// The saved form: (key, text) pairs in this order: "name", "origin", then
// "pat0", "slot0", ... "pat5", "slot5", then "swing", "micro", "bpm",
// "weights" (six floats joined with ",", each the shortest text that reads
// back as the same float, e.g. "0.5", "1", "0.35") and "scale" (eight
// integers joined with ","). swing and micro are written as the shortest
// text of the double that holds the float exactly.
using StyleProperties = std::vector<std::pair<std::string, std::string>>;

StyleProperties toProperties (const LearnedStyle& style);

// Reads the saved form into a fresh record. Unknown keys are ignored; a value
// that cannot be read (not a number, wrong count, out of range) leaves its
// field at the fresh record's value and its key is added to `rejected` when
// given. Numbers are taken as they are when in range: swing and micro
// 0..1, bpm 1..999, weights 0..100, scale entries -128..127.
LearnedStyle fromProperties (const StyleProperties& properties, std::vector<std::string>* rejected = nullptr);

// Cuts `text` to at most maxBytes bytes of valid UTF-8, dropping invalid
// sequences and control characters (exposed for tests).
std::string cleanUtf8 (std::string_view text, size_t maxBytes);

} // namespace brux
