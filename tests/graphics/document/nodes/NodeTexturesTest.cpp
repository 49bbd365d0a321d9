// Material previews of no shown page make their textures at their first
// drawing. Each case runs one element twice through the same reshapes and
// drawings: as the material tree builds it (no shown page: the textures wait)
// and built for a shown page (the textures made at each reshape that changes
// the size). After every reshape the two agree on everything but the
// textures; after every drawing they agree on the textures too, down to the
// texture's size, format, label and bytes. The texture size read off a
// raster box is checked against the scale recovery it stands in for.

#include "TarvoCore/graphics/document/nodes/NodeTextures.hpp"

#include "TarvoCore/math/Matrix.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"
#include "graphics/renderer/TraceCapture.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

using N::NodeFlag;
using Matrix = Math::double4x4;

// One step: a reshape of the whole node under a parent scaled (w, h), or a
// forced drawing with the inset given.
struct Step {
    enum class Kind { Reshape, Draw } kind;
    double w = 1.0;
    double h = 1.0;
    double inset = 0.0;
};

[[nodiscard]] Step reshape(double w, double h) { return {Step::Kind::Reshape, w, h}; }
[[nodiscard]] Step drawn(double inset = 0.0) { return {Step::Kind::Draw, 1.0, 1.0, inset}; }

[[nodiscard]] Data::MaterialLayer colourLayer(const char* name, double sx, double sy) {
    Data::MaterialLayer layer;
    layer.name = name;
    layer.content = Data::MaterialColorGenerator{};
    layer.transform.scale.x = Data::makeExpression(sx);
    layer.transform.scale.y = Data::makeExpression(sy);
    return layer;
}

// The bytes of level 0 of a texture (room for four floats a texel).
[[nodiscard]] std::vector<std::byte> bytesOf(Backend::Texture const& texture) {
    auto const size = texture.size();
    std::vector<std::byte> bytes(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) * 16);
    EXPECT_TRUE(texture.getBytes(
        bytes.data(), 0, 0,
        {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}}, 0, 0));
    return bytes;
}

class NodeTexturesTest : public NodeFixture {
protected:
    TarvoCore::Tests::Renderer::TraceCapture capture;
    // Whether some compared texture held a painted byte: the comparisons
    // are of drawings, not of blank textures only.
    bool painted = false;

    // As the node tree reshapes a subtree: model matrices top down, then
    // each node's drawable state, children first.
    void reshapeSubtree(Node& node, Matrix const& parent) {
        node.initialiseModelMatrix(*solvers, parent);
        for (Node& child : node.children) {
            reshapeSubtree(child, node.modelMatrix);
        }
        node.reshapeDrawable(*context, *solvers);
    }

    void drawSubtree(Node& node, Renderer::Dispatcher<Backend>& dispatcher, double inset) {
        for (Node& child : node.children) {
            drawSubtree(child, dispatcher, inset);
        }
        node.draw(*context, *solvers, true, dispatcher, {}, {.inset = inset});
    }

    void run(Node& node, double inset) {
        Renderer::Dispatcher<Backend> dispatcher(capture.commandBuffer("Frame"));
        drawSubtree(node, dispatcher, inset);
        dispatcher.commit();
        dispatcher.commandBuffer.waitUntilCompleted();
    }

    // The deferring node against the eager one, and their subtrees. Before
    // any drawing since the last change of size the deferring one holds no
    // texture; after one, both hold the same.
    void expectSame(Node const& deferring, Node const& eager, bool drawnSince, std::string const& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(deferring.textureSize, eager.textureSize);
        EXPECT_EQ(deferring.flags | static_cast<std::uint8_t>(NodeFlag::shown), eager.flags);
        EXPECT_EQ(static_cast<bool>(deferring.scalarTexture), static_cast<bool>(eager.scalarTexture));
        if (!drawnSince && !eager.has(NodeFlag::textureFailed)) {
            EXPECT_TRUE(N::Detail::texturesDeferred(deferring));
            EXPECT_FALSE(deferring.colorTexture);
        } else {
            EXPECT_FALSE(N::Detail::texturesDeferred(deferring));
            ASSERT_EQ(static_cast<bool>(deferring.colorTexture), static_cast<bool>(eager.colorTexture));
            if (eager.colorTexture) {
                EXPECT_EQ(deferring.colorTexture.size(), eager.colorTexture.size());
                EXPECT_EQ(deferring.colorTexture.pixelFormat(), eager.colorTexture.pixelFormat());
                EXPECT_EQ(deferring.colorTexture.mipmapLevelCount(), eager.colorTexture.mipmapLevelCount());
                EXPECT_EQ(deferring.colorTexture.label(), eager.colorTexture.label());
                std::vector<std::byte> const bytes = bytesOf(eager.colorTexture);
                EXPECT_EQ(bytesOf(deferring.colorTexture), bytes);
                painted = painted || std::ranges::any_of(bytes, [](std::byte b) { return b != std::byte{0}; });
            }
        }
        ASSERT_EQ(deferring.children.size(), eager.children.size());
        for (std::size_t i = 0; i < deferring.children.size(); ++i) {
            expectSame(deferring.children[i], eager.children[i], drawnSince, where + " child " + std::to_string(i));
        }
    }

    template <typename Element>
    void check(Element& element, std::vector<Step> const& steps) {
        Node deferring = build(element, false);
        Node eager = build(element, true);
        bool drawnSince = false;
        std::vector<Backend::Texture> kept;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            Step const& step = steps[i];
            if (step.kind == Step::Kind::Reshape) {
                auto const before = deferring.textureSize;
                Matrix const parent = Math::Matrix::scaling<double>({step.w, step.h, 1.0});
                reshapeSubtree(deferring, parent);
                reshapeSubtree(eager, parent);
                // A reshape that keeps the size keeps what was made.
                drawnSince = drawnSince && deferring.textureSize == before;
            } else {
                run(deferring, step.inset);
                run(eager, step.inset);
                drawnSince = true;
            }
            expectSame(deferring, eager, drawnSince, "after step " + std::to_string(i));
        }
    }
};

TEST_F(NodeTexturesTest, FirstDrawingsMakeTheTexturesAReshapeWouldHaveMade) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    std::vector<Case> const cases = {
        {"reshaped, then drawn", {reshape(1.0, 1.0), drawn()}},
        {"two sizes before the first drawing", {reshape(64.0, 64.0), reshape(32.0, 48.0), drawn(2.0)}},
        {"drawn, resized, drawn again",
         {reshape(8.0, 6.0), drawn(), reshape(20.0, 10.0), drawn(1.0), drawn(1.0)}},
        {"drawn, then reshaped at the same size", {reshape(12.0, 12.0), drawn(), reshape(12.0, 12.0), drawn(3.0)}},
        {"drawn, then reshaped to a size too large", {reshape(8.0, 8.0), drawn(), reshape(20000.0, 1.0), drawn()}},
        {"too large, then back to a size a reshape can take",
         {reshape(20000.0, 1.0), drawn(), reshape(16.0, 9.0), drawn()}},
        {"a size that is not a number", {reshape(std::numeric_limits<double>::quiet_NaN(), 4.0), drawn()}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Data::Material material;
        material.name = "Two coats";
        material.layerList.append(colourLayer("Base", 1.0, 1.0));
        material.layerList.append(colourLayer("Half", 0.5, 1.0));
        check(material, c.steps);

        Data::MaterialLayer alone = colourLayer("Alone", 1.0, 0.75);
        check(alone, c.steps);
    }
    EXPECT_TRUE(painted);
}

TEST_F(NodeTexturesTest, TheTexturesOfShownNodesAreMadeAtOnce) {
    // Nodes of shown pages are read without a drawing of their own: their
    // textures never wait, material kinds included.
    Data::MaterialLayer fill = colourLayer("Fill", 8.0, 4.0);
    Node node = build(fill, true);
    EXPECT_FALSE(N::Detail::texturesDeferred(node));
    ASSERT_TRUE(node.colorTexture);
    Data::PageLayer group = makeLayer(Data::PageGroup{}, 6.0);
    Node page = build(group, false);
    page.reshapeDrawable(*context, *solvers);
    EXPECT_FALSE(N::Detail::texturesDeferred(page));
    // Targets None: the size is kept, with no texture and no failure.
    EXPECT_EQ(page.textureSize, (std::array<std::int32_t, 3>{6, 6, 6}));
    EXPECT_FALSE(page.colorTexture);
    EXPECT_FALSE(page.scalarTexture);
    EXPECT_FALSE(page.has(NodeFlag::textureFailed));
}

TEST(NodeRasterExtents, AreThoseOfTheScaleRecoveryBitForBit) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto const box = [](double w, double h, double d) {
        Matrix m = Matrix::identity();
        m(0, 0) = w;
        m(1, 1) = h;
        m(2, 2) = d;
        m(3, 0) = 3.0;
        m(3, 1) = -2.0;
        return m;
    };
    auto const with = [](Matrix m, std::size_t row, std::size_t column, double value) {
        m(row, column) = value;
        return m;
    };
    struct Case {
        const char* what;
        Matrix m;
    };
    Case const cases[] = {
        {"a box", box(8.0, 4.0, 1.0)},
        {"fractions truncate", box(7.9, 0.5, 1.5)},
        {"a negative and a negative zero extent", box(-3.0, -0.0, 1.0)},
        {"not a number", box(nan, 4.0, 1.0)},
        {"infinite and huge extents", box(inf, 1e300, 2147483648.0)},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(N::Detail::rasterExtentsOf(c.m), N::Detail::truncatedExtents(c.m)) << c.what;
    }
    // Every term off the diagonal, alone: a shear, zeros of both signs, a
    // tiny term, and terms that are not finite.
    constexpr std::array<std::array<std::size_t, 2>, 6> off{{{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}}};
    for (auto const [row, column] : off) {
        for (double const value : {2.0, 0.0, -0.0, 1e-300, nan, inf}) {
            Matrix const m = with(box(6.0, 5.0, 2.0), row, column, value);
            EXPECT_EQ(N::Detail::rasterExtentsOf(m), N::Detail::truncatedExtents(m))
                << row << ", " << column << ": " << value;
        }
    }
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
