// A render context, solvers, small pages and a stand-in material attachment
// for render plan tests.
#pragma once

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/plan/PlanDump.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"
#include "TarvoCore/graphics/renderer/MaterialResources.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Tests::Plan {

namespace Data = TarvoCore::Data;
namespace Math = TarvoCore::Foundation::Math;
namespace N = TarvoCore::Graphics::Document::Nodes;
namespace P = TarvoCore::Graphics::Document::Plan;
namespace Attachments = TarvoCore::Graphics::Document::Attachments;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Enum = TarvoCore::Enum;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Node = N::Node<Backend>;

// A named page layer of the content: the unit square scaled by `size` and
// moved to (x, y).
template <typename Content = Data::PageGroup>
[[nodiscard]] Data::PageLayer makeLayer(std::string name, Content content = {}, double size = 1.0, double x = 0.0,
                                        double y = 0.0) {
    Data::PageLayer layer;
    layer.name = std::move(name);
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

template <typename Parent>
Data::PageLayer& addChild(Parent& parent, Data::PageLayer child) {
    return parent.layerList.append(std::move(child));
}

// A material that draws one layer; the reach and summary values as set.
struct StandInMaterial final : Attachments::Attachment<Backend> {
    std::shared_ptr<Renderer::MaterialResources<Backend>> resources =
        std::make_shared<Renderer::MaterialResources<Backend>>();
    Attachments::MaterialReach reach{};
    bool isPending = false;
    bool isFailed = false;

    StandInMaterial() { resources->layerCount = 1; }
    Resources material(Node const&, double) override { return resources; }
    std::optional<Attachments::MaterialReach> materialReach(Node const&, double) override {
        return resources ? std::optional(reach) : std::nullopt;
    }
    bool pending() const override { return isPending; }
    bool error() const override { return isFailed; }
};

class PlanFixture : public TarvoCore::Tests::Nodes::NodeFixture {
protected:
    P::SurfaceStore<Backend> store;

    [[nodiscard]] P::RenderPlan<Backend> plan(Node& root, P::RenderPlanOptions const& options = {}) {
        return P::buildRenderPlan(*context, root, options, store);
    }

    // Gives the node a stand-in material and returns it.
    static StandInMaterial& paint(Node& node) {
        auto material = std::make_unique<StandInMaterial>();
        StandInMaterial& result = *material;
        node.attachment = std::move(material);
        return result;
    }
};

} // namespace TarvoCore::Tests::Plan
