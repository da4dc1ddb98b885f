// brux params: every parameter id with its name, kind, range, default and
// unit, and each choice's index and name, so --param needs no guessing.

#include "Commands.h"
#include "CliArgs.h"
#include "core/params/ParameterTable.h"

#include <cstdio>
#include <string>

namespace brux::cli
{
namespace
{
// Uses %g, so 48000 prints as "48000" and 0.5 as "0.5" without trailing zeros; %g keeps six
// significant digits, so a longer value is rounded in the listing.
std::string number (float v)
{
    char buf[32];
    std::snprintf (buf, sizeof (buf), "%g", static_cast<double> (v));
    return buf;
}

// Builds the VALUES column from the spec's kind; a floating parameter whose text is not bpm is
// described as a fraction, and a step is shown only for a positive interval.
std::string describe (const param::Spec& s)
{
    switch (s.kind)
    {
        case param::Kind::floating:
            return "number " + number (s.lo) + ".." + number (s.hi) + ", default " + number (s.def)
                + (s.text == param::Text::bpm ? ", BPM" : ", fraction (the host shows percent)")
                + (s.interval > 0.0f ? ", step " + number (s.interval) : "");
        case param::Kind::integer:
            return "whole number " + number (s.lo) + ".." + number (s.hi) + ", default " + number (s.def);
        case param::Kind::toggle: return std::string ("switch 0/1, default ") + (s.def != 0.0f ? "1 (on)" : "0 (off)");
        case param::Kind::choice:
        {
            // A choice's default is its index stored as a float; an index past the list prints
            // empty parentheses instead of reading beyond it.
            const auto d = static_cast<size_t> (s.def);
            return "choice 0.." + std::to_string (s.choices.size() - 1) + ", default " + std::to_string (d) + " ("
                + (d < s.choices.size() ? s.choices[d] : "") + ")";
        }
    }
    return {};
}

// Built with no options and no operand taker, so the command accepts no arguments of its own; the
// same table prints its help.
OptionTable paramsHelp()
{
    return { "params",
             "Lists every parameter, one per line: id, name, kind, range, default and unit; a choice parameter lists "
             "each index with its name below it.",
             {} };
}

int runParams (const std::vector<std::string>& args)
{
    // Parsed only so that stray arguments are refused; nothing is filled.
    paramsHelp().parse (args);
    // Header and rows share the same field widths, so the columns line up unless an id or name is
    // longer than its width.
    std::printf ("%-12s %-20s %s\n", "ID", "NAME", "VALUES");
    for (const auto& s : param::table())
    {
        std::printf ("%-12s %-20s %s\n", s.id.c_str(), s.name.c_str(), describe (s).c_str());
        // Each choice goes on its own line beneath its parameter, pushed under the VALUES column
        // by the two blank padded fields.
        for (size_t i = 0; i < s.choices.size(); ++i)
            std::printf ("%-12s %-20s   %zu = %s\n", "", "", i, s.choices[i].c_str());
    }
    return 0;
}
} // namespace

const Command kParams { "params", paramsHelp, runParams };

} // namespace brux::cli
