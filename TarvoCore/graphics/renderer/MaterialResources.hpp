#pragma once

// The GPU side of a compiled material: a buffer of the layer records, a
// buffer of the gradient vertices, the image textures and samplers, the blur
// jobs and a copy of the summary values. Made once per compilation that
// changed the material and shared by every draw of it.
//
//   auto resources = makeMaterialResources(device, compiled, "Paint");
//   resources->layers.buffer        // "Paint Layers", 352 bytes a record
//   resources->layerCount           // 0 for an empty material (the buffer holds one record)
//
// A material without layers gets one record (identity content matrix,
// everything else zero); one without gradients one opaque black vertex. A
// buffer the device cannot make stays empty (no buffer, no contents, count
// 0): the draws that use it then have nothing to read. Fails only for
// exhausted memory.

#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    /// A GPU buffer of records: the buffer, its contents and its record count.
    template <typename Backend, typename Record>
    struct TypedBuffer
    {
        typename Backend::Buffer buffer;
        Record* contents = nullptr;
        std::uint32_t count = 0;
    };

    template <typename Backend>
    struct MaterialResources : MaterialSummary
    {
        TypedBuffer<Backend, Shader::MaterialLayer> layers;
        TypedBuffer<Backend, Shader::GradientVertex> gradientVertices;
        std::vector<typename Backend::Texture> images;
        std::vector<typename Backend::Sampler> samplers;
        std::vector<MaterialBlur> maskBlurs;
        std::vector<MaterialBlur> filterBlurs;
        /// The number of compiled layers.
        std::uint32_t layerCount = 0;
    };

    template <typename Backend>
    [[nodiscard]] std::shared_ptr<MaterialResources<Backend>>
    makeMaterialResources(const typename Backend::Device& device, const CompiledMaterial<Backend>& compiled,
                          std::string_view label);

    /// The same on the context's device.
    template <typename Backend>
    [[nodiscard]] std::shared_ptr<MaterialResources<Backend>>
    makeMaterialResources(const Context<Backend>& context, const CompiledMaterial<Backend>& compiled,
                          std::string_view label)
    {
        return makeMaterialResources<Backend>(context.device, compiled, label);
    }

    extern template std::shared_ptr<MaterialResources<DefaultBackend>>
    makeMaterialResources<DefaultBackend>(const DefaultBackend::Device&, const CompiledMaterial<DefaultBackend>&,
                                          std::string_view);
} // namespace TarvoCore::Graphics::Renderer
