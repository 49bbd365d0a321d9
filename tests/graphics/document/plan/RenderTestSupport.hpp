// Small pages drawn through a render plan, executed on the software backend
// and read back to 8-bit sRGB, for the reference-image tests.
#pragma once

#include "PageDrawing.hpp"
#include "PlanTestSupport.hpp"

#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include <array>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Plan {

namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;

using Pixel = std::array<int, 4>;

// An image read back: rows of RGBA bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels{};

    [[nodiscard]] Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class RenderFixture : public PlanFixture {
protected:
    std::list<Data::Material> materials;
    // The texture every image include shows.
    Backend::Texture includedImage{};
    Renderer::TransientAllocator<Backend> transients{true};
    P::RasterCache<Backend> rasters;

    RenderFixture() {
        // Colours are solved into the working profile, as the canvas sets up its solvers.
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        allocator = Drawing::attachmentsOf(context, solvers, materials, includedImage);
    }

    // A material of one colour layer, in sRGB components.
    Data::Material& solid(double red, double green, double blue, double alpha) {
        Data::Material& material = materials.emplace_back();
        Data::MaterialColorGenerator colour;
        colour.color = Data::makeColor(red, green, blue, alpha);
        material.layerList.append().content = colour;
        return material;
    }

    // A vector group painted with the material holding one shape, the unit
    // square scaled to (width, height) and moved to (x, y).
    template <typename Content, typename Parent>
    Data::PageLayer& painted(Parent& parent, std::string name, Data::Material const& material, Content shape,
                             double width, double height, double x, double y) {
        Data::PageVectorGroup group;
        group.materialKey = material.key;
        Data::PageLayer& layer = addChild(parent, makeLayer(name, group));
        Data::PageLayer& child = addChild(layer, makeLayer(name + " Shape", std::move(shape), 1.0, x, y));
        child.transform.scale.x = Data::makeExpression(width);
        child.transform.scale.y = Data::makeExpression(height);
        return layer;
    }

    [[nodiscard]] Renderer::Dispatcher<Backend> dispatcher() {
        return Renderer::Dispatcher<Backend>(context->device.makeCommandQueue({"Reference", 16}).makeCommandBuffer());
    }

    // Reads the surfaces back as 8-bit sRGB, each cropped to (0, 0) to
    // (width, height) of its own pixels, and commits the dispatcher.
    [[nodiscard]] std::vector<Picture> readBack(std::vector<Graphics::Document::LayerSurface<Backend>> const& surfaces,
                                                int width, int height, Renderer::Dispatcher<Backend>& jobs) {
        std::vector<Container::StorageVariant> const images = Drawing::readBack(*context, surfaces, width, height, jobs);
        transients.endFrame();
        std::vector<Picture> pictures;
        using Drawing::Bytes;
        for (Container::StorageVariant const& variant : images) {
            Picture& picture = pictures.emplace_back();
            if (!std::holds_alternative<Bytes>(variant)) {
                ADD_FAILURE() << "no 8-bit image read back";
                continue;
            }
            Bytes const& image = std::get<Bytes>(variant);
            picture.width = image.size[0];
            picture.height = image.size[1];
            for (auto const& texel : image.data) {
                picture.pixels.push_back(Pixel{texel[0], texel[1], texel[2], texel[3]});
            }
        }
        return pictures;
    }

    // The root surface of an executed plan as a read-back surface.
    [[nodiscard]] static Graphics::Document::LayerSurface<Backend> rootOf(P::RenderPlan<Backend> const& result,
                                                                          Node const& root) {
        if (result.root == P::none) {
            return {&root, {}, {}, 1.0};
        }
        auto const& surface = result.surfaces[result.root];
        return {&root, surface.texture, surface.origin, 1.0};
    }

    // Plans, executes and reads back the page area (0, 0) to (width, height)
    // as 8-bit sRGB.
    [[nodiscard]] Picture render(Node& root, int width, int height, P::RenderPlanOptions const& options = {}) {
        P::RenderPlan<Backend> result = plan(root, options);
        Renderer::Dispatcher<Backend> jobs = dispatcher();
        if (result.root != P::none) {
            P::executeRenderPlan(*context, *solvers, result, options, jobs, transients, rasters);
        }
        return readBack({rootOf(result, root)}, width, height, jobs).front();
    }
};

} // namespace TarvoCore::Tests::Plan
