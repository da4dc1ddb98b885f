// What the main panel's buttons do, through the real buttons: dice, ideas,
// pins, export and learning, the lane dice, the about card and the poll.

#include "test_layout_rig.h"

#include "common/Names.h"
#include "sound/library/KitNames.h"
#include "ui/look/BruxColours.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace brux::test;

namespace
{
// Decodes the literal as UTF-8, since many expected status texts carry letters such as å, ä and É
// that lie outside ASCII.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

// What a host hears of one parameter: gesture starts, values and gesture ends.
struct GestureLog : juce::AudioProcessorListener
{
    // Keeps only the callbacks for one parameter index, each tagged 'b' (gesture begin), 'v'
    // (value) or 'e' (gesture end), so a test can check the exact sequence a host would receive.
    explicit GestureLog (int watched) : index (watched) {}

    // The value arrives normalised to 0..1, as a host sees it; the seed test converts it back with
    // convertFrom0to1 before comparing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float v) override
    {
        if (i == index)
            events.push_back ({ 'v', v });
    }
    // Processor-wide change notices carry no parameter index and are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        if (i == index)
            events.push_back ({ 'b', 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        if (i == index)
            events.push_back ({ 'e', 0.0f });
    }

    // Callbacks for other indexes are dropped, so other parameters touched by the same click do
    // not change the counts.
    const int index;
    std::vector<std::pair<char, float>> events;
};

// Builds a synthetic left press at `at`, in c's own coordinates, and calls mouseDown directly, so
// no window or real mouse is needed; c is both the event component and its originator.
void pressAt (juce::Component& c, juce::Point<int> at)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, &c, &c, now, at.toFloat(), now, 1, false);
    c.mouseDown (e);
}

float paramValue (BruxProcessor& p, const char* id)
{
    return p.getParameters().getRawParameterValue (id)->load();
}

// Names the folder after the process id, and getNonexistentChildFile adds a suffix if that name is
// taken, so concurrent test runs do not share files; each caller deletes it recursively at the
// end.
juce::File tempFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("brux-ui-" + juce::String ((int) ::getpid()), "");
    folder.createDirectory();
    return folder;
}

// The repository's scripts, found from this file's path as the compiler saw it
// (relative to the build folder the test runs in or was built in).
juce::File repositoryFile (const char* relative)
{
    // __FILE__ may be relative, so it is tried against both the working directory and the
    // executable's folder.
    const juce::String self (__FILE__);
    for (const auto& base : { juce::File::getCurrentWorkingDirectory(),
                              juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory() })
    {
        const auto file = base.getChildFile (self);
        // Three steps up from tests/ui/test_actions.cpp reach the repository root (tests/ui, then
        // tests, then the root). If neither base finds the file, an empty File is returned and the
        // caller's existsAsFile check fails, printing that path.
        if (file.existsAsFile())
            return file.getParentDirectory().getParentDirectory().getParentDirectory().getChildFile (relative);
    }
    return {};
}
} // namespace

// Two hundred clicks, each producing exactly one begin, one value and one end; the value must be a
// whole number from 1 to 9999 and match the stored parameter.
TEST_F (PanelTest, SeedDiceSetsSeedsOneToNineThousandNineHundredNinetyNineAsHostGestures)
{
    EditorRig rig;
    auto* seed = rig.proc().getParameters().getParameter ("seed");
    GestureLog log (seed->getParameterIndex());
    rig.proc().addListener (&log);

    std::set<int> seeds;
    for (int i = 0; i < 200; ++i)
    {
        log.events.clear();
        click (rig.panel().getConductorTab().seedDice);
        // An ASSERT, so the indexing below never reads past a short log.
        ASSERT_EQ (log.events.size(), 3u) << "one begin, one value, one end";
        EXPECT_EQ (log.events[0].first, 'b');
        EXPECT_EQ (log.events[1].first, 'v');
        EXPECT_EQ (log.events[2].first, 'e');
        const float value = seed->convertFrom0to1 (log.events[1].second);
        EXPECT_FLOAT_EQ (value, paramValue (rig.proc(), "seed"));
        EXPECT_EQ (value, std::round (value));
        EXPECT_GE (value, 1.0f);
        EXPECT_LE (value, 9999.0f);
        seeds.insert ((int) value);
    }
    // A loose bound: it allows some repeats among 200 draws from 9999 seeds but fails a generator
    // that is stuck or cycles early.
    EXPECT_GT (seeds.size(), 150u) << "the draws differ";
    rig.proc().removeListener (&log);
    EXPECT_EQ (rig.panel().getStatus(), "") << "the seed dice says nothing";
}

// Stops once all 44 kits have been seen or after 700 clicks. The kit parameter is one-based with 0
// as AUTO, while getCurrentKit is zero-based: parameter 7 means current kit 6.
TEST_F (PanelTest, KitDiceChoosesAmongAllKitsButNeverAuto)
{
    EditorRig rig;
    auto& panel = rig.panel();
    std::set<int> kits;
    for (int i = 0; i < 700 && kits.size() < 44; ++i)
    {
        click (panel.getConductorTab().kitDice);
        const int kit = (int) paramValue (rig.proc(), "kit");
        ASSERT_GE (kit, 1) << "AUTO is never rolled";
        ASSERT_LE (kit, 44);
        kits.insert (kit);
        ASSERT_EQ (rig.proc().getCurrentKit(), kit - 1) << "the sounds follow at once";
        ASSERT_EQ (panel.getStatus(), "Kit: " + utf8 (brux::kitName (kit - 1)));
    }
    EXPECT_EQ (kits.size(), 44u);
}

TEST_F (PanelTest, GillaAndAngraReachThePinsWithTheNextBlock)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& host = rig.host;
    // Places the play head at bar × 4 quarter notes at 120 bpm and runs one 64-sample block; e.g.
    // bar 2.5 gives ppq 10.
    const auto playTo = [&] (double bar)
    {
        host.head.next = ScriptedPlayHead::playingAt (bar * 4.0, 120.0);
        host.run (64);
    };
    playTo (2.5);
    // Button states follow the processor only on poll; without it the unpin button would keep its
    // old state.
    panel.poll();
    EXPECT_FALSE (panel.getConductorTab().unpinButton.isEnabled()) << "nothing to unpin yet";

    click (panel.getConductorTab().pinButton);
    EXPECT_EQ (panel.getStatus(), utf8 ("Fäst! Från nästa takt kretsar allt kring detta."));
    // The click only queues the pin, so the count stays 0 until the next processBlock takes the
    // request.
    EXPECT_EQ (rig.proc().getPinCount(), 0) << "the audio thread takes the request";
    playTo (2.6);
    EXPECT_EQ (rig.proc().getPinCount(), 1);
    panel.poll();
    ASSERT_TRUE (panel.getConductorTab().unpinButton.isEnabled());

    click (panel.getConductorTab().unpinButton);
    EXPECT_EQ (panel.getStatus(), utf8 ("Senaste fästet borttaget."));
    playTo (2.7);
    EXPECT_EQ (rig.proc().getPinCount(), 0);
    panel.poll();
    EXPECT_FALSE (panel.getConductorTab().unpinButton.isEnabled());
}

// Each new idea extends the history (1/1, then 2/2, then 3/3); the arrows enable only when there
// is an earlier or later entry.
TEST_F (PanelTest, IdeaArrowsEnableOnlyWhereTheHistoryGoesOn)
{
    EditorRig rig;
    auto& panel = rig.panel();
    panel.poll();
    EXPECT_FALSE (panel.getHeader().prevIdeaButton.isEnabled());
    EXPECT_FALSE (panel.getHeader().nextIdeaButton.isEnabled());

    click (panel.getHeader().newIdeaButton);
    click (panel.getHeader().newIdeaButton);
    EXPECT_TRUE (panel.getStatus().startsWith (utf8 ("IDÉ 3/3"))) << panel.getStatus();
    panel.poll();
    EXPECT_TRUE (panel.getHeader().prevIdeaButton.isEnabled());
    EXPECT_FALSE (panel.getHeader().nextIdeaButton.isEnabled());

    click (panel.getHeader().prevIdeaButton);
    EXPECT_TRUE (panel.getStatus().startsWith (utf8 ("IDÉ 2/3"))) << panel.getStatus();
    panel.poll();
    EXPECT_TRUE (panel.getHeader().prevIdeaButton.isEnabled());
    EXPECT_TRUE (panel.getHeader().nextIdeaButton.isEnabled());

    // From 2/3 a similar idea lands at 3/4: it goes right after the current entry rather than at
    // the end, which would read 4/4.
    click (panel.getHeader().similarButton);
    EXPECT_TRUE (panel.getStatus().startsWith (utf8 ("IDÉ 3/4"))) << panel.getStatus();
    click (panel.getHeader().sparkButton);
    EXPECT_TRUE (panel.getStatus().startsWith ("GNISTA")) << panel.getStatus();
}

// Minutes are bars × 4 beats / bpm, rounded half to even: 512 × 4 / 126 = 16.25 gives 16, 64 × 4 /
// 512 = 0.5 gives 0, and 2048 × 4 / 128 = 64.
TEST_F (PanelTest, ExportMenuPromisesMinutesRoundedHalfToEven)
{
    swedish();
    const std::tuple<int, double, const char*> cases[] {
        { 512, 126.0, "512 takter (~16 min)" }, // 16.25
        { 64, 512.0, "64 takter (~0 min)" },    // 0.5 goes to the even 0
        { 2048, 128.0, "2048 takter (~64 min)" },
    };
    for (const auto& [bars, bpm, text] : cases)
        EXPECT_EQ (BruxPanel::exportItemText (bars, bpm), juce::String (text));
    english();
    // The English text is built from translated pieces, so this check does not fix the English
    // wording.
    EXPECT_EQ (BruxPanel::exportItemText (512, 126.0), "512 " + sprak::trU ("takter (~") + "16 min)");
    EXPECT_EQ (BruxPanel::exportFileName (126, 512), "BRUX_seed126_512takter.mid");
}

TEST_F (PanelTest, DialogsStartInFoldersThatExist)
{
    // home comes from the fixture. The export folder follows XDG_DESKTOP_DIR only when that folder
    // exists, and the variable is removed at the end so later tests do not inherit it.
    EXPECT_EQ (BruxPanel::learnStartFolder(), home);
    const auto desktop = home.getChildFile ("Skrivbord");
    ASSERT_TRUE (desktop.createDirectory());
    ::setenv ("XDG_DESKTOP_DIR", desktop.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (BruxPanel::exportFolder(), desktop);
    ::setenv ("XDG_DESKTOP_DIR", "/finns/inte", 1);
    EXPECT_TRUE (BruxPanel::exportFolder().isDirectory()) << "a missing desktop falls back to an existing folder";
    ::unsetenv ("XDG_DESKTOP_DIR");
}

// Exports 8 bars to a name without an extension, reads the file back as 7 tracks, and hands the
// note-on count, tempo and bar count to a shell script that compares them with other MIDI readers.
TEST_F (PanelTest, ExportWritesAMidiFileThatOtherReadersRead)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const auto folder = tempFolder();
    // Short enough for the check script, which reads the whole song as text
    // through pipes.
    constexpr int bars = 8;

    panel.exportTo (folder.getChildFile ("låten"), bars);
    const auto file = folder.getChildFile (utf8 ("låten.mid"));
    ASSERT_TRUE (file.existsAsFile()) << "the extension is added";
    EXPECT_EQ (panel.getStatus(), utf8 ("Sparad: låten.mid"));

    // Read back with the framework's reader: the counts the peers must agree on.
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    ASSERT_EQ (midi.getNumTracks(), 7);
    int notes = 0, tempo = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
        {
            notes += e->message.isNoteOn() ? 1 : 0;
            // Tempo in microseconds per quarter note, e.g. 126 bpm gives 0.476… s, stored as
            // 476190; if there are several tempo events, the last one read wins.
            if (e->message.isTempoMetaEvent())
                tempo = (int) std::lround (e->message.getTempoSecondsPerQuarterNote() * 1.0e6);
        }
    ASSERT_GT (notes, 0);

    const auto script = repositoryFile ("tests/tools/check_midi_peers.sh");
    ASSERT_TRUE (script.existsAsFile()) << script.getFullPathName();
    juce::ChildProcess peers;
    ASSERT_TRUE (peers.start (juce::StringArray { "bash", script.getFullPathName(), file.getFullPathName(),
                                                  juce::String (notes), juce::String (tempo), juce::String (bars) }));
    const auto output = peers.readAllProcessOutput();
    peers.waitForProcessToFinish (60000);
    // Exit code 77 makes the test skip and prints the script's output instead of failing.
    if (peers.getExitCode() == 77)
        GTEST_SKIP() << output;
    EXPECT_EQ (peers.getExitCode(), 0u) << output;
    folder.deleteRecursively();
}

// An empty File stands for a cancelled dialog and must leave the status untouched. A path inside a
// regular file cannot be written and must report the failure.
TEST_F (PanelTest, ExportReportsAFileItCannotWriteAndACancelChangesNothing)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const auto folder = tempFolder();
    const auto notAFolder = folder.getChildFile ("fil");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    panel.setStatus ("innan");
    panel.exportTo ({}, 64);
    EXPECT_EQ (panel.getStatus(), "innan") << "a cancelled dialog";

    panel.exportTo (notAFolder.getChildFile ("song.mid"), 64);
    EXPECT_EQ (panel.getStatus(), "Kunde inte skriva filen.");
    folder.deleteRecursively();
}

// learnFrom with no files changes nothing. With only a missing file it reports an error and leaves
// "stil" alone. With one readable file out of two, it reports "1/2" and moves the style.
TEST_F (PanelTest, LearningReportsAndMovesTheStyle)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const auto folder = tempFolder();
    panel.exportTo (folder.getChildFile ("loop.mid"), 8);
    const float styleBefore = paramValue (rig.proc(), "stil");

    panel.setStatus ("innan");
    panel.learnFrom ({});
    EXPECT_EQ (panel.getStatus(), "innan") << "a cancelled dialog";
    EXPECT_EQ (paramValue (rig.proc(), "stil"), styleBefore);

    panel.learnFrom ({ folder.getChildFile ("saknas.mid") });
    EXPECT_EQ (panel.getStatus(), utf8 ("Kunde inte läsa någon MIDI-fil."));
    EXPECT_EQ (paramValue (rig.proc(), "stil"), styleBefore);

    panel.learnFrom ({ folder.getChildFile ("loop.mid"), folder.getChildFile ("saknas.mid") });
    EXPECT_TRUE (panel.getStatus().startsWith (utf8 ("LÄRD (MIDI): "))) << panel.getStatus();
    EXPECT_TRUE (panel.getStatus().endsWith ("1/2")) << panel.getStatus();
    EXPECT_NE (paramValue (rig.proc(), "stil"), styleBefore);
    EXPECT_NE (rig.proc().getLearnedStyle(), nullptr);
    folder.deleteRecursively();
}

// Rolls tracks 0, 1 and 5. The status shows lane name and sound, the button shows the name in
// upper case with an arrow, and the darkened sodium colour marks a track off its kit's sound; the
// untouched track 2 keeps the raised colour.
TEST_F (PanelTest, TrackDiceGivesANewSoundAndShowsIt)
{
    EditorRig rig;
    auto& panel = rig.panel();
    for (int t : { 0, 1, 5 })
    {
        click (panel.getTrackRow (t).trackDice);
        const auto name = rig.proc().laneSoundName (t);
        EXPECT_EQ (panel.getStatus(), utf8 (brux::laneName (t)) + ": " + name);
        EXPECT_EQ (panel.getTrackRow (t).soundButton.getButtonText(), name.toUpperCase() + utf8 (" ▾"));
        EXPECT_TRUE (rig.proc().getSoundChoice (t).isNotEmpty());
        EXPECT_EQ (panel.getTrackRow (t).soundButton.findColour (juce::TextButton::buttonColourId),
                   BruxColours::sodiumDk.darker (0.6f));
    }
    EXPECT_EQ (panel.getTrackRow (2).soundButton.findColour (juce::TextButton::buttonColourId), BruxColours::raised)
        << "a track on its kit's sound";
}

TEST_F (PanelTest, LaneDiceRollsOnlyItsLane)
{
    EditorRig rig;
    auto& panel = rig.panel();
    panel.showTab (1);
    // 8 lanes × 8 fields named b<lane><field>, collected lane by lane, so i / 8 is the zero-based
    // lane: lanePanels[2] is lane 3, indexes 16 to 23.
    const auto lanes = [&]
    {
        std::vector<float> values;
        for (int lane = 1; lane <= 8; ++lane)
            for (const char* field : { "mal", "spar", "takt", "steg", "slag", "rot", "djup", "decay" })
                values.push_back (paramValue (rig.proc(), ("b" + juce::String (lane) + field).toRawUTF8()));
        return values;
    };
    const auto before = lanes();
    // Three rolls make it unlikely that every field of the lane happens to come back unchanged.
    for (int i = 0; i < 3; ++i)
        click (panel.getLanesTab().lanePanels[2]->dice);
    EXPECT_EQ (panel.getStatus(), "Bana 3 slumpad.");
    const auto after = lanes();
    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (i / 8 != 2)
        {
            EXPECT_EQ (after[i], before[i]) << "parameter " << i << " of another lane";
        }
        else
        {
            changed = changed || after[i] != before[i];
        }
    }
    EXPECT_TRUE (changed);

    click (panel.getLanesTab().randomizeLanesButton);
    EXPECT_TRUE (panel.getStatus().startsWith ("Nya banor: ") && panel.getStatus().endsWith (utf8 (" igång.")))
        << panel.getStatus();
}

// The stored language is set before the rig is built, so the editor starts in English. Status
// texts are assembled from translated pieces around numbers, and no Swedish piece such as "IDÉ"
// may remain.
TEST_F (PanelTest, StatusTextsAreTranslatedPieceByPiece)
{
    storeLanguage (true);
    EditorRig rig;
    auto& panel = rig.panel();
    ASSERT_TRUE (sprak::lage());
    panel.showTab (1);
    click (panel.getLanesTab().lanePanels[2]->dice);
    EXPECT_EQ (panel.getStatus(), sprak::trU ("Bana ") + "3" + sprak::trU (" slumpad."));
    EXPECT_EQ (panel.getStatus(), "Lane 3 randomized.");
    click (panel.getHeader().newIdeaButton);
    EXPECT_TRUE (panel.getStatus().startsWith (sprak::trU ("IDÉ ") + "2/2")) << panel.getStatus();
    EXPECT_FALSE (panel.getStatus().contains (utf8 ("IDÉ"))) << panel.getStatus();
    click (panel.getConductorTab().pinButton);
    EXPECT_EQ (panel.getStatus(), sprak::trU ("Fäst! Från nästa takt kretsar allt kring detta."));
    EXPECT_NE (panel.getStatus(), utf8 ("Fäst! Från nästa takt kretsar allt kring detta."));
}

TEST_F (PanelTest, LogoOpensTheAboutCardAndAnyClickClosesIt)
{
    EditorRig rig;
    auto& panel = rig.panel();
    // The logo occupies the header's top-left corner and ends at x = 133: a press at x = 134 or
    // farther right leaves the card closed.
    pressAt (panel, { 300, 40 });
    EXPECT_FALSE (panel.getAbout().isVisible()) << "the header outside the logo";
    pressAt (panel, { 134, 40 });
    EXPECT_FALSE (panel.getAbout().isVisible()) << "just right of the logo";

    pressAt (panel, { 20, 20 });
    ASSERT_TRUE (panel.getAbout().isVisible());
    EXPECT_EQ (panel.getAbout().getBounds(), panel.getLocalBounds());
    // Over every control; only the tooltip window stays above everything.
    const auto& children = panel.getChildren();
    // Every child above the card in z-order must be a tooltip window; any control there would show
    // through the card or take its clicks.
    for (int i = children.indexOf (&panel.getAbout()) + 1; i < children.size(); ++i)
        EXPECT_NE (dynamic_cast<juce::TooltipWindow*> (children[i]), nullptr) << "a control above the card";

    pressAt (panel.getAbout(), { 5, 5 }); // outside the card
    EXPECT_FALSE (panel.getAbout().isVisible());
    // Reopens the card from inside the logo, so the next press checks that a click on the card
    // itself also closes it.
    pressAt (panel, { 133, 77 });
    pressAt (panel.getAbout(), { 630, 410 }); // on the card
    EXPECT_FALSE (panel.getAbout().isVisible());
}

// With every meter at 1 and no audio, one poll multiplies by the decay alone, giving 0.82. A kit
// set to parameter 7 shows as kit 6 after refreshSounds and a poll, and all six rows relabel.
TEST_F (PanelTest, PollDecaysTheMetersAndRefreshesTheRowsWhenTheKitChanges)
{
    EditorRig rig;
    auto& panel = rig.panel();
    panel.poll();
    PanelTestAccess::meters (panel).fill (1.0f);
    panel.poll();
    for (float m : PanelTestAccess::meters (panel))
        EXPECT_FLOAT_EQ (m, 0.82f) << "no audio: only the decay";

    // A kit change elsewhere (the host automates it) shows in the rows.
    rig.proc().setParam ("kit", 7.0f);
    rig.proc().refreshSounds();
    panel.poll();
    EXPECT_EQ (PanelTestAccess::shownKit (panel), 6);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (panel.getTrackRow (t).soundButton.getButtonText(),
                   rig.proc().laneSoundName (t).toUpperCase() + utf8 (" ▾"));
}

// With no hosted plug-ins on any of the six tracks, the show and macro buttons are disabled and
// the effect button shows only "FX ▾".
TEST_F (PanelTest, WithoutHostedPluginsVisaAndTheMacrosAreOffAndTheEffectButtonIsEmpty)
{
    EditorRig rig;
    auto& panel = rig.panel();
    for (int t = 0; t < 6; ++t)
    {
        EXPECT_FALSE (panel.getTrackRow (t).showButton.isEnabled());
        for (auto& macro : panel.getTrackRow (t).macroButtons)
            EXPECT_FALSE (macro.isEnabled());
        EXPECT_EQ (panel.getTrackRow (t).fxButton.getButtonText(), utf8 ("FX ▾"));
    }
}
