#pragma once
// A command's options written down once: each entry says how the option is
// written, what it does and what taking it does, and the same table parses
// the command's arguments and prints its help (`brux COMMAND --help`, and
// its usage in `brux --help`).
//
// A table is built over the settings it fills (the entries' `take` write
// into them), so a command builds it once to parse and once, over settings
// nobody reads, to print its help.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brux::cli
{

struct Option
{
    enum class Presence
    {
        optional,
        required,
        repeatable,
    };

    Option (std::string optionName, std::string valueName, std::string helpText,
            std::function<void (const std::string& value)> taker, Presence presenceOfIt = Presence::optional)
        : name (std::move (optionName)),
          value (std::move (valueName)),
          help (std::move (helpText)),
          take (std::move (taker)),
          presence (presenceOfIt)
    {
    }

    /** "--bars". */
    std::string name;
    /** The value's placeholder in the help ("N", "FILE.wav"); empty for a
        switch, which takes no value. */
    std::string value;
    /** What the option does, one or a few sentences; the printer wraps it,
        closes its first sentence with `range` and says when the option is
        repeatable. */
    std::string help;
    /** Called with the value (a switch with ""); throws a CliError that
        says what is wrong with it. */
    std::function<void (const std::string& value)> take;
    Presence presence = Presence::optional;
    /** The accepted values and the default, printed after the help
        ("1..100000", "8000..384000, default 48000"); see numberOption. */
    std::string range;
    /** What a value-taking option given last says it lacks: "--bars needs a value". */
    std::string needs = "a value";
};

/** An option whose value is a number in lo..hi; an optional one says its
    default, the value `into` holds when the table is built. */
Option numberOption (std::string name, std::string value, double lo, double hi, double& into, std::string help,
                     Option::Presence presence = Option::Presence::optional);
/** A number in lo..hi that has no default of its own: `into` stays empty
    unless given (the help says what stands in for it). */
Option numberOption (std::string name, std::string value, double lo, double hi, std::optional<double>& into,
                     std::string help);
/** The same for a whole number (the command line also takes "1e2" for 100). */
Option wholeNumberOption (std::string name, std::string value, int lo, int hi, int& into, std::string help,
                          Option::Presence presence = Option::Presence::optional);
/** An option whose value is kept as it is written (a file, a name). */
Option textOption (std::string name, std::string value, std::string& into, std::string help,
                   Option::Presence presence = Option::Presence::optional);
/** A switch: no value; true when given. */
Option switchOption (std::string name, bool& into, std::string help);

class OptionTable
{
public:
    /** How a command that lacks required options says so. */
    enum class Missing
    {
        /** All required options in one sentence, also when only one of
            them is missing: "bars: --from F and --count N are required". */
        allTogether,
        /** The first one missing: "render: --bars N is required". */
        firstOnly,
    };

    /** `operands` is what the command takes besides options in the usage
        line ("FILE.mid..."), and `takeOperand` takes each; a command
        without them takes none. */
    OptionTable (std::string command, std::string summary, std::vector<Option> options,
                 Missing missing = Missing::allTogether, std::string operands = {},
                 std::function<void (const std::string&)> takeOperand = {});

    /** Takes every argument in order; throws a CliError for an unknown
        option ("render: unknown option \"--x\""), a value-taking option
        given last ("--bars needs a value"), a value its option refuses, or
        a required option missing (or given an empty value). */
    void parse (const std::vector<std::string>& args) const;

    /** The usage line(s) and the summary: what `brux --help` lists. */
    void printUsage (std::ostream& out) const;

    /** The usage, the summary and every option with its help. */
    void printHelp (std::ostream& out) const;

private:
    std::string command, summary, operands;
    std::vector<Option> options;
    Missing missing;
    std::function<void (const std::string&)> takeOperand;

    const Option* find (const std::string& name) const;
};

} // namespace brux::cli
