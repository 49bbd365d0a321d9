// Entry point of the Tarvo command-line program: the main body runs as an
// item of the main thread's queue, which the main thread serves until the
// body has ended.
#include "TarvoCLI/cli/CommandLine.hpp"
#include "TarvoCLI/cli/TaskCancellation.hpp"

#include "TarvoCore/foundation/MainQueue.hpp"

#include <exception>
#include <malloc.h>
#include <optional>

int main(int argc, char** argv)
{
    // Before any thread starts: the heaps of the pool's threads grow 16 MiB
    // at a time instead of by what each allocation lacks, so that a build
    // of many small images makes a few dozen protection changes rather than
    // thousands. The pad is address space until touched; a heap keeps up to
    // that much of its freed top instead of handing it back at once.
    static_cast<void>(mallopt(M_TOP_PAD, 16 << 20));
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
