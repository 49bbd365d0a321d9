/*
 * Turns the program's arguments into a build or an MCP server run and returns the exit status.
 * Arguments go through the "-b" rewrite, then the parser, which fills Commands; the subcommand it
 * marks as parsed picks the path. Diagnostics go to standard error, while standard output carries
 * the build's success line, help or, through a kept descriptor, the protocol.
 */
#include "TarvoCLI/cli/CommandLine.hpp"

#include "TarvoCLI/cli/DocumentBuilder.hpp"
#include "TarvoCLI/mcp/StdoutGuard.hpp"
#include "TarvoCLI/mcp/TarvoMCPServer.hpp"
#include "TarvoCLI/mcp/CallTool.hpp"
#include "TarvoCLI/mcp/protocol/StdioTransport.hpp"
#include "TarvoCore/action/BuildCanvas.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/foundation/MemoryPressureSource.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <csignal>

#include <pwd.h>
#include <unistd.h>

namespace TarvoCLI {

namespace {

constexpr const char* kRootDescription = "Build Tarvo documents and serve them to agents.";
constexpr const char* kBuildDescription = "Build. The equivalent of running `Build All` for the specified document.";
constexpr const char* kDocumentHelp = "The path to the Tarvo document you want to build, including the file name.";
constexpr const char* kOutputHelp =
    "If specified, Tarvo writes the files below this folder instead of to the paths of the build tasks. A task "
    "with a relative path, such as `Tarvo Export/`, writes to a subfolder with the last folder name of that path, "
    "so tasks don't overwrite each other's files. A task with an absolute path or no path writes straight into this "
    "folder.";
constexpr const char* kBuildExamples = "EXAMPLES:\n"
                                       "  TarvoCLI build MyGreatDesign.tarvo\n"
                                       "  TarvoCLI build MyGreatDesign.tarvo -o ~/Downloads/Temp/\n"
                                       "  TarvoCLI -b MyGreatDesign.tarvo";
constexpr const char* kMCPDescription = "Serve the Model Context Protocol on stdin and stdout, for agents.";

// The parser writes into the two strings by reference, so this object must stay in place from
// configure until parsing is over. The pointers belong to the app and are valid only as long as it
// lives.
struct Commands {
    CLI::App* build = nullptr;
    CLI::App* mcp = nullptr;
    std::string document{};
    std::string outputFolder{};
    CLI::Option* outputOption = nullptr;
};

void configure(CLI::App& app, Commands& commands)
{
    app.description(kRootDescription);
    commands.build = app.add_subcommand("build", kBuildDescription);
    commands.build->add_option("document", commands.document, kDocumentHelp)->required();
    commands.outputOption = commands.build->add_option("-o,--output", commands.outputFolder, kOutputHelp);
    commands.build->footer(kBuildExamples);
    commands.mcp = app.add_subcommand("mcp", kMCPDescription);
}

[[nodiscard]] std::string homeOf(std::string_view user)
{
    // No name means the current user: HOME wins when set and not empty, then the password
    // database. A named user is looked up in the database alone, and an empty result means no home
    // was found.
    if (user.empty()) {
        if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
            return home;
        }
        const passwd* entry = ::getpwuid(::getuid());
        return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : std::string();
    }
    const std::string name(user);
    const passwd* entry = ::getpwnam(name.c_str());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : std::string();
}

} // namespace

std::vector<std::string> rewriteBuildShortcut(std::vector<std::string> arguments)
{
    const auto shortcut = std::find(arguments.begin(), arguments.end(), "-b");
    // An empty list stops at the first test, so front() is never called on it. A leading "build"
    // is left alone, which leaves a "-b" after it to the parser.
    if (shortcut == arguments.end() || arguments.front() == "build") {
        return arguments;
    }
    // The flag may stand anywhere: "x.tarvo -b -o out" becomes "build x.tarvo -o out".
    arguments.erase(shortcut);
    arguments.insert(arguments.begin(), "build");
    return arguments;
}

void writeToStandardError(std::string_view text)
{
    std::string line(text);
    line += '\n';
    std::size_t written = 0;
    while (written < line.size()) {
        // write may take only part of the line, so the loop goes on from the count written so far.
        // A zero or failed write drops the rest silently.
        const ssize_t result = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (result <= 0) {
            return;
        }
        written += static_cast<std::size_t>(result);
    }
}

std::string expandTilde(std::string_view path)
{
    if (!path.starts_with('~')) {
        return std::string(path);
    }
    const std::size_t slash = path.find('/');
    // In "~user/x" the slash is at 5, so 4 characters from index 1 give "user". In "~/x" it is at
    // 1, which gives an empty name, and a path without a slash is all name.
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    const std::string home = homeOf(user);
    // With no home known the path keeps its tilde and is used literally.
    if (home.empty()) {
        return std::string(path);
    }
    return home + std::string(slash == std::string_view::npos ? std::string_view() : path.substr(slash));
}

int runBuildCommand(const std::string& document, const std::string* outputFolder, std::ostream& out)
{
    const TarvoCoreURL documentURL = TarvoCoreURL::fileURLWithPath(expandTilde(document));
    std::optional<TarvoCoreURL> folder;
    // Null means no output option was given, so the folder stays unset and the tasks' own paths
    // apply.
    if (outputFolder != nullptr) {
        folder = TarvoCoreURL::fileURLWithPath(expandTilde(*outputFolder), true);
    }
    BuildSummary summary;
    try {
        summary = DocumentBuilder::build(documentURL, folder);
    } catch (const std::exception& error) {
        writeToStandardError(std::string("Unable to build Tarvo Document: ") + error.what());
        return 1;
    }
    // Issues are printed before the outcome is checked, so a successful build still shows them and
    // returns 0. A line reads "  severity: layer: message", without the layer part when the issue
    // names none.
    for (const BuildIssue& issue : summary.issues) {
        std::string line = "  ";
        line += toText(issue.severity);
        line += ": ";
        if (issue.layerName) {
            line += *issue.layerName + ": ";
        }
        line += issue.message;
        writeToStandardError(line);
    }
    if (!summary.succeeded) {
        writeToStandardError("Build failed");
        return 1;
    }
    // The only text a build writes to this stream; failures and issues go to standard error, so
    // the two can be captured apart.
    out << "Build Completed Successfully (" << summary.writtenPaths.size() << " files)\n" << std::flush;
    return 0;
}

int runMCPCommand()
{
    // A closed output is an EPIPE that ends the server, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    int kept = -1;
    try {
        // Has to come before the transport is made: replies go to the descriptor returned here,
        // not to STDOUT_FILENO.
        kept = MCP::StdoutGuard::redirect();
    } catch (const MCP::StdoutGuard::GuardError& error) {
        writeToStandardError(std::string("Error: ") + error.what());
        return 1;
    }
    MCP::StdioTransport transport(STDIN_FILENO, kept);
    MCP::TarvoMCPServer::run(transport, MCP::serverTools());
    return 0;
}

int runCommandLine(int argc, const char* const* argv)
{
    CLI::App app{kRootDescription, "TarvoCLI"};
    Commands commands;
    configure(app, commands);

    // Also keeps the range below valid, since argv + 1 would lie past argv + argc if argc were 0.
    if (argc < 2) {
        writeToStandardError(std::string("Invalid parameters\n\n") + app.help());
        return 1;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    arguments = rewriteBuildShortcut(std::move(arguments));
    // CLI11 reads a vector from its end.
    std::reverse(arguments.begin(), arguments.end());
    try {
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        // A request for help arrives as a ParseError too; exit prints the fitting text and returns
        // 0 for help, nonzero for real errors.
        return app.exit(error);
    }
    if (commands.build->parsed()) {
        // Most builds end within one trigger window (2 s), before the kernel
        // could report a stall, and closing its triggers would hold up the
        // exit by tens of milliseconds: a longer build opens them after it.
        TarvoCore::Foundation::Concurrency::MemoryPressureSource::delayKernelTriggers(std::chrono::seconds(2));
        // The build's canvas is made while the document loads.
        TarvoCore::Action::prepareOffscreenBuildCanvas();
        // The option's count, not the string, tells whether a folder was given, so an explicitly
        // empty value still counts as one. The status is held so that the prepared canvas is
        // discarded before returning, whether the build succeeded or failed.
        const int status = runBuildCommand(
            commands.document, commands.outputOption->count() > 0 ? &commands.outputFolder : nullptr, std::cout);
        TarvoCore::Action::discardPreparedBuildCanvas();
        return status;
    }
    if (commands.mcp->parsed()) {
        return runMCPCommand();
    }
    // configure doesn't make a subcommand mandatory, so parsing can succeed with neither chosen.
    std::cout << app.help() << std::flush;
    return 0;
}

} // namespace TarvoCLI
