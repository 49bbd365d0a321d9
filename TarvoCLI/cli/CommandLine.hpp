#pragma once
// The program's entry: the argument check, the "-b" short form, the root
// command with its `build` and `mcp` subcommands, and what each prints on
// which stream with which status.
//
//   int status = TarvoCLI::runCommandLine(argc, argv);   // main returns it
//   TarvoCLI::rewriteBuildShortcut({"doc.tarvo", "-b"});   // {"build", "doc.tarvo"}
//   TarvoCLI::expandTilde("~/x.tarvo");                    // "$HOME/x.tarvo"
//
// Standard output carries only the success line of `build` (and the
// parser's own help); every other line goes to standard error.
//
// Failure contract: runCommandLine never throws; every failure is a line on
// standard error and a status.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace TarvoCLI {

// The list handed to the parser: a first "-b" anywhere (unless the list
// starts with "build") is removed and "build" put in front.
[[nodiscard]] std::vector<std::string> rewriteBuildShortcut(std::vector<std::string> arguments);

// The text and one line feed, in one write to standard error.
void writeToStandardError(std::string_view text);

// A leading "~" or "~user" as the shell expands it; any other text unchanged.
[[nodiscard]] std::string expandTilde(std::string_view path);

// The build command's run; the exit status.
[[nodiscard]] int runBuildCommand(const std::string& document, const std::string* outputFolder, std::ostream& out);

// The mcp command's run: serves the agent protocol on standard input and a
// kept copy of standard output until the input ends; the exit status.
[[nodiscard]] int runMCPCommand();

[[nodiscard]] int runCommandLine(int argc, const char* const* argv);

} // namespace TarvoCLI
