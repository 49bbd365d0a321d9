/*
 * Samples each layer's texture on the GPU and reduces the samples to one colour per layer on a
 * worker. colorForNodes records the jobs and returns their buffers; colorCompletion takes those
 * buffers over and hooks the reduction to the end of the same dispatcher's command buffer. It
 * therefore has to be called before the commit. Position in the vectors is the only link between a
 * surface, its buffer and its colour, so surfaces without a texture keep an empty place.
 */
#include "TarvoCore/graphics/document/plan/ColorQuery.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace Common = Foundation::GPU::Common;

template <typename Backend>
std::vector<LayerSurface<Backend>> surfacesOfNodes(std::vector<Nodes::Node<Backend> const*> const& nodes) {
    std::vector<LayerSurface<Backend>> surfaces;
    surfaces.reserve(nodes.size());
    for (Nodes::Node<Backend> const* node : nodes) {
        // A null node still gets an entry, with a null texture, so that the indices match the node
        // list.
        surfaces.push_back({node, node ? node->colorTexture : typename Backend::Texture{}, {0, 0}, 1.0});
    }
    return surfaces;
}

template <typename Backend>
std::vector<ColorSampleBuffer<Backend>> colorForNodes(Renderer::Context<Backend> const& context,
                                                      std::vector<LayerSurface<Backend>> const& surfaces,
                                                      Renderer::Dispatcher<Backend>& dispatcher) {
    std::vector<ColorSampleBuffer<Backend>> result(surfaces.size());
    auto const& pipeline = context.pipelines.colorPickTexture;
    for (std::size_t j = 0; j < surfaces.size(); ++j) {
        auto const& texture = surfaces[j].texture;
        if (!texture) {
            continue;
        }
        auto const size = texture.size();
        // Negative sizes are raised to 0 before the cast, which would otherwise wrap them to huge
        // unsigned counts.
        std::uint32_t const count =
            colorSampleCount(static_cast<std::uint32_t>(std::max(size[0], 0)), static_cast<std::uint32_t>(std::max(size[1], 0)),
                             static_cast<std::uint32_t>(std::max(size[2], 0)));
        result[j] = ColorSampleBuffer<Backend>(context.device, count, Common::ResourceOptions::ManagedStorage,
                                               "Color Pick Buffer " + std::to_string(j));
        if (!pipeline || !result[j].buffer) {
            continue;
        }
        // The job holds its own copies of the handles and the count, because it is encoded later,
        // when the locals of this loop are gone.
        dispatcher.postprocess.addCompute([pipeline, texture, buffer = result[j].buffer,
                                           count](typename Backend::ComputeCommandEncoder const& encoder) {
            std::string const name = pipeline.label();
            encoder.pushDebugGroup(name.empty() ? std::string("Color Pick Texture") : name);
            encoder.setComputePipeline(pipeline);
            encoder.setTexture(texture, 0);
            encoder.setBytes(&count, sizeof count, 1);
            encoder.setBuffer(buffer, 0, 2);
            // Both values are kept at 1 or more, which also rules out a division by zero. A width
            // of 32 with at most 1024 threads gives a group of 32 by 32. The grid is given in
            // threads, one per sample, so count need not be a multiple of the width.
            std::uint32_t const width = std::max<std::uint32_t>(pipeline.threadExecutionWidth(), 1);
            std::uint32_t const height = std::max<std::uint32_t>(pipeline.maximumTotalThreadsPerThreadgroup() / width, 1);
            encoder.dispatchThreads({count, 1, 1}, {width, height, 1});
            encoder.popDebugGroup();
        });
        // Managed storage has separate CPU and GPU copies. Without this blit after the pick, the
        // reduction would read a CPU copy that lacks the samples.
        dispatcher.postprocess.addBlit([buffer = result[j].buffer](typename Backend::BlitCommandEncoder const& encoder) {
            encoder.pushDebugGroup("Synchronise Color Pick Buffer");
            encoder.synchronizeResource(buffer);
            encoder.popDebugGroup();
        });
    }
    return result;
}

template <typename Backend>
void colorCompletion(Renderer::Context<Backend> const& context, std::vector<ColorSampleBuffer<Backend>>&& buffers,
                     Foundation::Colorimetry::Profile const& requested,
                     std::function<void(std::vector<Data::Color>&&)> completion,
                     Renderer::Dispatcher<Backend>& dispatcher) {
    Foundation::Colorimetry::Profile const working = context.pixelFormats.profile;
    Foundation::Colorimetry::Profile const output = validateOutputProfile(working, requested);
    struct Closure {
        std::vector<ColorSampleBuffer<Backend>> buffers;
        Foundation::Colorimetry::Profile working;
        std::function<Data::Color(Data::Color const&)> postprocess;
        std::function<void(std::vector<Data::Color>&&)> completion;
    };
    // The closure is shared because std::function needs a copyable callable, and copies of the
    // handler must not copy the buffers. It keeps the buffers alive until the reduction has run,
    // and it holds the working profile by value so that the worker never touches the context. The
    // transform is built once here and used for each colour.
    auto closure = std::make_shared<Closure>(
        Closure{std::move(buffers), working, makeColorPostprocessingTransform(working, output), std::move(completion)});
    if (!dispatcher.commandBuffer) {
        return;
    }
    dispatcher.commandBuffer.addCompletedHandler([closure] {
        // The handler only posts the reduction; nobody waits for it.
        static_cast<void>(Foundation::Concurrency::Async([closure] {
            std::vector<Data::Color> colors;
            colors.reserve(closure->buffers.size());
            for (ColorSampleBuffer<Backend> const& buffer : closure->buffers) {
                // A buffer without contents gives an empty span, whatever its count, and still
                // yields a colour, so later colours do not move up a place.
                std::span<const ColorSample> const samples(buffer.contents,
                                                           buffer.contents ? static_cast<std::size_t>(buffer.count) : 0);
                Foundation::Math::Vector::vec<double, 4> const components = reduceColorSamples(samples);
                // The reduced components are in the working profile and are labelled so; the
                // transform then takes them to the validated output profile.
                colors.push_back(closure->postprocess(Data::Color{closure->working, components, {}}));
            }
            // Calling an empty std::function would throw on the worker.
            if (closure->completion) {
                closure->completion(std::move(colors));
            }
        }));
    });
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// These match the extern template declarations in the header, which stop other sources from
// instantiating the templates themselves and leave them to link against these.
template std::vector<LayerSurface<DefaultBackend>>
surfacesOfNodes<DefaultBackend>(std::vector<Nodes::Node<DefaultBackend> const*> const&);
template std::vector<ColorSampleBuffer<DefaultBackend>>
colorForNodes<DefaultBackend>(Renderer::Context<DefaultBackend> const&,
                              std::vector<LayerSurface<DefaultBackend>> const&, Renderer::Dispatcher<DefaultBackend>&);
template void colorCompletion<DefaultBackend>(Renderer::Context<DefaultBackend> const&,
                                              std::vector<ColorSampleBuffer<DefaultBackend>>&&,
                                              Foundation::Colorimetry::Profile const&,
                                              std::function<void(std::vector<Data::Color>&&)>,
                                              Renderer::Dispatcher<DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document::Detail
