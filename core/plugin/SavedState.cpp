// The project state the host stores: parameters, the hosted-plug-in slots,
// the track sound choices, the learned style and the pins, as an XML tree
// "BRUX" wrapped by the framework's binary XML block.
//
// Restoring takes what can be read and keeps the rest of the current state:
// a damaged or foreign block changes nothing, a value out of range is
// clamped, a malformed pin or sound entry is skipped.

#include "core/plugin/BruxProcessor.h"
#include "common/StrictNumber.h"
#include "conductor/style/PatternCodec.h"

#include <algorithm>
#include <cmath>

namespace
{
// A saved state is a few hundred kilobytes at most; anything far larger is
// not one of ours.
constexpr int kMaxStateBytes = 16 * 1024 * 1024;
constexpr int kMaxSoundChoiceLength = 256;
constexpr int64_t kMaxPinBar = int64_t { 1 } << 40;

// A parameter's value is read the framework's forgiving way, as it always
// has been: the number at the front of the text counts ("0.5e" reads 0.5),
// and a value that reads as something finite is then clamped to its range.
// Not a strict reader on purpose, so it is not brux::parseDecimal.
bool parseFinite (const juce::var& value, double& out)
{
    if (value.isVoid())
        return false;
    const auto text = value.toString().trim();
    if (text.isEmpty() || ! text.containsOnly ("+-.0123456789eE"))
        return false;
    out = text.getDoubleValue();
    return std::isfinite (out);
}
// The parameter tree without the children that are not parameters.
juce::ValueTree onlyParameters (juce::ValueTree state)
{
    for (const char* type : { "LARD", "RACK", "LJUD", "PINS" })
        for (auto child = state.getChildWithName (type); child.isValid(); child = state.getChildWithName (type))
            state.removeChild (child, nullptr);
    return state;
}
} // namespace

void BruxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = onlyParameters (parameters.copyState());

    state.appendChild (pluginRack.save(), nullptr);

    juce::ValueTree soundTree ("LJUD");
    for (int t = 0; t < brux::kNumTracks; ++t)
        soundTree.setProperty ("l" + juce::String (t), getSoundChoice (t), nullptr);
    state.appendChild (soundTree, nullptr);

    if (const auto* style = getLearnedStyle())
    {
        juce::ValueTree styleTree ("LARD");
        for (const auto& [key, value] : brux::toProperties (*style))
            styleTree.setProperty (juce::Identifier (key.c_str()), juce::String::fromUTF8 (value.c_str()), nullptr);
        state.appendChild (styleTree, nullptr);
    }

    juce::ValueTree pinsTree ("PINS");
    const brux::PinList list = instrument.pins().copy();
    for (int i = 0; i < list.size(); ++i)
    {
        juce::ValueTree pin ("PIN");
        pin.setProperty ("bar", (juce::int64) list[i].bar, nullptr);
        for (int t = 0; t < brux::kNumTracks; ++t)
            pin.setProperty ("l" + juce::String (t), juce::String (brux::encodePattern (list[i].lanes[t])), nullptr);
        pinsTree.appendChild (pin, nullptr);
    }
    state.appendChild (pinsTree, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BruxProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0 || sizeInBytes > kMaxStateBytes)
        return;
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;
    const auto loaded = juce::ValueTree::fromXml (*xml);
    if (! loaded.isValid())
        return;

    // Parameters: start from the current values and take every readable
    // entry, clamped to its parameter's range.
    auto params = onlyParameters (parameters.copyState());
    bool anyParam = false;
    for (const auto& child : loaded)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        auto* param = parameters.getParameter (id);
        double value = 0.0;
        if (param == nullptr || ! parseFinite (child.getProperty ("value"), value))
            continue;
        const auto range = param->getNormalisableRange();
        const float clamped = range.snapToLegalValue (
            juce::jlimit (range.start, range.end, static_cast<float> (value)));
        auto target = params.getChildWithProperty ("id", id);
        if (target.isValid())
        {
            target.setProperty ("value", clamped, nullptr);
            anyParam = true;
        }
    }
    if (anyParam)
        parameters.replaceState (params);

    // Hosted plug-ins: each slot's plug-in is created anew from its saved
    // description and state. One that cannot be loaded here leaves its slot
    // empty and its entry as saved, and says why (hostRack().restoreProblems()).
    const auto rackTree = loaded.getChildWithName ("RACK");
    if (rackTree.isValid())
        pluginRack.restore (rackTree);

    // Learned style.
    const auto styleTree = loaded.getChildWithName ("LARD");
    bool restoredStyle = false;
    if (styleTree.isValid())
    {
        brux::StyleProperties props;
        for (int i = 0; i < styleTree.getNumProperties(); ++i)
        {
            const auto key = styleTree.getPropertyName (i);
            props.emplace_back (key.toString().toStdString(), styleTree.getProperty (key).toString().toStdString());
        }
        std::vector<std::string> rejected;
        auto style = brux::fromProperties (props, &rejected);
        bool hasPattern = false;
        for (int t = 0; t < brux::kNumTracks; ++t)
            hasPattern |= ! style.pattern (t).empty();
        if (hasPattern)
        {
            learned.publish (std::move (style));
            restoredStyle = true;
        }
    }
    // The project plays what it saved: no learned style there, none here,
    // whatever this instance learned before.
    if (! restoredStyle)
        learned.clear();

    // Pins: a readable list replaces the current one at the next audio block.
    const auto pinsTree = loaded.getChildWithName ("PINS");
    if (pinsTree.isValid())
    {
        std::vector<brux::PinRecord> records;
        for (const auto& pin : pinsTree)
        {
            if (! pin.hasType ("PIN") || records.size() >= (size_t) brux::kMaxPins * 4)
                continue;
            brux::PinRecord record;
            // This program writes a pin's bar as the number's own spelling;
            // blanks around it are tolerated.
            const auto bar = brux::parseWholeNumber (pin.getProperty ("bar").toString().trim().toStdString(), 0,
                                                     kMaxPinBar, { .leadingZeros = false });
            bool ok = bar.has_value();
            record.bar = bar.value_or (0);
            for (int t = 0; ok && t < brux::kNumTracks; ++t)
            {
                const auto text = pin.getProperty ("l" + juce::String (t)).toString();
                ok = text.length() <= 4096 && brux::decodePattern (text.toStdString(), record.lanes[t]);
            }
            if (ok)
                records.push_back (record);
        }
        std::stable_sort (records.begin(), records.end(),
                          [] (const brux::PinRecord& a, const brux::PinRecord& b) { return a.bar < b.bar; });
        brux::PinList list;
        list.assign (records.data(), static_cast<int> (records.size()));
        instrument.pins().restore (list);
    }

    // Track sounds last: the kit may depend on the restored parameters.
    const auto soundTree = loaded.getChildWithName ("LJUD");
    auto choices = trackSounds.choices();
    if (soundTree.isValid())
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            const juce::Identifier key ("l" + juce::String (t));
            if (! soundTree.hasProperty (key))
                continue;
            const auto choice = soundTree.getProperty (key).toString();
            if (choice.length() <= kMaxSoundChoiceLength)
                choices[(size_t) t] = choice.toStdString();
        }
    trackSounds.setChoices (choices);
}
