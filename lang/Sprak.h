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
struct Par
{
    const char* sv;
    const char* en;
};

extern const Par kOrdlista[];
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
juce::String trU (const char* utf8);

/** Reads the stored language (the system's when none is stored). */
void laddaOm();

/** Translates the texts of a whole component tree in place. */
void oversattAllt (juce::Component& root);

/** The language button: paints "SV" and "EN", the active one lit. */
class Knapp : public juce::Button
{
public:
    Knapp();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

} // namespace sprak
