// The emission of a render plan: the second walk of the node tree, which
// turns every drawing node into drafts of passes on surfaces (through the
// compose operations of PassComposition.cpp), then applies the cut around
// the moving layers, settles the part of every surface that is needed,
// moves the surviving drafts into the surfaces' passes, collects the node
// rasters that passes read and turns passes with empty coverage into
// clearing passes.
//
//   Plan::Detail::Emission<Backend> emission(options, plan, analysis, root);
//   emission.run();
//
// Nothing fails here: empty rectangles drop drafts, none indices are
// skipped. Runs inside buildRenderPlan; fails only for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/plan/PlanAnalysis.hpp"

#include <optional>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Document::Plan::Detail {

struct CoverageNeed {
    // How far beyond the pass rectangle the coverage is sampled.
    int2 padding{};
    // The pass reads its whole coverage source.
    bool wholeSource = false;
    bool reserved = false;
    int2 capturePadding{};
};

template <typename Backend>
struct Draft {
    Pass<Backend> pass{};
    bool wholeTarget = false;
    CoverageNeed need{};
};

template <typename Backend>
class Emission {
public:
    using Node = Nodes::Node<Backend>;
    using Info = NodeInfo<Backend>;

    struct Frame {
        Node* node = nullptr;
        Index surface = none;
        bool root = false;
        bool skip = false;
        Index next = 0;
        TargetRect clip{};
        bool hasClip = false;
    };

    Emission(RenderPlanOptions const& options, RenderPlan<Backend>& plan, Analysis<Backend>& analysis, Node& root);

    // Preparation, traversal, cut, areas, passes, rasters and empty sources.
    void run();

    // ---- Pass composition (PassComposition.cpp) ----
    void draft(Index target, Pass<Backend> const& pass, CoverageNeed const& need);
    void composeShape(Node& shape, Index coverageSurface);
    void composeColor(Node& node, Source<Backend> const& primary, Source<Backend> const& second, Index target,
                      bool plain, bool dropSharpness);
    void clipContent(Node& group, Info const& record);
    std::optional<TargetRect> drawMaterial(Node& group, Info const& record, Index target, bool intoOwn,
                                           Index contentSurface);
    TargetRect composeMaterial(Node& node, Info const& record, Source<Backend> const& coverage,
                               float coverageOpacity, float coverageSharpness, Node* analytic, Index target,
                               bool intoOwn, Index contentSurface);
    [[nodiscard]] Node* analyticShapeOf(std::vector<Node*> const& shapes);
    [[nodiscard]] static TargetRect readOf(bool padded, CoverageNeed const& need, Source<Backend> const& source,
                                           TargetRect const& passRect, int2 sourceSize);
    [[nodiscard]] static bool applyCut(Node const& node);

    // The drafts per surface (for tests and the dump).
    [[nodiscard]] std::vector<std::vector<Draft<Backend>>> const& draftLists() const noexcept { return drafts; }
    [[nodiscard]] std::vector<std::vector<CoverageNeed>> const& needLists() const noexcept { return needs; }

private:
    void prepare();
    void traverse();
    void open(Frame& frame);
    void close(Frame& frame);
    void closeVectorGroup(Frame& frame, Node& node, Info& record);
    void cut();
    void settleAreas();
    void makePasses();
    void collectRasters();
    void clearEmptySources();

    [[nodiscard]] Info& info(Node const* node) { return analysis.info(node); }
    [[nodiscard]] TargetRect wholeOf(Index surface) const;
    // The surface's area in `areas`, moved into the plan's pixels.
    [[nodiscard]] TargetRect areaInPlan(Index surface) const;
    // The drawn area of a surface that draws a part of another: `from`'s
    // entry of `areas`, intersected with the own bounds unless `unbounded`,
    // in the own surface's pixels.
    [[nodiscard]] TargetRect areaFrom(Index from, Index own, bool unbounded) const;
    void growReadMargin(Index surface);
    [[nodiscard]] bool emptySource(Source<Backend> const& source) const;

    RenderPlanOptions const& options;
    RenderPlan<Backend>& plan;
    Analysis<Backend>& analysis;
    Node& root;
    std::vector<std::vector<Draft<Backend>>> drafts{};
    std::vector<std::vector<CoverageNeed>> needs{};
    std::vector<TargetRect> areas{};
    Frame const* current = nullptr;
};

extern template class Emission<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
