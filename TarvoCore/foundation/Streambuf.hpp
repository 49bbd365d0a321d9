#pragma once

// The stream buffer types that every reader and writer of the library uses,
// whatever the bytes live in (memory, files, bundle resources, HTTP).
//
// Both are Boost.Iostreams filtering stream buffers: a chain of at most one
// filter followed by one device. A buffer made over another stream buffer
// holds it by reference: the inner buffer must outlive the outer one.
//
// Output and commit
// -----------------
// Output buffers that write somewhere durable (a file, an HTTP PUT) do not
// publish anything until `commit()` succeeds:
//
//   auto out = Stream::MakeFileOutStreambuf(uri, std::ios_base::out);
//   if (!out) return std::unexpected(out.error());
//   std::ostream stream(out->get());
//   stream << text;
//   if (auto done = (*out)->commit(); !done) return std::unexpected(done.error());
//
// `commit()` flushes the chain, closes it (a compressing filter writes its
// end of stream then), and runs the device's own commit step (a file buffer
// checks, syncs and renames its temporary file over the target). Every
// failure on the way is returned as a complete Debug message text; nothing is
// swallowed. A buffer destroyed without a successful commit runs the
// device's discard step instead (a file buffer removes its temporary file and
// leaves the old file untouched). Buffers whose device has no commit step
// (memory, pass-through filters over another buffer) just flush and close.
//
// Device writers (for example an HTTP PUT buffer) attach their steps with
// `setCommitSteps()` after pushing their device.
//
// Failure contract: openers return `Expected...` values and never throw for
// failures they know; `commit()` never throws except std::bad_alloc.

#include <boost/iostreams/filtering_streambuf.hpp>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace TarvoCore::Foundation::Locator {
class URI;
}

namespace TarvoCore::Foundation::Stream {

// The result of a commit: nothing, or a complete Debug message text.
using CommitResult = std::expected<void, std::string>;

class FilteringInStreambuf : public boost::iostreams::filtering_istreambuf
{
public:
    FilteringInStreambuf() = default;
    ~FilteringInStreambuf() override;
};

class FilteringOutStreambuf : public boost::iostreams::filtering_ostreambuf
{
public:
    // The device's final step after the chain is flushed and closed (it must
    // check the device's own record of failed writes: Boost does not report
    // them from a flush); the step that throws away whatever was written when
    // no commit happens; and the text of the device's last failure (empty
    // when none), added to the message when closing the chain throws.
    struct CommitSteps {
        std::function<CommitResult()> commit;
        std::function<void()> discard;
        std::function<std::string()> failure;
    };

    FilteringOutStreambuf() = default;
    ~FilteringOutStreambuf() override;

    FilteringOutStreambuf(const FilteringOutStreambuf&) = delete;
    FilteringOutStreambuf& operator=(const FilteringOutStreambuf&) = delete;

    void setCommitSteps(CommitSteps steps);

    // Flushes and closes the chain, then runs the device's commit step.
    // A second call returns the result of the first without doing anything.
    [[nodiscard]] CommitResult commit();

    [[nodiscard]] bool committed() const noexcept { return state_ == State::Committed; }

private:
    enum class State { Open, Committed, Failed };

    // The signature text that error messages of commit() carry.
    static constexpr const char* kCommitFunction = "CommitResult TarvoCore::Foundation::Stream::FilteringOutStreambuf::commit()";

    CommitSteps steps_;
    State state_ = State::Open;
    std::string error_;
};

using FilteringInStreambufPtr = std::unique_ptr<FilteringInStreambuf>;
using FilteringOutStreambufPtr = std::unique_ptr<FilteringOutStreambuf>;

// A uniquely owned buffer, or an error text that is a complete Debug message.
using ExpectedFilteringInStreambuf = std::expected<FilteringInStreambufPtr, std::string>;
using ExpectedFilteringOutStreambuf = std::expected<FilteringOutStreambufPtr, std::string>;

namespace Detail {

// A complete error message with level "error" and `function` as the
// signature. The second form adds "\n\tURI: " and the URI's redacted text
// (never its password).
[[nodiscard]] std::string errorMessage(const char* function, std::string_view message);
[[nodiscard]] std::string errorMessage(const char* function, std::string_view message, const Locator::URI& uri);

} // namespace Detail

} // namespace TarvoCore::Foundation::Stream
