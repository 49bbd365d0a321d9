// A document controller over the software device whose page nodes the hit
// tests read, with helpers that place a node's unit square and raster box
// exactly, set the evaluated angles of a shape, and give a node an
// attachment with a chosen hit shape (both announced as node geometry
// changes, as such writes by hand must be).
#pragma once

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"
#include "TarvoCore/graphics/renderer/MaterialHitShape.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace HitTest {

using namespace ControllerTest;
namespace Nodes = Document::Nodes;
using Node = Controller::Node;
using Point = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Matrix4 = TarvoCore::Foundation::Math::Matrix::matrix<double, 4, 4>;
using HitShape = Renderer::MaterialHitShape;
using Disc = Renderer::MaterialHitDisc;

// The matrix that maps the unit square onto (x, y) + [0, w] × [0, h].
[[nodiscard]] inline Matrix4 frame(double x, double y, double w, double h) {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = w;
    m(1, 1) = h;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// An attachment that answers a fixed hit shape.
class HitShapeAttachment : public Document::Attachments::Attachment<Backend> {
public:
    explicit HitShapeAttachment(HitShape shape) : shape(std::move(shape)) {}
    [[nodiscard]] const HitShape* hitShape() const override { return &shape; }
    HitShape shape;
};

[[nodiscard]] inline HitShape strokeOnly(std::vector<Disc> discs) { return HitShape{false, std::move(discs)}; }
[[nodiscard]] inline HitShape filling(std::vector<Disc> discs = {}) { return HitShape{true, std::move(discs)}; }

// A layer of the content with a name, flags and children.
[[nodiscard]] inline Data::PageLayer layer(Data::PageLayerContentVariant content, std::vector<Data::PageLayer> children = {},
                                           bool hidden = false, bool locked = false) {
    Data::PageLayer made = layerOf(std::move(content), {}, 1.0);
    made.hidden = hidden;
    made.locked = locked;
    for (Data::PageLayer& child : children) {
        made.layerList.append(std::move(child));
    }
    return made;
}

[[nodiscard]] inline Data::PageLayer pathLayer(std::string_view text) {
    Data::PagePathShape shape;
    shape.path.unserialise(text);
    return layer(std::move(shape));
}

class HitFixture : public TarvoTest::WiredController {
protected:
    // One shown page holding the layers.
    void setPage(std::vector<Data::PageLayer> layers) {
        Data::Document document;
        Data::Page& page = document.pageList.append();
        for (Data::PageLayer& made : layers) {
            page.layerList.append(std::move(made));
        }
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}}));
    }

    [[nodiscard]] Node& node(const IndexPath& path) {
        Node* found = controller.pageTree.nodeAt(path);
        EXPECT_NE(found, nullptr) << "no node at the path";
        return *found;
    }

    // Places the node's unit square and raster box on the same rectangle.
    Node& place(const IndexPath& path, double x, double y, double w, double h) {
        Node& placed = node(path);
        placed.modelMatrix = frame(x, y, w, h);
        placed.rasterMatrix = frame(x, y, w, h);
        Nodes::noteNodeGeometryChange();
        return placed;
    }

    void attach(const IndexPath& path, HitShape shape) {
        node(path).attachment = std::make_unique<HitShapeAttachment>(std::move(shape));
        Nodes::noteNodeGeometryChange();
    }

    // The evaluated state of the node's shape kind.
    template <typename Kind>
    [[nodiscard]] Nodes::NodeContent<Backend, Kind>& shapeOf(const IndexPath& path) {
        return std::get<Nodes::NodeContent<Backend, Kind>>(node(path).content);
    }
};

} // namespace HitTest
