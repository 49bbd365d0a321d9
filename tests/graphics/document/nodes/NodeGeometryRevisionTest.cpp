/*
 * Reads a revision counter before and after a step to show which operations on render nodes count
 * as geometry changes. One test notes a change directly; the other takes nodes through building,
 * moving, matrix and content updates and destruction, then checks that a read leaves the counter
 * alone.
 */
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Tests::Nodes;

// Whether running `step` moves the revision.
template <typename Step>
[[nodiscard]] bool moves(Step&& step) {
    const std::uint64_t before = N::nodeGeometryRevision();
    step();
    return N::nodeGeometryRevision() != before;
}

TEST(NodeGeometryRevision, EveryNoteMovesIt) {
    EXPECT_TRUE(moves([] { N::noteNodeGeometryChange(); }));
    EXPECT_FALSE(moves([] {}));
}

TEST_F(NodeFixture, NodesMadeMovedRebuiltAndDestroyedMoveTheRevision) {
    Data::PageLayer element = makeLayer(Data::PageRectangleShape{}, 10.0, 5.0, 5.0);
    std::vector<Node> nodes;
    // Room for both nodes, so the second push_back cannot reallocate and add moves of its own.
    nodes.reserve(4);
    EXPECT_TRUE(moves([&] { nodes.push_back(build(element)); }));
    EXPECT_TRUE(moves([&] { nodes.push_back(std::move(nodes.front())); }));
    EXPECT_TRUE(moves([&] { nodes.back().initialiseModelMatrix(*solvers, Math::double4x4::identity()); }));
    EXPECT_TRUE(moves([&] { nodes.back().initialiseRasterMatrix(); }));
    EXPECT_TRUE(moves([&] { nodes.back().rebindContent(element); }));
    EXPECT_TRUE(moves([&] { nodes.front() = std::move(nodes.back()); }));
    // The node destroyed here was just moved from, and its destruction still counts.
    EXPECT_TRUE(moves([&] { nodes.pop_back(); }));
    EXPECT_TRUE(moves([&] { nodes.clear(); }));
    // Reading a node moves nothing.
    const Node reader = build(element);
    EXPECT_FALSE(moves([&] { static_cast<void>(reader.rasterAt(1.0)); }));
}

} // namespace
