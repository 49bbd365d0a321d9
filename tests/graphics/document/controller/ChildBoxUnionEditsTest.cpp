// The kept union of the children's boxes under the document controller's
// edits: after every edit, each node's box must be the one uniting its
// children afresh gives, bit for bit, and the page's box must have moved.

#include "ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/nodes/NodeNumbers.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ControllerTest;
using Node = Controller::Node;
using Matrix = TarvoCore::Foundation::Math::double4x4;
namespace Nodes = TarvoCore::Graphics::Document::Nodes;

// y grows downwards in the steps below: a square at y = 300 holds the bottom, one at y = 5 the
// top.
[[nodiscard]] Data::PageLayer square(double size, double x, double y, std::string name) {
    Data::PageLayer layer = layerOf(Data::PageRectangleShape{}, std::move(name), size);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

// Compares bytes, not numbers: 0.0 and -0.0 differ here though == calls them equal, so a kept
// union passes only when it has the very bits of the fresh one.
[[nodiscard]] bool sameBits(Matrix const& a, Matrix const& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }

// The box of a node with children united afresh from its children's boxes,
// empty groups left out; the node's own box when it has no such child.
[[nodiscard]] Matrix freshUnion(Node const& node) {
    // The first counted child sets the corners outright. Were the zeros in lower to take part in
    // the minimum, a row starting at x = 100 would get a box reaching back to 0.
    bool united = false;
    TarvoCore::Foundation::Math::double3 lower{};
    TarvoCore::Foundation::Math::double3 upper{};
    for (Node const& child : node.children) {
        if (child.isEmptyGroup()) {
            continue;
        }
        // The child's kept box is read as it stands, not rebuilt from its own children. Each node
        // is thus judged one level deep, and a stale child shows under its own path.
        Nodes::Detail::BoxCorners const corners = Nodes::Detail::boxCorners(child.rasterMatrix);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            lower[axis] = united ? std::min(lower[axis], corners.lower[axis]) : corners.lower[axis];
            upper[axis] = united ? std::max(upper[axis], corners.upper[axis]) : corners.upper[axis];
        }
        united = true;
    }
    // A leaf, or a group holding nothing but empty groups, is compared with its own box and so is
    // never reported.
    return united ? Nodes::Detail::boxMatrix(lower, upper) : node.rasterMatrix;
}

// Every node whose box differs from its fresh union, by path.
void collectStale(Node const& node, IndexPath const& path, std::string& stale) {
    // A stale node at {0, 10, 1} is written as 0.10.1. and a space. Its children are checked
    // either way, so one failure lists every stale path.
    if (!sameBits(node.rasterMatrix, freshUnion(node))) {
        for (std::size_t const index : path) {
            stale += std::to_string(index) + ".";
        }
        stale += " ";
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        IndexPath childPath = path;
        childPath.push_back(i);
        collectStale(node.children[i], childPath, stale);
    }
}

class ChildBoxUnionEdits : public Wired {
public:
    // Open to the steps' lambdas.
    using Wired::controller;

    // Page 0: squares of 10 on a row from x = 100 to 190, a group holding
    // two more squares, and an empty group; shown.
    void SetUp() override {
        Data::Document document;
        document.size = {400.0, 400.0};
        // The squares take indices 0 to 9, the group 10 and the empty group 11, the positions from
        // which the paths in the steps start.
        Data::Page& page = document.pageList.append();
        for (int i = 0; i < 10; ++i) {
            page.layerList.append(square(10.0, 100.0 + 10.0 * i, 100.0, "s" + std::to_string(i)));
        }
        Data::PageLayer& group = page.layerList.append(layerOf(Data::PageGroup{}, "group", 1.0));
        group.layerList.append(square(1.0, 150.0, 150.0, "g0"));
        group.layerList.append(square(1.0, 160.0, 160.0, "g1"));
        page.layerList.append(layerOf(Data::PageGroup{}, "empty", 1.0));
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}}));
    }

    [[nodiscard]] Node const& page() { return controller.pageTree.roots.front(); }

    // Adds the shift to row 3 of the node's present matrix, where the translation is held. The
    // path must name a node that exists when the step runs.
    [[nodiscard]] Matrix translated(IndexPath const& path, double x, double y) {
        Matrix m = controller.pageTree.nodeAt(path)->modelMatrix;
        m(3, 0) += x;
        m(3, 1) += y;
        return m;
    }
};

TEST_F(ChildBoxUnionEdits, EveryEditLeavesTheBoxesOfAFreshUnion) {
    // The steps run in order on one controller, and each path counts the positions the earlier
    // steps left: the square inserted at 13 is at 12 once the one at 0 is deleted. Adding,
    // dropping or moving a step can shift the paths after it.
    struct Step {
        std::string name;
        std::function<void(ChildBoxUnionEdits&)> edit;
    };
    // Each step moves a side of the page's box: the edited layer holds it
    // before or after the edit.
    const std::vector<Step> steps{
        {"insert beyond the left side",
         [](ChildBoxUnionEdits& f) { f.controller.insertPageLayerAt({0, 0}, square(10.0, 40.0, 100.0, "left")); }},
        {"insert beyond the bottom, behind the others",
         [](ChildBoxUnionEdits& f) { f.controller.insertPageLayerAt({0, 13}, square(10.0, 120.0, 300.0, "low")); }},
        {"delete the layer holding the left side",
         [](ChildBoxUnionEdits& f) { f.controller.deletePageLayersAt(paths({{0, 0}})); }},
        {"translate the layer holding the right side inwards",
         [](ChildBoxUnionEdits& f) { f.controller.deltaTransformAt(paths({{0, 9}}), [] {
             Matrix m = Matrix::identity();
             // Takes the last square of the row from x = 190 to 130, which leaves the right side
             // to the one at 180.
             m(3, 0) = -60.0;
             return m;
         }()); }},
        {"set the matrix of the layer holding the bottom",
         [](ChildBoxUnionEdits& f) { f.controller.setModelMatrixAt({0, 12}, f.translated({0, 12}, 0.0, -150.0)); }},
        {"reshape the layer holding the top to a larger square",
         [](ChildBoxUnionEdits& f) {
             f.controller.modifyPageLayerAt({0, 0}, square(90.0, 100.0, 20.0, "s0"));
         }},
        {"reshape it by its scale alone, wider and flatter",
         [](ChildBoxUnionEdits& f) {
             f.controller.modifyPageLayerAt({0, 0}, Controller::PageLayerFunction([](Data::PageLayer& layer) {
                                                  layer.transform.scale.x = Data::makeExpression(200.0);
                                                  layer.transform.scale.y = Data::makeExpression(5.0);
                                                  return true;
                                              }));
         }},
        {"move it down through its translation alone",
         [](ChildBoxUnionEdits& f) {
             f.controller.modifyPageLayerAt({0, 0}, Controller::PageLayerFunction([](Data::PageLayer& layer) {
                                                  layer.transform.translate.y = Data::makeExpression(30.0);
                                                  return true;
                                              }));
         }},
        {"turn the layer holding the top into a star",
         [](ChildBoxUnionEdits& f) {
             Data::PageLayer star = square(10.0, 100.0, 5.0, "s0");
             star.content = Data::PageStarShape{};
             f.controller.modifyPageLayerAt({0, 0}, std::move(star));
         }},
        {"move a grouped square beyond the right side",
         [](ChildBoxUnionEdits& f) { f.controller.setModelMatrixAt({0, 10, 1}, f.translated({0, 10, 1}, 240.0, 0.0)); }},
        {"fill the empty group beyond the top",
         [](ChildBoxUnionEdits& f) { f.controller.insertPageLayerAt({0, 11, 0}, square(4.0, 10.0, 2.0, "inner")); }},
        {"empty it again",
         [](ChildBoxUnionEdits& f) { f.controller.deletePageLayersAt(paths({{0, 11, 0}})); }},
        {"reorder: the layer holding the left side deleted and put back at the top of the page",
         [](ChildBoxUnionEdits& f) {
             // The star at x = 100 goes first, so index 4 counts the list without it. The new
             // square at x = 0 then becomes the left side.
             f.controller.deletePageLayersAt(paths({{0, 0}}));
             f.controller.insertPageLayerAt({0, 4}, square(10.0, 0.0, 100.0, "back"));
         }},
        {"delete several layers, those holding the left and right sides among them",
         [](ChildBoxUnionEdits& f) { f.controller.deletePageLayersAt(paths({{0, 4}, {0, 9}, {0, 2}})); }},
        {"delete a layer inside the others, then insert beyond the right side",
         [](ChildBoxUnionEdits& f) {
             // This deletion alone would leave the page's box as it was; the insert at x = 1000 is
             // what makes the step move a side.
             f.controller.deletePageLayersAt(paths({{0, 1}}));
             f.controller.insertPageLayerAt({0, 2}, square(10.0, 1000.0, 100.0, "right"));
         }},
    };
    std::string stale;
    collectStale(page(), IndexPath{0}, stale);
    ASSERT_EQ(stale, "");
    for (Step const& step : steps) {
        // Must be a copy: page() gives a reference to the live node, whose matrix the edit
        // changes.
        Matrix const before = page().rasterMatrix;
        step.edit(*this);
        SCOPED_TRACE(step.name);
        // An edit that left the box alone could also pass with a union that is never updated, so
        // each step has to show that it moves a side.
        EXPECT_FALSE(sameBits(page().rasterMatrix, before)) << "the step does not move the page's box";
        // collectStale appends to the string, so without this the paths of an earlier step would
        // be reported again.
        stale.clear();
        collectStale(page(), IndexPath{0}, stale);
        EXPECT_EQ(stale, "") << "stale boxes at these paths";
    }
}

} // namespace
