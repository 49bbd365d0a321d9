// The guide rule: what a subtree of a page contributes to the guides the
// page shows, for the canvas's guide drawing and for the scenes of included
// documents.

#include "TarvoCore/graphics/document/controller/PageGuides.hpp"

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"

#include <cmath>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

// In effect a bound of about 2^-23 on the absolute value. The sign plays no part, so -0.5 is not
// negligible.
[[nodiscard]] bool negligibleOpacity(double opacity) noexcept {
    return std::abs(opacity) < std::abs(opacity) * 0x1p-21 + 0x1p-23;
}

// Walks the subtree depth first and appends to out, so guides come in tree order. The factor is
// the product of the opacities above the node: page 0.5, group 0.5 and guide 0.8 turn a colour
// alpha of 1 into 0.2.
template <typename Backend>
void collectGuides(const Nodes::Node<Backend>& node, double factor, Solver::SolverController& solvers,
                   GuideSources sources, std::vector<IncludedGuide>& out) {
    const double opacity = node.compositing.opacity;
    // Tests the node's own opacity, not the product, so several small opacities in a row don't end
    // the walk.
    if (!node.compositing.visible || negligibleOpacity(opacity)) {
        return;
    }
    const double alpha = factor * opacity;
    const auto take = [&](int kind, const Data::ColorVariant& color) {
        // Leaves before the colour is resolved, so the solver isn't run for guides that would be
        // dropped.
        if (sources == GuideSources::includedOnly) {
            return;
        }
        IncludedGuide guide;
        guide.kind = kind;
        guide.matrix = node.modelMatrix;
        guide.color = solvers.colorSolver(color);
        guide.color.components[3] *= alpha;
        out.push_back(std::move(guide));
    };
    if (const auto* line = node.template contentAs<Data::PageLineGuide>()) {
        take(0, line->color);
    } else if (const auto* rectangle = node.template contentAs<Data::PageRectangleGuide>()) {
        take(1, rectangle->color);
    } else if (const auto* grid = node.template contentAs<Data::PageGridGuide>()) {
        take(2, grid->color);
    } else if (auto* include = node.attachment ? node.attachment->instanceInclude() : nullptr) {
        // Included guides are taken in both modes. Each is a copy, so the factor isn't multiplied
        // into the include's own list, and their kind and matrix stay as the include gave them.
        for (IncludedGuide guide : include->guides()) {
            guide.color.components[3] *= alpha;
            out.push_back(std::move(guide));
        }
    } else {
        // Reached also by a node whose attachment is no include. The nodes of the branches above
        // don't have their children walked.
        for (const Nodes::Node<Backend>& child : node.children) {
            collectGuides(child, alpha, solvers, sources, out);
        }
    }
}

} // namespace

namespace Detail {

template <typename Backend>
std::vector<IncludedGuide> pageGuides(const Nodes::Node<Backend>& page, Solver::SolverController& solvers,
                                      GuideSources sources) {
    std::vector<IncludedGuide> guides;
    // Starts at the children, so the page itself enters only as the first factor.
    for (const Nodes::Node<Backend>& child : page.children) {
        collectGuides(child, page.compositing.opacity, solvers, sources, guides);
    }
    return guides;
}

template std::vector<IncludedGuide> pageGuides(const Nodes::Node<Foundation::GPU::DefaultBackend>&,
                                               Solver::SolverController&, GuideSources);

} // namespace Detail

template <typename Backend>
std::vector<IncludedGuide> DocumentController<Backend>::guidesOfPageAt(const IndexPath& path) {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.tryLock();
    // Only the first index counts: a path to a layer deep in a page gives the guides of that whole
    // page.
    const Node* page = path.empty() ? nullptr : pageTree.nodeAt(IndexPath{path[0]});
    if (!solvers || page == nullptr) {
        return {};
    }
    return Detail::pageGuides(*page, *solvers, GuideSources::ownAndIncluded);
}

template <typename Backend>
std::vector<IncludedGuide> DocumentController<Backend>::includedGuides() {
    const std::shared_ptr<Solver::SolverController> solvers = solverController.tryLock();
    if (!solvers) {
        return {};
    }
    std::vector<IncludedGuide> guides;
    // Guides follow the order of the shown paths, and two paths with the same first index add that
    // page's guides twice.
    for (const IndexPath& path : shownPagePaths) {
        const Node* page = path.empty() ? nullptr : pageTree.nodeAt(IndexPath{path[0]});
        if (page == nullptr) {
            continue;
        }
        for (IncludedGuide& guide : Detail::pageGuides(*page, *solvers, GuideSources::includedOnly)) {
            guides.push_back(std::move(guide));
        }
    }
    return guides;
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
// Instantiated here because the bodies are not in a header.
template std::vector<IncludedGuide> DefaultController::guidesOfPageAt(const IndexPath&);
template std::vector<IncludedGuide> DefaultController::includedGuides();

} // namespace TarvoCore::Graphics::Document
