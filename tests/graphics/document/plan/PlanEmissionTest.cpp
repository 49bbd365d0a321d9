/*
 * Checks which passes a render plan contains for small page trees, and over which rectangles. Most
 * tests build a page into nodes, paint its vector groups, make the plan and compare the root
 * surface's passes as short strings, listed from the topmost down. The others look at single
 * surfaces, or call the analytic shape choice and the source region calculation directly. The
 * order matters: groups are painted and flags set after the build and before the plan.
 */
#include "TarvoCore/graphics/document/plan/PlanEmission.hpp"

#include "PlanTestSupport.hpp"

#include <cmath>
#include <numbers>

namespace TarvoCore::Tests::Plan {
namespace {

// What the root surface's passes read: the node of a surface source, or
// the source kind; "clear" for a clearing pass.
[[nodiscard]] std::vector<std::string> rootPasses(P::RenderPlan<Backend> const& plan) {
    // Each pass becomes one string of kind, name, x, y, width and height. "mask M 2 2 6 6" is a
    // mask pass reading M over a 6 x 6 rectangle at (2, 2).
    std::vector<std::string> read;
    // A plan that draws nothing has no root surface, and its marker value must not be used as an
    // index.
    if (plan.root == P::none) {
        return read;
    }
    for (auto const& pass : plan.surfaces[plan.root].passes) {
        std::string text = pass.kind == P::PassKind::Mask ? "mask " : "";
        if (pass.source.kind == P::SourceKind::Surface) {
            text += plan.surfaces[pass.source.surface].node->name();
        } else if (pass.source.kind == P::SourceKind::None && pass.alpha == 0) {
            // Alpha 0 is what makes a pass without a source a clear. With any other alpha it falls
            // through to the last branch and prints its node's name, or "none".
            text += "clear";
        } else {
            text += pass.source.node ? pass.source.node->name() : "none";
        }
        text += " " + std::to_string(pass.rect.x) + " " + std::to_string(pass.rect.y) + " " +
                std::to_string(pass.rect.width) + " " + std::to_string(pass.rect.height);
        read.push_back(std::move(text));
    }
    return read;
}

// A painted vector group holding one rectangle of the size at (x, y).
Data::PageLayer& addPaintedGroup(Data::Page& page, std::string const& name, double size, double x, double y) {
    Data::PageLayer& group = addChild(page, makeLayer(name, Data::PageVectorGroup{}));
    // Size and position belong to the rectangle, not to the group, so the rectangles in the passes
    // come from the group's content: size 5 at x = 10 reads "B 10 0 5 5".
    addChild(group, makeLayer(name + " shape", Data::PageRectangleShape{}, size, x, y));
    return group;
}

class EmissionFixture : public PlanFixture {
protected:
    // Paints only vector groups directly below the root. Mask groups and deeper nodes are left as
    // they were built.
    void paintGroups(Node& root) {
        for (Node& child : root.children) {
            if (child.kind() == N::kindIndex<Data::PageVectorGroup>) {
                paint(child);
            }
        }
    }
};

TEST_F(EmissionFixture, LayerOutsideTheTargetIsCulledUnlessUnbounded) {
    struct Case {
        Enum::AlphaCompositing alpha;
        std::vector<std::string> passes;
    };
    Case const cases[] = {
        {Enum::AlphaCompositing::AboveOver, {"Near 0 0 10 10"}},
        // Drafted over the whole target; its surface is read nowhere, so it clears.
        {Enum::AlphaCompositing::AboveInside, {"clear 0 0 100 100", "Near 0 0 10 10"}},
    };
    for (Case const& c : cases) {
        Data::Page page;
        addPaintedGroup(page, "Near", 10.0, 0.0, 0.0);
        // At (500, 500) the shape lies wholly outside the 100 x 100 target. "Far" is added after
        // "Near" and so lies on top, which puts its clearing pass first in the expected list.
        addPaintedGroup(page, "Far", 10.0, 500.0, 500.0).compositing.alpha = c.alpha;
        Node root = build(page);
        paintGroups(root);
        P::RenderPlanOptions options;
        options.target = P::TargetRect{0, 0, 100, 100};
        auto const result = plan(root, options);
        EXPECT_EQ(rootPasses(result), c.passes) << static_cast<int>(c.alpha);
        for (auto const& surface : result.surfaces) {
            if (surface.node->name() == "Far") {
                // "Far" may keep an entry among the surfaces, but one without area or passes, so
                // nothing is drawn for a layer that can't be seen.
                EXPECT_FALSE(surface.hasArea);
                EXPECT_TRUE(surface.passes.empty());
            }
        }
    }
}

TEST_F(EmissionFixture, CutsSplitTheRootDraftsAtTheFirstMovingNode) {
    struct Case {
        P::PlanCut cut;
        bool movingChild; // the flag on a node below the layer, not on it
        std::vector<std::string> passes;
        // The cut that the plan reports back, compared with the one asked for.
        P::PlanCut applied;
    };
    // The root's drafts run topmost first: C, B, A.
    Case const cases[] = {
        {P::PlanCut::None, false, {"C 20 0 5 5", "B 10 0 5 5", "A 0 0 5 5"}, P::PlanCut::None},
        {P::PlanCut::Below, false, {"C 20 0 5 5"}, P::PlanCut::Below},
        {P::PlanCut::Above, false, {"B 10 0 5 5", "A 0 0 5 5"}, P::PlanCut::Above},
        {P::PlanCut::Above, true, {"B 10 0 5 5", "A 0 0 5 5"}, P::PlanCut::Above},
    };
    for (Case const& c : cases) {
        Data::Page page;
        for (int i = 0; i < 3; ++i) {
            std::string const name(1, static_cast<char>('A' + i));
            // The groups stand at x = 0, 10 and 20 with a size of 5, so they never overlap and
            // each pass can be told by its rectangle as well as its name.
            addPaintedGroup(page, name, 5.0, 10.0 * i, 0.0);
        }
        Node root = build(page);
        paintGroups(root);
        if (c.movingChild) {
            // The flag sits on the shape inside B. The cut must still fall at B, as it does when B
            // itself is flagged: B goes with A to the Above part, and C alone is left for Below.
            root.children[1].children[0].set(N::NodeFlag::moving);
        } else {
            root.children[1].set(N::NodeFlag::moving);
        }
        P::RenderPlanOptions options;
        options.cut = c.cut;
        auto const result = plan(root, options);
        EXPECT_EQ(rootPasses(result), c.passes) << static_cast<int>(c.cut);
        EXPECT_EQ(result.cut, c.applied);
    }
}

TEST_F(EmissionFixture, MaskGroupsAtTheRootOrBelowOnlyOrAboveAtopEmitNoMaskPass) {
    struct Case {
        Enum::AlphaCompositing alpha;
        std::vector<std::string> passes;
    };
    Case const cases[] = {
        {Enum::AlphaCompositing::AboveOver, {"mask M 2 2 6 6", "Other 0 0 10 10"}},
        {static_cast<Enum::AlphaCompositing>(2), {"Other 0 0 10 10"}},
        {static_cast<Enum::AlphaCompositing>(9), {"Other 0 0 10 10"}},
    };
    for (Case const& c : cases) {
        Data::Page page;
        // "Other" is added before the mask and lies beneath it, so the mask pass, where there is
        // one, comes first.
        addPaintedGroup(page, "Other", 10.0, 0.0, 0.0);
        Data::PageLayer& mask = addChild(page, makeLayer("M", Data::PageMaskGroup{}));
        mask.compositing.alpha = c.alpha;
        // The mask's only shape has size 6 at (2, 2), and the expected mask pass covers just that
        // area, not the 10 x 10 of "Other".
        addChild(mask, makeLayer("E", Data::PageSuperellipseShape{}, 6.0, 2.0, 2.0));
        Node root = build(page);
        paintGroups(root);
        auto const result = plan(root);
        EXPECT_EQ(rootPasses(result), c.passes) << static_cast<int>(c.alpha);
    }

    // A mask group as the root draws nothing at all.
    Data::PageLayer mask = makeLayer("M", Data::PageMaskGroup{});
    addChild(mask, makeLayer("E", Data::PageSuperellipseShape{}, 6.0));
    Node root = build(mask);
    auto const result = plan(root);
    EXPECT_EQ(result.root, P::none);
    // With no root, a mask pass could still hide in some other surface, so the passes of each one
    // are searched.
    for (auto const& surface : result.surfaces) {
        for (auto const& pass : surface.passes) {
            EXPECT_NE(pass.kind, P::PassKind::Mask);
        }
    }
}

TEST_F(EmissionFixture, UnboundedShapeCoversItsWholeCoverageSurface) {
    Data::Page page;
    Data::PageLayer& group = addPaintedGroup(page, "V", 10.0, 0.0, 0.0);
    // The shape is 4 x 4 at (2, 2), within a group of 10 x 10. Inside compositing also changes the
    // area the shape does not touch, which it empties, so its pass must span the whole surface and
    // not 2 2 4 4.
    addChild(group, makeLayer("Inside", Data::PageRectangleShape{}, 4.0, 2.0, 2.0)).compositing.alpha =
        Enum::AlphaCompositing::AboveInside;
    Node root = build(page);
    paintGroups(root);
    auto const result = plan(root);
    ASSERT_FALSE(result.surfaces.empty());
    auto const& coverage = result.surfaces[0];
    // The checks on kind and pass count stop the test before the indexed passes are read.
    ASSERT_EQ(coverage.kind, P::SurfaceKind::Coverage);
    ASSERT_EQ(coverage.passes.size(), 2u);
    EXPECT_EQ(coverage.passes[0].rect, (P::TargetRect{0, 0, 10, 10})); // "Inside", topmost
    EXPECT_EQ(coverage.passes[0].alpha, 5u);
    EXPECT_EQ(coverage.passes[1].rect, (P::TargetRect{0, 0, 10, 10}));
}

TEST_F(EmissionFixture, FullTurnShapesWithPerpendicularAxesAreAnalytic) {
    // Axes of length 8 and 5 that stay perpendicular at any angle: (8 cos, 8 sin) times (-5 sin, 5
    // cos) sums to 0.
    auto rotation = [](double degrees) {
        double const r = degrees * std::numbers::pi / 180.0;
        Math::double4x4 m = Math::double4x4::identity();
        m(0, 0) = 8.0 * std::cos(r);
        m(0, 1) = 8.0 * std::sin(r);
        m(1, 0) = -5.0 * std::sin(r);
        m(1, 1) = 5.0 * std::cos(r);
        return m;
    };
    // The axes here are (8, 0) and (3, 5). Their dot product is 24, so they are not perpendicular
    // and the shape can't count as analytic.
    Math::double4x4 sheared = Math::double4x4::identity();
    sheared(0, 0) = 8.0;
    sheared(1, 0) = 3.0;
    sheared(1, 1) = 5.0;
    struct Case {
        char const* name;
        Math::double4x4 matrix;
        // In degrees. 360 and 720 both count as full turns, while 359.999 does not, so the test
        // for a full turn must not round up.
        double endAngle;
        Enum::AlphaCompositing alpha;
        bool analytic;
    };
    Case const cases[] = {
        {"axis-aligned", rotation(0.0), 360.0, Enum::AlphaCompositing::AboveOver, true},
        {"rotated", rotation(33.0), 360.0, Enum::AlphaCompositing::AboveOver, true},
        {"two turns", rotation(0.0), 720.0, Enum::AlphaCompositing::AboveOver, true},
        {"sheared", sheared, 360.0, Enum::AlphaCompositing::AboveOver, false},
        {"pie", rotation(0.0), 270.0, Enum::AlphaCompositing::AboveOver, false},
        {"just short", rotation(0.0), 359.999, Enum::AlphaCompositing::AboveOver, false},
        {"not over", rotation(0.0), 360.0, Enum::AlphaCompositing::XOR, false},
    };
    Data::Page page;
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, makeLayer("Star", Data::PageStarShape{}));
    addChild(group, makeLayer("Text", Data::PageTextShape{}));
    Node root = build(page);
    Node& star = root.children[0].children[0];
    Node& text = root.children[0].children[1];
    P::RenderPlan<Backend> result;
    P::RenderPlanOptions options;
    // The analysis and the emission are built by hand, without going through plan, so that the
    // shape choice can be asked about one node at a time.
    P::Detail::Analysis<Backend> analysis(*context, options, store, result, root.key());
    P::Detail::Emission<Backend> emission(options, result, analysis, root);
    // One star node serves all the cases. Matrix, end angle and compositing are set anew in each
    // round, so nothing carries over from the case before.
    for (Case const& c : cases) {
        star.modelMatrix = c.matrix;
        std::get<N::kindIndex<Data::PageStarShape>>(star.content).endAngle = c.endAngle;
        star.compositing.alpha = c.alpha;
        EXPECT_EQ(emission.analyticShapeOf({&star}) == &star, c.analytic) << c.name;
    }
    // The last case left the star with XOR, which is refused by itself. Back at AboveOver, with
    // perpendicular axes and a full turn, a single star would be accepted, so the null for two
    // stars is due to their number.
    star.compositing.alpha = Enum::AlphaCompositing::AboveOver;
    EXPECT_EQ(emission.analyticShapeOf({&star, &star}), nullptr);
    EXPECT_EQ(emission.analyticShapeOf({&text}), nullptr);
}

TEST(PlanReadOfTest, RegionsReadOfASource) {
    using Emission = P::Detail::Emission<Backend>;
    P::Source<Backend> source;
    // The offset is taken off the target rectangle: (10, 10) becomes (0, 0) in the source.
    source.offset = {10, 10};
    P::Detail::CoverageNeed need;
    need.padding = {3, 3};
    EXPECT_EQ(Emission::readOf(false, need, source, {10, 10, 5, 5}, {20, 20}), (P::TargetRect{0, 0, 5, 5}));
    // A first argument of true brings the padding in: 5 x 5 at (0, 0) grows by 3 on each side to
    // run from -3 to 8, and clipping to the 20 x 20 source leaves 0 to 8.
    EXPECT_EQ(Emission::readOf(true, need, source, {10, 10, 5, 5}, {20, 20}), (P::TargetRect{0, 0, 8, 8}));
    // An empty rectangle stays empty; padding does not make it grow into a region.
    EXPECT_EQ(Emission::readOf(true, need, source, {}, {20, 20}), P::TargetRect{});
    // Needing the whole source overrides even an empty rectangle, giving the full 20 x 20, but
    // again only when the first argument is true.
    need.wholeSource = true;
    EXPECT_EQ(Emission::readOf(false, need, source, {}, {20, 20}), P::TargetRect{});
    EXPECT_EQ(Emission::readOf(true, need, source, {}, {20, 20}), (P::TargetRect{0, 0, 20, 20}));
}

} // namespace
} // namespace TarvoCore::Tests::Plan
