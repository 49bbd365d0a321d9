// A server of the test tools (TestTools.hpp) on standard input and output,
// for the raw-stdio tests: `tarvo_mcp_test_server [most calls running at once]`.
#include "../TestTools.hpp"

#include "TarvoCLI/cli/TaskCancellation.hpp"
#include "TarvoCLI/mcp/StdoutGuard.hpp"
#include "TarvoCLI/mcp/TarvoMCPServer.hpp"
#include "TarvoCLI/mcp/protocol/StdioTransport.hpp"

#include <csignal>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    TarvoCLI::TaskCancellation::installSignalWatch();
    std::signal(SIGPIPE, SIG_IGN);
    TarvoCLI::MCP::ServerOptions options;
    if (argc > 1) {
        options.maximumRunningCalls = static_cast<std::size_t>(std::stoul(argv[1]));
    }
    const int kept = TarvoCLI::MCP::StdoutGuard::redirect();
    TarvoCLI::MCP::StdioTransport transport(STDIN_FILENO, kept);
    TarvoTest::TestTools tools;
    TarvoCLI::MCP::TarvoMCPServer::run(transport, tools, options);
    return 0;
}
