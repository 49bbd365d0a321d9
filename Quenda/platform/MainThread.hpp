#pragma once

// The kit's user-interface thread: the process's initial thread, which turns
// the main queue (TarvoCore/foundation/MainQueue.hpp).
//
//   Quenda::Platform::requireMainThread("View.pinEdges");   // stops off the main thread
//   Quenda::Platform::runOnMainThread([] { ... });          // now, or queued

#include "TarvoCore/foundation/MainQueue.hpp"

#include <string_view>
#include <utility>

namespace Quenda::Platform {

[[nodiscard]] inline bool isMainThread() noexcept {
    return TarvoCore::Foundation::Concurrency::MainQueue::isMainThread();
}

// Stops the program with "<name> must run on the main thread" when called
// from another thread.
void requireMainThread(std::string_view name) noexcept;

// The work now, before the call returns, on the main thread; from any other
// thread queued on the main queue, to run there later in queueing order.
template <typename Work>
void runOnMainThread(Work&& work) {
    if (isMainThread()) {
        std::forward<Work>(work)();
        return;
    }
    TarvoCore::Foundation::Concurrency::MainQueue::shared().post(std::forward<Work>(work));
}

} // namespace Quenda::Platform
