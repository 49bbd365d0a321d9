// Entry point of the Tarvo command-line program.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "TarvoCore/GeneratedVersion.hpp"

namespace {

void configure(CLI::App& app)
{
    app.description("Builds Tarvo documents and serves them to agents.");
    app.set_version_flag("--version", TarvoCore::Build::kVersionString);
    app.require_subcommand(0, 1);
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Tarvo command-line tool", "TarvoCLI"};
    configure(app);

    if (argc < 2) {
        std::cerr << "Invalid parameters\n" << app.help();
        return 1;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    if (app.get_subcommands().empty()) {
        std::cerr << "Invalid parameters\n" << app.help();
        return 1;
    }
    return 0;
}
