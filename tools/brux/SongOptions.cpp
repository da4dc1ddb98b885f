/*
 * Parses the options shared by the commands that play the song and applies them to a processor.
 * Each option builder returns a table entry whose callback fills this SongOptions. After parsing,
 * tempo() settles the tempo, and applyTo() loads any learned style and then sets each parameter in
 * the order given. readLearnedStyle accepts the LARD element either as the file's root or as a
 * direct child of it. It turns the element's attributes into a style and refuses one that holds no
 * pattern.
 */
#include "SongOptions.h"

#include "conductor/learning/LearnedStyle.h"
#include "core/params/ParameterTable.h"

#include <iostream>

namespace brux::cli
{

Option SongOptions::paramOption()
{
    // Repeatable: each occurrence is parsed at once and appended, so a later setting of the same
    // id is applied after an earlier one.
    return { "--param", "ID=VALUE",
             "Sets a parameter in its own units before playing: a number for number parameters, a whole number for "
             "whole-number parameters, 0 or 1 for switches, the index or the name of a choice (case does not "
             "matter), e.g. --param seed=42 --param stil=3 --param kit=auto --param kaos=0.8. brux params lists "
             "every id.",
             [this] (const std::string& v) { params.push_back (parseParamSetting (v)); },
             Option::Presence::repeatable };
}

Option SongOptions::tempoOption()
{
    return numberOption ("--bpm", "T", 20.0, 400.0, bpm,
                         "The tempo in BPM. Without it the tempo parameter's value plays: 126, or what --param "
                         "tempo= sets.");
}

Option SongOptions::styleOption()
{
    return textOption ("--style", "FILE", styleFile,
                       "Plays a learned style (the file brux learn --out-style writes) as style 17, LEARNED.");
}

// --bpm comes first, then --param tempo=, then the parameter table's default; e.g. --param
// tempo=130 without --bpm gives 130.
double SongOptions::tempo() const
{
    if (bpm)
        return *bpm;
    if (const auto t = settingOf (params, "tempo"))
        return *t;
    return param::table()[param::rTempo].def;
}

brux::LearnedStyle readLearnedStyle (const std::string& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
    if (file.isDirectory())
        throw CliError { "--style: " + path + " is a folder, not a learned style" };
    if (! file.existsAsFile())
        throw CliError { "--style: no such file " + path };
    // A learned style is a few hundred bytes; anything large is not one.
    if (file.getSize() > 1024 * 1024)
        throw CliError { "--style: " + path + " is too large to be a learned style" };

    const auto xml = juce::parseXML (file);
    const juce::XmlElement* styleElement = nullptr;
    if (xml != nullptr)
        styleElement = xml->hasTagName ("LARD") ? xml.get() : xml->getChildByName ("LARD");
    if (styleElement == nullptr)
        throw CliError { "--style: " + path + " is not a learned style (write one with brux learn --out-style)" };

    StyleProperties props;
    // Every attribute of the element becomes a name/value pair. Values fromProperties cannot read
    // are collected in rejected, and the user is warned about them only once the pattern check has
    // passed.
    for (int i = 0; i < styleElement->getNumAttributes(); ++i)
        props.emplace_back (styleElement->getAttributeName (i).toStdString(),
                            styleElement->getAttributeValue (i).toStdString());
    std::vector<std::string> rejected;
    auto style = fromProperties (props, &rejected);
    bool hasPattern = false;
    for (int t = 0; t < kNumTracks; ++t)
        hasPattern |= ! style.pattern (t).empty();
    if (! hasPattern)
        throw CliError { "--style: " + path + " holds no pattern to play" };
    for (const auto& key : rejected)
        std::cerr << "brux: --style: ignored the unreadable value of \"" << key << "\" in " << path << "\n";
    return style;
}

void SongOptions::applyTo (BruxProcessor& proc) const
{
    if (! styleFile.empty())
    {
        proc.publishLearnedStyle (readLearnedStyle (styleFile));
        // A learned style given on the command line is what plays, unless a
        // --param stil= below says otherwise.
        applyParam (proc.getParameters(), { "stil", std::to_string (param::kStyleChoiceLearned) });
    }
    for (const auto& p : params)
        applyParam (proc.getParameters(), p);

    // Reads back the style choice actually set. The warning therefore covers both --style and a
    // --param stil= that picks LEARNED while no learned style is loaded.
    const int style = param::indexOf (proc.parameterValue (param::rStil), 0, param::kStyleChoiceLearned);
    if (style == param::kStyleChoiceLearned && proc.getLearnedStyle() == nullptr)
        std::cerr << "brux: style 17 (LEARNED) is the learned style, but none is given: give --style FILE "
                     "(written by brux learn --out-style); playing the first style instead\n";
}

} // namespace brux::cli
