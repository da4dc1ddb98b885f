/*
 * Converts one lane's steps to and from a compact text, such as 16;0,100,0,100,0,0. The text
 * starts with the length, then has one ';'-separated record per step that is on. Each record holds
 * six integers: index, velocity, open flag, probability in percent, micro timing in thousandths
 * and interval. Encoding visits only the first length steps, clamped to 0..kMaxSteps. Decoding
 * builds a fresh LaneGenome, checks every field against its range and writes into lane only when
 * the whole text parsed, so a failed decode leaves lane unchanged.
 */
#include "conductor/style/PatternCodec.h"

#include "common/StrictNumber.h"

#include <cmath>

namespace brux
{
namespace
{
// Nearest integer with halves to even, computed from a 32-bit product.
int roundedPercent (float value, float scale)
{
    // For example, a probability of 0.75 with scale 100 gives 75.
    const float product = value * scale;
    return static_cast<int> (std::nearbyint (product));
}

// A field of a pattern text: digits with an optional '-', as std::to_string
// writes them (leading zeros tolerated), at most 20 characters.
bool parseInt (std::string_view text, long long lo, long long hi, long long& out)
{
    const auto v = parseWholeNumber (text, lo, hi, { .minus = true, .maxChars = 20 });
    out = v.value_or (0);
    return v.has_value();
}
} // namespace

std::string encodePattern (const LaneGenome& lane)
{
    std::string out = std::to_string (lane.length);
    // The length field writes lane.length as it is, but only indices 0..kMaxSteps-1 are visited,
    // so steps is never read out of range.
    const int length = lane.length < 0 ? 0 : (lane.length > kMaxSteps ? kMaxSteps : lane.length);
    for (int s = 0; s < length; ++s)
    {
        const Step& st = lane.steps[s];
        if (! st.on)
            continue;
        out += ';';
        out += std::to_string (s);
        out += ',';
        out += std::to_string (static_cast<int> (st.velocity));
        out += ',';
        out += st.open ? '1' : '0';
        out += ',';
        out += std::to_string (roundedPercent (st.probability, 100.0f));
        out += ',';
        out += std::to_string (roundedPercent (st.micro, 1000.0f));
        out += ',';
        out += std::to_string (static_cast<int> (st.interval));
    }
    return out;
}

bool decodePattern (std::string_view text, LaneGenome& lane)
{
    LaneGenome result;
    // Every step starts off, so steps absent from the text stay off.
    for (auto& st : result.steps)
        st = Step {};

    const auto semi = text.find (';');
    long long length = 0;
    // The length is the text up to the first ';', or all of it, and must lie in
    // kMinLength..kMaxSteps.
    if (! parseInt (text.substr (0, semi), kMinLength, kMaxSteps, length))
        return false;
    result.length = static_cast<int32_t> (length);

    std::string_view rest = semi == std::string_view::npos ? std::string_view {} : text.substr (semi + 1);
    // A ';' with nothing after it is refused.
    if (semi != std::string_view::npos && rest.empty())
        return false;
    while (! rest.empty())
    {
        const auto next = rest.find (';');
        std::string_view item = rest.substr (0, next);
        rest = next == std::string_view::npos ? std::string_view {} : rest.substr (next + 1);
        if (next != std::string_view::npos && rest.empty())
            return false; // trailing separator

        long long f[6] {};
        const long long lo[6] { 0, 0, 0, 0, 0, -128 };
        // The step index must be below the decoded length, and micro must lie in 0..1000000.
        const long long hi[6] { length - 1, 127, 1, 100, 1000000, 127 };
        for (int k = 0; k < 6; ++k)
        {
            const auto comma = item.find (',');
            // Fields 0 to 4 must end in a comma and field 5 must not, so every record has exactly
            // six fields.
            if ((k < 5) == (comma == std::string_view::npos))
                return false;
            if (! parseInt (item.substr (0, comma), lo[k], hi[k], f[k]))
                return false;
            item = k < 5 ? item.substr (comma + 1) : std::string_view {};
        }
        // A repeated step index overwrites the earlier record.
        Step& st = result.steps[f[0]];
        st.on = 1;
        st.velocity = static_cast<uint8_t> (f[1]);
        st.open = static_cast<uint8_t> (f[2]);
        st.probability = static_cast<float> (f[3]) / 100.0f;
        st.micro = static_cast<float> (f[4]) / 1000.0f;
        st.interval = static_cast<int8_t> (f[5]);
    }
    // lane is assigned only after every record has parsed.
    lane = result;
    return true;
}

} // namespace brux
