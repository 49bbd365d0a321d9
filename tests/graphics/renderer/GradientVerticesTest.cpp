/*
 * Turns lists of gradient vertices into shader records and checks their order, count and values
 * for three topologies. Inputs are built from x positions, converted by makeGradientVertices and
 * compared mainly by the x values that come back, which show order and count at once. The numbers
 * are binary fractions or small integers, so exact float comparison holds.
 */
#include "TarvoCore/graphics/renderer/GradientVertices.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Topology = Enum::GeometryTopology;

// Position y and red derive from x, so they still tell which vertex a record came from after
// sorting: x = 0.25 gives y = 0.125 and red = 0.25.
[[nodiscard]] Renderer::Detail::GeometryVertexList listAt(const std::vector<double>& xs)
{
    Renderer::Detail::GeometryVertexList list;
    for (const double x : xs) {
        Data::GeometryVertex& v = list.append();
        v.position = Data::makeExpressionVector(x, x / 2.0, 0.0);
        v.color = Data::makeColor(x, 0.5, 0.25, 0.75);
        v.radius = Data::makeExpression(2.0);
        v.exponent = Data::makeExpression(3.0);
        v.blobbiness = Data::makeExpression(4.0);
    }
    return list;
}

[[nodiscard]] std::vector<float> xsOf(const std::vector<TarvoCore::Shader::GradientVertex>& records)
{
    std::vector<float> xs;
    for (const auto& r : records)
        xs.push_back(r.position.x);
    return xs;
}

TEST(GradientVertices, EvaluateAndSortByPosition)
{
    TarvoCore::Graphics::Solver::SolverController solvers;
    const auto records = Renderer::Detail::makeGradientVertices(solvers, listAt({0.75, 0.25, 0.5}), Topology::Axial);
    // A fatal check, because records[0] is read below.
    ASSERT_EQ(xsOf(records), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(records[0].position.y, 0.125f);
    EXPECT_EQ(records[0].color[0], 0.25f);
    EXPECT_EQ(records[0].color[3], 0.75f);
    EXPECT_EQ(records[0].radius, 2.0f);
    EXPECT_EQ(records[0].exponent, 3.0f);
    EXPECT_EQ(records[0].blobbiness, 4.0f);
    EXPECT_TRUE(Renderer::Detail::makeGradientVertices(solvers, {}, Topology::Angular).empty());
}

TEST(GradientVertices, AngularGradientsWrapOneTurnEachWay)
{
    TarvoCore::Graphics::Solver::SolverController solvers;
    struct Case {
        std::vector<double> positions;
        std::vector<float> expected;
    };
    // Vertices are sorted, then copied one turn down and one turn up: 0.25 and 0.75 gain -0.75 and
    // -0.25 in front, 1.25 and 1.75 behind.
    const Case cases[] = {
        {{0.75, 0.25}, {-0.75f, -0.25f, 0.25f, 0.75f, 1.25f, 1.75f}},
        {{0.0, 0.5}, {0.0f, 0.5f, 1.0f, 1.5f}},                 // first at 0: no front copies
        {{0.5, 1.0}, {-0.5f, 0.0f, 0.5f, 1.0f}},                // last at 1: no back copies
        {{0.25}, {0.25f}},                                      // one vertex: no copies
    };
    for (const Case& c : cases)
        EXPECT_EQ(xsOf(Renderer::Detail::makeGradientVertices(solvers, listAt(c.positions), Topology::Angular)),
                  c.expected);
}

TEST(GradientVertices, CellularKeepsTheFirst256InDocumentOrder)
{
    TarvoCore::Graphics::Solver::SolverController solvers;
    std::vector<double> positions;
    // Positions fall from 299 to 0, so the 256th is 299 - 255 = 44. Sorting by position would put
    // a smaller value in front.
    for (int i = 0; i < 300; ++i)
        positions.push_back(299 - i);
    const auto records = Renderer::Detail::makeGradientVertices(solvers, listAt(positions), Topology::Cellular);
    ASSERT_EQ(records.size(), 256u);
    EXPECT_EQ(records.front().position.x, 299.0f);
    EXPECT_EQ(records.back().position.x, 44.0f);
}

} // namespace
