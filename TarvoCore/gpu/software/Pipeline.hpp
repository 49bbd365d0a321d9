#pragma once

// Render (vertex and fragment, or object, mesh and fragment) and compute
// pipelines of the software backend: the functions they run and the settings
// they were made with.

#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    /// Threads run in lockstep groups of this many in the kernels' inner loops.
    inline constexpr std::uint32_t threadExecutionWidth = 32;
    /// The most threads of one threadgroup.
    inline constexpr std::uint32_t maximumThreadsPerThreadgroup = 1024;
    /// The most threadgroup memory of one threadgroup, in bytes.
    inline constexpr std::uint32_t maximumThreadgroupMemoryLength = 32768;
    /// The most colour attachments of a pipeline or pass.
    inline constexpr std::size_t maximumColorAttachments = 8;

    namespace Detail
    {
        struct RenderPipelineObject
        {
            std::string label;
            bool mesh = false;
            std::shared_ptr<FunctionObject> vertexFunction;
            std::shared_ptr<FunctionObject> objectFunction;
            std::shared_ptr<FunctionObject> meshFunction;
            std::shared_ptr<FunctionObject> fragmentFunction;
            std::vector<BlendState> colorAttachments;
            std::uint32_t rasterSampleCount = 1;
            bool alphaToCoverageEnabled = false;
            bool alphaToOneEnabled = false;
            bool rasterizationEnabled = true;
            std::uint32_t inputPrimitiveTopology = 0;
            std::uint32_t maximumTotalThreadsPerObjectThreadgroup = maximumThreadsPerThreadgroup;
            std::uint32_t maximumTotalThreadsPerMeshThreadgroup = maximumThreadsPerThreadgroup;
            std::uint32_t payloadMemoryLength = 0;
            std::uint32_t maximumTotalThreadgroupsPerMeshGrid = 0;
            std::uint32_t threadExecutionWidth = Software::threadExecutionWidth;
            std::uint32_t maximumTotalThreadsPerThreadgroup = maximumThreadsPerThreadgroup;
        };

        struct ComputePipelineObject
        {
            std::string label;
            std::shared_ptr<FunctionObject> function;
            std::uint32_t threadExecutionWidth = Software::threadExecutionWidth;
            std::uint32_t maximumTotalThreadsPerThreadgroup = maximumThreadsPerThreadgroup;
        };
    } // namespace Detail

    class RenderPipeline : public Wrapper<Detail::RenderPipelineObject>
    {
    public:
        using Wrapper::Wrapper;

        /// The label; empty when none was set and for the empty handle.
        [[nodiscard]] std::string label() const { return held ? held->label : std::string(); }
        [[nodiscard]] std::uint32_t threadExecutionWidth() const noexcept { return held ? held->threadExecutionWidth : 0; }
        [[nodiscard]] std::uint32_t maximumTotalThreadsPerThreadgroup() const noexcept
        {
            return held ? held->maximumTotalThreadsPerThreadgroup : 0;
        }
        [[nodiscard]] bool isMesh() const noexcept { return held && held->mesh; }
    };

    class ComputePipeline : public Wrapper<Detail::ComputePipelineObject>
    {
    public:
        using Wrapper::Wrapper;

        [[nodiscard]] std::string label() const { return held ? held->label : std::string(); }
        [[nodiscard]] std::uint32_t threadExecutionWidth() const noexcept { return held ? held->threadExecutionWidth : 0; }
        [[nodiscard]] std::uint32_t maximumTotalThreadsPerThreadgroup() const noexcept
        {
            return held ? held->maximumTotalThreadsPerThreadgroup : 0;
        }
        [[nodiscard]] Function function() const noexcept { return held ? Function(held->function) : Function(); }
    };
} // namespace TarvoCore::Foundation::GPU::Software
