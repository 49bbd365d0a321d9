// Entry point of the Tarvo command-line program: the main body runs as an
// item of the main thread's queue, which the main thread serves until the
// body has ended.
#include "TarvoCLI/cli/CommandLine.hpp"
#include "TarvoCLI/cli/TaskCancellation.hpp"

#include "TarvoCore/foundation/MainQueue.hpp"

#include <exception>
#include <optional>

int main(int argc, char** argv)
{
    // Before any thread starts: Ctrl-C and SIGTERM cancel the running build.
    TarvoCLI::TaskCancellation::installSignalWatch();
    auto& mainQueue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    std::optional<int> status;
    std::exception_ptr failure;
    mainQueue.post([&] {
        try {
            status = TarvoCLI::runCommandLine(argc, argv);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    mainQueue.runUntil([&] { return status.has_value() || failure != nullptr; });
    if (failure)
        std::rethrow_exception(failure);
    return *status;
}
