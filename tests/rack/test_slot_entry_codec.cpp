// A slot's entry in the saved state on plain data: what is written, in which
// form, and how strictly each property is read back (a project file is
// outside input).

#include "hosting/SlotEntryCodec.h"
#include "tests/support/OutcomePrinter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// A description with every field the entry writes; the path is only text here, and nothing is
// loaded from it.
juce::PluginDescription synthDescription()
{
    juce::PluginDescription d;
    d.name = "FixtureSynth";
    d.descriptiveName = "FixtureSynth";
    d.pluginFormatName = "VST3";
    d.category = "Instrument|Synth";
    d.manufacturerName = "BRUX tests";
    d.version = "1.0.0";
    d.fileOrIdentifier = "/plugins/FixtureSynth.vst3";
    d.isInstrument = true;
    d.numOutputChannels = 2;
    return d;
}

// Lane 4, an instrument because isEffect is left unset, with a non-text state and two of the four
// links set.
SlotEntry bas()
{
    SlotEntry entry;
    entry.lane = 4;
    entry.description = synthDescription();
    const char state[] = "the plug-in's own bytes \x01\x02\xff";
    // sizeof counts the closing zero, so the block holds it too, and the state has bytes outside
    // plain text.
    entry.state = juce::MemoryBlock (state, sizeof (state));
    // Link 0 carries a last sent value of 0.5 that write must drop; link 2 runs from 1 down to 0,
    // a reversed range that is kept as it is.
    entry.links[0] = { 3, 0.25f, 0.75f, 0.5f };
    entry.links[2] = { 0, 1.0f, 0.0f, -1.0f };
    return entry;
}

// ValueTree copies share one set of data, so the caller's tree changes too; callers here pass a
// fresh tree from write.
juce::ValueTree withProperty (juce::ValueTree entry, const char* name, const juce::String& value)
{
    entry.setProperty (name, value, nullptr);
    return entry;
}
} // namespace

TEST (SlotEntryCodec, WritesEveryPropertyInItsFormAndOrder)
{
    const auto entry = SlotEntryCodec::write (bas());
    EXPECT_TRUE (entry.hasType ("SLOT"));
    const juce::Identifier order[] { "lane", "fx", "desc", "state", "m0", "m1", "m2", "m3" };
    ASSERT_EQ (entry.getNumProperties(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (entry.getPropertyName (i), order[i]);

    EXPECT_EQ (entry["lane"].toString(), "4");
    EXPECT_EQ (entry["fx"].toString(), "0");
    // The description is the framework's own default XML text for it, not a form the codec makes
    // up.
    EXPECT_EQ (entry["desc"].toString(), synthDescription().createXml()->toString());
    // The state is the framework's base-64 form of the block, byte count included.
    EXPECT_EQ (entry["state"].toString(), bas().state.toBase64Encoding());
    // lastSent is not saved; a link never made is parameter -1 over the full range.
    EXPECT_EQ (entry["m0"].toString(), "3 0.25 0.75");
    // Link 1 was never set, so it is written as the free link.
    EXPECT_EQ (entry["m1"].toString(), "-1 0 1");
    // The reversed range stays reversed; the last sent value -1 is not written.
    EXPECT_EQ (entry["m2"].toString(), "0 1 0");

    auto effect = bas();
    // Only the flag turns fx to 1; lane 0 also covers the smallest lane.
    effect.isEffect = true;
    effect.lane = 0;
    EXPECT_EQ (SlotEntryCodec::write (effect)["fx"].toString(), "1");
}

TEST (SlotEntryCodec, ReadsBackWhatItWrote)
{
    const auto written = bas();
    const auto entry = SlotEntryCodec::write (written);
    // read takes a place that has already been read, so a caller checks the place before reading
    // the rest.
    const auto place = SlotEntryCodec::readPlace (entry);
    ASSERT_TRUE (place.has_value());
    EXPECT_EQ (place->lane, 4);
    EXPECT_FALSE (place->isEffect);

    const auto reading = SlotEntryCodec::read (entry, *place);
    // A default Outcome means no problem.
    EXPECT_EQ (reading.problem, brux::Outcome {});
    ASSERT_TRUE (reading.entry.has_value());
    const auto& read = *reading.entry;
    EXPECT_EQ (read.lane, 4);
    // isDuplicateOf is the framework's identity check; the file path is compared separately as
    // well.
    EXPECT_TRUE (read.description.isDuplicateOf (written.description));
    EXPECT_EQ (read.description.fileOrIdentifier, written.description.fileOrIdentifier);
    EXPECT_EQ (read.state, written.state);
    // Every read link starts with last sent -1, whatever it held before saving.
    EXPECT_EQ (read.links[0], (MacroLink::Value { 3, 0.25f, 0.75f, -1.0f })) << "lastSent starts unsent";
    EXPECT_EQ (read.links[1], MacroLink::Value {});
    EXPECT_EQ (read.links[2], (MacroLink::Value { 0, 1.0f, 0.0f, -1.0f }));

    // Written again, the same entry.
    EXPECT_TRUE (SlotEntryCodec::write (read).isEquivalentTo (entry));

    // An empty state is no state, and links that were not saved are free.
    auto bare = entry.createCopy();
    // createCopy makes an independent tree, so entry stays as written; empty state text then reads
    // as an empty block, not as damage.
    bare.setProperty ("state", "", nullptr);
    // A missing link property reads as a free link, with no problem.
    bare.removeProperty ("m0", nullptr);
    const auto bareReading = SlotEntryCodec::read (bare, *place);
    ASSERT_TRUE (bareReading.entry.has_value());
    EXPECT_EQ (bareReading.entry->state.getSize(), 0u);
    EXPECT_EQ (bareReading.entry->links[0], MacroLink::Value {});
}

// "lane" 0..5 and "fx" 0 or 1, plain digits only (surrounding blanks allowed).
TEST (SlotEntryCodec, APlaceIsTwoSmallPlainNumbers)
{
    struct Case
    {
        const char* lane;
        const char* fx;
        bool valid;
    };
    // "04" is accepted while "0004", signs, decimals, empty text and words are refused; blanks
    // around the digits are allowed.
    const Case cases[] {
        { "0", "0", true },   { "5", "1", true },    { " 3 ", "1", true },   { "04", "0", true },
        { "6", "0", false },  { "-1", "0", false },  { "KICK", "0", false }, { "0004", "0", false },
        { "3", "2", false },  { "3", "", false },    { "", "1", false },     { "3.0", "0", false },
        { "+3", "0", false }, { "3", "yes", false },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree entry ("SLOT");
        entry.setProperty ("lane", c.lane, nullptr);
        entry.setProperty ("fx", c.fx, nullptr);
        EXPECT_EQ (SlotEntryCodec::readPlace (entry).has_value(), c.valid) << c.lane << " / " << c.fx;
    }
    // A missing fx property alone makes the place unreadable, even with a valid lane.
    juce::ValueTree noFx ("SLOT");
    noFx.setProperty ("lane", 2, nullptr);
    EXPECT_FALSE (SlotEntryCodec::readPlace (noFx).has_value());
}

namespace
{
// A description or state that cannot be read leaves nothing to load, with
// the reason; the state's byte count must match its text exactly, so a
// damaged count never asks for gigabytes.
struct EntryDamage
{
    const char* name;
    // Property of a freshly written entry that gets overwritten.
    const char* property;
    const char* value;
    // The kind the reading must report.
    brux::OutcomeKind problem;
    bool named; // the reason names the plug-in
};

void PrintTo (const EntryDamage& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedSlotEntry : public testing::TestWithParam<EntryDamage>
{
};

constexpr auto kUnreadable = brux::OutcomeKind::descriptionUnreadable;
constexpr auto kDamaged = brux::OutcomeKind::stateDamaged;
} // namespace

TEST_P (DamagedSlotEntry, GivesItsReasonAndNothingToLoad)
{
    const auto& c = GetParam();
    // The damage goes into a freshly written entry, so every other property is valid.
    const auto entry = withProperty (SlotEntryCodec::write (bas()), c.property, juce::String::fromUTF8 (c.value));
    // The place is given directly, lane 4 and not an effect, so only desc and state are under
    // test.
    const auto reading = SlotEntryCodec::read (entry, { 4, false });
    EXPECT_FALSE (reading.entry.has_value());
    EXPECT_EQ (reading.problem.kind, c.problem);
    // A description failure cannot name the plug-in, because the name comes from the description;
    // a state failure can, since the description was read first.
    EXPECT_EQ (reading.problem.name, c.named ? "FixtureSynth" : "");
    EXPECT_EQ (reading.problem.track, -1) << "the slot is the caller's to add";
}

// The state cases cover a count larger or smaller than the text, a missing or signed count, and a
// character the form does not use; each gives stateDamaged.
INSTANTIATE_TEST_SUITE_P (SlotEntryCodec, DamagedSlotEntry,
                          testing::Values (EntryDamage { "DescNotXml", "desc", "garbage <<", kUnreadable, false },
                                           EntryDamage { "DescEmpty", "desc", "", kUnreadable, false },
                                           EntryDamage { "DescOtherElement", "desc",
                                                         "<FOO name=\"x\" file=\"/p/x.vst3\"/>", kUnreadable, false },
                                           EntryDamage { "DescWithoutFile", "desc",
                                                         "<PLUGIN name=\"x\" format=\"VST3\"/>", kUnreadable, false },
                                           EntryDamage { "StateNotBase64", "state", "!!!", kDamaged, true },
                                           EntryDamage { "StateWithHugeCount", "state", "2000000000.abcd", kDamaged,
                                                         true },
                                           EntryDamage { "StateTruncated", "state", "100.ABCD", kDamaged, true },
                                           EntryDamage { "StateTooLong", "state", "1.ABCD", kDamaged, true },
                                           EntryDamage { "StateWithoutCount", "state", ".ABCD", kDamaged, true },
                                           EntryDamage { "StateSignedCount", "state", "+3.ABCD", kDamaged, true },
                                           EntryDamage { "StateForeignCharacter", "state", "3.AB=D", kDamaged, true }),
                          [] (const testing::TestParamInfo<EntryDamage>& p) { return std::string (p.param.name); });

// A link is "PARAMETER FROM TO": the index as an integer is written (-1 or
// more), the ends finite numbers, clipped to 0..1. A link that cannot be
// read is dropped with a reason; the plug-in still loads.
TEST (SlotEntryCodec, LinksAreReadStrictlyAndABadOneIsDroppedAlone)
{
    struct Case
    {
        const char* text;
        bool valid;
        MacroLink::Value expected;
    };
    // Ends outside 0..1 are clipped, and exponents and a plus sign are fine on the ends; NaN,
    // infinity, a value too large for a float, an index with a leading zero, a sign, a dash or ten
    // digits, and the wrong field count are refused.
    const Case cases[] {
        { "3 0.25 0.75", true, { 3, 0.25f, 0.75f, -1.0f } },
        { "-1 0 1", true, { -1, 0.0f, 1.0f, -1.0f } },
        { "  2 0.1 0.9 ", true, { 2, 0.1f, 0.9f, -1.0f } },
        { "0 -0.5 1.5", true, { 0, 0.0f, 1.0f, -1.0f } },
        { "7 1e-1 +5E-1", true, { 7, 0.1f, 0.5f, -1.0f } },
        { "1 nan 0.5", false, {} },
        { "1 inf 0", false, {} },
        { "1 1e400 0", false, {} },
        { "01 0 1", false, {} },
        { "+1 0 1", false, {} },
        { "-2 0 1", false, {} },
        { "1-2 0 1", false, {} },
        { "1234567890 0 1", false, {} },
        { "1 0", false, {} },
        { "1 0 1 5", false, {} },
        { "", false, {} },
        { "x 0 1", false, {} },
    };
    for (const auto& c : cases)
    {
        const auto link = SlotEntryCodec::parseLink (c.text);
        // The ASSERT stops at the first case whose validity is wrong; the value is compared only
        // for valid cases.
        ASSERT_EQ (link.has_value(), c.valid) << "\"" << c.text << "\"";
        if (c.valid)
        {
            EXPECT_EQ (*link, c.expected) << "\"" << c.text << "\"";
        }
    }

    // The same bad link, now inside a whole entry.
    auto entry = SlotEntryCodec::write (bas());
    entry.setProperty ("m0", "1 nan 0.5", nullptr);
    const auto reading = SlotEntryCodec::read (entry, { 4, false });
    // A bad link leaves the entry readable and reports the problem next to it.
    ASSERT_TRUE (reading.entry.has_value());
    EXPECT_EQ (reading.problem.kind, brux::OutcomeKind::linkUnreadable);
    // The link problem names the plug-in, taken from the description.
    EXPECT_EQ (reading.problem.name, "FixtureSynth");
    EXPECT_EQ (reading.entry->links[0], MacroLink::Value {}) << "the bad link is dropped";
    EXPECT_EQ (reading.entry->links[2], (MacroLink::Value { 0, 1.0f, 0.0f, -1.0f })) << "the others stay";
    // The state is read in full despite the dropped link.
    EXPECT_EQ (reading.entry->state, bas().state);
}
