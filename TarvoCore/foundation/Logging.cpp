#include "TarvoCore/foundation/Logging.hpp"

#include "TarvoCore/foundation/TaskQueue.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <atomic>
#include <cstdlib>
#include <iostream>

namespace TarvoCore::Foundation::Debug {

namespace {

constexpr const char* queueLabel = "TarvoCore::Foundation::Debug::Logger::Impl";

// Which categories have made their implementation (bit per category).
std::atomic<unsigned> madeCategories{0};

// Once the shared pool has stopped (process exit, after the drain) the queues
// no longer run: later entries, from static destructors, are written on the
// caller's thread, one at a time.
constinit std::mutex directMutex;

// Set for programs that write every entry on the caller's thread.
std::atomic<bool> writeDirectly{false};

[[nodiscard]] bool direct() noexcept {
    return writeDirectly.load(std::memory_order_relaxed) || Concurrency::ThreadPool::shared().stopped();
}

template <Category category>
std::ostream& ownStream() noexcept {
    if constexpr (category == Category::Out)
        return std::cout;
    else if constexpr (category == Category::Log)
        return std::clog;
    else
        return std::cerr;
}

} // namespace

template <Category category>
struct Logger<category>::Impl {
    Concurrency::TaskQueue queue{queueLabel};
    std::ostream* stream = &ownStream<category>();

    void print(std::string&& text) { *stream << text; }
    void setStream(std::ostream* given) { stream = given != nullptr ? given : &ownStream<category>(); }
    void flush() { stream->flush(); }
};

template <Category category>
const std::shared_ptr<typename Logger<category>::Impl>& Logger<category>::made() const {
    std::call_once(once, [this] {
        if (impl == nullptr) {
            impl = std::make_shared<Impl>();
            madeCategories.fetch_or(1u << static_cast<unsigned>(category), std::memory_order_release);
        }
    });
    return impl;
}

template <Category category>
void Logger<category>::operator()(std::string&& text) const {
    const std::shared_ptr<Impl>& shared = made();
    if (direct()) {
        std::lock_guard lock(directMutex);
        *shared->stream << text;
        shared->stream->flush();
        return;
    }
    static_cast<void>(shared->queue(&Impl::print, shared, std::move(text)));
}

template <Category category>
void Logger<category>::operator()(const std::string& text) const {
    (*this)(std::string(text));
}

template <Category category>
void Logger<category>::operator()(const char* text) const {
    (*this)(std::string(text != nullptr ? text : ""));
}

template <Category category>
void Logger<category>::operator()(std::string_view text) const {
    (*this)(std::string(text));
}

namespace {
std::future<void> readyFuture() {
    std::promise<void> done;
    done.set_value();
    return done.get_future();
}
} // namespace

template <Category category>
std::future<void> Logger<category>::barrier() const {
    const std::shared_ptr<Impl>& shared = made();
    if (direct()) {
        std::lock_guard lock(directMutex);
        shared->flush();
        return readyFuture();
    }
    return shared->queue(&Impl::flush, shared);
}

template <Category category>
std::future<void> Logger<category>::redirect(std::ostream* stream) const {
    const std::shared_ptr<Impl>& shared = made();
    if (direct()) {
        std::lock_guard lock(directMutex);
        shared->setStream(stream);
        return readyFuture();
    }
    return shared->queue(&Impl::setStream, shared, stream);
}

template class Logger<Category::Out>;
template class Logger<Category::Log>;
template class Logger<Category::Error>;

constinit Logger<Category::Out> Out;
constinit Logger<Category::Log> Log;
constinit Logger<Category::Error> Error;

namespace Detail {

namespace {

template <Category category>
void drainOne(const Logger<category>& logger, std::chrono::steady_clock::time_point deadline) noexcept {
    if ((madeCategories.load(std::memory_order_acquire) & (1u << static_cast<unsigned>(category))) == 0)
        return;
    try {
        std::future<void> written = logger.barrier();
        Concurrency::BlockingScope blocked;
        written.wait_until(deadline);
    } catch (...) {
        // Nothing to report to at exit.
    }
}

void drainAtExit() {
    drainLoggers(std::chrono::milliseconds(3000));
}

// Runs at start-up: makes sure the shared pool's exit handler is registered
// first, so that the drain registered here runs while the pool still runs.
// The loggers above are defined before this object, so their destructors run
// after the drain.
struct ExitDrain {
    ExitDrain() noexcept {
        static_cast<void>(Concurrency::ThreadPool::shared());
        std::atexit(&drainAtExit);
    }
};

const ExitDrain exitDrain;

} // namespace

void drainLoggers(std::chrono::milliseconds budget) noexcept {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    drainOne(Error, deadline);
    drainOne(Log, deadline);
    drainOne(Out, deadline);
    try {
        std::cerr.flush();
        std::clog.flush();
        std::cout.flush();
    } catch (...) {
    }
}

void writeOnCallersThread() noexcept {
    writeDirectly.store(true, std::memory_order_relaxed);
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Debug
