#include "TarvoCore/graphics/interaction/PageLayerIndex.hpp"

#include "TarvoCore/graphics/interaction/SelectionHitTests.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace HitTest;
namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;

class PageLayerIndexTest : public HitFixture {
protected:
    // The paths of the candidates near a point.
    [[nodiscard]] IndexPathList candidatesAt(const Point& p, double tolerance) {
        const auto& index = Detail::pageLayerIndexOf(controller);
        std::vector<std::uint32_t> ids;
        index.candidatesAt(p, tolerance, ids);
        IndexPathList paths;
        for (const std::uint32_t id : ids) {
            paths.push_back(index.entries()[id].path);
        }
        return paths;
    }
};

TEST_F(PageLayerIndexTest, EntriesAreTheLayersWhoseTestsCanHold) {
    setPage({layer(Data::PageRectangleShape{}), layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})}),
             layer(Data::PageLineGuide{}), layer(Data::PagePointLight{}), layer(Data::PageGroup{})});
    const auto& index = Detail::pageLayerIndexOf(controller);
    IndexPathList paths;
    for (const auto& entry : index.entries()) {
        paths.push_back(entry.path);
    }
    // Not the page, the light or the empty group.
    EXPECT_EQ(paths, (IndexPathList{{0, 0}, {0, 1}, {0, 1, 0}, {0, 2}}));
    EXPECT_EQ(index.entries()[2].parent, &node({0, 1}));
    EXPECT_EQ(index.entries()[0].parent, &node({0}));
}

TEST_F(PageLayerIndexTest, CandidatesNearAPoint) {
    setPage({layer(Data::PageRectangleShape{}), layer(Data::PageLineGuide{}),
             pathLayer("M 0 0 L 1 0 L 0.5 1 Z"), pathLayer("M 0 0 L 1 0 L 0.5 1 Z"), pathLayer("M 0 0 L 1 0 L 0.5 1 Z")});
    place({0, 0}, 0.0, 0.0, 10.0, 10.0);
    place({0, 1}, 0.0, 500.0, 10.0, 1.0);
    place({0, 2}, 100.0, 0.0, 10.0, 10.0);
    // Mirrored: its crossing ray runs towards −x on the page, so the points
    // on its right may count crossings.
    place({0, 3}, 300.0, 0.0, -10.0, 10.0);
    // Turned: no box bounds it.
    place({0, 4}, 0.0, 0.0, 10.0, 10.0).modelMatrix(0, 1) = 1.0;
    TarvoCore::Graphics::Document::Nodes::noteNodeGeometryChange();
    const struct {
        Point p;
        double tolerance;
        IndexPathList candidates;
    } cases[] = {
        {{5.0, 5.0}, 0.0, {{0, 0}, {0, 1}, {0, 2}, {0, 4}}}, // far left of (0, 2), in its rows
        {{12.0, 5.0}, 0.0, {{0, 1}, {0, 2}, {0, 4}}},         // left of the path (0, 2)
        {{12.0, 5.0}, 3.0, {{0, 0}, {0, 1}, {0, 2}, {0, 4}}}, // and within 3 of the rectangle
        {{150.0, 5.0}, 0.0, {{0, 1}, {0, 4}}},                // right of (0, 2), left of the mirrored path
        {{400.0, 5.0}, 0.0, {{0, 1}, {0, 3}, {0, 4}}},        // right of the mirrored path: its ray's side
        {{150.0, 50.0}, 0.0, {{0, 1}, {0, 4}}},               // above both paths' strips
    };
    for (const auto& c : cases) {
        EXPECT_EQ(candidatesAt(c.p, c.tolerance), c.candidates) << c.p[0] << ", " << c.p[1] << " within " << c.tolerance;
    }
}

TEST_F(PageLayerIndexTest, TheCacheKeepsAnIndexUntilTheTreeChanges) {
    setPage({layer(Data::PageRectangleShape{})});
    const auto* first = &Detail::pageLayerIndexOf(controller);
    EXPECT_EQ(&Detail::pageLayerIndexOf(controller), first);
    place({0, 0}, 0.0, 0.0, 10.0, 10.0);
    const auto* second = &Detail::pageLayerIndexOf(controller);
    EXPECT_EQ(candidatesAt({5.0, 5.0}, 0.0), (IndexPathList{{0, 0}}));
    EXPECT_EQ(&Detail::pageLayerIndexOf(controller), second);
}

TEST_F(PageLayerIndexTest, ASearchAfterAChangeWalksAndTheNextGetsTheIndex) {
    setPage({layer(Data::PageRectangleShape{})});
    place({0, 0}, 0.0, 0.0, 10.0, 10.0);
    EXPECT_EQ(Detail::settledPageLayerIndexOf(controller), nullptr);
    const auto* settled = Detail::settledPageLayerIndexOf(controller);
    ASSERT_NE(settled, nullptr);
    EXPECT_EQ(Detail::settledPageLayerIndexOf(controller), settled);
    // Changed between every two searches: walked each time.
    for (int i = 0; i < 3; ++i) {
        place({0, 0}, static_cast<double>(i), 0.0, 10.0, 10.0);
        EXPECT_EQ(Detail::settledPageLayerIndexOf(controller), nullptr) << i;
    }
}

TEST_F(PageLayerIndexTest, AVisitStartsAtAShownPathAndStopsAtANodeItCannotEnter) {
    setPage({layer(Data::PageGroup{}, {layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})}, true)}),
             layer(Data::PageRectangleShape{})});
    const auto descends = [](const Node& n) { return Detail::isSearchedNode(n); };
    const struct {
        std::vector<IndexPath> shown;
        IndexPath path;
        bool visited;
    } cases[] = {
        {{{0}}, {0, 1}, true},
        {{{0}}, {0, 0}, true},
        {{{0}}, {0, 0, 0}, true},        // the hidden group itself is tested (and fails there)
        {{{0}}, {0, 0, 0, 0}, false},    // below the hidden group
        {{{0}, {0, 0, 0}}, {0, 0, 0, 0}, false}, // a visit from the hidden group stops there too
        {{{0, 0, 0, 0}}, {0, 0, 0, 0}, true},
        {{{0, 1}}, {0, 0}, false},
        {{}, {0, 0}, false},
        {{{0}}, {0, 7}, false},          // does not resolve
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::isVisited(controller.pageTree.roots, std::span<const IndexPath>(c.shown), c.path, descends),
                  c.visited)
            << c.path.size() << " " << c.shown.size();
    }
}

} // namespace
