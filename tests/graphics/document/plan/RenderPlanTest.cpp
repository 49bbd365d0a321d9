/*
 * Builds small pages into node trees, plans them, and checks the surfaces, passes and rasters that
 * come out, mostly without executing anything. The tests share the fixture's store between calls
 * to plan, so a later plan in the same test can find the textures of an earlier one, and the order
 * of the calls is part of what is checked. Layers that draw nothing are left out, while surfaces
 * over the device's limit are dropped, logged and listed in the result.
 */
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"

#include "PlanTestSupport.hpp"
#include "TarvoCore/graphics/document/plan/PlanAnalysis.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"

#include <sstream>

namespace TarvoCore::Tests::Plan {
namespace {

// Sends the error log to a string for as long as the object lives. The waits make sure a redirect
// has taken effect before going on; in the destructor this matters because the stream is destroyed
// right after. The destructor redirects to nullptr and not to an earlier target, so an older
// capture does not resume when a newer one ends.
class ErrorLogCapture {
public:
    ErrorLogCapture() { Foundation::Debug::Error.redirect(&stream).wait(); }
    ~ErrorLogCapture() { Foundation::Debug::Error.redirect(nullptr).wait(); }
    // The barrier lets messages still queued reach the stream before it is read. The stream is not
    // cleared, so each call returns everything captured so far.
    [[nodiscard]] std::string text() {
        Foundation::Debug::Error.barrier().wait();
        return stream.str();
    }

private:
    std::ostringstream stream;
};

// Page > vector group "V" (painted) > rectangle "R" at (5, 5), 10 wide.
class VectorGroupPlan : public PlanFixture {
protected:
    Data::Page page;
    Node root;

    // The paint is set on the built node and not on the page layer, so it has to come after build.
    void SetUp() override {
        page.name = "Page";
        Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
        addChild(group, makeLayer("R", Data::PageRectangleShape{}, 10.0, 5.0, 5.0));
        root = build(page);
        paint(root.children[0]);
    }
};

// Without flattening, the rectangle's coverage goes to s0, the group's material uses s0 to draw
// s1, and the page composes s1 into s2, the root. Each surface comes after the ones it reads. With
// flattening, the material is drawn straight into the page and takes its coverage from raster r0,
// so one surface is enough. Pass rectangles are relative to the surface, whose origin is 5 5.
TEST_F(VectorGroupPlan, PlainGroupGetsACoverageSurfaceOnlyWithoutFlattening) {
    auto const layered = plan(root);
    EXPECT_EQ(P::dumpLines(layered), (std::vector<std::string>{
        "plan: root: 2, cut: None, surfaces: 3, rasters: 1, captures: 0, scale: 1",
        "surface 0: kind: Coverage, node: \"V\", origin: 5 5, size: 10 10, fresh: 1, transient: 1, texture: 0, area: 0 0 10 10",
        "  pass 0: kind: Shape, source: Shape \"R\" @0 0 r0, rect: 0 0 10 10, alpha: 3, modern: 0, opacity: 1",
        "surface 1: kind: Color, node: \"V\", origin: 5 5, size: 10 10, fresh: 1, transient: 1, texture: 0, area: 0 0 10 10",
        "  pass 0: kind: AnalyticMaterial, source: AnalyticShape \"V\" @0 0, coverage: Surface s0 @0 0, auxiliary: Shape \"R\" @0 0, rect: 0 0 10 10, alpha: 3, modern: 1, opacity: 1",
        "surface 2: kind: Color, node: \"Page\", origin: 5 5, size: 10 10, fresh: 1, transient: 0, texture: 1, area: 0 0 10 10",
        "  pass 0: kind: Compose, source: Surface s1 @0 0, rect: 0 0 10 10, alpha: 3, modern: 1, opacity: 1",
        "raster 0: kind: 0, node: \"R\", area: 5 5 10 10, readOrigin: 0 0",
    }));

    // The analytic rectangle carries its shape record.
    auto const& material = layered.surfaces[1].passes[0];
    // The check must stop the test on failure, since the next line dereferences the record.
    ASSERT_TRUE(material.shapeData);
    EXPECT_FALSE(material.shapeData->empty());

    P::RenderPlanOptions flat;
    flat.flattenLayers = true;
    // This plan uses the store the layered plan has filled, which is why the page's surface now
    // reads fresh: 0. Running the two plans in the other order would change both dumps.
    auto const flattened = plan(root, flat);
    EXPECT_EQ(P::dumpLines(flattened), (std::vector<std::string>{
        "plan: root: 0, cut: None, surfaces: 1, rasters: 1, captures: 0, scale: 1",
        "surface 0: kind: Color, node: \"Page\", origin: 5 5, size: 10 10, fresh: 0, transient: 0, texture: 1, area: 0 0 10 10",
        "  pass 0: kind: AnalyticMaterial, source: AnalyticShape \"V\" @0 0, coverage: Shape \"R\" @0 0 r0, auxiliary: Shape \"R\" @0 0, rect: 0 0 10 10, alpha: 3, modern: 1, opacity: 1",
        "raster 0: kind: 0, node: \"R\", area: 5 5 10 10, readOrigin: 0 0",
    }));
}

TEST_F(VectorGroupPlan, SecondBuildReusesStoredTexturesAndPrunesPerRootAndScale) {
    auto const first = plan(root);
    // P::none is a marker and not an index, so it has to be ruled out before root is used to index
    // the surfaces.
    ASSERT_NE(first.root, P::none);
    EXPECT_TRUE(first.surfaces[first.root].fresh);
    auto const second = plan(root);
    EXPECT_FALSE(second.surfaces[second.root].fresh);
    EXPECT_TRUE(second.surfaces[second.root].texture == first.surfaces[first.root].texture);
    ASSERT_EQ(store.entries.size(), 3u); // page colour, group colour, group coverage

    P::RenderPlanOptions twice;
    twice.scale = 2.0;
    // The scale is part of the store's key, so the same tree at scale 2 adds three entries next to
    // the three at scale 1.
    static_cast<void>(plan(root, twice));
    EXPECT_EQ(store.entries.size(), 6u);

    // The shape hidden, the group draws nothing: its entries at scale 1 go,
    // the page's stays, and the entries at scale 2 stay.
    root.children[0].children[0].compositing.visible = false;
    // Back at scale 1, the group's colour and coverage entries are pruned: 6 - 2 = 4 remain, one
    // at scale 1 and three at scale 2.
    auto const third = plan(root);
    ASSERT_NE(third.root, P::none);
    EXPECT_FALSE(third.surfaces[third.root].fresh);
    std::size_t atOne = 0;
    for (auto const& [key, entry] : store.entries) {
        atOne += key.scale == 1.0 ? 1 : 0;
    }
    EXPECT_EQ(atOne, 1u);
    EXPECT_EQ(store.entries.size(), 4u);
}

TEST_F(PlanFixture, RootWithNothingVisibleHasNoSurface) {
    Data::Page page;
    Data::PageLayer& hidden = addChild(page, makeLayer("Hidden", Data::PageGroup{}));
    hidden.hidden = true;
    Node root = build(page);
    auto const result = plan(root);
    EXPECT_EQ(result.root, P::none);
    // Surfaces may still be listed in the result, but none of them may have anything to draw.
    for (auto const& surface : result.surfaces) {
        EXPECT_TRUE(surface.passes.empty());
    }
}

TEST_F(PlanFixture, ChildrenThatDoNotDrawAreNotListed) {
    Data::Page page;
    Data::PageLayer& group = addChild(page, makeLayer("G", Data::PageGroup{}));
    addChild(group, makeLayer("Kept", Data::PageMaskGroup{}));
    Data::PageLayer& hidden = addChild(group, makeLayer("Hidden", Data::PageMaskGroup{}));
    hidden.hidden = true;
    Data::PageLayer& faint = addChild(group, makeLayer("Faint", Data::PageMaskGroup{}));
    faint.compositing.opacity = Data::makeExpression(0.0);
    addChild(group, makeLayer("Guide", Data::PageLineGuide{}));
    addChild(group, makeLayer("Light", Data::PagePointLight{}));
    addChild(group, makeLayer("Pending", Data::PageMaskGroup{}));
    addChild(group, makeLayer("Failed", Data::PageMaskGroup{}));
    addChild(group, makeLayer("Shape", Data::PageRectangleShape{}));
    addChild(group, makeLayer("Top", Data::PageMaskGroup{}));
    Node root = build(page);
    Node& g = root.children[0];
    // Indices follow the order of adding, and hidden layers have nodes too: Kept is 0, Pending 5,
    // Failed 6 and Top 8.
    paint(g.children[5]).isPending = true;
    paint(g.children[6]).isFailed = true;

    P::RenderPlan<Backend> result;
    P::RenderPlanOptions options;
    // The analysis is run directly because the child list is read from its own per-node info. The
    // options and the result are declared first and so outlive it.
    P::Detail::Analysis<Backend> analysis(*context, options, store, result, root.key());
    analysis.rasterise(root);
    analysis.run(root);
    std::vector<std::string> names;
    for (Node const* child : analysis.info(&g).children) {
        names.push_back(child->name());
    }
    // Topmost first; the shape draws only inside vector and mask groups.
    EXPECT_EQ(names, (std::vector<std::string>{"Top", "Kept"}));
}

TEST_F(PlanFixture, OversizedChildIsDroppedWithAWarningAndAnEmptyOneSilently) {
    Data::Page page;
    page.name = "Page";
    Data::PageLayer& big = addChild(page, makeLayer("Big", Data::PageGroup{}));
    // At 20000 wide this exceeds the limit of 16384 checked below, and it makes both Big and the
    // page that size.
    addChild(big, makeLayer("Huge", Data::PageRectangleShape{}, 20000.0));
    Data::PageLayer& empty = addChild(page, makeLayer("Empty", Data::PageGroup{}));
    addChild(empty, makeLayer("Nothing", Data::PageGroup{}));
    addChild(page, makeLayer("Small", Data::PageGroup{}));
    addChild(*page.layerList[2], makeLayer("Dot", Data::PageRectangleShape{}, 3.0));
    Node root = build(page);

    P::RenderPlanOptions tile;
    // With a target, only this 256 x 256 area of the root is drawn, while the root keeps its full
    // 20000 x 20000 size.
    tile.target = P::TargetRect{0, 0, 256, 256};
    ErrorLogCapture log;
    auto const result = plan(root, tile);
    std::string const logged = log.text();
    EXPECT_NE(logged.find("warning: Cannot make a 20000 x 20000 surface for \"Big\".\n"), std::string::npos) << logged;
    // Searches again from just after the first hit, so the warning must appear exactly once. That
    // there is a first hit is checked by the line before.
    EXPECT_EQ(logged.find("Cannot make", logged.find("Cannot make") + 1), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Empty"), std::string::npos);
    ASSERT_NE(result.root, P::none);
    // The tile root is transient in use: never refused for its size, no texture, not marked transient.
    auto const& rootSurface = result.surfaces[result.root];
    EXPECT_EQ(rootSurface.size, (Math::int2{20000, 20000}));
    EXPECT_FALSE(rootSurface.texture);
    EXPECT_FALSE(rootSurface.transient);
    EXPECT_EQ(rootSurface.area, (P::TargetRect{0, 0, 256, 256}));
    for (auto const& surface : result.surfaces) {
        EXPECT_NE(surface.node->name(), "Big");
        EXPECT_NE(surface.node->name(), "Empty");
    }
    // The oversized surface is listed with the device's limit; the empty one is not.
    ASSERT_EQ(result.unmadeSurfaces.size(), 1u);
    EXPECT_EQ(result.unmadeSurfaces[0].nodeName, "Big");
    EXPECT_EQ(result.unmadeSurfaces[0].size, (Math::int2{20000, 20000}));
    EXPECT_EQ(result.unmadeSurfaces[0].limit, 16384);
    // The surface was refused for its size, which is reported apart from an allocation that
    // failed.
    EXPECT_FALSE(result.unmadeSurfaces[0].allocationFailed);

    // Without a target the same root is refused.
    ErrorLogCapture again;
    // Without a target the page needs a whole texture of its own, so it meets the same limit as
    // Big. The new capture has taken over the log by now.
    auto const whole = plan(root);
    EXPECT_EQ(whole.root, P::none);
    EXPECT_NE(again.text().find("Cannot make a 20000 x 20000 surface for \"Page\".\n"), std::string::npos);
    // The child is met first, then the root.
    ASSERT_EQ(whole.unmadeSurfaces.size(), 2u);
    EXPECT_EQ(whole.unmadeSurfaces[0].nodeName, "Big");
    EXPECT_EQ(whole.unmadeSurfaces[1].nodeName, "Page");
    EXPECT_EQ(whole.unmadeSurfaces[1].size, (Math::int2{20000, 20000}));
}

// A root with nothing to draw is no surface that could not be made.
TEST_F(PlanFixture, AnEmptyRootListsNoUnmadeSurface) {
    Data::Page page;
    page.name = "Page";
    addChild(addChild(page, makeLayer("Empty", Data::PageGroup{})), makeLayer("Nothing", Data::PageGroup{}));
    Node root = build(page);
    ErrorLogCapture log;
    auto const whole = plan(root);
    EXPECT_TRUE(whole.unmadeSurfaces.empty());
}

// Plans the same tree twice with different worker counts and compares the dumps, so neither the
// order of surfaces nor that of passes may depend on how work is spread over threads.
TEST_F(PlanFixture, SameTreeGivesTheSameDump) {
    Data::Page page;
    page.name = "Page";
    for (int i = 0; i < 4; ++i) {
        Data::PageLayer& group = addChild(page, makeLayer("V" + std::to_string(i), Data::PageVectorGroup{}));
        // Each group moves 7 to the right, so the shapes of V3 start at x = 21, outside the 20 x
        // 20 target, while those of V0 to V2 start inside it.
        addChild(group, makeLayer("R", Data::PageRectangleShape{}, 10.0 + i, 7.0 * i, 3.0 * i));
        addChild(group, makeLayer("S", Data::PageStarShape{}, 6.0, 7.0 * i, 3.0 * i));
        Data::PageLayer& mask = addChild(page, makeLayer("M" + std::to_string(i), Data::PageMaskGroup{}));
        addChild(mask, makeLayer("E", Data::PageSuperellipseShape{}, 5.0, 2.0 * i, 9.0));
    }
    Node root = build(page);
    for (Node& child : root.children) {
        // The page mixes vector and mask groups, and only the vector groups are painted.
        if (child.kind() == N::kindIndex<Data::PageVectorGroup>) {
            paint(child);
        }
    }
    P::RenderPlanOptions options;
    options.target = P::TargetRect{0, 0, 20, 20};
    // Each build with a store of its own, as two canvases would, with 1 and
    // 16 backend workers.
    Foundation::GPU::Software::setWorkerCount(1);
    auto const first = P::dump(plan(root, options));
    // With the old store the second plan would find its textures there, and the fresh flags in the
    // dump would differ.
    store = {};
    Foundation::GPU::Software::setWorkerCount(16);
    auto const second = P::dump(plan(root, options));
    // The worker count is a global setting, so it is put back before the checks and does not carry
    // over to later tests.
    Foundation::GPU::Software::setWorkerCount(0);
    EXPECT_EQ(first, second);
    // Makes sure the compared dump really contains mask passes, so that two dumps without them
    // cannot pass as equal.
    EXPECT_NE(first.find("kind: Mask"), std::string::npos);
}

} // namespace
} // namespace TarvoCore::Tests::Plan
