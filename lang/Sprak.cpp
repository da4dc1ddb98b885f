#include "lang/Sprak.h"

namespace sprak
{

const Par kOrdlista[] = { { "SLAG", "HITS" } };
const int kOrdlistaSize = 1;

const std::unordered_map<std::string, const char*>& karta()
{
    static const std::unordered_map<std::string, const char*> k = [] {
        std::unordered_map<std::string, const char*> m;
        for (int i = 0; i < kOrdlistaSize; ++i)
            m.emplace (kOrdlista[i].sv, kOrdlista[i].en);
        return m;
    }();
    return k;
}

bool& lage()
{
    static bool en = false;
    return en;
}

bool& laddat()
{
    static bool l = false;
    return l;
}

juce::String tr (const juce::String& text)
{
    if (! laddat() || ! lage() || text.isEmpty())
        return text;
    auto it = karta().find (text.toStdString());
    return it != karta().end() ? juce::String::fromUTF8 (it->second) : text;
}

juce::String trU (const char* utf8)
{
    return tr (utf8 != nullptr ? juce::String::fromUTF8 (utf8) : juce::String());
}

void laddaOm() { laddat() = true; }

void oversattAllt (juce::Component&) {}

Knapp::Knapp() : juce::Button ("SV | EN") {}

void Knapp::paintButton (juce::Graphics&, bool, bool) {}

} // namespace sprak
