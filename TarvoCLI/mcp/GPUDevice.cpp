/*
 * Answers from the test query when one is set, else by trying to make a device and dropping it at
 * once.
 */
#include "TarvoCLI/mcp/GPUDevice.hpp"

#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <mutex>
#include <utility>

namespace TarvoCLI::MCP {

namespace {

std::mutex queryMutex;
std::function<bool()> testQuery;

} // namespace

bool hasDefaultDevice() noexcept
{
    // Copied under the lock but called after its release, so a query may itself call
    // setDeviceQueryForTesting without a deadlock.
    std::function<bool()> query;
    {
        const std::lock_guard lock(queryMutex);
        query = testQuery;
    }
    try {
        if (query) return query();
        return static_cast<bool>(TarvoCore::Foundation::GPU::DefaultBackend::makeDevice());
    } catch (...) {
        return false;
    }
}

void setDeviceQueryForTesting(std::function<bool()> query)
{
    const std::lock_guard lock(queryMutex);
    testQuery = std::move(query);
}

} // namespace TarvoCLI::MCP
