#include "TarvoCLI/mcp/StdoutGuard.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace TarvoCLI::MCP::StdoutGuard {

GuardError GuardError::duplicateFailed(int errorNumber)
{
    return GuardError(Case::duplicateFailed, errorNumber,
                      std::string("Cannot keep standard output for the protocol: ") + std::strerror(errorNumber));
}

int redirect()
{
    std::fflush(stdout);
    // A duplicate as dup() makes it, closed on exec: a program a tool runs
    // must not hold the protocol channel open after the server ends.
    const int kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        throw GuardError::duplicateFailed(errno);
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        throw GuardError::duplicateFailed(errno);
    }
    return kept;
}

} // namespace TarvoCLI::MCP::StdoutGuard
