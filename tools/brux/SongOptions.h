#pragma once
// The options every command that plays or writes the song shares: parameter
// values, the tempo and a learned style, parsed and applied one way.

#include "CliArgs.h"
#include "OptionTable.h"
#include "core/plugin/BruxProcessor.h"

#include <optional>
#include <string>
#include <vector>

namespace brux::cli
{

struct SongOptions
{
    std::vector<ParamSetting> params;
    std::optional<double> bpm;
    std::string styleFile;

    // The song's options, each placed where its command's usage shows it:
    // --param ID=VALUE (repeatable), --bpm T, --style FILE.
    Option paramOption();
    Option tempoOption();
    Option styleOption();

    // --bpm when given, else the tempo parameter's value (set or default).
    double tempo() const;

    // Loads the learned style (--style plays it as the LEARNED style),
    // applies the parameter values to the processor, and says
    // on stderr when the learned style is chosen but none is there.
    void applyTo (BruxProcessor& proc) const;
};

// Reads a learned style as `brux learn --out-style` writes it (the LARD
// element a project stores) or as part of a saved state's XML.
brux::LearnedStyle readLearnedStyle (const std::string& path);

} // namespace brux::cli
