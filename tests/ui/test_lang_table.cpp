// The translation table: its size, its keys in their fixed order, and English
// texts that can stand in for the Swedish ones wherever the panel joins pieces.

#include "test_lang_state.h"

#include <set>
#include <vector>

namespace
{
// The keys after the about card's five rows, in table order, copied from the
// interface texts they translate.
const char* const kNycklar[] = {
    "Klicka för att stänga",
    "Vad banan rycker i. M1–M4 styr även rattar i inladdade VST:er.",
    "Vilket spår banan verkar på.",
    "Banans egen takt. Olika takter mot varandra ger polyrytm.",
    "STEG: hur lång rytmen är",
    "SLAG: hur många slag som sprids ut över stegen",
    "ROTERA: flyttar rytmen",
    "STEG ",
    "SLAG",
    "DJUP",
    "Slumpa den här banan",
    "Slumpa",
    "Hittade inget plugin i filen.",
    "Kunde inte starta pluginet.",
    "Pluginet finns inte på den här datorn:",
    "Filen finns inte:",
    "Det är inget VST3-plugin (en .vst3-mapp väntades):",
    "(effekt)",
    "Ett sparat plugin har en ogiltig plats och hoppades över.",
    "platsen fanns två gånger; den andra hoppades över.",
    "beskrivningen av pluginet går inte att läsa.",
    ": pluginets sparade inställningar är skadade.",
    ": en kopplad makro gick inte att läsa och är borttagen.",
    "Favoritfilen gick inte att läsa och sparades undan som",
    "Favoritfilen gick inte att läsa och lämnades orörd.",
    "längd",
    "BRUXFAVORITER",
    "FRAS",
    "nivå",
    "LÄRD",
    "KAOS",
    "ENERGI",
    "SVÄNG",
    "VOLYM",
    "Ljuden från VOMBAK. AUTO väljer ett kit som passar stilen och byter när stilen vandrar.",
    "NY IDÉ",
    "En helt ny idé: ny låt, stil, kit och grundton. Den förra sparas, gå tillbaka med pilen.",
    "LIKNANDE",
    "Samma stil och kit, nytt mönster.",
    "Förra idén",
    "Nästa idé",
    "GNISTA",
    "En oväntad förändring live: nytt ljud på ett spår, en ny bana, eko, kit, kaos eller sväng. Låten fortsätter.",
    "Rytmgrammatiken dirigenten följer. AUTO: seeden väljer, och med STILVANDRING glider den vidare mellan bågarna.",
    "Takter mellan mutationerna.",
    "Takter per låtbåge.",
    "Grundton. Eller spela en tangent in i BRUX.",
    "MIDI UT: GM-kanaler eller ett spår per kanal (KICK 1 ... STAB 6).",
    "På: låtens båge styr energin. Av: ENERGI-ratten styr, live.",
    "Nya bågar föds i stället för att låten loopar. Går i evigheter utan att upprepa sig.",
    "Med STIL = AUTO glider stilen över i en granne vid nya bågar, ett spår per fras.",
    "Grundtonen vandrar en kvart eller kvint vid nya bågar.",
    "Skickar noterna ut ur BRUX.",
    "LÄR MIDI...",
    "Välj en eller flera MIDI-loopar. BRUX räknar fram en egen stil ur dem.",
    "Fäst det som spelas nu: från nästa takt kretsar allt kring just detta.",
    "ÅNGRA",
    "Ta bort det senaste fästet.",
    "Spara hela låten som MIDI-fil, ett spår per instrument.",
    "Fäst! Från nästa takt kretsar allt kring detta.",
    "Senaste fästet borttaget.",
    "LÅS",
    "Frys spåret: inga mutationer, ingen klangvandring",
    "NIV",
    "EKO",
    "Välj ljud: från kitet, ett eget ur biblioteket, BRUXs synt eller valfri VST3/AU",
    "Nytt ljud av samma sort på",
    "rattar knuffade. Ångra finns i menyn.",
    "VISA",
    "Öppna pluggens fönster",
    "Effektplats: lägg DRAV, KRINBEL, SPOLT eller valfri effekt efter spårets ljud",
    "DIRIGENT",
    "BANOR",
    "STÖK",
    "Bana",
    "slumpad.",
    "SLUMPA BANOR",
    "Nya banor efter receptet: 3–5 igång, olika mål, spår och takter.",
    "KROSS",
    "SKEV",
    "ÅTERKOPPLING",
    "TON",
    "NIVÅ",
    "öppenhet (följer energin)",
    "klang 1",
    "klang 2",
    "klang 3",
    ") styr:",
    "Klicka, vrid sedan en ratt i pluggen: dirigenten tar över den. M1 följer energin.",
    "Från kitet",
    "BRUXs synt",
    "Gamla BRUX-synten",
    "Slumpa ett nytt ljud av samma sort",
    "Ladda VST3/AU...",
    "Knuffa pluggens rattar lite",
    "Slumpa pluggens rattar vilt",
    "Ångra slumpen",
    "Koppla M1–M4 automatiskt",
    "Ta bort pluggen",
    ". Tärningen ger nya varianter.",
    "Välj plugin för",
    "ligger nu efter",
    ". FX-menyn: VISA, knuffa eller slumpa rattarna.",
    "spelar nu",
    "rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem.",
    ". Tryck M1–M4 och vrid en ratt för att koppla dirigenten.",
    "Favoriter",
    "laddad.",
    "rattar",
    "slumpade",
    ". Ångra finns i menyn.",
    "Slumpen ångrad.",
    "rattar kopplade till M1–M4.",
    "Hittade inga lediga rattar med kända namn. Koppla själv med M1–M4.",
    "EFFEKT PÅ",
    "Ladda effekt (VST3/AU)...",
    "Knuffa rattarna lite",
    "Slumpa rattarna vilt",
    "Ta bort effekten",
    "Välj effekt för",
    "LÄR M",
    ": vrid nu en ratt i",
    "(VISA öppnar fönstret).",
    "Koppla om (LÄR)",
    "Ta bort koppling",
    "Välj MIDI-loopar att lära av",
    "Hur många takter?",
    "takter (~",
    "Spara MIDI",
    "Sparad:",
    "Kopplad! Dirigenten styr nu den ratten.",
    "en förändring per fras · KAOS ger fler · LÅS fryser · tärningen ger ny låt · GILLA fäster",
    "åtta euklidiska banor rycker i ljudet i egen takt · M1–M4 styr även dina VST:er · tärning per bana",
    "KROSS och SKEV på allt utom kicken · EKO: sändning per spår med EKO-ratten, eller kasta med en bana",
    "DUB-EKO",
    "TID",
    "STIL",
    "LÄNGD",
    "KANALER",
    "Fästen:",
    "·  Spola i Bitwig: samma seed ger alltid samma takt på samma ställe.",
    "TECHNO-DIRIGENT · KORBELMARK",
    "VÄNTAR PÅ PLAY",
    "TAKT",
    "BÅGE",
    "MIXAR IN →",
    "TÄTHET",
    "Ny låt: slumpa seed",
    "Slumpa ett annat kit",
    "SPELA",
    "MIDI UT",
    "EVIGHET",
    "STILVANDRING",
    "TONVANDRING",
    "GILLA",
    "Techno-dirigent · bygger låten medan den spelar",
    "LÄRD (MIDI)",
    "ENERGI AUTO",
    "MIDI-KANALER",
    "GM (trummor 10)",
    "ETT PER SPÅR",
    "AUTO (följer stilen)",
    "EKO TID",
    "EKO ÅTERKOPPLING",
    "EKO TON",
    "EKO NIVÅ",
    "ALLA",
    "MÅL",
    "SPÅR",
    "STEG",
    "ROTERA",
    "Kunde inte läsa någon MIDI-fil.",
    "Kunde inte skriva filen.",
    "Kunde inte skriva MIDI.",
    "LJUD",
    "SYNT",
    "Nya banor:",
    "igång.",
    "IDÉ",
    "GNISTA: nytt ljud på",
    "GNISTA: bana",
    "på",
    "GNISTA: eko på",
    "GNISTA: kit",
    "GNISTA: KAOS",
    "GNISTA:",
    "fick ny rytm",
    "GNISTA: SVÄNG",
    "GNISTA: inget att ändra just nu.",
    "Inga idéer än. Tryck NY IDÉ.",
    "Kickar",
    "Hats och cymbaler",
    "Clap och snare",
    "Bas",
    "Stabs och ackord",
    "Texturer",
    "Röster",
    "Smedja",
};

// Decodes a literal as UTF-8 so each multi-byte character such as "Ä", "–" or "·" counts as one
// character in comparisons, trims, lengths and indexing below; the tests compare these decoded
// strings against the table's texts.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}
} // namespace

using SprakTabell = SprakTest;

// The table layout is fixed: rows 0–4 belong to the about card, and rows 5 onwards must match
// kNycklar one for one, so 5 + 198 = 203 rows in all.
TEST_F (SprakTabell, HasTheAboutRowsThenEveryKeyInOrder)
{
    // Counted from the array itself, so adding or dropping a key here without doing the same in
    // the table fails the first assertion rather than silently shifting every row.
    constexpr int antalNycklar = (int) (sizeof (kNycklar) / sizeof (kNycklar[0]));
    // ASSERT rather than EXPECT: if either count is off, the indexed loop below could read past
    // the end of kOrdlista. The last row read is 5 + 197 = 202.
    ASSERT_EQ (antalNycklar, 198);
    ASSERT_EQ (sprak::kOrdlistaSize, 203);

    // The offset 5 skips the about card's rows; on a mismatch the message names the table row, not
    // the kNycklar index.
    for (int i = 0; i < antalNycklar; ++i)
        EXPECT_STREQ (sprak::kOrdlista[5 + i].sv, kNycklar[i]) << "row " << 5 + i;

    // insert's second member is false when the key was already seen, so each duplicate is reported
    // once per extra copy.
    std::set<std::string> sedda;
    for (int i = 0; i < sprak::kOrdlistaSize; ++i)
        EXPECT_TRUE (sedda.insert (sprak::kOrdlista[i].sv).second) << "duplicate key " << sprak::kOrdlista[i].sv;
    // karta() must hold one entry per row; a duplicate key would leave it with fewer than 203
    // entries even if the loop above were skipped.
    EXPECT_EQ (sprak::karta().size(), (size_t) sprak::kOrdlistaSize);
}

// Blanks belong to the caller, not the table: tr keeps padding around a trimmed key, so a stored
// key with outer blanks would never be found through a trimmed lookup.
TEST_F (SprakTabell, EveryRowIsNonEmptyValidUtf8AndUnpaddedExceptSteg)
{
    for (int i = 0; i < sprak::kOrdlistaSize; ++i)
    {
        const auto& par = sprak::kOrdlista[i];
        SCOPED_TRACE (par.sv);
        // ASSERT so a null English text stops this row before it reaches isValidString or
        // fromUTF8.
        ASSERT_NE (par.en, nullptr);
        // 10000 is only an upper bound on the bytes read while checking; every text in the table
        // is far shorter.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (par.sv, 10000));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (par.en, 10000));
        // Trimmed first, so an English text made only of blanks also counts as empty.
        EXPECT_TRUE (utf8 (par.en).trim().isNotEmpty());

        const auto sv = utf8 (par.sv);
        // "STEG " is the one key stored with its blank; it sits beside a separate "STEG" key, and
        // its English keeps the blank so tr ("STEG ") + "5" reads "STEP 5".
        if (sv == "STEG ")
            EXPECT_STREQ (par.en, "STEP ");
        else
            EXPECT_EQ (sv, sv.trim()) << "keys are stored without outer blanks";
    }
}

// Pieces are joined as tr (a) + value + tr (b): an English text that dropped
// the key's leading or trailing punctuation, or a placeholder such as
// "M1–M4", would read wrong only in English.
TEST_F (SprakTabell, EnglishKeepsEndPunctuationAndPlaceholders)
{
    // Names, ranges and markers that must survive unchanged; contains is a substring test, so
    // "BRUX" also applies to "BRUXFAVORITER", whose English "BRUX FAVOURITES" keeps it.
    const char* const platshallare[] = { "M1–M4", "3–5",  "VST3/AU", "(KICK 1 ... STAB 6)",  "(~", "→",
                                         "·  ",   "BRUX", "VOMBAK",  "DRAV, KRINBEL, SPOLT", "GM", "AUTO" };
    // The blank is in the set so the trailing blank of "STEG " must also end its English text.
    const auto skiljetecken = utf8 (" .,:;!?()~·→–-");
    for (int i = 0; i < sprak::kOrdlistaSize; ++i)
    {
        const auto sv = utf8 (sprak::kOrdlista[i].sv);
        const auto en = utf8 (sprak::kOrdlista[i].en);
        SCOPED_TRACE (sv);

        // Only the two end characters are checked, because only they touch the value joined
        // between two pieces; for example ". Tärningen ger nya varianter." must give an English
        // text starting and ending with '.'.
        const auto forst = sv[0], sist = sv.getLastCharacter();
        if (skiljetecken.containsChar (forst))
        {
            EXPECT_EQ (en[0], forst);
        }
        if (skiljetecken.containsChar (sist))
        {
            EXPECT_EQ (en.getLastCharacter(), sist);
        }
        for (const char* p : platshallare)
        {
            // Checked only when the Swedish text holds the placeholder; English may add one of its
            // own.
            if (sv.contains (utf8 (p)))
            {
                EXPECT_TRUE (en.contains (utf8 (p))) << "lost " << p;
            }
        }

        // The count of middle dots comes from the length lost by removing them: "TECHNO-DIRIGENT ·
        // KORBELMARK" loses 1, and "TECHNO CONDUCTOR · KORBELMARK" must lose 1 as well.
        EXPECT_EQ (sv.length() - sv.removeCharacters (juce::CharPointer_UTF8 ("·")).length(),
                   en.length() - en.removeCharacters (juce::CharPointer_UTF8 ("·")).length());
    }
}

// The English texts other parts of the interface are written against.
TEST_F (SprakTabell, FixedEnglishTexts)
{
    // Pairs looked up directly in karta by the raw key, without tr, so "STEG " must be present
    // with its blank and not be reached through trimming.
    const std::pair<const char*, const char*> fasta[] = {
        { "STEG ", "STEP " },
        { "SLAG", "HITS" },
        { "Nytt ljud av samma sort på", "New sound of the same kind on" },
        { "rattar knuffade. Ångra finns i menyn.", "knobs nudged. Undo is in the menu." },
        { "Bana", "Lane" },
        { "slumpad.", "randomized." },
        { "slumpade", "randomized" },
        { "takter (~", "bars (~" },
        { "Sparad:", "Saved:" },
        { "Fästen:", "Pins:" },
        { ") styr:", ") controls:" },
        { "Välj plugin för", "Choose plugin for" },
        { "Välj effekt för", "Choose effect for" },
        { "spelar nu", "now plays" },
        { "ligger nu efter", "now sits after" },
        { "·  Spola i Bitwig: samma seed ger alltid samma takt på samma ställe.",
          "·  Scrub in your DAW: the same seed always gives the same bar in the same place." },
        { "TECHNO-DIRIGENT · KORBELMARK", "TECHNO CONDUCTOR · KORBELMARK" },
        { "Techno-dirigent · bygger låten medan den spelar", "Techno conductor · builds the track while it plays" },
        { "KAOS", "CHAOS" },
        { "SVÄNG", "GROOVE" },
        { "ENERGI", "ENERGY" },
        { "VOLYM", "VOLUME" },
        { "NIV", "LVL" },
        { "EKO", "ECHO" },
        { "LÅS", "LOCK" },
        { "GNISTA", "SPARK" },
        { "GILLA", "LIKE" },
        { "ÅNGRA", "UNDO" },
        { "LIKNANDE", "SIMILAR" },
        { "DIRIGENT", "CONDUCTOR" },
        { "BANOR", "LANES" },
        { "STÖK", "MESS" },
        { "EVIGHET", "ENDLESS" },
        { "STILVANDRING", "STYLE DRIFT" },
        { "TONVANDRING", "KEY DRIFT" },
        { "TAKT", "BAR" },
        { "BÅGE", "ARC" },
        { "TÄTHET", "DENSITY" },
        { "MIXAR IN →", "MIXING IN →" },
        { "VÄNTAR PÅ PLAY", "WAITING FOR PLAY" },
        { "DUB-EKO", "DUB ECHO" },
        { "TID", "TIME" },
        { "LÄRD", "LEARNED" },
        { "LÄRD (MIDI)", "LEARNED (MIDI)" },
        { "GM (trummor 10)", "GM (drums 10)" },
        { "ETT PER SPÅR", "ONE PER TRACK" },
        { "AUTO (följer stilen)", "AUTO (follows the style)" },
        { "BRUXs synt", "BRUX's synth" },
        { "Gamla BRUX-synten", "The old BRUX synth" },
        { "BRUXFAVORITER", "BRUX FAVOURITES" },
        { "Favoriter", "Favourites" },
        { "öppenhet (följer energin)", "openness (follows the energy)" },
        { "klang 1", "tone 1" },
        { "IDÉ", "IDEA" },
        { "på", "on" },
        { "Inga idéer än. Tryck NY IDÉ.", "No ideas yet. Press NEW IDEA." },
        { "Kickar", "Kicks" },
        { "Smedja", "Forge" },
        { "längd", "length" },
        { "nivå", "level" },
        { "Klicka för att stänga", "Click to close" },
        { ". Tärningen ger nya varianter.", ". The dice give new variations." },
        { "Hittade inget plugin i filen.", "No plugin found in the file." },
        { "Ta bort pluggen", "Remove the plugin" },
        { "EFFEKT PÅ", "EFFECT ON" },
        { "LÄR M", "LEARN M" },
        { "Koppla om (LÄR)", "Remap (LEARN)" },
    };
    for (auto& [sv, en] : fasta)
    {
        const auto it = sprak::karta().find (sv);
        // ASSERT so a missing key never leads to dereferencing end().
        ASSERT_NE (it, sprak::karta().end()) << sv;
        // STREQ compares the texts, not the pointers.
        EXPECT_STREQ (it->second, en) << sv;
    }
}

// oversattAllt may meet a text that tr already translated at construction;
// that is only harmless while no English text is itself a key.
TEST_F (SprakTabell, NoEnglishTextIsAKeySoTranslatingTwiceChangesNothing)
{
    // Both flags are set; with laddat false, tr would return every text unchanged and the check
    // below would pass vacuously.
    english();
    for (int i = 0; i < sprak::kOrdlistaSize; ++i)
    {
        const auto en = sprak::trU (sprak::kOrdlista[i].sv);
        // If some English text were also a key, this second tr would replace it with that other
        // row's English and the comparison would fail, naming the Swedish key it came from.
        EXPECT_EQ (sprak::tr (en), en) << sprak::kOrdlista[i].sv;
    }
}

TEST_F (SprakTabell, AboutCardRunsJoinIntoOneStoryInBothLanguages)
{
    // false runs the card in Swedish, true in English.
    for (bool en : { false, true })
    {
        SCOPED_TRACE (en ? "English" : "Swedish");
        // laddat is set first because with it false the lage flag has no effect and both passes
        // would read Swedish.
        sprak::laddat() = true;
        sprak::lage() = en;
        const auto card = sprak::aboutCardTexts();

        // The headline is row 0's text as it stands, with no blank added.
        EXPECT_EQ (card.headline, utf8 (en ? sprak::kOrdlista[0].en : sprak::kOrdlista[0].sv));
        // The club name is the second run in both languages and is never taken from the table.
        EXPECT_EQ (card.runs[1], utf8 (sprak::kClubName));

        juce::String berattelse;
        for (auto& run : card.runs)
        {
            // Each run must carry visible text; a run that trimmed to nothing would still join
            // without showing.
            EXPECT_TRUE (run.trim().isNotEmpty());
            berattelse << run;
        }
        // Each translated run is the table's text plus the blank that joins it.
        const auto text = [en] (int rad) { return utf8 (en ? sprak::kOrdlista[rad].en : sprak::kOrdlista[rad].sv); };
        // The story is rows 1 to 4 with the club name after row 1: blanks join row 1 to the club
        // name and rows 2, 3 and 4 to each other, while row 2 follows the club name directly.
        EXPECT_EQ (berattelse, text (1) + " " + utf8 (sprak::kClubName) + text (2) + " " + text (3) + " " + text (4));
        // A double blank would mean a run carried its own outer blank on top of the joining one,
        // which the unpadded-rows test above rules out for the table texts.
        EXPECT_FALSE (berattelse.contains ("  "));
    }
}
