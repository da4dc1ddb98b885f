/*
 * Builds one string from an outcome's pieces in order, passing only non-verbatim pieces through
 * sprak::english, and only for English.
 */
#include "core/plugin/OutcomeWords.h"

#include "core/features/OutcomeText.h"
#include "lang/Sprak.h"

namespace brux
{

juce::String wordOutcome (const Outcome& outcome, Language language)
{
    juce::String worded;
    for (const auto& piece : describeInPieces (outcome))
    {
        const auto text = juce::String::fromUTF8 (piece.text.c_str());
        worded += piece.verbatim || language == Language::swedish ? text : sprak::english (text);
    }
    return worded;
}

Language interfaceLanguage()
{
    // English only when sprak::laddat() and sprak::lage() both hold; otherwise Swedish.
    return sprak::laddat() && sprak::lage() ? Language::english : Language::swedish;
}

} // namespace brux
