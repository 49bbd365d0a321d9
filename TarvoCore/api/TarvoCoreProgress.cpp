#include "TarvoCore/api/TarvoCoreProgress.hpp"

#include <utility>

std::shared_ptr<TarvoCoreProgress> TarvoCoreProgress::discreteProgressWithTotalUnitCount(NSInteger total)
{
    auto progress = std::make_shared<TarvoCoreProgress>();
    progress->total_ = total;
    return progress;
}

NSInteger TarvoCoreProgress::totalUnitCount() const
{
    std::lock_guard lock(mutex_);
    return total_;
}

void TarvoCoreProgress::setTotalUnitCount(NSInteger total)
{
    std::lock_guard lock(mutex_);
    total_ = total;
}

NSInteger TarvoCoreProgress::completedUnitCount() const
{
    std::lock_guard lock(mutex_);
    return completed_;
}

void TarvoCoreProgress::setCompletedUnitCount(NSInteger completed)
{
    std::lock_guard lock(mutex_);
    completed_ = completed;
}

bool TarvoCoreProgress::isCancellable() const
{
    std::lock_guard lock(mutex_);
    return cancellable_;
}

void TarvoCoreProgress::setCancellable(bool cancellable)
{
    std::lock_guard lock(mutex_);
    cancellable_ = cancellable;
}

bool TarvoCoreProgress::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void TarvoCoreProgress::setCancellationHandler(Handler handler)
{
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            handler_ = std::move(handler);
            return;
        }
    }
    if (handler) {
        handler();
    }
}

void TarvoCoreProgress::cancel()
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            return;
        }
        cancelled_ = true;
        handler = std::move(handler_);
        handler_ = nullptr;
    }
    if (handler) {
        handler();
    }
}
