// brux: the instrument from a terminal.

#include "CliArgs.h"
#include "Commands.h"

#include <iostream>

namespace
{
using brux::cli::Command;

// In the order `brux --help` lists them.
const Command* const kCommands[] {
    &brux::cli::kRender,  &brux::cli::kBars,     &brux::cli::kEvents,     &brux::cli::kParams,
    &brux::cli::kSamples, &brux::cli::kMixCheck, &brux::cli::kExportMidi, &brux::cli::kLearn,
};

// Printed before the commands' usage lines, and kOutro after them.
const char* kIntro = "brux - generative techno instrument, command-line tool\n\nUsage:\n";
const char* kOutro = R"(  brux --help | brux COMMAND --help | brux --version

brux COMMAND --help lists the command's options.

Errors (unknown options or parameter ids, values out of range, an output
path that cannot be written) are reported on stderr with exit status 2; no
partial output file is left behind.
)";

void printHelp (std::ostream& out)
{
    out << kIntro;
    for (const auto* c : kCommands)
    {
        c->helpTable().printUsage (out);
        out << "\n";
    }
    out << kOutro;
}

void printHelpOf (const Command& c)
{
    std::cout << "Usage:\n";
    c.helpTable().printHelp (std::cout);
}

const Command* commandNamed (const std::string& name)
{
    for (const auto* c : kCommands)
        if (name == c->name)
            return c;
    return nullptr;
}

bool asksForHelp (const std::vector<std::string>& args)
{
    for (const auto& a : args)
        if (a == "--help" || a == "-h")
            return true;
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    // With no arguments the general help goes to stderr with exit status 2, like any other usage
    // error.
    if (args.empty())
    {
        printHelp (std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        // brux help COMMAND shows that command's help. An unknown or missing name falls back to
        // the general help, still exiting 0.
        const auto* one = args.size() > 1 ? commandNamed (args[1]) : nullptr;
        if (one != nullptr)
            printHelpOf (*one);
        else
            printHelp (std::cout);
        return 0;
    }
    if (args[0] == "--version" || args[0] == "-V")
    {
        std::cout << "brux " << JucePlugin_VersionString << "\n";
        return 0;
    }

    const std::string command = args[0];
    const std::vector<std::string> rest (args.begin() + 1, args.end());
    const auto* one = commandNamed (command);
    // --help or -h anywhere after a known command shows its help before its options are parsed, so
    // it works even beside options that would be rejected. After an unknown command it is not
    // honoured, and the unknown-command error follows instead.
    if (one != nullptr && asksForHelp (rest))
    {
        printHelpOf (*one);
        return 0;
    }

    // JUCE is set up only when a command runs, and stays up until that command returns or throws.
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        if (one != nullptr)
            return one->run (rest);
        std::cerr << "brux: unknown command \"" << command << "\" (see brux --help)\n";
        return 2;
    }
    catch (const brux::cli::CliError& e)
    {
        std::cerr << "brux: " << e.message << "\n";
        return 2;
    }
    catch (const brux::cli::Interrupted& e)
    {
        std::cerr << "brux: interrupted; the partial file was removed\n";
        // 128 plus the signal number, the status a shell reports for a process ended by that
        // signal.
        return 128 + e.signal;
    }
}
