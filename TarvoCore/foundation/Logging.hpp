#pragma once

// The three process-wide loggers.
//
// Usage:
//   namespace Debug = TarvoCore::Foundation::Debug;
//   Debug::Error(TARVO_DEBUG_WARNING, "Failed to apply post-processing on the image storage:\n",
//                caught.what(), '\n');
//   Debug::Log(Debug::Message(Debug::now(), "TarvoCoreActionCanvas setZoom: zoom=", 2.0, '\n'));
//   Debug::Error(std::move(text));
//
// | object        | category | writes to                       |
// | Debug::Out    | 0        | std::cout (nothing of the library writes to it) |
// | Debug::Log    | 1        | std::clog (the per-call interface log)          |
// | Debug::Error  | 2        | std::cerr (errors and warnings)                 |
//
// A call hands over a finished text (or a record and parts, laid out with
// Debug::Message on the caller's thread) and returns at once; the text is
// written later, unchanged (no line break, separator or flush added), by the
// category's own serial TaskQueue labelled
// "TarvoCore::Foundation::Debug::Logger::Impl". Entries of one category are
// written in call order; categories are not ordered among themselves. A
// category makes its queue on first use, exactly once, from any thread; the
// logger objects are constant-initialised, so they may be used from static
// initialisers.
//
// Process exit: entries still queued are written before the process exits.
// An exit handler (registered so that it runs before the shared pool stops)
// waits, at most 3 s in total, until every made category has written what was
// posted before exit, then flushes the streams. Entries posted once the
// shared pool has stopped (from static destructors) are written at once on
// the caller's thread and flushed.
//
// Failure contract: a call reports nothing; stream errors stay in the
// stream's state. Exhausted memory while building the text propagates to the
// caller before anything is posted.
//
// For tests and tools: barrier() gives a future that is ready once every
// entry posted before it is written; redirect() sends later entries to
// another stream (nullptr restores the category's own).

#include "TarvoCore/foundation/Debug.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace TarvoCore::Foundation::Debug {

enum class Category : int {
    Out = 0,
    Log = 1,
    Error = 2,
};

template <Category category>
class Logger {
public:
    constexpr Logger() noexcept = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void operator()(std::string&& text) const;
    void operator()(const std::string& text) const;
    void operator()(const char* text) const;
    void operator()(std::string_view text) const;

    // Builds Message(information, parts...) on the caller's thread, then posts it.
    template <typename... Parts>
        requires(sizeof...(Parts) > 0)
    void operator()(const Information& information, const Parts&... parts) const {
        (*this)(Message(information, parts...));
    }

    // Ready once every entry posted before this call has been written.
    [[nodiscard]] std::future<void> barrier() const;

    // Entries posted after this call go to `stream` (not owned; nullptr: the
    // category's own stream). The future is ready once the switch is made.
    std::future<void> redirect(std::ostream* stream) const;

    struct Impl;

private:
    [[nodiscard]] const std::shared_ptr<Impl>& made() const;

    mutable std::once_flag once;
    mutable std::shared_ptr<Impl> impl;
};

extern Logger<Category::Out> Out;
extern Logger<Category::Log> Log;
extern Logger<Category::Error> Error;

namespace Detail {
// Writes what every made category has queued, waiting at most `budget`.
// Run by the exit handler; safe to call at any time from any thread.
void drainLoggers(std::chrono::milliseconds budget) noexcept;

// From now on every category writes on the caller's thread, at once, as it
// does once the shared pool has stopped. For programs that must run one
// thread only, such as fuzz targets (a pool thread writing a log entry would
// make the same input run different code). Call it before any entry is
// posted; it cannot be undone.
void writeOnCallersThread() noexcept;
} // namespace Detail

} // namespace TarvoCore::Foundation::Debug
