#pragma once

// How to make render (vertex and fragment), mesh (object, mesh and fragment)
// and compute pipelines. The records hold function handles of the backend,
// so they are templates over it; the backend exposes them as its own
// RenderPipelineDescriptor, MeshRenderPipelineDescriptor and
// ComputePipelineDescriptor.
//
// Small enumerations, as plain 32-bit values: input primitive topology
// 1 point, 2 line, 3 triangle, any other unspecified; tessellation partition
// mode 1 integer, 2 fractional odd, 3 fractional even, any other power of two;
// tessellation factor format always half precision; control-point index type
// 1 16-bit, 2 32-bit, any other none; tessellation factor step function
// 1 per patch, 2 per instance, 3 both, any other constant; output winding
// order 1 counter-clockwise, any other clockwise.

#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/gpu/common/RenderPipelineColorAttachmentDescriptor.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Common
{
    template <typename Backend>
    struct RenderPipelineDescriptor
    {
        std::string label;
        typename Backend::Function vertexFunction;
        typename Backend::Function fragmentFunction;
        std::uint32_t rasterSampleCount = 0;
        bool alphaToCoverageEnabled = false;
        bool alphaToOneEnabled = false;
        bool rasterizationEnabled = false;
        std::uint32_t maximumVertexAmplificationCount = 0;
        std::vector<RenderPipelineColorAttachmentDescriptor> colorAttachments;
        PixelFormat depthAttachmentPixelFormat;
        PixelFormat stencilAttachmentPixelFormat;
        std::uint32_t inputPrimitiveTopology = 0;
        std::uint32_t tessellationPartitionMode = 0;
        std::uint32_t maximumTessellationFactor = 0;
        bool tessellationFactorScaleEnabled = false;
        std::uint32_t tessellationFactorFormat = 0;
        std::uint32_t tessellationControlPointIndexType = 0;
        std::uint32_t tessellationFactorStepFunction = 0;
        std::uint32_t tessellationOutputWindingOrder = 0;
        std::uint32_t maximumVertexCallStackDepth = 0;
        std::uint32_t maximumFragmentCallStackDepth = 0;
    };

    template <typename Backend>
    struct MeshRenderPipelineDescriptor
    {
        std::string label;
        typename Backend::Function objectFunction;
        typename Backend::Function meshFunction;
        typename Backend::Function fragmentFunction;
        std::uint32_t maximumTotalThreadsPerObjectThreadgroup = 0;
        std::uint32_t maximumTotalThreadsPerMeshThreadgroup = 0;
        bool objectThreadgroupSizeIsMultipleOfThreadExecutionWidth = false;
        bool meshThreadgroupSizeIsMultipleOfThreadExecutionWidth = false;
        std::uint32_t payloadMemoryLength = 0;
        std::uint32_t maximumTotalThreadgroupsPerMeshGrid = 0;
        std::uint32_t rasterSampleCount = 0;
        bool alphaToCoverageEnabled = false;
        bool alphaToOneEnabled = false;
        bool rasterizationEnabled = false;
        std::uint32_t maximumVertexAmplificationCount = 0;
        std::vector<RenderPipelineColorAttachmentDescriptor> colorAttachments;
        PixelFormat depthAttachmentPixelFormat;
        PixelFormat stencilAttachmentPixelFormat;
    };

    template <typename Backend>
    struct ComputePipelineDescriptor
    {
        std::string label;
        typename Backend::Function computeFunction;
        bool threadgroupSizeIsMultipleOfThreadExecutionWidth = false;
        std::uint32_t maximumTotalThreadsPerThreadgroup = 0; ///< 0 leaves the device's default
        std::uint32_t maximumCallStackDepth = 0;
    };
} // namespace TarvoCore::Foundation::GPU::Common
