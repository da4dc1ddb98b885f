#pragma once
// The commands of the tool, in the order `brux --help` lists them. Each
// command's file holds its table of options (OptionTable.h), which parses
// its arguments and prints its help.

#include "OptionTable.h"

#include <string>
#include <vector>

namespace brux::cli
{

struct Command
{
    const char* name;
    /** The command's option table over settings nobody reads: for its help. */
    OptionTable (*helpTable)();
    /** Parses the arguments after the command's name and does the work;
        returns the exit status or throws a CliError. */
    int (*run) (const std::vector<std::string>& args);
};

extern const Command kRender, kBars, kEvents, kParams, kSamples, kMixCheck, kExportMidi, kLearn;

} // namespace brux::cli
