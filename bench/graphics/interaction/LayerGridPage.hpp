#pragma once
// The page the selection benchmarks search: `count` rectangles of 8 units
// on a grid of 10 units, row by row, flat or dealt into 100 groups of
// count / 100 consecutive rectangles, in a document controller over the
// default device whose page counts as shown; with every page layer and its
// parent node, a point inside the rectangle in the middle of the grid, and
// a box of a tenth of the page's width and height about its middle.

#include "bench/common/ControllerWiring.hpp"

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/SelectionHitTests.hpp"

#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace TarvoBench {

using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = TarvoCore::Graphics::Document::DocumentController<Backend>;
using Node = Controller::Node;
namespace HitDetail = TarvoCore::Graphics::Interaction::Support::Detail;

struct LayerGridPage : ControllerWiring<Backend> {
    static constexpr double spacing = 10.0;
    static constexpr double side = 8.0;

    Controller controller;
    std::size_t columns = 1;
    // Every page layer at every depth with its parent node.
    std::vector<std::pair<const Node*, const Node*>> layers;

    LayerGridPage(std::size_t count, bool grouped) {
        namespace Data = TarvoCore::Data;
        wire(controller);
        columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        Data::Document document;
        Data::Page& page = document.pageList.append();
        const std::size_t perGroup = grouped ? count / 100 : count;
        Data::PageLayer* group = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            Data::PageLayer layer;
            layer.content = Data::PageRectangleShape{};
            layer.transform.translate.x = Data::makeExpression(spacing * static_cast<double>(i % columns));
            layer.transform.translate.y = Data::makeExpression(spacing * static_cast<double>(i / columns));
            layer.transform.scale.x = Data::makeExpression(side);
            layer.transform.scale.y = Data::makeExpression(side);
            if (!grouped) {
                page.layerList.append(std::move(layer));
                continue;
            }
            if (i % perGroup == 0) {
                group = &page.layerList.append();
                group->content = Data::PageGroup{};
            }
            group->layerList.append(std::move(layer));
        }
        controller.setDocument(std::move(document));
        // The page counts as shown without drawing resources for its nodes.
        controller.shownPagePaths = TarvoCore::Foundation::Locator::IndexPathList{{0}};
        const Node& root = controller.pageTree.roots.front();
        for (const Node& child : root.children) {
            layers.emplace_back(&child, &root);
            for (const Node& grandchild : child.children) {
                layers.emplace_back(&grandchild, &child);
            }
        }
    }

    [[nodiscard]] HitDetail::HitPoint point() const {
        const double middle = spacing * static_cast<double>(columns / 2);
        return {middle + 0.5 * side, middle + 0.5 * side};
    }

    [[nodiscard]] HitDetail::HitBox box() const {
        const double extent = spacing * static_cast<double>(columns);
        const double middle = 0.5 * extent;
        return {{middle - 0.05 * extent, middle - 0.05 * extent}, {middle + 0.05 * extent, middle + 0.05 * extent}};
    }
};

} // namespace TarvoBench
