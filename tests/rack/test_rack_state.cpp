// Hosted plug-ins in the saved state: what save() writes, what a restore
// makes of it, and what happens to plug-ins this machine cannot load.

#include "Fixtures.h"
#include "HostRackProbe.h"
#include "tests/rack/RackOutcomes.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

#include <cmath>

using brux::test::fixtureBundle;
using brux::test::kLoaded;
using brux::test::kSkip;
using brux::test::ProcessorRig;
using brux::test::ScriptedPlayHead;
using brux::test::TempFolder;
using brux::test::wordsOf;

namespace
{

// Serialises the processor's whole state into a fresh block, so two calls can be compared byte for
// byte.
juce::MemoryBlock stateOf (BruxProcessor& proc)
{
    juce::MemoryBlock block;
    proc.getStateInformation (block);
    return block;
}

// Unwraps the framework's binary XML form; the result is null when the block does not hold one.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

// The "SLOT" entries of a saved state, each as its XML text.
juce::StringArray slotTexts (const juce::MemoryBlock& state)
{
    juce::StringArray texts;
    const auto xml = xmlOf (state);
    // A block that does not decode gives an empty list, so a comparison with a real state's list
    // fails instead of crashing.
    if (xml == nullptr)
        return texts;
    // Children are taken in order, so equal lists also mean the entries kept their positions; the
    // single-line text makes the comparison exact down to every attribute.
    if (const auto* rack = xml->getChildByName ("RACK"))
        for (const auto* slot : rack->getChildIterator())
            texts.add (slot->toString (juce::XmlElement::TextFormat().singleLine()));
    return texts;
}

// A state with one hand-made "SLOT" put in the place of the saved rack's
// entries.
juce::MemoryBlock withRack (const juce::MemoryBlock& state, const juce::ValueTree& rack)
{
    // Expects a block the processor wrote, since the decoded XML is used without a check.
    auto xml = xmlOf (state);
    auto tree = juce::ValueTree::fromXml (*xml);
    // The old RACK child is removed and the given tree appended, so the replacement becomes the
    // last child; the given tree stands for the whole rack, not one entry.
    tree.removeChild (tree.getChildWithName ("RACK"), nullptr);
    tree.appendChild (rack, nullptr);
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), out);
    return out;
}

// Linear search by the name cut to 64 characters; the first match wins, and null means no
// parameter has that name.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// Plays a rig for `blocks` blocks of `blockSize` from bar 0 and returns the
// left channel.
std::vector<float> play (ProcessorRig& rig, int samples, int blockSize)
{
    // Each sample pushes channel 0 then channel 1, so the vector ends with two interleaved values
    // per sample.
    std::vector<float> out;
    out.reserve ((size_t) samples);
    double ppq = 0.0;
    for (int done = 0; done < samples; done += blockSize)
    {
        // Only the last block can be shorter; with 192000 samples in blocks of 512 every block is
        // full, since 512 × 375 = 192000.
        const int n = std::min (blockSize, samples - done);
        // The play head is set before each block to the current position at a fixed 126 beats per
        // minute, so every rig sees the same song time.
        rig.head.next = ScriptedPlayHead::playingAt (ppq, 126.0);
        rig.run (n);
        for (int i = 0; i < n; ++i)
        {
            out.push_back (rig.buffer.getSample (0, i));
            out.push_back (rig.buffer.getSample (1, i));
        }
        // Advances by the block's length in quarter notes, seconds times beats per second; at a
        // rate of 48000, a 512-sample block moves on 512 / 48000 × 2.1 ≈ 0.0224.
        ppq += n / rig.rate * 126.0 / 60.0;
    }
    return out;
}
} // namespace

TEST (RackState, SaveWritesInstrumentsFirstWithDescriptionStateAndLinks)
{
    HostRack rack;
    // The effect in lane 1 is loaded before the instrument in lane 4, so the order checked below
    // is not the load order.
    ASSERT_EQ (rack.loadFile (1, fixtureBundle ("FixtureFxStereo"), true, kSkip), kLoaded);
    ASSERT_EQ (rack.loadFile (4, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    // The four values are parameter, from, to and last sent value; the last one must not reach the
    // save.
    HostRackProbe (rack).link (4, 2).set ({ 3, 0.25f, 0.75f, 0.5f });

    const auto tree = rack.save();
    ASSERT_TRUE (tree.hasType ("RACK"));
    // Instruments come first: child 0 is lane 4's instrument although the effect sits in a lower
    // lane and was loaded earlier.
    ASSERT_EQ (tree.getNumChildren(), 2);
    const auto bas = tree.getChild (0), hat = tree.getChild (1);
    EXPECT_EQ (bas["lane"].toString(), "4");
    EXPECT_EQ (bas["fx"].toString(), "0");
    EXPECT_EQ (hat["lane"].toString(), "1");
    EXPECT_EQ (hat["fx"].toString(), "1");
    // Never made links: parameter -1 over the full range; lastSent is not saved.
    EXPECT_EQ (bas["m0"].toString(), "-1 0 1");
    // The 0.5 last sent value is gone; only parameter and range are written.
    EXPECT_EQ (bas["m2"].toString(), "3 0.25 0.75");
    const juce::Identifier order[] { "lane", "fx", "desc", "state", "m0", "m1", "m2", "m3" };
    // The property order is part of the format and is checked name by name.
    ASSERT_EQ (bas.getNumProperties(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (bas.getPropertyName (i), order[i]);

    // The description as the framework's PLUGIN element in its default text
    // form (declaration, CR LF line ends).
    const auto desc = bas["desc"].toString();
    EXPECT_TRUE (desc.startsWith ("<?xml")) << desc;
    EXPECT_TRUE (desc.contains ("\r\n"));
    // Parsed back by the framework's own reader, so the text must be a complete PLUGIN element it
    // accepts.
    const auto element = juce::parseXML (desc);
    ASSERT_NE (element, nullptr);
    juce::PluginDescription read;
    ASSERT_TRUE (read.loadFromXml (*element));
    EXPECT_EQ (read.name, "FixtureSynth");
    EXPECT_TRUE (read.isInstrument);
    // The file path survives as the bundle's full path, the path a restore tries to load from.
    EXPECT_EQ (juce::File (read.fileOrIdentifier), fixtureBundle ("FixtureSynth"));

    juce::MemoryBlock state, direct;
    // The property is the framework's base-64 form of a memory block (byte count, a dot, then the
    // text), so it must decode with fromBase64Encoding.
    ASSERT_TRUE (state.fromBase64Encoding (bas["state"].toString()));
    // Compared with what the plug-in returns now, so the saved bytes are exactly its own state.
    rack.pluginIn (4, false)->getStateInformation (direct);
    EXPECT_EQ (state, direct);
}

TEST (RackState, ProcessorRoundTripRestoresPluginsStateAndLinksAndPlaysTheSame)
{
    ProcessorRig first;
    auto& rack = first.proc.hostRack();
    // Kick gets an instrument and an effect, Hat only an effect, so the restore has to bring back
    // both kinds and leave Hat's instrument slot empty.
    ASSERT_EQ (rack.loadFile (brux::Kick, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    ASSERT_EQ (rack.loadFile (brux::Kick, fixtureBundle ("FixtureFxStereo"), true, kSkip), kLoaded);
    ASSERT_EQ (rack.loadFile (brux::Hat, fixtureBundle ("FixtureFxMono"), true, kSkip), kLoaded);
    auto* volume = parameterNamed (*rack.pluginIn (brux::Kick, false), "Volume");
    ASSERT_NE (volume, nullptr);
    // A plug-in parameter moved away from its default, so the restored value can only come from
    // the plug-in's saved state.
    volume->setValueNotifyingHost (0.25f);
    // Parameter 0 over 0.1 to 0.9, with last sent value -1, the unsent value.
    HostRackProbe (rack).link (brux::Kick, 0).set ({ 0, 0.1f, 0.9f, -1.0f });
    first.set ("seed", 4321.0f);
    first.proc.refreshSounds(); // the kit the seed picks, as the timer would
    const auto saved = stateOf (first.proc);

    // Two rigs restore from the same bytes, so the restore is checked to be repeatable as well as
    // right.
    ProcessorRig second, third;
    for (auto* rig : { &second, &third })
        rig->proc.setStateInformation (saved.getData(), (int) saved.getSize());
    auto& restored = second.proc.hostRack();
    // An empty list means every entry loaded with no reason to report.
    EXPECT_EQ (restored.restoreProblems(), std::vector<brux::Outcome> {});
    ASSERT_TRUE (restored.isLoaded (brux::Kick, false));
    EXPECT_TRUE (restored.isLoaded (brux::Kick, true));
    EXPECT_TRUE (restored.isLoaded (brux::Hat, true));
    EXPECT_FALSE (restored.isLoaded (brux::Hat, false));
    EXPECT_EQ (restored.slotInfo (brux::Kick, false).name, "FixtureSynth");
    EXPECT_FLOAT_EQ (parameterNamed (*restored.pluginIn (brux::Kick, false), "Volume")->getValue(), 0.25f);
    const auto link = HostRackProbe (restored).link (brux::Kick, 0).get();
    EXPECT_EQ (link.parameter, 0);
    EXPECT_FLOAT_EQ (link.from, 0.1f);
    EXPECT_FLOAT_EQ (link.to, 0.9f);

    // Saved again, the same bytes.
    EXPECT_EQ (stateOf (second.proc), saved);

    // The saved and both restored instances play the same, sample for
    // sample; the plug-ins are heard (the song without them differs).
    ProcessorRig plain;
    // Same seed and kit but no plug-ins: the reference that must sound different.
    plain.set ("seed", 4321.0f);
    plain.proc.refreshSounds();
    // 192000 samples in 375 blocks of 512; each rig plays from its own start, so the whole output
    // is compared.
    const auto a = play (first, 48000 * 4, 512);
    const auto b = play (second, 48000 * 4, 512);
    const auto c = play (third, 48000 * 4, 512);
    const auto d = play (plain, 48000 * 4, 512);
    EXPECT_TRUE (a == b);
    EXPECT_TRUE (b == c);
    // If this matched, the plug-ins would be silent and the equalities above would say nothing
    // about them.
    EXPECT_FALSE (a == d);
}

TEST (RackState, AMissingPluginLeavesItsSlotEmptyAndItsEntryAsSaved)
{
    // Held in an optional so the folder, and the copied bundle inside it, can be deleted mid-test
    // by reset.
    std::optional<TempFolder> elsewhere (std::in_place);
    // The instrument loads from this copy, so the saved description names a path that later
    // disappears.
    const auto moved = elsewhere->copyOf ("FixtureSynth");

    ProcessorRig first;
    auto& rack = first.proc.hostRack();
    ASSERT_EQ (rack.loadFile (brux::Kick, moved, false, kSkip), kLoaded);
    ASSERT_EQ (rack.loadFile (brux::Click, fixtureBundle ("FixtureFxStereo"), true, kSkip), kLoaded);
    // Link 3 on the plug-in that will go missing, part of the entry that must come back unchanged.
    HostRackProbe (rack).link (brux::Kick, 3).set ({ 2, 0.3f, 0.6f, -1.0f });
    first.set ("seed", 77.0f);
    // A setting outside the rack, checked below to survive the failed load.
    first.proc.setSoundChoice (brux::Hat, "synt");
    const auto saved = stateOf (first.proc);
    elsewhere.reset(); // the plug-in is gone from this machine

    ProcessorRig second;
    second.proc.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& restored = second.proc.hostRack();

    // Everything else restored.
    EXPECT_EQ (brux::test::rawParam (second.proc, "seed"), 77.0f);
    EXPECT_EQ (second.proc.getSoundChoice (brux::Hat), "synt");
    EXPECT_TRUE (restored.isLoaded (brux::Click, true));
    // The slot empty, with a reason that names the plug-in and its path.
    const auto kick = restored.slotInfo (brux::Kick, false);
    // The slot reads as empty; the rest of the restore goes on.
    EXPECT_FALSE (kick.loaded);
    ASSERT_EQ (restored.restoreProblems().size(), 1u);
    // The reason as words, checked for the slot's name, the plug-in's name and the full old path.
    const auto problem = wordsOf (restored.restoreProblems()[0]);
    EXPECT_TRUE (problem.contains ("KICK")) << problem;
    EXPECT_TRUE (problem.contains ("FixtureSynth")) << problem;
    EXPECT_TRUE (problem.contains (moved.getFullPathName())) << problem;
    EXPECT_EQ (kick.problem.happened(), true);
    // The slot's own reason, for its button, without the slot in front.
    EXPECT_EQ (wordsOf (kick.problem), problem.fromFirstOccurrenceOf ("KICK: ", false, false));

    // Saving again keeps the entry byte for byte, in its place.
    EXPECT_EQ (slotTexts (stateOf (second.proc)), slotTexts (saved));
    // And a third generation too.
    ProcessorRig third;
    // Taken from the second rig, which never had the plug-in loaded, so the entry can only be one
    // carried over from the restore.
    const auto again = stateOf (second.proc);
    third.proc.setStateInformation (again.getData(), (int) again.getSize());
    // The carried entry survives a second restore and save unchanged.
    EXPECT_EQ (slotTexts (stateOf (third.proc)), slotTexts (saved));

    // Loading something else into the slot replaces the kept entry.
    ASSERT_EQ (third.proc.hostRack().loadFile (brux::Kick, fixtureBundle ("FixtureBare"), false, kSkip), kLoaded);
    const auto texts = slotTexts (stateOf (third.proc));
    // Two entries, Kick's new instrument first and Click's effect second, so the old entry was
    // replaced, not added to.
    ASSERT_EQ (texts.size(), 2);
    EXPECT_TRUE (texts[0].contains ("FixtureBare"));
    EXPECT_FALSE (third.proc.hostRack().slotInfo (brux::Kick, false).problem.happened());
}

// Damaged entries: a clear reason, the slot empty, the entry kept when it
// names a slot, and the rest of the rack and the state untouched.
struct DamageCase
{
    // Shown in the test list in place of the whole case.
    const char* name;
    // Property of the first saved entry that gets overwritten.
    const char* property;
    // Its new text, read as UTF-8.
    const char* value;
    bool kept; // the entry names its slot, so it stays in the state
    // Kind that the single restore problem must have.
    brux::OutcomeKind problem;
};

// The test list shows the case by name rather than as raw bytes.
void PrintTo (const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

// No state of its own; each test reads its case through GetParam.
class DamagedEntry : public testing::TestWithParam<DamageCase>
{
};

TEST_P (DamagedEntry, GivesAReasonAndChangesNothingElse)
{
    const auto& c = GetParam();
    ProcessorRig first;
    // Perc's instrument is the entry to damage; Stab's effect is the control that must still load.
    ASSERT_EQ (first.proc.hostRack().loadFile (brux::Perc, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    ASSERT_EQ (first.proc.hostRack().loadFile (brux::Stab, fixtureBundle ("FixtureFxStereo"), true, kSkip), kLoaded);
    first.set ("seed", 555.0f);
    // Child 0 is Perc's instrument, since instruments are written first.
    auto rack = first.proc.hostRack().save();
    rack.getChild (0).setProperty (c.property, juce::String::fromUTF8 (c.value), nullptr);
    // The saved state with its rack swapped for the damaged one; everything else is as saved.
    const auto damaged = withRack (stateOf (first.proc), rack);

    ProcessorRig second;
    // The second rig already has a plug-in in Perc, so an empty slot after the restore shows that
    // the restore cleared it.
    ASSERT_EQ (second.proc.hostRack().loadFile (brux::Perc, fixtureBundle ("FixtureBare"), false, kSkip), kLoaded);
    second.proc.setStateInformation (damaged.getData(), (int) damaged.getSize());
    const auto& restored = second.proc.hostRack();
    ASSERT_EQ (restored.restoreProblems().size(), 1u);
    EXPECT_EQ (restored.restoreProblems()[0].kind, c.problem);
    EXPECT_FALSE (restored.isLoaded (brux::Perc, false));
    EXPECT_TRUE (restored.isLoaded (brux::Stab, true));
    // The seed shows the part of the state outside the rack was read despite the damage.
    EXPECT_EQ (brux::test::rawParam (second.proc, "seed"), 555.0f);

    const auto resaved = slotTexts (stateOf (second.proc));
    const auto original = slotTexts (damaged);
    // An entry whose place reads is written back unchanged; one without is dropped, which leaves
    // only Stab's entry, original[1].
    if (c.kept)
        EXPECT_EQ (resaved, original);
    else
        EXPECT_EQ (resaved, juce::StringArray (original[1]));
}

// Short names for the expected problem kinds in the table below.
constexpr auto descUnreadable = brux::OutcomeKind::descriptionUnreadable;
constexpr auto stateDamaged = brux::OutcomeKind::stateDamaged;
constexpr auto placeInvalid = brux::OutcomeKind::savedSlotInvalid;

// Lane "6" is past the last lane, while "KICK" and fx "2" are not allowed values, so those three
// entries name no slot and are not kept.
INSTANTIATE_TEST_SUITE_P (RackState, DamagedEntry,
                          testing::Values (DamageCase { "DescNotXml", "desc", "garbage <<", true, descUnreadable },
                                           DamageCase { "DescWithoutFile", "desc",
                                                        "<PLUGIN name=\"x\" format=\"VST3\"/>", true, descUnreadable },
                                           DamageCase { "DescOtherElement", "desc", "<FOO/>", true, descUnreadable },
                                           DamageCase { "StateNotBase64", "state", "!!!", true, stateDamaged },
                                           DamageCase { "StateWithHugeCount", "state", "2000000000.abcd", true,
                                                        stateDamaged },
                                           DamageCase { "StateTruncated", "state", "100.ABCD", true, stateDamaged },
                                           DamageCase { "LaneOutOfRange", "lane", "6", false, placeInvalid },
                                           DamageCase { "LaneNotANumber", "lane", "KICK", false, placeInvalid },
                                           DamageCase { "FxNotAFlag", "fx", "2", false, placeInvalid }),
                          [] (const testing::TestParamInfo<DamageCase>& p) { return std::string (p.param.name); });

TEST (RackState, ADamagedLinkIsDroppedWithAReasonAndThePluginLoads)
{
    ProcessorRig first;
    ASSERT_EQ (first.proc.hostRack().loadFile (brux::Perc, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    auto rack = first.proc.hostRack().save();
    // m1 gets a NaN end; m2 is a valid link that must survive.
    rack.getChild (0).setProperty ("m1", "1 nan 0.5", nullptr);
    rack.getChild (0).setProperty ("m2", "2 0.1 0.9", nullptr);
    const auto state = withRack (stateOf (first.proc), rack);

    ProcessorRig second;
    second.proc.setStateInformation (state.getData(), (int) state.getSize());
    const auto& restored = second.proc.hostRack();
    // The unreadable link does not stop the plug-in from loading.
    EXPECT_TRUE (restored.isLoaded (brux::Perc, false));
    ASSERT_EQ (restored.restoreProblems().size(), 1u);
    // The full message: the slot, the plug-in's name, then the reason, joined by colons.
    EXPECT_EQ (brux::describe (restored.restoreProblems()[0]),
               "PERC: FixtureSynth: en kopplad makro gick inte att läsa och är borttagen.");
    // -1 shows the dropped link is free again, while link 2 kept its parameter.
    EXPECT_EQ (restored.linkedParameter (brux::Perc, 1), -1);
    EXPECT_EQ (restored.linkedParameter (brux::Perc, 2), 2);
}

TEST (RackState, RestoringEmptiesSlotsTheStateDoesNotName)
{
    ProcessorRig rig;
    auto& rack = rig.proc.hostRack();
    // Taken before anything loads, so this state names no slot at all.
    const auto empty = stateOf (rig.proc);
    ASSERT_EQ (rack.loadFile (0, fixtureBundle ("FixtureSynth"), false, kSkip), kLoaded);
    ASSERT_EQ (rack.loadFile (5, fixtureBundle ("FixtureFxMono"), true, kSkip), kLoaded);
    // Restored onto a rig whose slots now hold plug-ins.
    rig.proc.setStateInformation (empty.getData(), (int) empty.getSize());
    EXPECT_FALSE (rack.isLoaded (0, false));
    EXPECT_FALSE (rack.isLoaded (5, true));
    // Emptying slots the state does not name counts as no problem.
    EXPECT_TRUE (rack.restoreProblems().empty());
}
