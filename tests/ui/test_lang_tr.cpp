// tr: whole-text, case-sensitive lookup that keeps a caller's blanks, and
// changes nothing until a language is loaded or while Swedish is active.

#include "test_lang_state.h"

namespace
{
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}
} // namespace

using SprakTr = SprakTest;

TEST_F (SprakTr, ChangesNothingBeforeLoadingOrInSwedish)
{
    for (auto [laddat, lage] : { std::pair { false, true }, std::pair { false, false }, std::pair { true, false } })
    {
        sprak::laddat() = laddat;
        sprak::lage() = lage;
        for (const char* text : { "SLAG", " slumpad.", "STEG ", "NY IDÉ", "" })
            EXPECT_EQ (sprak::trU (text), utf8 (text)) << laddat << lage << text;
    }
}

TEST_F (SprakTr, EnglishLookupCases)
{
    english();
    const std::pair<const char*, const char*> fall[] = {
        { "SLAG", "HITS" },
        { "NY IDÉ", "NEW IDEA" },
        // Blanks around a key survive around the English text.
        { " slumpad.", " randomized." },
        { "Nytt ljud av samma sort på ", "New sound of the same kind on " },
        { "Bana ", "Lane " },
        { " ligger nu efter ", " now sits after " },
        { ") styr: ", ") controls: " },
        { "\tFRAS\n", "\tPHRASE\n" },
        // "STEG " is a key of its own with its blank; padded further, the
        // trimmed "STEG" is found and the padding kept.
        { "STEG ", "STEP " },
        { "STEG", "STEPS" },
        { "  STEG ", "  STEPS " },
        // Only whole texts match.
        { "SLAG 5", "SLAG 5" },
        { "Bana 3 slumpad.", "Bana 3 slumpad." },
        { "KAOSET", "KAOSET" },
        // Case-sensitive.
        { "slag", "slag" },
        { "Kaos", "Kaos" },
        // No key, no text.
        { "", "" },
        { "   ", "   " },
        { "KICK", "KICK" },
    };
    for (auto& [in, ut] : fall)
        EXPECT_EQ (sprak::trU (in), utf8 (ut)) << '"' << in << '"';
}

TEST_F (SprakTr, CompositeMessagesReadTheSameInBothLanguages)
{
    const auto meddelande = [] { return sprak::tr ("Bana ") + juce::String (3) + sprak::tr (" slumpad."); };
    swedish();
    EXPECT_EQ (meddelande(), "Bana 3 slumpad.");
    english();
    EXPECT_EQ (meddelande(), "Lane 3 randomized.");
    EXPECT_EQ (sprak::tr ("STEG ") + "5", "STEP 5");
}

TEST_F (SprakTr, TrUTakesUtf8AndNull)
{
    english();
    EXPECT_EQ (sprak::trU (nullptr), juce::String());
    EXPECT_EQ (sprak::trU ("LÅS"), "LOCK");
    EXPECT_EQ (sprak::trU ("MIXAR IN →"), utf8 ("MIXING IN →"));
    EXPECT_EQ (sprak::trU ("Grön"), utf8 ("Grön"));
}
