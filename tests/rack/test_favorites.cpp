// The favourites file and the discovery of sibling plug-ins: pure file logic
// in a private home folder.

#include "hosting/Favorites.h"
#include "hosting/HostRack.h"
#include "hosting/SiblingPlugins.h"
#include "tests/rack/PrivateHome.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

namespace
{

using brux::test::PrivateHome;

// Instrument and effect descriptions differ in category, isInstrument and input count (0 or 2), so
// tests can see which kind comes back.
juce::PluginDescription describe (const juce::String& name, const juce::String& bundle, bool instrument = true)
{
    juce::PluginDescription d;
    d.name = name;
    d.descriptiveName = name;
    d.pluginFormatName = "VST3";
    d.category = instrument ? "Instrument|Synth" : "Fx";
    d.manufacturerName = "Tester";
    d.version = "1.0.0";
    d.fileOrIdentifier = bundle;
    d.isInstrument = instrument;
    d.numInputChannels = instrument ? 0 : 2;
    d.numOutputChannels = 2;
    return d;
}

// Plug<i> in a bundle of its own, giving distinct entries for pushing the list past its cap.
juce::PluginDescription numbered (int i)
{
    return describe ("Plug" + juce::String (i), "/plugins/Plug" + juce::String (i) + ".vst3");
}

// Joins each name and bundle path as "name@path", because an entry is distinct by both; the list
// keeps load order.
juce::StringArray namesOf (const juce::OwnedArray<juce::PluginDescription>& list)
{
    juce::StringArray names;
    for (const auto* d : list)
        names.add (d->name + "@" + d->fileOrIdentifier);
    return names;
}

// Returns null when the file is not readable XML.
std::unique_ptr<juce::XmlElement> parsed (const juce::File& f)
{
    return juce::XmlDocument::parse (f);
}

// Each test gets its own home folder, so the favourites path built from it never touches the
// user's real file.
class FavoritesFile : public ::testing::Test
{
protected:
    PrivateHome home;
    juce::File file() const { return home.path().getChildFile (".config/Grelvotrix/BRUX/favoriter.xml"); }
};

// Nothing is created until the first add, and loading either kind from a missing file gives an
// empty list.
TEST_F (FavoritesFile, LiveInTheApplicationDataFolderAndStartEmpty)
{
    EXPECT_EQ (Favorites::file(), file());
    EXPECT_FALSE (file().getParentDirectory().exists());
    EXPECT_EQ (HostRack::Favorites::load (false).size(), 0);
    EXPECT_EQ (HostRack::Favorites::load (true).size(), 0);

    // A default-constructed Outcome is the result of an add that worked.
    EXPECT_EQ (HostRack::Favorites::add (describe ("Synth", "/p/Synth.vst3"), false), brux::Outcome {});

    ASSERT_TRUE (file().existsAsFile());
    const auto root = parsed (file());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "BRUXFAVORITER");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* group = root->getChildElement (0);
    EXPECT_EQ (group->getTagName(), "INSTRUMENT");
    ASSERT_EQ (group->getNumChildElements(), 1);
    EXPECT_EQ (group->getChildElement (0)->getTagName(), "PLUGIN");
    EXPECT_EQ (group->getChildElement (0)->getStringAttribute ("name"), "Synth");

    // The framework's default text form: declaration first, CR LF line ends.
    const auto text = file().loadFileAsString();
    // The text without its CR LF pairs still must contain no LF, so every line end is CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));
}

// Trace: A, B, then A again moves A to the front without a second copy. A from /other and A2 in
// /p/A.vst3 are new entries, giving A2, A@/other, A@/p, B.
TEST_F (FavoritesFile, NewestFirstOneEntryPerBundleAndNameAtMostTwelve)
{
    Favorites::add (describe ("A", "/p/A.vst3"), false);
    Favorites::add (describe ("B", "/p/B.vst3"), false);
    Favorites::add (describe ("A", "/p/A.vst3"), false);
    // The same name from another bundle, and another name in the same bundle,
    // are plug-ins of their own.
    Favorites::add (describe ("A", "/other/A.vst3"), false);
    Favorites::add (describe ("A2", "/p/A.vst3"), false);
    EXPECT_EQ (namesOf (Favorites::load (false)),
               juce::StringArray ({ "A2@/p/A.vst3", "A@/other/A.vst3", "A@/p/A.vst3", "B@/p/B.vst3" }));

    // Names and paths compare exactly: a differently cased one is another entry.
    Favorites::add (describe ("a", "/p/A.vst3"), false);
    EXPECT_EQ (Favorites::load (false).size(), 5);

    // 18 distinct entries are added in all, but only 12 are kept: newest first, from Plug13 down
    // to Plug2, with Plug1 and the earlier five entries dropped.
    for (int i = 1; i <= 13; ++i)
        Favorites::add (numbered (i), false);
    const auto list = namesOf (Favorites::load (false));
    ASSERT_EQ (list.size(), 12);
    EXPECT_EQ (list[0], "Plug13@/plugins/Plug13.vst3");
    EXPECT_EQ (list[11], "Plug2@/plugins/Plug2.vst3"); // the 13th pushed Plug1 out
    EXPECT_FALSE (list.contains ("Plug1@/plugins/Plug1.vst3"));
}

TEST_F (FavoritesFile, KindsStayApartAndOnlyTheAddedGroupIsRewritten)
{
    // An instrument loaded into an effect slot is an effect favourite.
    Favorites::add (describe ("Synth", "/p/Synth.vst3", true), true);
    Favorites::add (describe ("Synth2", "/p/Synth2.vst3", true), false);
    Favorites::add (describe ("Synth", "/p/Synth.vst3", true), false);
    EXPECT_EQ (namesOf (Favorites::load (true)), juce::StringArray ({ "Synth@/p/Synth.vst3" }));
    EXPECT_EQ (namesOf (Favorites::load (false)),
               juce::StringArray ({ "Synth@/p/Synth.vst3", "Synth2@/p/Synth2.vst3" }));

    // The FX group was created first, so it comes first. The INSTRUMENT text is saved here to
    // prove the next add leaves it alone.
    auto root = parsed (file());
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "FX");
    const auto instruments = root->getChildByName ("INSTRUMENT")->toString();

    // Only the FX group is rewritten, so it moves after INSTRUMENT, and INSTRUMENT keeps its exact
    // text.
    Favorites::add (describe ("Echo", "/p/Echo.vst3", false), true);

    // The group written last moves to the end; the other one is untouched.
    root = parsed (file());
    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "INSTRUMENT");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "FX");
    EXPECT_EQ (root->getChildByName ("INSTRUMENT")->toString(), instruments);
    EXPECT_EQ (namesOf (Favorites::load (true)), juce::StringArray ({ "Echo@/p/Echo.vst3", "Synth@/p/Synth.vst3" }));
}

TEST_F (FavoritesFile, ForeignContentOutsideTheRewrittenGroupSurvives)
{
    file().getParentDirectory().createDirectory();
    // Another root name, foreign elements, a hand-written lower-case "plugin".
    ASSERT_TRUE (file().replaceWithText ("<?xml version=\"1.0\"?>\n"
                                         "<MINA><NOTE text=\"keep me\"/>"
                                         "<FX><plugin name=\"Hand\" file=\"/p/Hand.vst3\" format=\"VST3\"/>"
                                         "<COMMENT/></FX>"
                                         "<INSTRUMENT><PLUGIN name=\"Old\" file=\"/p/Old.vst3\"/><JUNK/></INSTRUMENT>"
                                         "</MINA>\n"));

    // The hand-written lower-case plugin element is still read back as an FX entry.
    EXPECT_EQ (namesOf (Favorites::load (true)), juce::StringArray ({ "Hand@/p/Hand.vst3" }));
    EXPECT_EQ (namesOf (Favorites::load (false)), juce::StringArray ({ "Old@/p/Old.vst3" }));

    Favorites::add (describe ("New", "/p/New.vst3"), false);

    const auto root = parsed (file());
    EXPECT_EQ (root->getTagName(), "MINA");
    ASSERT_NE (root->getChildByName ("NOTE"), nullptr);
    EXPECT_EQ (root->getChildByName ("NOTE")->getStringAttribute ("text"), "keep me");
    // The FX group was not rewritten, so its foreign element stays; the
    // rewritten INSTRUMENT group holds descriptions only.
    EXPECT_NE (root->getChildByName ("FX")->getChildByName ("COMMENT"), nullptr);
    const auto* instruments = root->getChildByName ("INSTRUMENT");
    // The rewritten INSTRUMENT group holds only New and Old; JUNK is gone.
    EXPECT_EQ (instruments->getNumChildElements(), 2);
    EXPECT_EQ (instruments->getChildByName ("JUNK"), nullptr);
    EXPECT_EQ (namesOf (Favorites::load (false)), juce::StringArray ({ "New@/p/New.vst3", "Old@/p/Old.vst3" }));
}

TEST_F (FavoritesFile, DescriptionsComeBackFieldForField)
{
    auto full = describe ("Full", "/p/Full.vst3", false);
    full.descriptiveName = "Full Effect Deluxe";
    // The cast from a value with the top bit set gives a negative int, so the round trip must keep
    // the sign.
    full.uniqueId = (int) 0xdeadbeef;
    full.deprecatedUid = 0x1234abcd;
    // The timestamps carry a millisecond part, so precision down to the millisecond must survive
    // writing and reading.
    full.lastFileModTime = juce::Time (1700000000123);
    full.lastInfoUpdateTime = juce::Time (1700000999456);
    full.numInputChannels = 2;
    full.numOutputChannels = 6;
    full.hasSharedContainer = true;
    full.hasARAExtension = true;
    Favorites::add (full, true);

    const auto plain = describe ("Plain", "/p/Plain.vst3");
    Favorites::add (plain, false);

    const auto effects = Favorites::load (true);
    ASSERT_EQ (effects.size(), 1);
    const auto& back = *effects[0];
    EXPECT_EQ (back.name, full.name);
    EXPECT_EQ (back.descriptiveName, full.descriptiveName);
    EXPECT_EQ (back.pluginFormatName, "VST3");
    EXPECT_EQ (back.category, full.category);
    EXPECT_EQ (back.manufacturerName, full.manufacturerName);
    EXPECT_EQ (back.version, full.version);
    EXPECT_EQ (back.fileOrIdentifier, full.fileOrIdentifier);
    EXPECT_EQ (back.uniqueId, full.uniqueId);
    EXPECT_EQ (back.deprecatedUid, full.deprecatedUid);
    EXPECT_EQ (back.isInstrument, false);
    EXPECT_EQ (back.lastFileModTime, full.lastFileModTime);
    EXPECT_EQ (back.lastInfoUpdateTime, full.lastInfoUpdateTime);
    EXPECT_EQ (back.numInputChannels, 2);
    EXPECT_EQ (back.numOutputChannels, 6);
    EXPECT_TRUE (back.hasSharedContainer);
    EXPECT_TRUE (back.hasARAExtension);

    // A descriptive name equal to the name is not written, and reads back as the name.
    const auto* plainElement = parsed (file())->getChildByName ("INSTRUMENT")->getChildElement (0);
    EXPECT_FALSE (plainElement->hasAttribute ("descriptiveName"));
    EXPECT_EQ (Favorites::load (false)[0]->descriptiveName, "Plain");
    EXPECT_TRUE (Favorites::load (false)[0]->isInstrument);
}

TEST_F (FavoritesFile, AnUnreadableFileIsKeptAsideNotOverwritten)
{
    file().getParentDirectory().createDirectory();
    const juce::String damaged = "<BRUXFAVORITER><INSTRUMENT><PLUGIN name=\"Precious\" file=\"/p/P.vst3\"/>";
    ASSERT_TRUE (file().replaceWithText (damaged));

    // An unparsable file loads as empty for both kinds, and loading leaves it as it is.
    EXPECT_EQ (Favorites::load (false).size(), 0);
    EXPECT_EQ (Favorites::load (true).size(), 0);

    // The add first moves the damaged file aside, then reports that as its outcome, with the kept
    // file's name as detail and a Swedish message.
    const auto note = Favorites::add (describe ("New", "/p/New.vst3"), false);
    EXPECT_EQ (note.kind, brux::OutcomeKind::favouritesKeptAside);
    EXPECT_EQ (note.detail, "favoriter-trasig.xml");
    EXPECT_EQ (brux::describe (note), "Favoritfilen gick inte att läsa och sparades undan som favoriter-trasig.xml");

    const auto kept = file().getSiblingFile ("favoriter-trasig.xml");
    ASSERT_TRUE (kept.existsAsFile());
    EXPECT_EQ (kept.loadFileAsString(), damaged);
    EXPECT_EQ (namesOf (Favorites::load (false)), juce::StringArray ({ "New@/p/New.vst3" }));

    // A second damaged file never replaces the first one kept.
    ASSERT_TRUE (file().replaceWithText ("not xml at all"));
    // The next damaged file gets number 2, so a kept file is never overwritten.
    EXPECT_EQ (Favorites::add (describe ("Newer", "/p/Newer.vst3"), true).detail, "favoriter-trasig2.xml");
    EXPECT_EQ (kept.loadFileAsString(), damaged);
    EXPECT_EQ (file().getSiblingFile ("favoriter-trasig2.xml").loadFileAsString(), "not xml at all");
    EXPECT_EQ (namesOf (Favorites::load (true)), juce::StringArray ({ "Newer@/p/Newer.vst3" }));

    // An empty file holds nothing to keep: it is simply replaced.
    ASSERT_TRUE (file().replaceWithText (""));
    // An empty file gives a plain success, and no third kept file appears.
    EXPECT_EQ (Favorites::add (describe ("Third", "/p/Third.vst3"), false), brux::Outcome {});
    EXPECT_FALSE (file().getSiblingFile ("favoriter-trasig3.xml").exists());
    EXPECT_EQ (Favorites::load (false).size(), 1);
}

TEST_F (FavoritesFile, AFolderInTheFilesPlaceIsNeverReplaced)
{
    // Nothing can be read or written there; recording a favourite must still
    // return normally and leave what is there alone.
    ASSERT_TRUE (file().createDirectory());
    ASSERT_TRUE (file().getChildFile ("inside.txt").replaceWithText ("x"));

    Favorites::add (describe ("A", "/p/A.vst3"), false);

    EXPECT_TRUE (file().isDirectory());
    EXPECT_TRUE (file().getChildFile ("inside.txt").existsAsFile());
    // Load also returns nothing from a folder standing in the file's place.
    EXPECT_EQ (Favorites::load (false).size(), 0);
}

// ---------------------------------------------------------------------------

class Siblings : public ::testing::Test
{
protected:
    PrivateHome home;

    // Creates name.vst3 as a folder under the given folder in the private home; an empty folder is
    // enough for the search to find it.
    juce::File bundle (const juce::String& folder, const juce::String& name) const
    {
        const auto f = home.path().getChildFile (folder).getChildFile (name + ".vst3");
        f.createDirectory();
        return f;
    }
};

TEST_F (Siblings, OnlyBundlesInTheUsersVst3FolderCountInListOrder)
{
    // With no .vst3 folder at all, the search finds nothing.
    EXPECT_TRUE (HostRack::findSiblings (true).isEmpty());

    // Only direct children of $HOME/.vst3 count, so DRAV in another folder and KRINBEL in a
    // subfolder are not found.
    const auto spolt = bundle (".vst3", "SPOLT");
    bundle ("elsewhere", "DRAV");
    bundle (".vst3/sub", "KRINBEL");
    EXPECT_EQ (HostRack::findSiblings (true), juce::Array<juce::File> ({ spolt }));
    // true looks for the effect names and false for the instrument names; SPOLT is an effect, so
    // the instrument search is empty.
    EXPECT_TRUE (HostRack::findSiblings (false).isEmpty());

    // Found in the order of the list, not of the disk; a plain file counts too.
    const auto ombrix = bundle (".vst3", "OMBRIX");
    const auto drav = bundle (".vst3", "DRAV");
    const auto vombak = home.path().getChildFile (".vst3/VOMBAK.vst3");
    ASSERT_TRUE (vombak.replaceWithText ("a single-file bundle"));
    // The order follows the effect name list (DRAV, KRINBEL, SPOLT, OMBRIX), with KRINBEL skipped
    // because it has no top-level bundle. The plain file VOMBAK.vst3 counts as an instrument.
    EXPECT_EQ (HostRack::findSiblings (true), juce::Array<juce::File> ({ drav, spolt, ombrix }));
    EXPECT_EQ (HostRack::findSiblings (false), juce::Array<juce::File> ({ vombak }));
}

TEST_F (Siblings, EachNameCountsOnceFromTheFirstFolderThatHoldsIt)
{
    const auto first = bundle ("a", "KRINBEL");
    bundle ("b", "KRINBEL");
    const auto spolt = bundle ("b", "SPOLT");
    const juce::Array<juce::File> folders { home.path().getChildFile ("a"), home.path().getChildFile ("b") };
    // KRINBEL is in both folders, but only folder a's copy is returned; SPOLT comes only from b.
    EXPECT_EQ (SiblingPlugins::findIn (folders, true), juce::Array<juce::File> ({ first, spolt }));
}

TEST (SiblingNames, NineInstrumentsFourEffectsAllDistinct)
{
    const auto& instruments = SiblingPlugins::instrumentNames();
    const auto& effects = SiblingPlugins::effectNames();
    ASSERT_EQ (instruments.size(), 9);
    EXPECT_EQ (instruments[0], "VOMBAK");
    EXPECT_EQ (effects, juce::StringArray ({ "DRAV", "KRINBEL", "SPOLT", "OMBRIX" }));

    juce::StringArray all (instruments);
    all.addArray (effects);
    juce::StringArray unique (all);
    // removeDuplicates with true ignores case, so no two names may match even when case is
    // ignored.
    unique.removeDuplicates (true);
    EXPECT_EQ (unique.size(), all.size());
}

} // namespace
