#pragma once

// What the renderer fixes about its shader library: the full names of the
// functions it asks for, the kind of stage each one is, the function
// constants of the Bezier object and mesh stages and the thread-group limits
// of their pipelines.
//
//   using namespace TarvoCore::Graphics::Renderer;
//   std::string name = ShaderLibrary::functionName("resolveCanvas");
//   // "TarvoCore::Shader::resolveCanvas"
//   for (const ShaderLibrary::ShaderFunction& f : ShaderLibrary::functions()) ...
//
// The library itself is the backend's (on the software backend, its
// compiled-in registry); every function listed here must be in it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace TarvoCore::Graphics::Renderer::ShaderLibrary
{
    /// Every full function name is this prefix and a short name.
    inline constexpr std::string_view functionPrefix = "TarvoCore::Shader::";

    /// The prefix followed by the short name. Fails only for exhausted memory.
    [[nodiscard]] std::string functionName(std::string_view shortName);

    /// Constant of the Bezier object and mesh stages: a signed 32-bit int,
    /// 1 for canvas paths and outline seeds, 0 for path shapes.
    inline constexpr std::uint64_t bezierPathModeConstantIndex = 0;
    inline constexpr std::int32_t bezierCanvasPathMode = 1;
    inline constexpr std::int32_t bezierPathShapeMode = 0;
    /// Constant of the Bezier object and mesh stages: a bool, true for
    /// outline seeds only.
    inline constexpr std::uint64_t bezierOutlineSeedConstantIndex = 1;

    /// Thread-group limits of the Bezier path pipelines. Compute pipelines
    /// and the other mesh pipelines declare none (0: the device's maximum).
    inline constexpr std::uint32_t bezierMaxThreadsPerObjectThreadgroup = 8;
    inline constexpr std::uint32_t bezierMaxThreadsPerMeshThreadgroup = 16;
    inline constexpr std::uint32_t bezierMaxThreadgroupsPerMeshGrid = 8;

    /// Numbered like the backend's stages.
    enum class ShaderStage : std::uint32_t
    {
        Kernel = 0,
        Vertex = 1,
        Fragment = 2,
        Object = 3,
        Mesh = 4,
    };

    struct ShaderFunction
    {
        std::string_view shortName;
        ShaderStage stage = ShaderStage::Kernel;
    };

    /// Every function the renderer's pipelines name, each once. Never throws.
    [[nodiscard]] std::span<const ShaderFunction> functions() noexcept;
} // namespace TarvoCore::Graphics::Renderer::ShaderLibrary
