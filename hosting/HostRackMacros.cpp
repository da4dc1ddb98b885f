// The host rack's macro operations on the plug-ins in its slots: learning a
// link from a knob the user turns, reading and clearing links, linking free
// macros automatically, and nudging or scrambling a plug-in's free knobs with
// one step of undo. The rules themselves (names, ranges, draws) are
// MacroMapping's.

#include "hosting/HostRack.h"
#include "hosting/MacroMapping.h"
#include "hosting/SiblingPlugins.h"

namespace
{

bool isSlotIndex (int index) noexcept
{
    return index >= 0 && index < HostRack::kNumSlots;
}

MacroMapping::ParameterInfo infoOf (const juce::AudioProcessorParameter& parameter)
{
    MacroMapping::ParameterInfo info;
    info.name = parameter.getName (64);
    info.automatable = parameter.isAutomatable();
    info.discrete = parameter.isDiscrete() || parameter.isBoolean();
    info.meta = parameter.isMetaParameter();
    info.value = parameter.getValue();
    info.numSteps = parameter.getNumSteps();
    return info;
}

// The next sub-block puts every linked knob back where its macro says.
void handBackToMacros (MacroLink (&links)[brux::kNumMacros]) noexcept
{
    for (auto& link : links)
        link.lastSent.store (-1.0f);
}

} // namespace

bool HostRack::isRisky (const juce::String& lowerCaseName)
{
    return MacroMapping::isRisky (lowerCaseName);
}

juce::Array<juce::File> HostRack::findSiblings (bool isEffect)
{
    return SiblingPlugins::find (isEffect);
}

void HostRack::beginLearn (int slotIndex, int macro)
{
    if (isSlotIndex (slotIndex) && macro >= 0 && macro < brux::kNumMacros)
        instruments[slotIndex].learnTarget.exchange (macro);
}

int HostRack::learningMacro (int slotIndex) const noexcept
{
    return isSlotIndex (slotIndex) ? instruments[slotIndex].learnTarget.load() : -1;
}

void HostRack::unlink (int slotIndex, int macro)
{
    if (isSlotIndex (slotIndex) && macro >= 0 && macro < brux::kNumMacros)
        instruments[slotIndex].links[macro].reset();
}

int HostRack::linkedParameter (int slotIndex, int macro) const noexcept
{
    if (! isSlotIndex (slotIndex) || macro < 0 || macro >= brux::kNumMacros)
        return -1;
    return instruments[slotIndex].links[macro].parameter.load();
}

juce::String HostRack::linkedParameterName (int slotIndex, int macro, int maximumLength) const
{
    const auto* instance = pluginIn (slotIndex, false);
    if (instance == nullptr)
        return {};
    const int index = linkedParameter (slotIndex, macro);
    const auto& parameters = instance->getParameters();
    if (index < 0 || index >= parameters.size())
        return {};
    return parameters[index]->getName (maximumLength).substring (0, maximumLength);
}

// May run on any thread the plug-in reports a change on, the audio thread
// included (while the feed holds `busy`), so it takes no lock and allocates
// nothing. The pending learn is claimed before the link is written: of two
// changes arriving at once only one completes it, and the panel, which reacts
// to changeCount, reads a link that is already complete.
void HostRack::Slot::parameterValueChanged (int parameterIndex, float newValue)
{
    int target = learnTarget.load();
    if (target < 0 || target >= brux::kNumMacros)
        return;
    if (! learnTarget.compare_exchange_strong (target, -1))
        return;

    const auto range = MacroMapping::rangeAround (newValue);
    links[target].set ({ parameterIndex, range.from, range.to, newValue });
    if (rack != nullptr)
        rack->fetch_add (1);
}

int HostRack::autoLink (int slotIndex)
{
    if (! isSlotIndex (slotIndex))
        return 0;
    auto& target = instruments[slotIndex];
    if (target.instance == nullptr)
        return 0;

    std::vector<MacroMapping::ParameterInfo> parameters;
    for (const auto* parameter : target.instance->getParameters())
        parameters.push_back (infoOf (*parameter));

    std::array<int, MacroMapping::kNumMacros> linked {};
    for (int m = 0; m < MacroMapping::kNumMacros; ++m)
        linked[(size_t) m] = target.links[m].parameter.load();

    const auto choices = MacroMapping::chooseLinks (parameters, linked);
    for (const auto& choice : choices)
        target.links[choice.macro].set ({ choice.parameter, choice.range.from, choice.range.to, -1.0f });

    if (! choices.empty())
        changeCount.fetch_add (1);
    return (int) choices.size();
}

int HostRack::randomize (int slotIndex, bool isEffect, float amount)
{
    if (! isSlotIndex (slotIndex))
        return 0;
    auto& target = slot (slotIndex, isEffect);
    if (target.instance == nullptr)
        return 0;

    auto before = std::make_unique<juce::MemoryBlock>();
    target.instance->getStateInformation (*before);
    target.undoState = std::move (before);

    // The dice of the interface, not the composer: a different throw each time.
    auto& random = juce::Random::getSystemRandom();
    int count = 0;
    for (auto* parameter : target.instance->getParameters())
    {
        const auto info = infoOf (*parameter);
        if (! MacroMapping::mayRandomize (info))
            continue;
        const auto next = MacroMapping::randomValue (info, amount, random);
        if (! next.has_value())
            continue;

        // As a user gesture, so the plug-in's own window, the host's undo and
        // a pending learn all see the change.
        parameter->beginChangeGesture();
        parameter->setValue (*next);
        parameter->sendValueChangedMessageToListeners (*next);
        parameter->endChangeGesture();
        ++count;
    }

    handBackToMacros (target.links);
    return count;
}

bool HostRack::undoRandomize (int slotIndex, bool isEffect)
{
    if (! isSlotIndex (slotIndex))
        return false;
    auto& target = slot (slotIndex, isEffect);
    if (target.instance == nullptr || target.undoState == nullptr)
        return false;

    const auto before = std::move (target.undoState);
    target.instance->setStateInformation (before->getData(), (int) before->getSize());
    // The restored state also holds the linked knobs as they were; the macros
    // take them over again at the next sub-block.
    handBackToMacros (target.links);
    return true;
}
