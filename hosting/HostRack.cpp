#include "hosting/HostRack.h"

#include "common/Names.h"
#include "common/StabChord.h"
#include "lang/Sprak.h"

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

// The text of one link in the saved state: "PARAMETER FROM TO".
juce::String linkText (const MacroLink::Value& v)
{
    return juce::String (v.parameter) + " " + juce::String (v.from) + " " + juce::String (v.to);
}

bool parseLink (const juce::String& text, MacroLink::Value& out)
{
    const auto tokens = juce::StringArray::fromTokens (text.trim(), " ", "");
    if (tokens.size() != 3)
        return false;
    const auto& p = tokens[0];
    if (p.isEmpty() || p.length() > 9 || ! p.containsOnly ("-0123456789") || p.lastIndexOfChar ('-') > 0)
        return false;
    const int parameter = p.getIntValue();
    if (parameter < -1 || juce::String (parameter) != p)
        return false;
    float range[2] {};
    for (int i = 0; i < 2; ++i)
    {
        const auto& f = tokens[i + 1];
        if (f.isEmpty() || f.length() > 32 || ! f.containsOnly ("+-.0123456789eE"))
            return false;
        const double v = f.getDoubleValue();
        if (! std::isfinite (v))
            return false;
        range[i] = static_cast<float> (juce::jlimit (0.0, 1.0, v));
    }
    out = { parameter, range[0], range[1], -1.0f };
    return true;
}

// A plug-in state as MemoryBlock::toBase64Encoding writes it: the byte count,
// a dot, then exactly as many characters as that count needs. The decoder
// trusts the count, so a damaged one is caught here before it can ask for
// gigabytes.
bool decodeState (const juce::String& text, juce::MemoryBlock& out)
{
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 9 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return false;
    const auto bytes = static_cast<size_t> (text.substring (0, dot).getLargeIntValue());
    const auto chars = text.substring (dot + 1);
    if (static_cast<size_t> (chars.length()) != ((bytes << 3) + 5) / 6
        || ! chars.containsOnly (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"))
        return false;
    return out.fromBase64Encoding (text);
}

// A whole number property of a saved slot, strictly within lo..hi.
bool parseSmallInt (const juce::var& value, int lo, int hi, int& out)
{
    const auto text = value.toString().trim();
    if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
        return false;
    out = text.getIntValue();
    return out >= lo && out <= hi;
}

juce::String slotName (int slot, bool isEffect)
{
    return juce::String (brux::laneName (slot)) + (isEffect ? sprak::trU (" (effekt)") : juce::String());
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
    formatManager.addFormat (new juce::VST3PluginFormat());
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

juce::String HostRack::loadDescription (int index, const juce::PluginDescription& description,
                                        const juce::MemoryBlock& state, bool isEffect)
{
    if (! validIndex (index))
        return "?";

    // A bundle that is gone gets a message that says so, rather than the
    // framework's "no compatible format".
    if (description.pluginFormatName == juce::VST3PluginFormat::getFormatName()
        && ! juce::File::createFileWithoutCheckingPath (description.fileOrIdentifier).exists())
        return sprak::trU ("Pluginet finns inte på den här datorn: ") + description.fileOrIdentifier;

    juce::String error;
    auto instance = formatManager.createPluginInstance (description, sampleRate, blockSize, error);
    if (instance == nullptr)
        return error.isNotEmpty() ? error : sprak::trU ("Kunde inte starta pluginet.");
    return loadInstance (index, std::move (instance), description, state, isEffect);
}

juce::String HostRack::loadInstance (int index, std::unique_ptr<juce::AudioPluginInstance> instance,
                                     const juce::PluginDescription& description, const juce::MemoryBlock& state,
                                     bool isEffect)
{
    if (! validIndex (index))
        return "?";
    if (instance == nullptr)
        return sprak::trU ("Kunde inte starta pluginet.");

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
    {
        const juce::SpinLock::ScopedLockType lock (s.busy);
        old = std::move (s.instance);
        s.instance = std::move (instance);
        s.description = description;
        std::swap (s.buffer, work);
        s.outputs = outputs;
        s.playHeadGiven = playHead.load();
        s.pendingCount = 0;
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

    if (old != nullptr)
        old->releaseResources();
    if (recordsFavourites)
        Favorites::add (description, isEffect);
    s.keptEntry = {};
    s.problem = {};
    ++changeCount;
    old.reset();
    return {};
}

void HostRack::warmUp (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& work)
{
    // The framework's VST3 hosting keeps the events of a call in a list that
    // grows, on the thread that plays, to the largest burst it has seen. One
    // call with more events than any sub-block can bring (every event a STAB
    // chord with its note-offs, plus every carried note-off) sizes it here,
    // before the audio thread can reach the instance. Polyphonic pressure on
    // notes that are not playing: no sound, no state.
    if (! instance.acceptsMidi())
        return;
    constexpr int kEvents = brux::kMaxEvents * 4 * 2 + kMaxPendingOffs;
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
    {
        const juce::SpinLock::ScopedLockType lock (s.busy);
        old = std::move (s.instance);
        s.outputs = 0;
        for (auto& link : s.links)
            link.reset();
    }
    s.keptEntry = {};
    s.problem = {};

    if (old != nullptr)
        old->releaseResources();
    ++changeCount;
    old.reset();
}

juce::String HostRack::describeFile (const juce::File& bundle, bool isEffect, juce::PluginDescription& chosen)
{
    const auto path = bundle.getFullPathName();
    if (! bundle.exists())
        return sprak::trU ("Filen finns inte: ") + path;
    if (! bundle.hasFileExtension ("vst3"))
        return sprak::trU ("Det är inget VST3-plugin (en .vst3-mapp väntades): ") + path;

    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formatManager.getFormats())
        if (format->fileMightContainThisPluginType (path))
            format->findAllTypesForFile (found, path);
    if (found.isEmpty())
        return sprak::trU ("Hittade inget plugin i filen.");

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

juce::String HostRack::loadFile (int index, const juce::File& bundle, bool isEffect)
{
    juce::PluginDescription chosen;
    const auto error = describeFile (bundle, isEffect, chosen);
    if (error.isNotEmpty())
        return error;
    return loadDescription (index, chosen, {}, isEffect);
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
            {
                const juce::SpinLock::ScopedLockType lock (s.busy);
                instance = std::move (s.instance);
                s.pendingCount = 0;
            }
            if (instance == nullptr)
                continue;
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
            juce::ValueTree entry ("SLOT");
            entry.setProperty ("lane", i, nullptr);
            entry.setProperty ("fx", isEffect ? 1 : 0, nullptr);
            juce::String desc;
            if (const auto xml = s.description.createXml())
                desc = xml->toString();
            entry.setProperty ("desc", desc, nullptr);
            juce::MemoryBlock state;
            s.instance->getStateInformation (state);
            entry.setProperty ("state", state.toBase64Encoding(), nullptr);
            for (int k = 0; k < brux::kNumMacros; ++k)
                entry.setProperty ("m" + juce::String (k), linkText (s.links[k].get()), nullptr);
            rack.appendChild (entry, nullptr);
        }
    return rack;
}

juce::String HostRack::restore (const juce::ValueTree& rackTree)
{
    problems.clear();

    // Which saved entry belongs to which slot; the first entry for a slot wins.
    juce::ValueTree entries[2][kNumSlots];
    for (const auto& child : rackTree)
    {
        if (! child.hasType ("SLOT"))
            continue;
        int lane = -1, fx = -1;
        if (! parseSmallInt (child.getProperty ("lane"), 0, kNumSlots - 1, lane)
            || ! parseSmallInt (child.getProperty ("fx"), 0, 1, fx))
        {
            problems.add (sprak::trU ("Ett sparat plugin har en ogiltig plats och hoppades över."));
            continue;
        }
        if (entries[fx][lane].isValid())
        {
            problems.add (slotName (lane, fx == 1) + ": "
                          + sprak::trU ("platsen fanns två gånger; den andra hoppades över."));
            continue;
        }
        entries[fx][lane] = child;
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
            const auto problem = restoreSlot (i, isEffect, entry);
            if (problem.isNotEmpty())
                problems.add (slotName (i, isEffect) + ": " + problem);
        }
    return problems.joinIntoString ("\n");
}

juce::String HostRack::restoreSlot (int index, bool isEffect, const juce::ValueTree& entry)
{
    // The entry stays as it was saved, the slot empty, and the reason on show.
    const auto keep = [&] (const juce::String& why)
    {
        auto& s = slot (index, isEffect);
        if (s.instance != nullptr || s.keptEntry.isValid())
            unloadSlot (index, isEffect);
        s.keptEntry = entry.createCopy();
        s.problem = why;
        ++changeCount;
        return why;
    };

    juce::PluginDescription description;
    const auto xml = juce::parseXML (entry.getProperty ("desc").toString());
    if (xml == nullptr || ! xml->hasTagName ("PLUGIN") || ! description.loadFromXml (*xml)
        || description.fileOrIdentifier.isEmpty())
        return keep (sprak::trU ("beskrivningen av pluginet går inte att läsa."));

    juce::MemoryBlock state;
    const auto stateText = entry.getProperty ("state").toString();
    if (stateText.isNotEmpty() && ! decodeState (stateText, state))
        return keep (description.name + sprak::trU (": pluginets sparade inställningar är skadade."));

    MacroLink::Value links[brux::kNumMacros];
    juce::String linkProblem;
    for (int k = 0; k < brux::kNumMacros; ++k)
    {
        const juce::Identifier key ("m" + juce::String (k));
        if (entry.hasProperty (key) && ! parseLink (entry.getProperty (key).toString(), links[k]))
        {
            links[k] = {};
            linkProblem = description.name + sprak::trU (": en kopplad makro gick inte att läsa och är borttagen.");
        }
    }

    // A restored project is no new choice of the user: not a favourite.
    const bool recorded = recordsFavourites;
    recordsFavourites = false;
    const auto error = loadDescription (index, description, state, isEffect);
    recordsFavourites = recorded;
    if (error.isNotEmpty())
        return keep (description.name + ": " + error);

    auto& s = slot (index, isEffect);
    if (! isEffect)
        for (int k = 0; k < brux::kNumMacros; ++k)
            s.links[k].set (links[k]);
    return linkProblem;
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

    // Note-offs carried from earlier sub-blocks: those that fall here go out,
    // the rest move closer.
    s.midi.clear();
    int kept = 0;
    for (int i = 0; i < s.pendingCount; ++i)
    {
        const auto off = s.pendingOffs[i];
        if (off.samplesLeft >= m)
            s.pendingOffs[kept++] = { off.samplesLeft - m, off.note };
        else
            addNoteOff (s.midi, off.note, std::max (off.samplesLeft, 0));
    }
    s.pendingCount = kept;

    for (int e = 0; e < count; ++e)
    {
        const auto& ev = events[e];
        if (ev.lane != t)
            continue;
        const int velocity = std::clamp (static_cast<int> (std::lrint (ev.velocity * 127.0f)), 1, 127);
        const int offset = std::clamp (ev.offset, 0, m - 1);
        const int end = offset + std::max (ev.length, 1);
        const int notes = t == brux::Stab ? 4 : 1;
        for (int k = 0; k < notes; ++k)
        {
            const int note = std::clamp (ev.note + (t == brux::Stab ? brux::kStabChord[k] : 0), 0, 127);
            const juce::uint8 on[3] { 0x90, static_cast<juce::uint8> (note), static_cast<juce::uint8> (velocity) };
            s.midi.addEvent (on, 3, offset);
            if (end < m)
                addNoteOff (s.midi, note, end);
            else if (s.pendingCount < kMaxPendingOffs)
                s.pendingOffs[s.pendingCount++] = { end - m, note };
            // A full list drops the note-off: 128 notes still ringing is
            // already far past anything the conductor plays.
        }
    }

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

void HostRack::addNoteOff (juce::MidiBuffer& midi, int note, int sample) noexcept
{
    const juce::uint8 off[3] { 0x80, static_cast<juce::uint8> (note), 0 };
    midi.addEvent (off, 3, sample);
}
