#pragma once
// The interface is written in Swedish; sprak turns its texts into English when
// the user (or the system language) asks for it. Every visible text passes
// through tr/trU where it is used.

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <unordered_map>

namespace sprak
{

/** One Swedish text and its English translation, both UTF-8. */
struct Translation
{
    const char* sv;
    const char* en;
};

extern const Translation kOrdlista[];
extern const int kOrdlistaSize;

/** The table as a hash map from the Swedish UTF-8 bytes (first pair wins). */
const std::unordered_map<std::string, const char*>& karta();

/** True when English is active. Taken from the system on first use. */
bool& lage();

/** False until the stored language has been read; tr changes nothing before. */
bool& laddat();

/** The English text for a Swedish one, keeping blanks around a padded key;
    the text unchanged in Swedish or when it has no pair. */
juce::String tr (const juce::String& text);

/** The English text for a Swedish one whichever language is active (the
    lookup tr makes in English); the text unchanged when it has no pair. */
juce::String english (const juce::String& text);
juce::String trU (const char* utf8);

/** Reads the stored language (the system's when none is stored). */
void laddaOm();

/** Translates the texts of a whole component tree in place. */
void oversattAllt (juce::Component& root);

/** The language button's click, up to the rebuild: flips the language (English
    when nothing was loaded yet), marks it loaded and writes the choice to the
    settings file before returning. Returns true when English is now active.
    Rebuilding the panel from its Swedish texts is the caller's part. */
bool vaxla();

/** The language button: paints "SV" and "EN", the active one lit. */
class Knapp : public juce::Button
{
public:
    Knapp();

    /** The lit language's colour, the other one's, and the frame's. The
        editor passes its palette; the language code knows none. */
    void setColours (juce::Colour active, juce::Colour inactive, juce::Colour frame);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Colour activeColour { 0xffffffff };
    juce::Colour inactiveColour { 0xff808080 };
    juce::Colour frameColour { 0xff404040 };
};

/** The club of the about card's story. A name, so it has no translation. */
extern const char* const kClubName;

/** The about card's texts, each translated on its own: the headline and the
    story's five runs. Runs 1, 3 and 5 are plain, 2 and 4 highlighted; they
    carry the blanks that join them, so they can be appended as they are. */
struct AboutCardTexts
{
    juce::String headline;
    juce::String runs[5];
};
AboutCardTexts aboutCardTexts();

} // namespace sprak
