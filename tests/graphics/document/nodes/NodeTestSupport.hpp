// A render context, solvers and small document fragments for node tests.
#pragma once

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace TarvoCore::Tests::Nodes {

namespace Data = TarvoCore::Data;
namespace Math = TarvoCore::Foundation::Math;
namespace N = TarvoCore::Graphics::Document::Nodes;
namespace Attachments = TarvoCore::Graphics::Document::Attachments;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Node = N::Node<Backend>;

// A page layer of the content, scaled and translated as given.
template <typename Content = Data::PageGroup>
[[nodiscard]] Data::PageLayer makeLayer(Content content = {}, double scale = 1.0, double x = 0.0, double y = 0.0) {
    // The one scale goes to all three axes, z included, so a layer of scale 6 under an identity
    // parent spans 6 by 6 by 6. The translation's z keeps its default.
    Data::PageLayer layer;
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(scale);
    layer.transform.scale.y = Data::makeExpression(scale);
    layer.transform.scale.z = Data::makeExpression(scale);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

// Appends a copy of the child to the layer's children and returns it.
template <typename Parent>
Data::PageLayer& addChild(Parent& parent, Data::PageLayer child) {
    // The reference is to the layer now stored in the parent's list, so passing the result back in
    // as a parent nests one level deeper, and edits through it change the document itself.
    return parent.layerList.append(std::move(child));
}

class NodeFixture : public ::testing::Test {
protected:
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    std::shared_ptr<TarvoCore::Graphics::Solver::SolverController> solvers =
        std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
    // A derived fixture may put its own allocator here, but has to do so before it builds a node
    // or a tree, since whatever is set at that moment is passed on.
    Attachments::AttachmentAllocator<Backend> allocator = Attachments::defaultAttachmentAllocator<Backend>();

    template <typename Element>
    [[nodiscard]] Node build(Element& element, bool shown = true,
                             Math::double4x4 const& parent = Math::double4x4::identity()) {
        // The context and solvers go in by reference and stay owned by the fixture.
        return Node(*context, *solvers, allocator, element, shown, parent);
    }
};

} // namespace TarvoCore::Tests::Nodes
