#include "lang/Sprak.h"

#include "lang/LanguageSettings.h"

namespace sprak
{

bool& lage()
{
    static bool en = systemSpeaksEnglish();
    return en;
}

bool& laddat()
{
    static bool l = false;
    return l;
}

namespace
{
const char* lookUp (const juce::String& text)
{
    const auto& k = karta();
    const auto it = k.find (text.toStdString());
    return it != k.end() ? it->second : nullptr;
}
} // namespace

juce::String tr (const juce::String& text)
{
    if (! laddat() || ! lage())
        return text;
    return english (text);
}

juce::String english (const juce::String& text)
{
    if (text.isEmpty())
        return text;

    if (const char* en = lookUp (text))
        return juce::String::fromUTF8 (en);

    // A key padded by its caller ("Bana " + n + " slumpad.") is found without
    // its blanks, and the blanks are put back around the English text.
    const auto trimmed = text.trim();
    if (trimmed.isNotEmpty() && trimmed != text)
    {
        if (const char* en = lookUp (trimmed))
        {
            const int at = text.indexOf (trimmed);
            return text.substring (0, at) + juce::String::fromUTF8 (en) + text.substring (at + trimmed.length());
        }
    }
    return text;
}

juce::String trU (const char* utf8)
{
    return tr (utf8 != nullptr ? juce::String::fromUTF8 (utf8) : juce::String());
}

void laddaOm()
{
    const auto stored = openSettingsFile()->getValue (kLanguageKey);
    const bool en = stored.isNotEmpty() ? stored == "en" : systemSpeaksEnglish();
    lage(); // the system is asked once per process, also when the file decides
    lage() = en;
    laddat() = true;
}

bool vaxla()
{
    const bool en = laddat() ? ! lage() : true;
    lage() = en;
    laddat() = true;

    // Written before returning: the host may unload the plug-in right after
    // the click, and the next editor must open in the chosen language.
    auto file = openSettingsFile();
    file->setValue (kLanguageKey, en ? "en" : "sv");
    file->saveIfNeeded();
    return en;
}

} // namespace sprak
