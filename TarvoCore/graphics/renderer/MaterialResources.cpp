/*
 * Copies a compiled material into device buffers and one shared object that draws can hold. The
 * layer records and the gradient vertices pass through the same helper, each list padded to at
 * least one record first, so neither buffer is requested with zero length. The other lists are
 * copied as they are. A buffer that cannot be made leaves its own member empty and does not stop
 * the rest.
 */
#include "TarvoCore/graphics/renderer/MaterialResources.hpp"

#include <cstring>
#include <string>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        /// A buffer of exactly the records' bytes (less `unwritten` trailing
        /// bytes of the last record, which are left zero), or an empty one.
        template <typename Backend, typename Record>
        [[nodiscard]] TypedBuffer<Backend, Record> makeTypedBuffer(const typename Backend::Device& device,
                                                                   const std::vector<Record>& records,
                                                                   std::string label, std::size_t unwritten)
        {
            TypedBuffer<Backend, Record> typed;
            const std::size_t bytes = records.size() * sizeof(Record);
            typename Backend::Buffer buffer = device.makeBuffer(bytes, {std::move(label), {}});
            if (!buffer || buffer.content().size() < bytes)
                return typed;
            // The subtraction is unsigned, so records must not be empty when unwritten is above
            // zero; the one-record fallback in makeMaterialResources keeps to that.
            std::memcpy(buffer.content().data(), records.data(), bytes - unwritten);
            typed.contents = reinterpret_cast<Record*>(buffer.content().data());
            typed.count = static_cast<std::uint32_t>(buffer.length() / sizeof(Record));
            // The handle is moved last, because contents and count are read from it just above.
            typed.buffer = std::move(buffer);
            return typed;
        }
    } // namespace

    template <typename Backend>
    std::shared_ptr<MaterialResources<Backend>> makeMaterialResources(const typename Backend::Device& device,
                                                                      const CompiledMaterial<Backend>& compiled,
                                                                      std::string_view label)
    {
        auto resources = std::make_shared<MaterialResources<Backend>>();
        // Assigns the MaterialSummary base alone; the derived members are filled one by one below.
        static_cast<MaterialSummary&>(*resources) = compiled;

        // A local copy, so that the placeholder record never reaches the compiled material.
        std::vector<Shader::MaterialLayer> layers = compiled.layers;
        if (layers.empty())
        {
            layers.emplace_back();
            layers.back().contentMatrix = Shader::Float4x4::identity();
        }
        resources->layers = makeTypedBuffer<Backend>(device, layers, std::string(label) + " Layers", 0);

        std::vector<Shader::GradientVertex> vertices = compiled.gradientVertices;
        if (vertices.empty())
        {
            vertices.emplace_back();
            vertices.back().color[3] = 1.0f;
        }
        resources->gradientVertices = makeTypedBuffer<Backend>(device, vertices, std::string(label) + " Gradient Vertices",
                                                               sizeof(Shader::GradientVertex::reserved));

        resources->images = compiled.images;
        resources->samplers = compiled.samplers;
        resources->maskBlurs = compiled.maskBlurs;
        resources->filterBlurs = compiled.filterBlurs;
        // Taken from compiled.layers, not from the local copy, which the placeholder may have
        // grown to 1.
        resources->layerCount = static_cast<std::uint32_t>(compiled.layers.size());
        return resources;
    }

    template std::shared_ptr<MaterialResources<DefaultBackend>>
    makeMaterialResources<DefaultBackend>(const DefaultBackend::Device&, const CompiledMaterial<DefaultBackend>&,
                                          std::string_view);
} // namespace TarvoCore::Graphics::Renderer
