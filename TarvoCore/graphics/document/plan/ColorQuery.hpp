// Reading one representative colour per drawn layer back from the GPU.
//
//   std::vector<Plan::LayerSurface<Backend>> surfaces = ...;   // drawn layers
//   auto buffers = Detail::colorForNodes(context, surfaces, dispatcher);
//   Detail::colorCompletion(context, std::move(buffers), requestedProfile,
//                           [](std::vector<Data::Color> colors) { ... }, dispatcher);
//   dispatcher.commit();
//
// colorForNodes adds one colour-pick job per surface with a texture to the
// "Postprocess" pass; colorCompletion registers a handler on the command
// buffer that posts the reduction to the global queue of user-initiated
// priority. The completion is called once, from that worker, with one colour
// per surface in surface order: (0, 0, 0, 0) for a surface without a
// texture. The managed sample buffers are synchronised back by a blit job
// after each pick. Both run on the dispatcher's thread; fail
// only for exhausted memory.
#pragma once

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/graphics/document/plan/ColorReadBack.hpp"
#include "TarvoCore/graphics/renderer/BufferStorage.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <functional>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Nodes {
template <typename Backend>
class Node;
} // namespace Nodes

// One drawn layer: the node (not owned, null when the path named none), its
// premultiplied RGBA texture in the working profile (null when nothing was
// drawn), the texture's first texel within the page raster, and pixels per
// document unit.
template <typename Backend>
struct LayerSurface {
    Nodes::Node<Backend> const* node = nullptr;
    typename Backend::Texture texture{};
    Foundation::Math::int2 origin{0, 0};
    double scale = 1.0;
};

namespace Detail {

// One surface per node, in order: {node, its drawn colour texture, (0, 0), 1}.
template <typename Backend>
[[nodiscard]] std::vector<LayerSurface<Backend>> surfacesOfNodes(std::vector<Nodes::Node<Backend> const*> const& nodes);

template <typename Backend>
using ColorSampleBuffer = Renderer::BufferStorage<Backend, ColorSample>;

// One sample buffer per surface (empty for a surface without a texture),
// each filled by a colour-pick job added to the dispatcher's "Postprocess"
// pass.
template <typename Backend>
[[nodiscard]] std::vector<ColorSampleBuffer<Backend>> colorForNodes(Renderer::Context<Backend> const& context,
                                                                    std::vector<LayerSurface<Backend>> const& surfaces,
                                                                    Renderer::Dispatcher<Backend>& dispatcher);

// Registers the reduction of the buffers and the conversion into
// validateOutputProfile(working profile, requested) on the dispatcher's
// command buffer; the completion gets the colours once, from a worker.
template <typename Backend>
void colorCompletion(Renderer::Context<Backend> const& context, std::vector<ColorSampleBuffer<Backend>>&& buffers,
                     Foundation::Colorimetry::Profile const& requested,
                     std::function<void(std::vector<Data::Color>&&)> completion,
                     Renderer::Dispatcher<Backend>& dispatcher);

extern template std::vector<LayerSurface<Foundation::GPU::DefaultBackend>>
surfacesOfNodes<Foundation::GPU::DefaultBackend>(std::vector<Nodes::Node<Foundation::GPU::DefaultBackend> const*> const&);
extern template std::vector<ColorSampleBuffer<Foundation::GPU::DefaultBackend>>
colorForNodes<Foundation::GPU::DefaultBackend>(Renderer::Context<Foundation::GPU::DefaultBackend> const&,
                                               std::vector<LayerSurface<Foundation::GPU::DefaultBackend>> const&,
                                               Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);
extern template void colorCompletion<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend> const&,
    std::vector<ColorSampleBuffer<Foundation::GPU::DefaultBackend>>&&, Foundation::Colorimetry::Profile const&,
    std::function<void(std::vector<Data::Color>&&)>, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
