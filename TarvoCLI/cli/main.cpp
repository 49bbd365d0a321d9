// Entry point of the Tarvo command-line program.
#include "TarvoCLI/cli/CommandLine.hpp"
#include "TarvoCLI/cli/TaskCancellation.hpp"

int main(int argc, char** argv)
{
    // Before any thread starts: Ctrl-C and SIGTERM cancel the running build.
    TarvoCLI::TaskCancellation::installSignalWatch();
    return TarvoCLI::runCommandLine(argc, argv);
}
