#pragma once
// Keeps standard output for protocol messages: a private copy of the
// descriptor the process started with goes to the transport, and
// descriptor 1 is pointed at standard error, so that whatever else anything
// prints lands there.
//
//   const int kept = StdoutGuard::redirect();   // once, before the server starts
//   std::printf("stray");                       // arrives on standard error
//   ::write(kept, message, size);               // arrives on standard output
//
// The kept descriptor is never closed and descriptor 1 never restored.

#include <exception>
#include <string>

namespace TarvoCLI::MCP::StdoutGuard {

class GuardError : public std::exception {
public:
    enum class Case { duplicateFailed };

    [[nodiscard]] static GuardError duplicateFailed(int errorNumber);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }
    // The system error number at the moment of failure.
    [[nodiscard]] int errorNumber() const noexcept { return errorNumber_; }
    [[nodiscard]] const char* what() const noexcept override { return text_.c_str(); }

private:
    GuardError(Case errorCase, int errorNumber, std::string text)
        : case_(errorCase), errorNumber_(errorNumber), text_(std::move(text))
    {
    }

    Case case_;
    int errorNumber_;
    std::string text_;
};

// Flushes the C standard output, duplicates descriptor 1 (close-on-exec) and points it at
// standard error; gives the duplicate. Throws GuardError::duplicateFailed.
[[nodiscard]] int redirect();

} // namespace TarvoCLI::MCP::StdoutGuard
