#pragma once

// Render pipelines under 64-bit keys (alpha compositing modes in the
// pipeline set). A key is present only for a pipeline that was created.

#include <cstdint>
#include <unordered_map>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Pipeline>
    using PipelineStore = std::unordered_map<std::uint64_t, Pipeline>;
} // namespace TarvoCore::Graphics::Renderer
