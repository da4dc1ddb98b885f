/*
 * Builds command-line option tables and parses arguments against them. The factory functions make
 * Options whose take callbacks check a value and write it into a caller's variable by reference,
 * so those variables must outlive parse. OptionTable::parse matches each argument by name, runs
 * the callbacks in argument order and then reports required options that were not given.
 * printUsage and printHelp write the usage line, summary and per-option help wrapped at kWidth
 * columns, with each option's range, and for optional ones the default read when the option was
 * made, set into its help.
 */
#include "OptionTable.h"

#include "CliArgs.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace brux::cli
{
namespace
{
// The widest line that usage and help text fill to before wrapping.
constexpr size_t kWidth = 80;
constexpr size_t kTextIndent = 6;
// The option column: "--save-state FILE" and the like fit, with two blanks.
constexpr size_t kOptionColumn = 20;

// The number as the range errors of requireNumber write it.
std::string numberText (double v)
{
    return juce::String (v).toStdString();
}

// For example "1" and "512" with an optional presence and current "512" give "1..512, default
// 512"; a required option shows no default because it must be given.
std::string rangeText (const std::string& lo, const std::string& hi, Option::Presence presence,
                       const std::string& current)
{
    std::string text = lo + ".." + hi;
    if (presence == Option::Presence::optional)
        text += ", default " + current;
    return text;
}

// Words of `text` filled into lines of at most kWidth characters; the first
// line goes on at `firstColumn` (what is left of it is printed already), the
// others start after `indent` blanks.
void printWrapped (std::ostream& out, const std::string& text, size_t firstColumn, size_t indent)
{
    // Reading words with >> collapses runs of blanks and line breaks in the text into single
    // blanks.
    std::istringstream words (text);
    std::string word;
    size_t column = firstColumn;
    bool lineEmpty = true;
    while (words >> word)
    {
        // Wraps only when the line already holds a word, so a word wider than the line is printed
        // whole past the limit instead of wrapping forever.
        if (! lineEmpty && column + 1 + word.size() > kWidth)
        {
            out << "\n" << std::string (indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (! lineEmpty)
        {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
        lineEmpty = false;
    }
    out << "\n";
}

// Required items are bare, optional ones bracketed and repeatable ones bracketed with "...", e.g.
// "[--rate R]".
std::string usageItem (const Option& o)
{
    std::string item = o.name + (o.value.empty() ? "" : " " + o.value);
    switch (o.presence)
    {
        case Option::Presence::required: return item;
        case Option::Presence::optional: return "[" + item + "]";
        case Option::Presence::repeatable: return "[" + item + "]...";
    }
    // Reached only for a presence value outside the cases above.
    return item;
}

// "A", "A and B", "A, B and C".
std::string listed (const std::vector<std::string>& items)
{
    std::string text;
    // {"a", "b", "c"} gives "a, b and c".
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == items.size() ? " and " : ", ")) + items[i];
    return text;
}
} // namespace

Option numberOption (std::string name, std::string value, double lo, double hi, double& into, std::string help,
                     Option::Presence presence)
{
    // The name is copied because the callback needs it for error messages after the original is
    // moved into the Option.
    const std::string option = name;
    Option o { std::move (name), std::move (value), std::move (help),
               [option, lo, hi, &into] (const std::string& v) { into = requireNumber (option, v, lo, hi); }, presence };
    o.range = rangeText (numberText (lo), numberText (hi), presence, numberText (into));
    return o;
}

Option numberOption (std::string name, std::string value, double lo, double hi, std::optional<double>& into,
                     std::string help)
{
    const std::string option = name;
    Option o { std::move (name), std::move (value), std::move (help),
               [option, lo, hi, &into] (const std::string& v) { into = requireNumber (option, v, lo, hi); } };
    // Such an option has no current value, so its range shows no default.
    o.range = numberText (lo) + ".." + numberText (hi);
    return o;
}

Option wholeNumberOption (std::string name, std::string value, int lo, int hi, int& into, std::string help,
                          Option::Presence presence)
{
    const std::string option = name;
    Option o { std::move (name), std::move (value), std::move (help),
               [option, lo, hi, &into] (const std::string& v) { into = requireInt (option, v, lo, hi); }, presence };
    o.range = rangeText (std::to_string (lo), std::to_string (hi), presence, std::to_string (into));
    return o;
}

Option textOption (std::string name, std::string value, std::string& into, std::string help, Option::Presence presence)
{
    // The value is stored as given, without any check; an empty value is stored too.
    return { std::move (name), std::move (value), std::move (help), [&into] (const std::string& v) { into = v; },
             presence };
}

Option switchOption (std::string name, bool& into, std::string help)
{
    // An empty value name makes parse consume no following argument; any appearance sets the flag
    // to true.
    return { std::move (name), {}, std::move (help), [&into] (const std::string&) { into = true; } };
}

OptionTable::OptionTable (std::string commandName, std::string summaryText, std::vector<Option> optionList,
                          Missing missingReport, std::string operandText,
                          std::function<void (const std::string&)> operandTaker)
    : command (std::move (commandName)), summary (std::move (summaryText)), operands (std::move (operandText)),
      options (std::move (optionList)), missing (missingReport), takeOperand (std::move (operandTaker))
{
}

// A linear search; if two options share a name, the first one wins.
const Option* OptionTable::find (const std::string& name) const
{
    for (const auto& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

void OptionTable::parse (const std::vector<std::string>& args) const
{
    std::vector<const Option*> given;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const Option* option = find (arg);
        if (option == nullptr)
        {
            // Only arguments that do not start with "--" go to the operand taker; anything else
            // unmatched is an error.
            if (takeOperand && arg.rfind ("--", 0) != 0)
            {
                takeOperand (arg);
                continue;
            }
            throw CliError { command + ": unknown option \"" + arg + "\"" };
        }
        std::string value;
        if (! option->value.empty())
        {
            // An option that takes a value but comes last has nothing to read.
            if (i + 1 >= args.size())
                throw CliError { arg + " needs " + option->needs };
            value = args[++i];
        }
        // The callback runs even for an empty value, so a text option stores "" while still
        // counting as not given.
        option->take (value);
        // An empty value ("--out ''") leaves a required option missing.
        if (option->value.empty() || ! value.empty())
            given.push_back (option);
    }

    std::vector<std::string> required, lacking;
    for (const auto& o : options)
        if (o.presence == Option::Presence::required)
        {
            // Entries read as "name value", e.g. "--from F".
            required.push_back (o.name + " " + o.value);
            // A repeated option appears in given more than once; one match is enough.
            if (std::find (given.begin(), given.end(), &o) == given.end())
                lacking.push_back (required.back());
        }
    if (lacking.empty())
        return;
    // In firstOnly mode only the first missing option is named; otherwise every required option is
    // listed, e.g. "bars: --from F and --count N are required".
    if (missing == Missing::firstOnly)
        throw CliError { command + ": " + lacking.front() + " is required" };
    throw CliError { command + ": " + listed (required) + (required.size() == 1 ? " is" : " are") + " required" };
}

void OptionTable::printUsage (std::ostream& out) const
{
    const std::string start = "  brux " + command;
    out << start;
    size_t column = start.size();
    std::vector<std::string> items;
    if (! operands.empty())
        items.push_back (operands);
    for (const auto& o : options)
        items.push_back (usageItem (o));
    for (const auto& item : items)
    {
        // An item that would pass kWidth starts a new line, indented so the item lines up under
        // the first one after the command.
        if (column + 1 + item.size() > kWidth)
        {
            out << "\n" << std::string (start.size(), ' ');
            column = start.size();
        }
        out << ' ' << item;
        column += 1 + item.size();
    }
    out << "\n";
    if (! summary.empty())
    {
        out << std::string (kTextIndent, ' ');
        printWrapped (out, summary, kTextIndent, kTextIndent);
    }
}

void OptionTable::printHelp (std::ostream& out) const
{
    printUsage (out);
    if (options.empty())
        return;
    out << "\n";
    for (const auto& o : options)
    {
        const std::string left = o.name + (o.value.empty() ? "" : " " + o.value);
        // The range closes the first sentence: "Bars to write (1..100000)."
        std::string help = o.help;
        if (! o.range.empty())
        {
            // The range goes before the first ". " or the final period: "Bars to play." with range
            // "1..100000" becomes "Bars to play (1..100000).".
            size_t end = help.find (". ");
            if (end == std::string::npos)
                end = ! help.empty() && help.back() == '.' ? help.size() - 1 : help.size();
            help.insert (end, " (" + o.range + ")");
        }
        if (o.presence == Option::Presence::repeatable)
            help += " Repeatable.";

        // Help text starts at column 28; a name with its value of up to 20 characters is padded to
        // it, e.g. "--first-seed S" gets 8 blanks, and a longer one puts the help on the next
        // line.
        const size_t helpColumn = kTextIndent + kOptionColumn + 2;
        out << std::string (kTextIndent, ' ') << left;
        if (kTextIndent + left.size() + 2 > helpColumn)
            out << "\n" << std::string (helpColumn, ' ');
        else
            out << std::string (helpColumn - kTextIndent - left.size(), ' ');
        printWrapped (out, help, helpColumn, helpColumn);
    }
}

} // namespace brux::cli
