// The Swedish-English pairs. Keys are stored without surrounding blanks (tr
// keeps a caller's blanks around the English text); only "STEG " keeps its
// trailing blank, because the lane slider writes "STEG 5" and "STEP 5" alike.
// Every English text ends with the punctuation its key ends with, so texts
// that are built from pieces read the same in both languages.

#include "lang/Sprak.h"

namespace sprak
{

// omKortet reads rows 0 to 4 by index, so the about card's rows must stay first and in this order.
// A key that appears twice keeps only its first English text.
const Translation kOrdlista[] = {
    // The about card: its headline and runs 1, 3, 4 and 5 of the story (run 2 is kKlubb, a name).
    { "Allt började på ett nedlagt båtvarv.", "It all began in a disused boatyard." },
    { "Mitt i nittiotalet stod jag varje lördag längst bak i en iskall verkstadshall vid vattnet, där man en gång "
      "byggde fiskebåtar. Klubben hette",
      "In the middle of the nineties I spent every Saturday at the back of an ice-cold workshop hall by the water, "
      "where fishing boats were once built. The club was called" },
    { ". Där lärde jag mig hur techno ska kännas: en kick som trycker mot bröstet, hats som väser i mörkret och en bas "
      "som aldrig står still. Inga två nätter var lika, men golvet höll ihop ända till morgonen. Det ljudet har jag "
      "jagat sedan dess.",
      ". That is where I learned how techno should feel: a kick that pushes against your chest, hats hissing in the "
      "dark and a bassline that never stands still. No two nights were alike, but the floor held together all the way "
      "to morning. I have chased that sound ever since." },
    { "BRUX, VOMBAK, DRAV och KRINBEL", "BRUX, VOMBAK, DRAV and KRINBEL" },
    { "byggs i min studio i en gammal sjöbod vid samma kaj, för att låta som det golvet klockan fyra en lördagsmorgon.",
      "are built in my studio in an old boathouse on the same quay, to sound like that floor at four on a Saturday "
      "morning." },
    { "Klicka för att stänga", "Click to close" },
    { "Vad banan rycker i. M1–M4 styr även rattar i inladdade VST:er.",
      "What the lane tugs at. M1–M4 also drive knobs in loaded VSTs." },
    { "Vilket spår banan verkar på.", "Which track the lane acts on." },
    { "Banans egen takt. Olika takter mot varandra ger polyrytm.",
      "The lane's own rate. Different rates against each other make polyrhythm." },
    { "STEG: hur lång rytmen är", "STEPS: how long the rhythm is" },
    { "SLAG: hur många slag som sprids ut över stegen", "HITS: how many hits are spread over the steps" },
    { "ROTERA: flyttar rytmen", "ROTATE: shifts the rhythm" },
    { "STEG ", "STEP " },
    { "SLAG", "HITS" },
    { "DJUP", "DEPTH" },
    { "Slumpa den här banan", "Randomize this lane" },
    { "Slumpa", "Randomize" },
    { "Hittade inget plugin i filen.", "No plugin found in the file." },
    { "Kunde inte starta pluginet.", "Could not start the plugin." },
    { "längd", "length" },
    { "BRUXFAVORITER", "BRUX FAVOURITES" },
    { "FRAS", "PHRASE" },
    { "nivå", "level" },
    { "LÄRD", "LEARNED" },
    { "KAOS", "CHAOS" },
    { "ENERGI", "ENERGY" },
    { "SVÄNG", "GROOVE" },
    { "VOLYM", "VOLUME" },
    { "Ljuden från VOMBAK. AUTO väljer ett kit som passar stilen och byter när stilen vandrar.",
      "The sounds from VOMBAK. AUTO picks a kit that suits the style and switches when the style drifts." },
    { "NY IDÉ", "NEW IDEA" },
    { "En helt ny idé: ny låt, stil, kit och grundton. Den förra sparas, gå tillbaka med pilen.",
      "A whole new idea: new track, style, kit and key. The previous one is kept; go back with the arrow." },
    { "LIKNANDE", "SIMILAR" },
    { "Samma stil och kit, nytt mönster.", "Same style and kit, new pattern." },
    { "Förra idén", "Previous idea" },
    { "Nästa idé", "Next idea" },
    { "GNISTA", "SPARK" },
    { "En oväntad förändring live: nytt ljud på ett spår, en ny bana, eko, kit, kaos eller sväng. Låten fortsätter.",
      "An unexpected live change: a new sound on a track, a new lane, echo, kit, chaos or groove. The music keeps "
      "playing." },
    { "Rytmgrammatiken dirigenten följer. AUTO: seeden väljer, och med STILVANDRING glider den vidare mellan bågarna.",
      "The rhythm grammar the conductor follows. AUTO: the seed chooses, and with STYLE DRIFT it glides on from arc to "
      "arc." },
    { "Takter mellan mutationerna.", "Bars between the mutations." },
    { "Takter per låtbåge.", "Bars per track arc." },
    { "Grundton. Eller spela en tangent in i BRUX.", "Key. Or play a key into BRUX." },
    { "MIDI UT: GM-kanaler eller ett spår per kanal (KICK 1 ... STAB 6).",
      "MIDI OUT: GM channels or one track per channel (KICK 1 ... STAB 6)." },
    { "På: låtens båge styr energin. Av: ENERGI-ratten styr, live.",
      "On: the track's arc drives the energy. Off: the ENERGY knob drives it, live." },
    { "Nya bågar föds i stället för att låten loopar. Går i evigheter utan att upprepa sig.",
      "New arcs are born instead of the track looping. Runs forever without repeating itself." },
    { "Med STIL = AUTO glider stilen över i en granne vid nya bågar, ett spår per fras.",
      "With STYLE = AUTO the style glides into a neighbour at new arcs, one track per phrase." },
    { "Grundtonen vandrar en kvart eller kvint vid nya bågar.", "The key wanders a fourth or a fifth at new arcs." },
    { "Skickar noterna ut ur BRUX.", "Sends the notes out of BRUX." },
    { "LÄR MIDI...", "LEARN MIDI..." },
    { "Välj en eller flera MIDI-loopar. BRUX räknar fram en egen stil ur dem.",
      "Choose one or more MIDI loops. BRUX works out a style of its own from them." },
    { "Fäst det som spelas nu: från nästa takt kretsar allt kring just detta.",
      "Pin what is playing now: from the next bar everything revolves around exactly this." },
    { "ÅNGRA", "UNDO" },
    { "Ta bort det senaste fästet.", "Remove the last pin." },
    { "Spara hela låten som MIDI-fil, ett spår per instrument.",
      "Save the whole track as a MIDI file, one track per instrument." },
    { "Fäst! Från nästa takt kretsar allt kring detta.", "Pinned! From the next bar everything revolves around this." },
    { "Senaste fästet borttaget.", "Last pin removed." },
    { "LÅS", "LOCK" },
    { "Frys spåret: inga mutationer, ingen klangvandring", "Freeze the track: no mutations, no sound drift" },
    { "NIV", "LVL" },
    { "EKO", "ECHO" },
    { "Välj ljud: från kitet, ett eget ur biblioteket, BRUXs synt eller valfri VST3/AU",
      "Choose a sound: from the kit, your own from the library, BRUX's synth or any VST3/AU" },
    { "Nytt ljud av samma sort på", "New sound of the same kind on" },
    { "rattar knuffade. Ångra finns i menyn.", "knobs nudged. Undo is in the menu." },
    { "VISA", "SHOW" },
    { "Öppna pluggens fönster", "Open the plugin window" },
    { "Effektplats: lägg DRAV, KRINBEL, SPOLT eller valfri effekt efter spårets ljud",
      "Effect slot: put DRAV, KRINBEL, SPOLT or any effect after the track's sound" },
    { "DIRIGENT", "CONDUCTOR" },
    { "BANOR", "LANES" },
    { "STÖK", "MESS" },
    { "Bana", "Lane" },
    { "slumpad.", "randomized." },
    { "SLUMPA BANOR", "RANDOMIZE LANES" },
    { "Nya banor efter receptet: 3–5 igång, olika mål, spår och takter.",
      "New lanes by the recipe: 3–5 running, different targets, tracks and rates." },
    { "KROSS", "CRUSH" },
    { "SKEV", "SKEW" },
    { "ÅTERKOPPLING", "FEEDBACK" },
    { "TON", "TONE" },
    { "NIVÅ", "LEVEL" },
    { "öppenhet (följer energin)", "openness (follows the energy)" },
    { "klang 1", "tone 1" },
    { "klang 2", "tone 2" },
    { "klang 3", "tone 3" },
    { ") styr:", ") controls:" },
    { "Klicka, vrid sedan en ratt i pluggen: dirigenten tar över den. M1 följer energin.",
      "Click, then turn a knob in the plugin: the conductor takes it over. M1 follows the energy." },
    { "Från kitet", "From the kit" },
    { "BRUXs synt", "BRUX's synth" },
    { "Gamla BRUX-synten", "The old BRUX synth" },
    { "Slumpa ett nytt ljud av samma sort", "Randomize a new sound of the same kind" },
    { "Ladda VST3/AU...", "Load VST3/AU..." },
    { "Knuffa pluggens rattar lite", "Nudge the plugin's knobs a little" },
    { "Slumpa pluggens rattar vilt", "Randomize the plugin's knobs wildly" },
    { "Ångra slumpen", "Undo the randomize" },
    { "Koppla M1–M4 automatiskt", "Map M1–M4 automatically" },
    { "Ta bort pluggen", "Remove the plugin" },
    { ". Tärningen ger nya varianter.", ". The dice give new variations." },
    { "Välj plugin för", "Choose plugin for" },
    { "ligger nu efter", "now sits after" },
    { ". FX-menyn: VISA, knuffa eller slumpa rattarna.", ". The FX menu: SHOW, nudge or randomize the knobs." },
    { "spelar nu", "now plays" },
    { "rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem.",
      "knobs mapped to M1–M4 automatically: the conductor and the lanes move them." },
    { ". Tryck M1–M4 och vrid en ratt för att koppla dirigenten.",
      ". Press M1–M4 and turn a knob to map the conductor." },
    { "Favoriter", "Favourites" },
    { "laddad.", "loaded." },
    { "rattar", "knobs" },
    { ". Ångra finns i menyn.", ". Undo is in the menu." },
    { "Slumpen ångrad.", "Randomize undone." },
    { "rattar kopplade till M1–M4.", "knobs mapped to M1–M4." },
    { "Hittade inga lediga rattar med kända namn. Koppla själv med M1–M4.",
      "Found no free knobs with known names. Map them yourself with M1–M4." },
    { "EFFEKT PÅ", "EFFECT ON" },
    { "Ladda effekt (VST3/AU)...", "Load effect (VST3/AU)..." },
    { "Knuffa rattarna lite", "Nudge the knobs a little" },
    { "Slumpa rattarna vilt", "Randomize the knobs wildly" },
    { "Ta bort effekten", "Remove the effect" },
    { "Välj effekt för", "Choose effect for" },
    { "LÄR M", "LEARN M" },
    { ": vrid nu en ratt i", ": now turn a knob in" },
    { "(VISA öppnar fönstret).", "(SHOW opens the window)." },
    { "Koppla om (LÄR)", "Remap (LEARN)" },
    { "Ta bort koppling", "Remove mapping" },
    { "Välj MIDI-loopar att lära av", "Choose MIDI loops to learn from" },
    { "Hur många takter?", "How many bars?" },
    { "takter (~", "bars (~" },
    { "Spara MIDI", "Save MIDI" },
    { "Sparad:", "Saved:" },
    { "Kopplad! Dirigenten styr nu den ratten.", "Mapped! The conductor now drives that knob." },
    { "en förändring per fras · KAOS ger fler · LÅS fryser · tärningen ger ny låt · GILLA fäster",
      "one change per phrase · CHAOS gives more · LOCK freezes · the dice give a new track · LIKE pins" },
    { "åtta euklidiska banor rycker i ljudet i egen takt · M1–M4 styr även dina VST:er · tärning per bana",
      "eight euclidean lanes tug at the sound at their own rates · M1–M4 also drive your VSTs · dice per lane" },
    { "KROSS och SKEV på allt utom kicken · EKO: sändning per spår med EKO-ratten, eller kasta med en bana",
      "CRUSH and SKEW on everything but the kick · ECHO: send per track with the ECHO knob, or throw with a lane" },
    { "DUB-EKO", "DUB ECHO" },
    { "TID", "TIME" },
    { "STIL", "STYLE" },
    { "LÄNGD", "LENGTH" },
    { "KANALER", "CHANNELS" },
    { "Fästen:", "Pins:" },
    { "·  Spola i Bitwig: samma seed ger alltid samma takt på samma ställe.",
      "·  Scrub in your DAW: the same seed always gives the same bar in the same place." },
    { "TECHNO-DIRIGENT · KORBELMARK", "TECHNO CONDUCTOR · KORBELMARK" },
    { "VÄNTAR PÅ PLAY", "WAITING FOR PLAY" },
    { "TAKT", "BAR" },
    { "BÅGE", "ARC" },
    { "MIXAR IN →", "MIXING IN →" },
    { "TÄTHET", "DENSITY" },
    { "Ny låt: slumpa seed", "New track: random seed" },
    { "Slumpa ett annat kit", "Pick another kit at random" },
    { "SPELA", "PLAY" },
    { "MIDI UT", "MIDI OUT" },
    { "EVIGHET", "ENDLESS" },
    { "STILVANDRING", "STYLE DRIFT" },
    { "TONVANDRING", "KEY DRIFT" },
    { "GILLA", "LIKE" },
    { "Techno-dirigent · bygger låten medan den spelar", "Techno conductor · builds the track while it plays" },
    { "LÄRD (MIDI)", "LEARNED (MIDI)" },
    { "ENERGI AUTO", "ENERGY AUTO" },
    { "MIDI-KANALER", "MIDI CHANNELS" },
    { "GM (trummor 10)", "GM (drums 10)" },
    { "ETT PER SPÅR", "ONE PER TRACK" },
    { "AUTO (följer stilen)", "AUTO (follows the style)" },
    { "EKO TID", "ECHO TIME" },
    { "EKO ÅTERKOPPLING", "ECHO FEEDBACK" },
    { "EKO TON", "ECHO TONE" },
    { "EKO NIVÅ", "ECHO LEVEL" },
    { "ALLA", "ALL" },
    { "MÅL", "TARGET" },
    { "SPÅR", "TRACK" },
    { "STEG", "STEPS" },
    { "ROTERA", "ROTATE" },
    { "Kunde inte läsa någon MIDI-fil.", "Could not read any MIDI file." },
    { "Kunde inte skriva filen.", "Could not write the file." },
    { "Kunde inte skriva MIDI.", "Could not write MIDI." },
    { "LJUD", "SOUND" },
    { "SYNT", "SYNTH" },
    { "Nya banor:", "New lanes:" },
    { "igång.", "running." },
    { "IDÉ", "IDEA" },
    { "GNISTA: nytt ljud på", "SPARK: new sound on" },
    { "GNISTA: bana", "SPARK: lane" },
    { "på", "on" },
    { "GNISTA: eko på", "SPARK: echo on" },
    { "GNISTA: kit", "SPARK: kit" },
    { "GNISTA: KAOS", "SPARK: CHAOS" },
    { "GNISTA:", "SPARK:" },
    { "fick ny rytm", "got a new rhythm" },
    { "GNISTA: SVÄNG", "SPARK: GROOVE" },
    { "GNISTA: inget att ändra just nu.", "SPARK: nothing to change right now." },
    { "Inga idéer än. Tryck NY IDÉ.", "No ideas yet. Press NEW IDEA." },
    { "Kickar", "Kicks" },
    { "Hats och cymbaler", "Hats and cymbals" },
    { "Clap och snare", "Clap and snare" },
    { "Bas", "Bass" },
    { "Stabs och ackord", "Stabs and chords" },
    { "Texturer", "Textures" },
    { "Röster", "Voices" },
    { "Smedja", "Forge" },
};

// Counted from the array itself, so adding or removing rows needs no other change.
const int kOrdlistaSize = (int) (sizeof (kOrdlista) / sizeof (kOrdlista[0]));

// A name that is never looked up, so it reads the same in both languages.
const char* const kKlubb = "KÖLVERKET";

const std::unordered_map<std::string, const char*>& karta()
{
    // The map is built on the first call and then reused. Its values point into kOrdlista, so no
    // text is copied.
    static const std::unordered_map<std::string, const char*> k = []
    {
        std::unordered_map<std::string, const char*> m;
        m.reserve ((size_t) kOrdlistaSize);
        for (int i = 0; i < kOrdlistaSize; ++i)
            m.emplace (kOrdlista[i].sv, kOrdlista[i].en); // emplace keeps the first pair of a key
        return m;
    }();
    return k;
}

AboutCardTexts omKortet()
{
    // The table's keys carry no outer blanks, so the blank that joins a run to
    // the next is added here; tr keeps it beside the English text.
    auto run = [] (int row, const char* joiner) { return tr (juce::String::fromUTF8 (kOrdlista[row].sv) + joiner); };
    AboutCardTexts card;
    card.rubrik = run (0, "");
    // This run ends in "Klubben hette", and its blank sits between that word and the club name.
    card.runs[0] = run (1, " ");
    // The club name does not go through tr. The run after it begins with ".", so the period
    // follows the name directly.
    card.runs[1] = juce::String::fromUTF8 (kKlubb);
    card.runs[2] = run (2, " ");
    // The names of the four plug-ins, joined by a blank to row 4, which continues their sentence.
    card.runs[3] = run (3, " ");
    // The last run has no joiner, since nothing follows it.
    card.runs[4] = run (4, "");
    return card;
}

} // namespace sprak
