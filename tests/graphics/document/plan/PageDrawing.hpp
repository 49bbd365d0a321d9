// Pages drawn through render plans and read back to 8-bit sRGB: the pieces
// the reference-image tests and the render benchmark share. Nothing here
// asserts; failures come back as empty results.
#pragma once

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <future>
#include <list>
#include <memory>
#include <vector>

namespace TarvoCore::Tests::Plan::Drawing {

using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Node = TarvoCore::Graphics::Document::Nodes::Node<Backend>;
namespace Attachments = TarvoCore::Graphics::Document::Attachments;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Bytes = Container::Storage<std::uint8_t, 4>;

// Attachments as the document controller gives them: vector groups get the
// material of their key from the list, image includes show `image`. The list
// and the image must outlive the nodes.
[[nodiscard]] inline Attachments::AttachmentAllocator<Backend> attachmentsOf(
    std::weak_ptr<Renderer::Context<Backend>> context, std::weak_ptr<TarvoCore::Graphics::Solver::SolverController> solvers,
    std::list<Data::Material> const& materials, Backend::Texture const& image) {
    return [context, solvers, &materials, &image](Node const& node, Attachments::AttachmentOptions const& options)
               -> std::unique_ptr<Attachments::Attachment<Backend>> {
        if (auto const* include = node.contentAs<Data::PageImageInclude>()) {
            return std::make_unique<Attachments::AttachmentImageInclude<Backend>>(
                include->path, std::make_shared<Backend::Texture const>(image), false);
        }
        auto const* group = node.contentAs<Data::PageVectorGroup>();
        if (!group) {
            return nullptr;
        }
        for (Data::Material const& material : materials) {
            if (material.key == group->materialKey) {
                return std::make_unique<Attachments::AttachmentMaterial<Backend>>(
                    context, solvers, material, Attachments::AttachmentMaterial<Backend>::ImageTexture{},
                    const_cast<Node&>(node), options.shown);
            }
        }
        return nullptr;
    };
}

// Reads the surfaces back as 8-bit sRGB, each cropped to (0, 0) to (width,
// height) of its own pixels, commits the jobs and waits for the images.
[[nodiscard]] inline std::vector<Container::StorageVariant> readBack(
    Renderer::Context<Backend> const& context, std::vector<TarvoCore::Graphics::Document::LayerSurface<Backend>> const& surfaces,
    int width, int height, Renderer::Dispatcher<Backend>& jobs) {
    namespace D = TarvoCore::Graphics::Document::Detail;
    D::SurfaceReadBackOptions options;
    options.cropSize = Foundation::Math::Vector::vec<double, 2>{static_cast<double>(width), static_cast<double>(height)};
    options.scale = 1.0;
    std::vector<Backend::Texture> textures = D::imageForSurfaces(context, surfaces, options, jobs);
    auto delivered = std::make_shared<std::promise<std::vector<Container::StorageVariant>>>();
    auto future = delivered->get_future();
    D::ImageReadBackRequest const request{Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8,
                                          Enum::ColorDither::Unspecified, {width, height, 1}};
    D::imageCompletion(context, std::move(textures), request,
                       [delivered](Colorimetry::Profile const&, std::vector<Container::StorageVariant>&& images) {
                           delivered->set_value(std::move(images));
                       },
                       jobs);
    jobs.commit();
    return future.get();
}

} // namespace TarvoCore::Tests::Plan::Drawing
