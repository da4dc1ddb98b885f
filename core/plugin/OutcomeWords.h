#pragma once
// An outcome in the words of one language: the one way from a result of the
// features or the hosting to the text a user reads. The language is an
// argument, never the process-wide choice of the language button, so the
// command-line tool words in English whatever an editor chose, and the
// editor words in the language it was built in.

#include <juce_core/juce_core.h>

#include "core/features/Outcome.h"

namespace brux
{

enum class Language
{
    swedish,
    english
};

// Each fixed piece of the wording in the language, through the translation
// table (a piece without an entry stays Swedish); verbatim pieces as they are.
juce::String wordOutcome (const Outcome& outcome, Language language);

// The language the interface shows now: English once an editor has read the
// stored choice and it is English. For the editor and what it calls.
Language interfaceLanguage();

} // namespace brux
