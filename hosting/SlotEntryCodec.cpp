/*
 * Turns a SlotEntry into a "SLOT" ValueTree and reads one back through strict parsers, one per
 * field. readPlace has to succeed first, since read takes its Place. read then insists on a usable
 * PLUGIN description and an intact state, but for an unreadable link it only drops that link and
 * still returns the slot. Whole numbers go through brux::parseWholeNumber with a fixed range and a
 * character limit, so no field can spell an out-of-range or oversized value.
 */
#include "hosting/SlotEntryCodec.h"

#include "common/StrictNumber.h"

#include <climits>
#include <cmath>

namespace
{
const juce::Identifier kLane ("lane");
const juce::Identifier kFx ("fx");
const juce::Identifier kDescription ("desc");
const juce::Identifier kState ("state");

juce::Identifier linkKey (int macro)
{
    // Macro k gets the key "m" plus its number, so four macros give "m0" to "m3".
    return "m" + juce::String (macro);
}

// A slot's place number ("lane", "fx"): at most three plain digits, within lo..hi.
std::optional<int> parsePlaceNumber (const juce::var& value, int lo, int hi)
{
    // Blanks around the digits are trimmed away before the strict parse, so " 3 " still reads as
    // 3.
    const auto text = value.toString().trim().toStdString();
    if (const auto number = brux::parseWholeNumber (text, lo, hi, { .maxChars = 3 }))
        return static_cast<int> (*number);
    return std::nullopt;
}

// A link's parameter index: -1 or a plain decimal index, written as
// juce::String (int) writes it (no sign on positives, no leading zeros).
std::optional<int> parseParameterIndex (const juce::String& text)
{
    // The minus is allowed only so -1 can be written, and "07" is refused. Because of the
    // nine-character cap, the top value is 999999999 and not INT_MAX, which needs ten digits.
    constexpr brux::WholeNumberForm ownSpelling { .minus = true, .leadingZeros = false, .maxChars = 9 };
    if (const auto index = brux::parseWholeNumber (text.toStdString(), -1, INT_MAX, ownSpelling))
        return static_cast<int> (*index);
    return std::nullopt;
}

// A link's end: a finite decimal number, clipped to 0..1.
std::optional<float> parseLinkEnd (const juce::String& text)
{
    // The character whitelist and the length cap refuse text such as "0.5x", which getDoubleValue
    // would otherwise read as far as it could.
    if (text.isEmpty() || text.length() > 32 || ! text.containsOnly ("+-.0123456789eE"))
        return std::nullopt;
    const double value = text.getDoubleValue();
    // "1e999" passes the whitelist but overflows to infinity, so it is refused here.
    if (! std::isfinite (value))
        return std::nullopt;
    // Out-of-range ends are clipped, not refused: "1.5" becomes 1.0 and "-0.2" becomes 0.0.
    return static_cast<float> (juce::jlimit (0.0, 1.0, value));
}

// A state's byte count: at most nine plain digits, so it cannot ask for
// more than a gigabyte.
std::optional<size_t> parseByteCount (const juce::String& text)
{
    if (const auto bytes = brux::parseWholeNumber (text.toStdString(), 0, 999'999'999, { .maxChars = 9 }))
        return static_cast<size_t> (*bytes);
    return std::nullopt;
}
} // namespace

juce::ValueTree SlotEntryCodec::write (const SlotEntry& slot)
{
    juce::ValueTree entry (kType);
    entry.setProperty (kLane, slot.lane, nullptr);
    // Written as the plain digits 1 or 0 that readPlace accepts.
    entry.setProperty (kFx, slot.isEffect ? 1 : 0, nullptr);
    juce::String description;
    // If the description gives no XML, an empty text is written, and read later refuses it as
    // descriptionUnreadable.
    if (const auto xml = slot.description.createXml())
        description = xml->toString();
    entry.setProperty (kDescription, description, nullptr);
    // The state is written in the "count.characters" form that decodeState checks.
    entry.setProperty (kState, slot.state.toBase64Encoding(), nullptr);
    // Every macro's link is written, default ones included.
    for (int k = 0; k < brux::kNumMacros; ++k)
        entry.setProperty (linkKey (k), linkText (slot.links[(size_t) k]), nullptr);
    return entry;
}

std::optional<SlotEntryCodec::Place> SlotEntryCodec::readPlace (const juce::ValueTree& entry)
{
    // The lane range follows brux::kNumTracks, so a lane beyond the last track gives no Place.
    const auto lane = parsePlaceNumber (entry.getProperty (kLane), 0, brux::kNumTracks - 1);
    const auto fx = parsePlaceNumber (entry.getProperty (kFx), 0, 1);
    if (! lane.has_value() || ! fx.has_value())
        return std::nullopt;
    return Place { *lane, *fx == 1 };
}

SlotEntryCodec::Reading SlotEntryCodec::read (const juce::ValueTree& entry, Place place)
{
    Reading reading;
    SlotEntry slot;
    slot.lane = place.lane;
    slot.isEffect = place.isEffect;

    const auto xml = juce::parseXML (entry.getProperty (kDescription).toString());
    // All four tests must pass: the text parses, the root element is PLUGIN, the description
    // loads, and it names a file or identifier.
    if (xml == nullptr || ! xml->hasTagName ("PLUGIN") || ! slot.description.loadFromXml (*xml)
        || slot.description.fileOrIdentifier.isEmpty())
    {
        // No name is attached here, because the description that would give it could not be read.
        reading.problem.kind = brux::OutcomeKind::descriptionUnreadable;
        return reading;
    }
    const auto name = slot.description.name.toStdString();

    const auto stateText = entry.getProperty (kState).toString();
    // An empty state text is accepted, and the slot keeps an empty MemoryBlock.
    if (stateText.isNotEmpty())
    {
        auto state = decodeState (stateText);
        if (! state.has_value())
        {
            reading.problem.kind = brux::OutcomeKind::stateDamaged;
            reading.problem.name = name;
            return reading;
        }
        slot.state = std::move (*state);
    }

    for (int k = 0; k < brux::kNumMacros; ++k)
    {
        const auto key = linkKey (k);
        // A missing link key keeps the default link and is not a problem.
        if (! entry.hasProperty (key))
            continue;
        if (const auto link = parseLink (entry.getProperty (key).toString()))
        {
            slot.links[(size_t) k] = *link;
        }
        else
        {
            // The loop goes on after a bad link, so the other links are still read, and the slot
            // is still returned below.
            reading.problem.kind = brux::OutcomeKind::linkUnreadable;
            reading.problem.name = name;
        }
    }
    reading.entry = std::move (slot);
    return reading;
}

juce::String SlotEntryCodec::linkText (const MacroLink::Value& link)
{
    // Three values separated by single blanks, the form parseLink splits on.
    return juce::String (link.parameter) + " " + juce::String (link.from) + " " + juce::String (link.to);
}

std::optional<MacroLink::Value> SlotEntryCodec::parseLink (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text.trim(), " ", "");
    if (tokens.size() != 3)
        return std::nullopt;
    const auto parameter = parseParameterIndex (tokens[0]);
    const auto from = parseLinkEnd (tokens[1]);
    const auto to = parseLinkEnd (tokens[2]);
    if (! parameter.has_value() || ! from.has_value() || ! to.has_value())
        return std::nullopt;
    // The fourth field is set to -1 because lastSent is never saved.
    return MacroLink::Value { *parameter, *from, *to, -1.0f };
}

// The decoder trusts the count, so a damaged one is caught here before it can
// ask for gigabytes.
std::optional<juce::MemoryBlock> SlotEntryCodec::decodeState (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    // A result of -1 (no dot) or 0 (nothing before the dot) means there is no byte count.
    if (dot <= 0)
        return std::nullopt;
    const auto bytes = parseByteCount (text.substring (0, dot));
    if (! bytes.has_value())
        return std::nullopt;
    const auto chars = text.substring (dot + 1);
    // The count fixes the length: ceil(bytes × 8 / 6) characters, so 10 bytes need (80 + 5) / 6 =
    // 14 and 3 bytes need 4. The allowed set is the alphabet toBase64Encoding writes.
    if (static_cast<size_t> (chars.length()) != ((*bytes << 3) + 5) / 6
        || ! chars.containsOnly (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"))
        return std::nullopt;
    juce::MemoryBlock state;
    // The whole text, count included, goes to the decoder, in the same form toBase64Encoding wrote
    // it.
    if (! state.fromBase64Encoding (text))
        return std::nullopt;
    return state;
}
