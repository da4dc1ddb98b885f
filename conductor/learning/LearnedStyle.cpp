/*
 * Holds one learned style as owned strings (name, origin, six patterns and six slot patterns) plus
 * a Style view whose text pointers point into those strings. Every setter, copy and move therefore
 * calls repoint so the view never points into a freed or foreign string. Text is cleaned on the
 * way in: names and origins must be valid UTF-8 without control characters and fit a byte limit,
 * and patterns are cut at a zero byte and a length cap. toProperties writes the style as key/text
 * pairs. fromProperties reads them back into a default style, applying only values that parse
 * within range and listing bad keys in `rejected`.
 */
#include "conductor/learning/LearnedStyle.h"

#include "common/StrictNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace brux
{

namespace
{
// Returns a reference to a static empty string, so pattern and slotPattern can answer an
// out-of-range track with a reference that never dangles.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

bool validTrack (int track) noexcept
{
    return track >= 0 && track < kNumTracks;
}

// Patterns are ASCII letters of the pattern language; a zero byte would end
// the C string early, so the text stops there, and it never grows beyond 32
// steps (the parser would ignore the rest anyway).
std::string cleanPattern (std::string_view text)
{
    const size_t zero = text.find ('\0');
    if (zero != std::string_view::npos)
        text = text.substr (0, zero);
    return std::string (text.substr (0, LearnedStyle::kMaxPatternChars));
}

std::string_view trim (std::string_view s)
{
    while (! s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix (1);
    while (! s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix (1);
    return s;
}

// The numbers of a stored style are read as std::from_chars reads what
// std::to_chars wrote: a '-' where needed, never a '+', leading zeros and a
// denormal tolerated (brux::parseDecimal's default form); blanks and tabs
// around a number are tolerated too.
constexpr WholeNumberForm kWholeNumber { .minus = true };

bool parseFloatIn (std::string_view text, double lo, double hi, float& out)
{
    const auto v = parseDecimal (trim (text));
    if (! v || *v < lo || *v > hi)
        return false;
    out = static_cast<float> (*v);
    return true;
}

// The bounds go to parseWholeNumber, and kWholeNumber lets a leading minus through, so "-12"
// passes for the scale range -128..127.
bool parseIntIn (std::string_view text, int lo, int hi, int& out)
{
    const auto v = parseWholeNumber (trim (text), lo, hi, kWholeNumber);
    if (! v)
        return false;
    out = static_cast<int> (*v);
    return true;
}

// Splits "a,b,c" into exactly `count` fields.
bool splitFields (std::string_view text, size_t count, std::vector<std::string_view>& fields)
{
    // The vector is cleared because fromProperties reuses one vector for every key. "1,2,3" with
    // count 3 gives three fields. "1,2" fails on the final size check. "1,2,3,4" fails as soon as
    // the fourth field is pushed. Empty text yields one empty field, and a trailing comma yields
    // an empty last field that the number parsers then refuse.
    fields.clear();
    while (true)
    {
        const size_t comma = text.find (',');
        fields.push_back (text.substr (0, comma));
        if (fields.size() > count)
            return false;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix (comma + 1);
    }
    return fields.size() == count;
}

template <typename T>
std::string shortestText (T value)
{
    // std::to_chars without a format writes the shortest text that reads back to the same value;
    // 64 bytes is ample, and a failure falls back to "0".
    char buffer[64];
    auto [ptr, ec] = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return ec == std::errc() ? std::string (buffer, ptr) : std::string ("0");
}
} // namespace

std::string cleanUtf8 (std::string_view text, size_t maxBytes)
{
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*> (text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        // Bytes 0x80..0xC1 and 0xF5..0xFF start no sequence, so length stays 0 and they count as
        // invalid; excluding 0xC0 and 0xC1 already rules out overlong two-byte forms.
        size_t length = 0;
        uint32_t cp = 0;
        if (c < 0x80)
        {
            length = 1;
            cp = c;
        }
        else if (c >= 0xC2 && c <= 0xDF)
        {
            length = 2;
            cp = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            length = 3;
            cp = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            length = 4;
            cp = c & 0x07;
        }
        // A sequence cut short by the end of the text is invalid.
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if (valid
            && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))
                || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (! valid)
        {
            // Only one byte is skipped, so a valid sequence beginning inside the rejected bytes is
            // still found.
            ++i;
            continue;
        }
        // Only C0 controls and DEL are dropped (consumed but not copied); U+0080..U+009F are kept.
        const bool control = cp < 0x20 || cp == 0x7F;
        if (! control)
        {
            // The limit is checked per whole character, so a multi-byte character is never split,
            // and the break discards everything after it. With maxBytes 3, "ab" plus a three-byte
            // character gives "ab".
            if (out.size() + length > maxBytes)
                break;
            out.append (text.substr (i, length));
        }
        i += length;
    }
    return out;
}

LearnedStyle::LearnedStyle() : nameText (kDefaultName)
{
    repoint();
}

// The strings are copied and then repointed, because the copied view still holds pointers into
// `other`'s strings.
LearnedStyle::LearnedStyle (const LearnedStyle& other)
    : nameText (other.nameText), originText (other.originText), view (other.view)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        patText[t] = other.patText[t];
        slotText[t] = other.slotText[t];
    }
    repoint();
}

LearnedStyle& LearnedStyle::operator= (const LearnedStyle& other)
{
    if (this != &other)
    {
        nameText = other.nameText;
        originText = other.originText;
        for (int t = 0; t < kNumTracks; ++t)
        {
            patText[t] = other.patText[t];
            slotText[t] = other.slotText[t];
        }
        view = other.view;
        repoint();
    }
    return *this;
}

// Short strings live inside the std::string object itself, so a moved string
// has a new address even when its heap buffer moved along: re-point always.
LearnedStyle::LearnedStyle (LearnedStyle&& other) noexcept
    : nameText (std::move (other.nameText)), originText (std::move (other.originText)), view (other.view)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        patText[t] = std::move (other.patText[t]);
        slotText[t] = std::move (other.slotText[t]);
    }
    repoint();
    // Moved-from strings are valid but unspecified; repointing `other` keeps its view aimed at its
    // own strings rather than at this object's.
    other.repoint();
}

LearnedStyle& LearnedStyle::operator= (LearnedStyle&& other) noexcept
{
    if (this != &other)
    {
        nameText = std::move (other.nameText);
        originText = std::move (other.originText);
        for (int t = 0; t < kNumTracks; ++t)
        {
            patText[t] = std::move (other.patText[t]);
            slotText[t] = std::move (other.slotText[t]);
        }
        view = other.view;
        repoint();
        other.repoint();
    }
    return *this;
}

void LearnedStyle::repoint() noexcept
{
    view.name = nameText.c_str();
    view.description = originText.c_str();
    for (int t = 0; t < kNumTracks; ++t)
    {
        view.pat[t] = patText[t].c_str();
        view.slot[t] = slotText[t].c_str();
    }
}

const std::string& LearnedStyle::pattern (int track) const noexcept
{
    return validTrack (track) ? patText[track] : emptyText();
}

const std::string& LearnedStyle::slotPattern (int track) const noexcept
{
    return validTrack (track) ? slotText[track] : emptyText();
}

void LearnedStyle::setName (std::string_view text)
{
    nameText = cleanUtf8 (text, kMaxNameBytes);
    repoint();
}

void LearnedStyle::setOrigin (std::string_view text)
{
    originText = cleanUtf8 (text, kMaxOriginBytes);
    repoint();
}

void LearnedStyle::setPattern (int track, std::string_view text)
{
    if (! validTrack (track))
        return;
    patText[track] = cleanPattern (text);
    repoint();
}

void LearnedStyle::setSlotPattern (int track, std::string_view text)
{
    if (! validTrack (track))
        return;
    slotText[track] = cleanPattern (text);
    repoint();
}

void LearnedStyle::setWeight (int track, float weight) noexcept
{
    // No range check here; fromProperties only passes weights within 0..100.
    if (validTrack (track))
        view.weights[track] = weight;
}

void LearnedStyle::setScale (int index, int interval) noexcept
{
    // Indices outside 0..7 are ignored and intervals are clamped to the int8_t range, so 200 is
    // stored as 127.
    if (index >= 0 && index < 8)
        view.scale[index] = static_cast<int8_t> (interval < -128 ? -128 : (interval > 127 ? 127 : interval));
}

bool LearnedStyle::operator== (const LearnedStyle& other) const noexcept
{
    // The view's text pointers differ between any two objects, so equality compares the owned
    // strings and then only the numeric fields of the view.
    if (nameText != other.nameText || originText != other.originText)
        return false;
    for (int t = 0; t < kNumTracks; ++t)
        if (patText[t] != other.patText[t] || slotText[t] != other.slotText[t])
            return false;
    const Style& a = view;
    const Style& b = other.view;
    if (a.bpm != b.bpm || a.swing != b.swing || a.micro != b.micro)
        return false;
    for (int t = 0; t < kNumTracks; ++t)
        if (a.weights[t] != b.weights[t])
            return false;
    return std::memcmp (a.scale, b.scale, sizeof (a.scale)) == 0;
}

StyleProperties toProperties (const LearnedStyle& style)
{
    const Style& s = style.style();
    StyleProperties out;
    // 19 entries: name and origin, six pat and six slot keys, then swing, micro, bpm, weights and
    // scale.
    out.reserve (19);
    out.emplace_back ("name", style.name());
    out.emplace_back ("origin", style.origin());
    for (int t = 0; t < kNumTracks; ++t)
    {
        out.emplace_back ("pat" + std::to_string (t), style.pattern (t));
        out.emplace_back ("slot" + std::to_string (t), style.slotPattern (t));
    }
    // Widening to double before writing means fromProperties, which parses a double and narrows it
    // to float, gets back the same float.
    out.emplace_back ("swing", shortestText (static_cast<double> (s.swing)));
    out.emplace_back ("micro", shortestText (static_cast<double> (s.micro)));
    out.emplace_back ("bpm", std::to_string (s.bpm));

    std::string weights;
    for (int t = 0; t < kNumTracks; ++t)
    {
        if (t > 0)
            weights += ',';
        weights += shortestText (s.weights[t]);
    }
    out.emplace_back ("weights", weights);

    std::string scale;
    for (int i = 0; i < 8; ++i)
    {
        if (i > 0)
            scale += ',';
        scale += std::to_string (static_cast<int> (s.scale[i]));
    }
    out.emplace_back ("scale", scale);
    return out;
}

LearnedStyle fromProperties (const StyleProperties& properties, std::vector<std::string>* rejected)
{
    // Starts from a default style: missing keys keep their defaults, and a repeated key overwrites
    // the earlier value.
    LearnedStyle out;
    std::vector<std::string_view> fields;
    auto reject = [rejected] (const std::string& key)
    {
        if (rejected != nullptr)
            rejected->push_back (key);
    };

    for (const auto& [key, value] : properties)
    {
        if (key == "name")
            out.setName (value);
        else if (key == "origin")
            out.setOrigin (value);
        else if (key.size() == 4 && key.compare (0, 3, "pat") == 0 && key[3] >= '0' && key[3] <= '5')
            out.setPattern (key[3] - '0', value);
        else if (key.size() == 5 && key.compare (0, 4, "slot") == 0 && key[4] >= '0' && key[4] <= '5')
            out.setSlotPattern (key[4] - '0', value);
        else if (key == "swing" || key == "micro")
        {
            float v = 0.0f;
            // Unparsable text or a value outside 0..1 rejects the key and leaves the default in
            // place.
            if (! parseFloatIn (value, 0.0, 1.0, v))
                reject (key);
            else if (key == "swing")
                out.setSwing (v);
            else
                out.setMicro (v);
        }
        else if (key == "bpm")
        {
            int bpm = 0;
            // Accepted tempos are the whole numbers 1..999.
            if (parseIntIn (value, 1, 999, bpm))
                out.setBpm (bpm);
            else
                reject (key);
        }
        else if (key == "weights")
        {
            float w[kNumTracks] {};
            // All or nothing: if the text does not split into exactly six fields or any field is
            // out of 0..100, no weight is applied.
            bool ok = splitFields (value, kNumTracks, fields);
            for (int t = 0; ok && t < kNumTracks; ++t)
                ok = parseFloatIn (fields[static_cast<size_t> (t)], 0.0, 100.0, w[t]);
            if (! ok)
                reject (key);
            for (int t = 0; ok && t < kNumTracks; ++t)
                out.setWeight (t, w[t]);
        }
        else if (key == "scale")
        {
            int v[8] {};
            // Same all-or-nothing rule for the eight scale intervals; since each field must
            // already be within -128..127, setScale's clamp never changes them.
            bool ok = splitFields (value, 8, fields);
            for (int i = 0; ok && i < 8; ++i)
                ok = parseIntIn (fields[static_cast<size_t> (i)], -128, 127, v[i]);
            if (! ok)
                reject (key);
            for (int i = 0; ok && i < 8; ++i)
                out.setScale (i, v[i]);
        }
    }
    return out;
}

} // namespace brux
