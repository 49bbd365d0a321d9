#include "TarvoCore/gpu/software/RenderPassRoute.hpp"

#include <atomic>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
        // Filled by static initialisers before any pass runs, read only after.
        // Never destroyed: passes may run during exit.
        [[nodiscard]] std::vector<RenderPassRoute>& routes()
        {
            static auto* const registered = new std::vector<RenderPassRoute>;
            return *registered;
        }

        std::atomic<bool> enabled{true};
        std::atomic<std::uint64_t> routed{0};
    } // namespace

    RenderPassRouteRegistration::RenderPassRouteRegistration(RenderPassRoute route)
    {
        if (route != nullptr)
            routes().push_back(route);
    }

    bool runRenderPassRoute(const RenderPass& pass)
    {
        if (!enabled.load(std::memory_order_relaxed))
            return false;
        // A route that fails has stored nothing the phases would not store
        // over again: the pass then runs as usual.
        for (const RenderPassRoute route : routes())
        {
            try
            {
                if (route(pass))
                {
                    routed.fetch_add(1, std::memory_order_relaxed);
                    return true;
                }
            }
            catch (...)
            {
            }
        }
        return false;
    }

    void setRenderPassRoutesEnabled(bool on) noexcept { enabled.store(on, std::memory_order_relaxed); }

    bool renderPassRoutesEnabled() noexcept { return enabled.load(std::memory_order_relaxed); }

    std::uint64_t routedRenderPasses() noexcept { return routed.load(std::memory_order_relaxed); }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
