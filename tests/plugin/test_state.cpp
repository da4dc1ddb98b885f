// The project state: what is written, that it restores exactly, and that
// damaged input never costs the current state.

#include "tests/support/ProcessorRig.h"
#include "conductor/style/PatternCodec.h"
#include "conductor/style/Style.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;
using brux::test::rackOf;
using brux::test::rawParam;
using brux::test::ScriptedPlayHead;

namespace
{
// Saves through the same call a host makes, so tests compare the exact bytes a project would hold.
juce::MemoryBlock saveOf (BruxProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Unpacks a saved block into its XML tree with the framework's binary wrapper; the result is null
// when the block holds no readable tree, so callers check it before use.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Wraps a hand-edited tree in the same binary form, so it can be fed to setStateInformation as if
// a host had saved it.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void restore (BruxProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// A learned style whose fields all differ from a fresh instance: name, origin, every lane copied
// from built-in style 3, an extra slot pattern, tempo 131, swing, micro timing, and weights of 0
// for track 0 and 1.5 for the rest.
brux::LearnedStyle sampleStyle()
{
    brux::LearnedStyle s;
    s.setName ("Loop 1");
    s.setOrigin ("loop1.mid");
    for (int t = 0; t < brux::kNumTracks; ++t)
        s.setPattern (t, brux::kStyles[3].pat[t]);
    s.setSlotPattern (1, "x.x.x.x.x.x.x.x.");
    s.setBpm (131);
    s.setSwing (0.2f);
    s.setMicro (0.05f);
    for (int t = 0; t < brux::kNumTracks; ++t)
        s.setWeight (t, t == 0 ? 0.0f : 1.5f);
    return s;
}

// A processor with everything the state holds set to something non-default:
// parameters, sounds, a learned style and two pins.
void makeInteresting (ProcessorRig& rig)
{
    auto& p = rig.proc;
    p.setParam ("seed", 777.0f);
    p.setParam ("kaos", 0.8f);
    p.setParam ("b8djup", -0.25f);
    p.setParam ("tempo", 141.3f);
    p.setSoundChoice (brux::Bas, "brux:4:142");
    p.setSoundChoice (brux::Kick, "synt");
    p.setSoundChoice (brux::Perc, "F02_Stad_Ab");
    p.publishLearnedStyle (sampleStyle());
    // Each pin is taken at its own bar (ppq 14 and 38). The block after requestPin lets the audio
    // thread take the request before the pin count is checked.
    for (double bar : { 3.5, 9.5 })
    {
        rig.head.next = ScriptedPlayHead::playingAt (bar * 4.0, 126.0);
        rig.run (64);
        p.requestPin();
        rig.run (64);
    }
    // An ASSERT inside a void helper only returns from the helper, so the calling test keeps
    // running after a failure here.
    ASSERT_EQ (p.getPinCount(), 2);
}
} // namespace

// A fresh instance writes 107 PARAM children and its other children in the fixed order RACK, LJUD,
// PINS.
TEST (State, AFreshInstanceWritesTheDocumentedTree)
{
    BruxProcessor p;
    const auto xml = xmlOf (saveOf (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("BRUX"));
    int params = 0;
    juce::StringArray order;
    for (auto* child : xml->getChildIterator())
    {
        params += child->hasTagName ("PARAM") ? 1 : 0;
        if (! child->hasTagName ("PARAM"))
            order.add (child->getTagName());
    }
    EXPECT_EQ (params, 107);
    EXPECT_EQ (order.joinIntoString (","), "RACK,LJUD,PINS"); // no LARD without a learned style
    const auto* ljud = xml->getChildByName ("LJUD");
    // All six LJUD attributes, l0 to l5, are written even when empty, so an unchosen sound is
    // stored as an empty string rather than left out.
    for (int t = 0; t < 6; ++t)
    {
        ASSERT_TRUE (ljud->hasAttribute ("l" + juce::String (t)));
        EXPECT_TRUE (ljud->getStringAttribute ("l" + juce::String (t)).isEmpty());
    }
    EXPECT_EQ (xml->getChildByName ("RACK")->getNumChildElements(), 0);
    EXPECT_EQ (xml->getChildByName ("PINS")->getNumChildElements(), 0);
}

TEST (State, SaveRestoreSaveGivesIdenticalBytesAndTheSameMusic)
{
    ProcessorRig a;
    makeInteresting (a);
    const auto first = saveOf (a.proc);
    const auto xml = xmlOf (first);
    ASSERT_NE (xml->getChildByName ("LARD"), nullptr);
    EXPECT_EQ (xml->getChildByName ("LARD")->getStringAttribute ("name"), "Loop 1");
    EXPECT_EQ (xml->getChildByName ("PINS")->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildByName ("LJUD")->getStringAttribute ("l4"), "brux:4:142");

    ProcessorRig b;
    restore (b.proc, first);
    // Byte-equal output from the second save shows that restoring drops nothing that was written
    // and adds nothing new.
    EXPECT_EQ (saveOf (b.proc), first);

    EXPECT_FLOAT_EQ (rawParam (b.proc, "seed"), 777.0f);
    EXPECT_NEAR (rawParam (b.proc, "tempo"), 141.3f, 1e-4f);
    EXPECT_EQ (b.proc.getSoundName (brux::Perc), "F02_Stad_Ab");
    // The restored sound choice "brux:4:142" on the bass track is expected to put that track on
    // the acid source.
    EXPECT_EQ (rackOf (b.proc).source[brux::Bas].load(), brux::SourceAcid);
    ASSERT_NE (b.proc.getLearnedStyle(), nullptr);
    EXPECT_EQ (b.proc.getLearnedStyle()->name(), "Loop 1");
    b.run (64); // the pins reach the audio thread with the next block
    EXPECT_EQ (b.proc.getPinCount(), 2);

    // Same settings, same pins: the composer gives the same bars.
    const auto pinsA = a.proc.copyPins(), pinsB = b.proc.copyPins();
    // Pin lanes are compared through encodePattern, so their whole step contents are compared as
    // text.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (pinsA[i].bar, pinsB[i].bar);
        for (int t = 0; t < 6; ++t)
            EXPECT_EQ (brux::encodePattern (pinsA[i].lanes[t]), brux::encodePattern (pinsB[i].lanes[t]));
    }
    const auto sa = a.proc.buildSettings(), sb = b.proc.buildSettings();
    EXPECT_EQ (sa.seed, sb.seed);
    EXPECT_EQ (sa.chaos, sb.chaos);
}

TEST (State, MissingOptionalPartsRestoreTheRest)
{
    ProcessorRig a;
    makeInteresting (a);
    auto xml = xmlOf (saveOf (a.proc));
    // Passing true deletes the removed element as well as detaching it from the tree.
    xml->removeChildElement (xml->getChildByName ("LJUD"), true);
    xml->removeChildElement (xml->getChildByName ("LARD"), true);
    xml->removeChildElement (xml->getChildByName ("RACK"), true);

    ProcessorRig b;
    restore (b.proc, blockOf (*xml));
    b.run (64);
    EXPECT_FLOAT_EQ (rawParam (b.proc, "seed"), 777.0f);
    EXPECT_EQ (b.proc.getPinCount(), 2);
    EXPECT_EQ (b.proc.getLearnedStyle(), nullptr);
    EXPECT_TRUE (b.proc.getSoundChoice (brux::Bas).isEmpty()); // kit default kept
}

// A project plays what it saved: one without a learned style plays without
// one, whatever the instance learned before, and the conductor notices.
TEST (State, AProjectWithoutALearnedStyleLeavesNone)
{
    // A fresh instance writes no LARD element, so restoring this block must clear any learned
    // style.
    ProcessorRig fresh;
    const auto withoutStyle = saveOf (fresh.proc);

    ProcessorRig b;
    makeInteresting (b); // learns a style
    ASSERT_NE (b.proc.getLearnedStyle(), nullptr);
    // The learned version must rise on restore, because that number is how the conductor notices
    // the change.
    const int version = b.proc.getLearnedVersion();
    restore (b.proc, withoutStyle);
    EXPECT_EQ (b.proc.getLearnedStyle(), nullptr);
    EXPECT_GT (b.proc.getLearnedVersion(), version);
    // One played block carries the cleared style into the settings the composer builds.
    b.head.next = ScriptedPlayHead::playingAt (0.0, 120.0);
    b.run (512);
    EXPECT_EQ (b.proc.buildSettings().learnedStyle, nullptr);
}

TEST (State, DamagedInputKeepsWhatCannotBeRead)
{
    ProcessorRig p;
    makeInteresting (p);
    const auto before = saveOf (p.proc);

    // Whole blocks that are not a state change nothing at all.
    const char junk[] = "definitely not a saved state";
    // sizeof counts the terminating null, so the whole literal is offered as the block.
    p.proc.setStateInformation (junk, sizeof (junk));
    p.proc.setStateInformation (nullptr, 0);
    // Only the first 7 bytes, and then half the block, are offered; neither holds a whole tree.
    p.proc.setStateInformation (before.getData(), 7);
    p.proc.setStateInformation (before.getData(), (int) before.getSize() / 2); // truncated
    // A readable tree whose root is not the expected tag is refused as a whole.
    restore (p.proc, blockOf (juce::XmlElement ("OTHER")));
    // The block lets anything passed to the audio thread take effect, so the save below would show
    // it.
    p.run (64);
    EXPECT_EQ (saveOf (p.proc), before);

    // Within a readable tree: bad entries are skipped or clamped, good ones taken.
    auto xml = xmlOf (before);
    // Four parameters are edited: kaos becomes a non-number, seed goes above its range, tempo
    // becomes nan, and b1djup gets a valid value.
    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        if (id == "kaos")
            child->setAttribute ("value", "banana");
        if (id == "seed")
            child->setAttribute ("value", "123456");
        if (id == "tempo")
            child->setAttribute ("value", "nan");
        if (id == "b1djup")
            child->setAttribute ("value", "-0.5");
    }
    auto* pins = xml->getChildByName ("PINS");
    // The pin with a malformed lane is dropped whole, and so is the added pin with a negative bar.
    // Only the second original pin is left, with its edited lane taken as written.
    pins->getChildElement (0)->setAttribute ("l3", "16;0,100,0,100,0,0;"); // malformed
    pins->getChildElement (1)->setAttribute ("l2", "5;1,90,0,50,150,-2");  // fine
    auto* extra = pins->createNewChildElement ("PIN");
    extra->setAttribute ("bar", "-4");                                                             // negative bar
    // A 100000-character name for l5 must not become a sound choice; the last check expects the
    // Stab choice to stay empty.
    xml->getChildByName ("LJUD")->setAttribute ("l5", juce::String::repeatedString ("x", 100000)); // huge
    restore (p.proc, blockOf (*xml));
    p.run (64);

    EXPECT_FLOAT_EQ (rawParam (p.proc, "kaos"), 0.8f);    // unreadable: kept
    // 123456 is expected to land at 9999, the top of the seed range.
    EXPECT_FLOAT_EQ (rawParam (p.proc, "seed"), 9999.0f); // out of range: clamped
    // A nan tempo is treated as unreadable, so the earlier 141.3 stays.
    EXPECT_NEAR (rawParam (p.proc, "tempo"), 141.3f, 1e-4f);
    EXPECT_FLOAT_EQ (rawParam (p.proc, "b1djup"), -0.5f); // taken
    ASSERT_EQ (p.proc.getPinCount(), 1);                  // only the readable pin
    EXPECT_EQ (brux::encodePattern (p.proc.copyPins()[0].lanes[2]), "5;1,90,0,50,150,-2");
    EXPECT_EQ (p.proc.getSoundChoice (brux::Stab).length(), 0);
}
