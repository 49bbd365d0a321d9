#pragma once
// The progress object of a started build (NSProgress stand-in): a total and
// a completed count that the build updates, and cancellation that the client
// asks for.
//
//   auto progress = TarvoCoreProgress::discreteProgressWithTotalUnitCount(-1);
//   progress->setCancellable(true);
//   progress->setCancellationHandler([flag] { flag->request(); });
//   progress->cancel();                 // runs the handler once, on this thread
//   progress->isCancelled();            // true
//
// Every member may be called from any thread. The cancellation handler runs
// once, on the thread that cancels; a handler set on an object that is
// already cancelled runs at once. No lock is held while it runs.
//
// Failure contract: nothing throws except std::bad_alloc and what the
// handler throws.

#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <functional>
#include <memory>
#include <mutex>

class TarvoCoreProgress {
public:
    using Handler = std::function<void()>;

    TarvoCoreProgress() noexcept = default;

    [[nodiscard]] static std::shared_ptr<TarvoCoreProgress> discreteProgressWithTotalUnitCount(NSInteger total);

    [[nodiscard]] NSInteger totalUnitCount() const;
    void setTotalUnitCount(NSInteger total);
    [[nodiscard]] NSInteger completedUnitCount() const;
    void setCompletedUnitCount(NSInteger completed);

    [[nodiscard]] bool isCancellable() const;
    void setCancellable(bool cancellable);
    [[nodiscard]] bool isCancelled() const;
    void setCancellationHandler(Handler handler);
    // Marks the object cancelled and runs the handler, the first time only.
    void cancel();

private:
    mutable std::mutex mutex_{};
    NSInteger total_ = -1;
    NSInteger completed_ = 0;
    bool cancellable_ = false;
    bool cancelled_ = false;
    Handler handler_{};
};
