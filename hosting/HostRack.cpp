#include "hosting/HostRack.h"

#include "hosting/PluginFormats.h"
#include "hosting/SlotEntryCodec.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMacroThreshold = 0.002f; // smaller macro moves are not sent to the plug-in

// Leaves a lock the audio thread took with its single try.
struct TriedLock
{
    explicit TriedLock (juce::SpinLock& l) noexcept : lock (l) {}
    ~TriedLock() { lock.exit(); }
    juce::SpinLock& lock;
};

bool validIndex (int slot) noexcept
{
    return slot >= 0 && slot < HostRack::kNumSlots;
}

brux::Outcome outcome (brux::OutcomeKind kind, const juce::String& detail = {})
{
    brux::Outcome o;
    o.kind = kind;
    o.detail = detail.toStdString();
    return o;
}
} // namespace

//==============================================================================
HostRack::Slot::Slot()
{
    // One sub-block's notes, chords and carried note-offs fit many times
    // over, so the audio thread never grows it.
    midi.ensureSize (kMidiBytes);
}

HostRack::Slot::~Slot() = default;

HostRack::HostRack()
{
    for (const auto& format : PluginFormats::all())
        formatManager.addFormat (format->createFrameworkFormat().release());
    for (int i = 0; i < kNumSlots; ++i)
    {
        instruments[i].rack = &changeCount;
        effects[i].rack = &changeCount;
    }
}

HostRack::~HostRack()
{
    // Every window and instance goes before anything else of the rack.
    for (int t = 0; t < kNumSlots; ++t)
    {
        unloadSlot (t, false);
        unloadSlot (t, true);
    }
}

int HostRack::channelsFor (const juce::AudioPluginInstance& instance) noexcept
{
    const int ins = instance.getTotalNumInputChannels();
    const int outs = instance.getTotalNumOutputChannels();
    return ins < 3 ? std::max (2, outs) : std::max (ins, outs);
}

//==============================================================================
// Loading and unloading (message thread)

brux::Outcome HostRack::loadDescription (int index, const juce::PluginDescription& description,
                                         const juce::MemoryBlock& state, bool isEffect, Favourite favourite)
{
    if (! validIndex (index))
        return outcome (brux::OutcomeKind::pluginFailed, "?");

    // A plug-in that is gone gets a message that says so, rather than the
    // framework's "no compatible format".
    if (! PluginFormats::mayBeInstalled (description))
        return outcome (brux::OutcomeKind::pluginMissing, description.fileOrIdentifier);

    juce::String error;
    auto instance = formatManager.createPluginInstance (description, sampleRate, blockSize, error);
    if (instance == nullptr)
        return outcome (brux::OutcomeKind::pluginFailed, error);
    return loadInstance (index, std::move (instance), description, state, isEffect, favourite);
}

brux::Outcome HostRack::loadInstance (int index, std::unique_ptr<juce::AudioPluginInstance> instance,
                                      const juce::PluginDescription& description, const juce::MemoryBlock& state,
                                      bool isEffect, Favourite favourite)
{
    if (! validIndex (index))
        return outcome (brux::OutcomeKind::pluginFailed, "?");
    if (instance == nullptr)
        return outcome (brux::OutcomeKind::pluginFailed);

    // Ready to play before the audio thread can reach it.
    instance->enableAllBuses();
    instance->setPlayHead (playHead.load());
    instance->prepareToPlay (sampleRate, blockSize);
    if (state.getSize() > 0)
        instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    juce::AudioBuffer<float> work (channelsFor (*instance), blockSize);
    if (! isEffect)
        warmUp (*instance, work);
    work.clear();
    const int outputs = instance->getTotalNumOutputChannels();

    auto& s = slot (index, isEffect);
    if (auto window = std::move (s.window))
        window.reset();
    s.undoState.reset();

    std::unique_ptr<juce::AudioPluginInstance> old;
    NoteFeed held;
    {
        const juce::SpinLock::ScopedLockType lock (s.busy);
        old = std::move (s.instance);
        s.instance = std::move (instance);
        s.description = description;
        std::swap (s.buffer, work);
        s.outputs = outputs;
        s.playHeadGiven = playHead.load();
        held = s.notes;
        s.notes.reset();
        for (auto& link : s.links)
            link.reset();
    }
    s.learnTarget.store (-1);

    if (! isEffect)
    {
        for (auto* p : s.listened)
            p->removeListener (&s);
        s.listened.clear();
        if (s.instance != nullptr)
            for (auto* p : s.instance->getParameters())
            {
                p->addListener (&s);
                s.listened.add (p);
            }
    }

    retire (std::move (old), held);
    if (favourite == Favourite::record)
        Favorites::add (description, isEffect);
    forgetRestoreOf (index, isEffect);
    ++changeCount;
    return {};
}

void HostRack::warmUp (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& work)
{
    // The framework's VST3 hosting keeps the events of a call in a list that
    // grows, on the thread that plays, to the largest burst it has seen. One
    // call with more events than any sub-block can bring sizes it here,
    // before the audio thread can reach the instance. Polyphonic pressure on
    // notes that are not playing: no sound, no state.
    if (! instance.acceptsMidi())
        return;
    constexpr int kEvents = NoteFeed::kMostMessages;
    juce::MidiBuffer burst;
    burst.ensureSize ((size_t) kEvents * 12);
    for (int i = 0; i < kEvents; ++i)
    {
        const juce::uint8 pressure[3] { 0xA0, static_cast<juce::uint8> (i % 128), 0 };
        burst.addEvent (pressure, 3, i % blockSize);
    }
    work.clear();
    instance.processBlock (work, burst);
}

void HostRack::retire (std::unique_ptr<juce::AudioPluginInstance> old, NoteFeed& held)
{
    // Taken out of its slot (replaced or removed): it ends what it still
    // holds, is deactivated and goes.
    if (old == nullptr)
        return;
    endHeldNotes (*old, held, true);
    old->releaseResources();
}

void HostRack::endHeldNotes (juce::AudioPluginInstance& instance, NoteFeed& held, bool goingAway)
{
    // Before an instrument is deactivated or removed, out of its slot where
    // the audio thread cannot reach it, the notes it still holds get their
    // note-offs in one call of its own, and an all-notes-off after them. Not
    // later: an instrument that keeps its voices across a new preparation
    // would otherwise hold them for good, and one that goes away may have
    // passed them on to something that stays (hardware, another program).
    // A removed one also stops sounding at once, as its audio does. With
    // nothing carried, every note-on already had its note-off: no call.
    if (held.pending() == 0 || ! instance.acceptsMidi())
        return;
    juce::MidiBuffer midi;
    held.releaseAll();
    held.build (nullptr, 0, 0, blockSize, midi);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    if (goingAway)
        midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    juce::AudioBuffer<float> work (channelsFor (instance), blockSize);
    work.clear();
    instance.processBlock (work, midi);
}

void HostRack::unloadSlot (int index, bool isEffect)
{
    if (! validIndex (index))
        return;
    auto& s = slot (index, isEffect);
    if (auto window = std::move (s.window))
        window.reset();
    for (auto* p : s.listened)
        p->removeListener (&s);
    s.listened.clear();
    s.listened.minimiseStorageOverheads();
    s.undoState.reset();

    std::unique_ptr<juce::AudioPluginInstance> old;
    NoteFeed held;
    {
        const juce::SpinLock::ScopedLockType lock (s.busy);
        old = std::move (s.instance);
        held = s.notes;
        s.notes.reset();
        s.outputs = 0;
        for (auto& link : s.links)
            link.reset();
    }
    forgetRestoreOf (index, isEffect);
    retire (std::move (old), held);
    ++changeCount;
}

juce::OwnedArray<juce::PluginDescription> HostRack::typesIn (const juce::File& file) const
{
    const auto path = file.getFullPathName();
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formatManager.getFormats())
        if (format->fileMightContainThisPluginType (path))
            format->findAllTypesForFile (found, path);
    return found;
}

brux::Outcome HostRack::describeFile (const juce::File& file, bool isEffect, juce::PluginDescription& chosen) const
{
    const auto path = file.getFullPathName();
    if (! file.exists())
        return outcome (brux::OutcomeKind::fileMissing, path);
    if (PluginFormats::claiming (file) == nullptr)
        return outcome (brux::OutcomeKind::notAPlugin, path);

    const auto found = typesIn (file);
    if (found.isEmpty())
        return outcome (brux::OutcomeKind::noPluginInFile);

    const auto* pick = found[0];
    for (const auto* d : found)
        if (d->isInstrument != isEffect)
        {
            pick = d;
            break;
        }
    chosen = *pick;
    return {};
}

brux::Outcome HostRack::loadFile (int index, const juce::File& file, bool isEffect, Favourite favourite)
{
    juce::PluginDescription chosen;
    if (auto problem = describeFile (file, isEffect, chosen); problem.happened())
        return problem;
    return loadDescription (index, chosen, {}, isEffect, favourite);
}

void HostRack::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    blockSize = kBlockSize;

    for (auto* group : { instruments, effects })
        for (int i = 0; i < kNumSlots; ++i)
        {
            auto& s = group[i];
            // Out of the slot while it is re-prepared: the plug-in's own
            // preparation may wait for the message thread, which must never
            // find this slot's lock held meanwhile.
            std::unique_ptr<juce::AudioPluginInstance> instance;
            NoteFeed held;
            {
                const juce::SpinLock::ScopedLockType lock (s.busy);
                instance = std::move (s.instance);
                held = s.notes;
                s.notes.reset();
            }
            if (instance == nullptr)
                continue;
            endHeldNotes (*instance, held, false);
            instance->releaseResources();
            instance->prepareToPlay (sampleRate, blockSize);
            const int channels = channelsFor (*instance);
            juce::AudioBuffer<float> work;
            if (s.buffer.getNumChannels() != channels || s.buffer.getNumSamples() != blockSize)
            {
                work.setSize (channels, blockSize);
                work.clear();
            }
            const int outputs = instance->getTotalNumOutputChannels();
            {
                const juce::SpinLock::ScopedLockType lock (s.busy);
                if (s.instance == nullptr)
                {
                    s.instance = std::move (instance);
                    s.outputs = outputs;
                    if (work.getNumChannels() > 0)
                        std::swap (s.buffer, work);
                }
            }
            if (instance != nullptr)
                instance->releaseResources(); // something else was loaded meanwhile
        }
}

//==============================================================================
// Queries (message thread)

HostRack::SlotInfo HostRack::slotInfo (int index, bool isEffect) const
{
    SlotInfo info;
    if (! validIndex (index))
        return info;
    const auto& s = slot (index, isEffect);
    info.loaded = s.instance != nullptr;
    info.name = info.loaded ? s.description.name : juce::String();
    info.problem = s.problem;
    info.canUndo = s.undoState != nullptr;
    info.outputs = s.outputs;
    return info;
}

bool HostRack::isLoaded (int index, bool isEffect) const noexcept
{
    return pluginIn (index, isEffect) != nullptr;
}

int HostRack::generation (int index, bool isEffect) const noexcept
{
    return validIndex (index) ? slot (index, isEffect).generation : 0;
}

juce::AudioPluginInstance* HostRack::pluginIn (int index, bool isEffect) noexcept
{
    return validIndex (index) ? slot (index, isEffect).instance.get() : nullptr;
}

const juce::AudioPluginInstance* HostRack::pluginIn (int index, bool isEffect) const noexcept
{
    return validIndex (index) ? slot (index, isEffect).instance.get() : nullptr;
}

//==============================================================================
// The saved state (message thread)

juce::ValueTree HostRack::save() const
{
    juce::ValueTree rack ("RACK");
    for (const bool isEffect : { false, true })
        for (int i = 0; i < kNumSlots; ++i)
        {
            const auto& s = slot (i, isEffect);
            if (s.instance == nullptr)
            {
                if (s.keptEntry.isValid())
                    rack.appendChild (s.keptEntry.createCopy(), nullptr);
                continue;
            }
            SlotEntry entry;
            entry.lane = i;
            entry.isEffect = isEffect;
            entry.description = s.description;
            s.instance->getStateInformation (entry.state);
            for (int k = 0; k < brux::kNumMacros; ++k)
                entry.links[(size_t) k] = s.links[k].get();
            rack.appendChild (SlotEntryCodec::write (entry), nullptr);
        }
    return rack;
}

const std::vector<brux::Outcome>& HostRack::restore (const juce::ValueTree& rackTree)
{
    // Gathered apart and put in place at the end: the loads and unloads below
    // drop the problems of their slots from the list, which must not take the
    // ones this restore finds (a slot named twice is loaded after it is said).
    std::vector<brux::Outcome> found;
    const auto addProblem = [&found] (brux::Outcome problem, int index, bool isEffect)
    {
        problem.track = index;
        problem.effect = isEffect;
        found.push_back (std::move (problem));
    };

    // Which saved entry belongs to which slot; the first entry for a slot wins.
    juce::ValueTree entries[2][kNumSlots];
    for (const auto& child : rackTree)
    {
        if (! child.hasType (SlotEntryCodec::kType))
            continue;
        const auto place = SlotEntryCodec::readPlace (child);
        if (! place.has_value())
        {
            found.push_back (outcome (brux::OutcomeKind::savedSlotInvalid));
            continue;
        }
        auto& entry = entries[place->isEffect ? 1 : 0][place->lane];
        if (entry.isValid())
        {
            addProblem (outcome (brux::OutcomeKind::slotTwice), place->lane, place->isEffect);
            continue;
        }
        entry = child;
    }

    for (const bool isEffect : { false, true })
        for (int i = 0; i < kNumSlots; ++i)
        {
            auto& s = slot (i, isEffect);
            const auto& entry = entries[isEffect ? 1 : 0][i];
            if (! entry.isValid())
            {
                if (s.instance != nullptr || s.keptEntry.isValid())
                    unloadSlot (i, isEffect);
                continue;
            }
            if (auto problem = restoreSlot (i, isEffect, entry); problem.happened())
                addProblem (std::move (problem), i, isEffect);
        }
    problems = std::move (found);
    return problems;
}

brux::Outcome HostRack::restoreSlot (int index, bool isEffect, const juce::ValueTree& entry)
{
    // The entry stays as it was saved, the slot empty, and the reason on show.
    const auto keep = [&] (const brux::Outcome& why)
    {
        auto& s = slot (index, isEffect);
        if (s.instance != nullptr || s.keptEntry.isValid())
            unloadSlot (index, isEffect);
        s.keptEntry = entry.createCopy();
        s.problem = why;
        ++changeCount;
        return why;
    };

    auto reading = SlotEntryCodec::read (entry, { index, isEffect });
    if (! reading.entry.has_value())
        return keep (reading.problem);
    const auto& saved = *reading.entry;

    // A restored project is no new choice of the user: not a favourite.
    if (auto problem = loadDescription (index, saved.description, saved.state, isEffect, Favourite::skip);
        problem.happened())
    {
        problem.name = saved.description.name.toStdString();
        return keep (problem);
    }

    auto& s = slot (index, isEffect);
    if (! isEffect)
        for (int k = 0; k < brux::kNumMacros; ++k)
            s.links[k].set (saved.links[(size_t) k]);
    return reading.problem; // a link that could not be read, or nothing
}

void HostRack::forgetRestoreOf (int index, bool isEffect)
{
    auto& s = slot (index, isEffect);
    s.keptEntry = {};
    s.problem = {};
    ++s.generation;
    const auto ofThisSlot = [&] (const brux::Outcome& problem)
    { return problem.track == index && problem.effect == isEffect; };
    problems.erase (std::remove_if (problems.begin(), problems.end(), ofThisSlot), problems.end());
}

//==============================================================================
// Audio thread

void HostRack::effectHook (void* context, int track, float* left, float* right, int n) noexcept
{
    static_cast<HostRack*> (context)->processFx (track, left, right, n);
}

void HostRack::processFx (int track, float* left, float* right, int n) noexcept
{
    if (! validIndex (track) || left == nullptr || right == nullptr || n <= 0)
        return;
    auto& s = effects[track];
    if (! s.busy.tryEnter())
        return; // being swapped: the track passes unchanged this time
    const TriedLock held (s.busy);
    auto* instance = s.instance.get();
    if (instance == nullptr || s.buffer.getNumChannels() == 0)
        return;

    givePlayHead (s);
    const int m = std::min (blockSize, n);
    const int channels = s.buffer.getNumChannels();
    for (int ch = 0; ch < channels; ++ch)
        s.buffer.clear (ch, 0, m);
    std::copy_n (left, m, s.buffer.getWritePointer (0));
    if (channels > 1)
        std::copy_n (right, m, s.buffer.getWritePointer (1));

    s.midi.clear();
    juce::AudioBuffer<float> view (s.buffer.getArrayOfWritePointers(), channels, m);
    instance->processBlock (view, s.midi);

    // A mono plug-in's one output is heard on both sides.
    const float* outLeft = s.buffer.getReadPointer (0);
    const float* outRight = channels > 1 && s.outputs > 1 ? s.buffer.getReadPointer (1) : outLeft;
    for (int i = 0; i < m; ++i)
    {
        left[i] = std::isfinite (outLeft[i]) ? outLeft[i] : 0.0f;
        right[i] = std::isfinite (outRight[i]) ? outRight[i] : 0.0f;
    }
}

void HostRack::releaseHeldNotes() noexcept
{
    for (auto& s : instruments)
    {
        // A busy slot is being loaded, emptied or prepared anew: the message
        // thread ends the notes it held.
        if (! s.busy.tryEnter())
            continue;
        const TriedLock held (s.busy);
        s.notes.releaseAll();
    }
}

void HostRack::givePlayHead (Slot& s) noexcept
{
    auto* head = playHead.load (std::memory_order_relaxed);
    if (s.playHeadGiven != head)
    {
        s.instance->setPlayHead (head);
        s.playHeadGiven = head;
    }
}

void HostRack::play (const brux::Event* events, int count, const float (&macros)[brux::kNumTracks][brux::kNumMacros],
                     int n, float* const* left, float* const* right, bool (&hosted)[brux::kNumTracks]) noexcept
{
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        hosted[t] = false;
        if (left != nullptr && right != nullptr && left[t] != nullptr && right[t] != nullptr)
            feedTrack (t, events, count, macros[t], n, left[t], right[t], hosted[t]);
    }
}

void HostRack::feedTrack (int t, const brux::Event* events, int count, const float (&macros)[brux::kNumMacros], int n,
                          float* left, float* right, bool& hosted) noexcept
{
    auto& s = instruments[t];
    if (! s.busy.tryEnter())
        return; // being loaded or unloaded: the track plays its own engine this time
    const TriedLock held (s.busy);
    auto* instance = s.instance.get();
    if (instance == nullptr || s.buffer.getNumChannels() == 0 || n <= 0)
        return;
    const int m = std::min (blockSize, n);

    // Macros through the links, unless a learn is pending (the next knob the
    // user turns must be the one they meant, not one the conductor moved).
    if (s.learnTarget.load (std::memory_order_relaxed) < 0)
    {
        const auto& parameters = instance->getParameters();
        for (int k = 0; k < brux::kNumMacros; ++k)
        {
            const auto link = s.links[k].get();
            if (link.parameter < 0 || link.parameter >= parameters.size())
                continue;
            const float value = link.from + (link.to - link.from) * std::clamp (macros[k], 0.0f, 1.0f);
            if (std::abs (value - link.lastSent) > kMacroThreshold)
            {
                parameters.getUnchecked (link.parameter)->setValue (value);
                s.links[k].lastSent.store (value, std::memory_order_relaxed);
            }
        }
    }

    s.notes.build (events, count, t, m, s.midi);

    givePlayHead (s);
    const int channels = s.buffer.getNumChannels();
    for (int ch = 0; ch < channels; ++ch)
        s.buffer.clear (ch, 0, m);
    juce::AudioBuffer<float> view (s.buffer.getArrayOfWritePointers(), channels, m);
    instance->processBlock (view, s.midi);

    const float* outLeft = s.buffer.getReadPointer (0);
    const float* outRight = channels > 1 && s.outputs > 1 ? s.buffer.getReadPointer (1) : outLeft;
    for (int i = 0; i < m; ++i)
    {
        if (std::isfinite (outLeft[i]))
            left[i] += outLeft[i];
        if (std::isfinite (outRight[i]))
            right[i] += outRight[i];
    }
    hosted = true;
}
