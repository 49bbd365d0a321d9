#pragma once

// The software GPU backend: the type argument of every graphics class
// template. Its member types are the handles of the device, its resources,
// pipelines, command objects and capture support; its descriptor aliases are
// the backend-neutral pipeline records over it.
//
//   using Backend = TarvoCore::Foundation::GPU::Software::Backend;
//   Backend::Device device = Backend::makeDevice();
//   Backend::Texture texture = device.makeTexture(descriptor);
//
// Kernels run on the library's thread pool and render passes are drawn tile
// by tile; results are bit-identical for any number of worker threads.

#include "TarvoCore/gpu/common/PipelineDescriptors.hpp"
#include "TarvoCore/gpu/software/BlitCommandEncoder.hpp"
#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/Capture.hpp"
#include "TarvoCore/gpu/software/CommandBuffer.hpp"
#include "TarvoCore/gpu/software/ComputeCommandEncoder.hpp"
#include "TarvoCore/gpu/software/Device.hpp"
#include "TarvoCore/gpu/software/Heap.hpp"
#include "TarvoCore/gpu/software/Pipeline.hpp"
#include "TarvoCore/gpu/software/RenderCommandEncoder.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"

#include <string>

namespace TarvoCore::Foundation::GPU::Software
{

    struct Backend
    {
        using Device = Software::Device;
        using CommandQueue = Software::CommandQueue;
        using CommandBuffer = Software::CommandBuffer;
        using BlitCommandEncoder = Software::BlitCommandEncoder;
        using ComputeCommandEncoder = Software::ComputeCommandEncoder;
        using RenderCommandEncoder = Software::RenderCommandEncoder;
        using Buffer = Software::Buffer;
        using Texture = Software::Texture;
        using Sampler = Software::Sampler;
        using Heap = Software::Heap;
        using Library = Software::Library;
        using Function = Software::Function;
        using RenderPipeline = Software::RenderPipeline;
        using ComputePipeline = Software::ComputePipeline;
        using CaptureManager = Software::CaptureManager;
        using CaptureScope = Software::CaptureScope;

        using RenderPipelineDescriptor = Common::RenderPipelineDescriptor<Backend>;
        using MeshRenderPipelineDescriptor = Common::MeshRenderPipelineDescriptor<Backend>;
        using ComputePipelineDescriptor = Common::ComputePipelineDescriptor<Backend>;

        /// The process-wide device. Never throws.
        [[nodiscard]] static Device makeDevice() noexcept { return Software::makeDevice(); }

        /// The device report (see DeviceReport.hpp). Fails only for exhausted memory.
        [[nodiscard]] static std::string information();
    };
} // namespace TarvoCore::Foundation::GPU::Software
