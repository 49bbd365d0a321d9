#pragma once

// Routes: whole render passes of a shape that a shader library knows, run by
// that library's own code instead of the geometry and tile phases. A route
// looks at the pass and either runs all of it, storing exactly what the
// phases would store, and answers true, or changes nothing and answers
// false; the pass then runs as usual. Routes are registered by static
// objects of the translation units that hold them:
//
//   bool runMyPass(const Software::Detail::RenderPass& pass);
//   const Software::Detail::RenderPassRouteRegistration registered(&runMyPass);

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    struct RenderPass;

    using RenderPassRoute = bool (*)(const RenderPass& pass);

    class RenderPassRouteRegistration
    {
    public:
        explicit RenderPassRouteRegistration(RenderPassRoute route);
    };

    /// Offers the pass to each registered route in turn: true when one ran it.
    [[nodiscard]] bool runRenderPassRoute(const RenderPass& pass);

    /// Whether routes are offered passes (true unless set): tests turn them
    /// off to compare a route with the phases.
    void setRenderPassRoutesEnabled(bool enabled) noexcept;
    [[nodiscard]] bool renderPassRoutesEnabled() noexcept;
    /// Passes that routes have run in this process.
    [[nodiscard]] std::uint64_t routedRenderPasses() noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Detail
