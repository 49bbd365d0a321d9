/*
 * Checks the compositing values a node gets from its kind and from its owner. Targets and forms
 * are compared with a table by kind index. The alpha and colour modes, opacity, sharpness, legacy
 * flag and visibility come from the layer, or are fixed defaults where the owner is a material or
 * a page. checkKinds runs checkKind for every kind index, so a new kind needs an entry at its own
 * place in the table.
 */
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <tuple>

namespace TarvoCore::Tests::Nodes {
namespace {

using Compositing = Node::Compositing;
using Target = Compositing::Target;

// The values that do not depend on the layer's settings. They are compared for every kind,
// whichever type of owner it has.
struct Constants {
    Target scalarTarget;
    Target colorTarget;
    std::uint32_t contentForm;
    std::uint32_t outputForm;
};

// The per-kind constants, by kind index.
constexpr Constants layerConstants{Target::None, Target::Texture2D, 2, 2};
constexpr Constants groupConstants{Target::None, Target::None, 2, 2};
constexpr Constants guideConstants{Target::None, Target::None, 0, 0};
constexpr Constants lightConstants{Target::None, Target::CubeTexture, 2, 2};
constexpr Constants shapeConstants{Target::None, Target::None, 1, 1};
// The order must be that of N::NodeKinds, because checkKind uses one index for both. An entry left
// out would still compile: the array fills the end with zero values and the later kinds are
// compared with the wrong row.
constexpr std::array<Constants, 28> expected{
    layerConstants,  layerConstants,  layerConstants,  layerConstants,  layerConstants,
    layerConstants,  layerConstants,  layerConstants,  layerConstants,
    layerConstants,                                    // 9 Material
    groupConstants,                                    // 10 group
    Constants{Target::None, Target::None, 1, 2},       // 11 mask group: coverage content
    groupConstants,                                    // 12 vector group
    guideConstants,  guideConstants,  guideConstants,  // 13 to 15
    groupConstants,  groupConstants,                   // 16, 17 includes
    lightConstants,  lightConstants,  lightConstants,  // 18 to 20
    shapeConstants,  shapeConstants,  shapeConstants,  shapeConstants,  shapeConstants, shapeConstants,
    groupConstants,                                    // 27 Page
};

// A material layer, material, page layer or page of every kind, all hidden,
// composited XOR with opacity 0.3, colour Multiplication, legacy and
// sharpness -2 where they have a layer.
template <std::size_t I>
void checkKind(NodeFixture& fixture, Node (NodeFixture::*)(), Renderer::Context<Backend>& context,
               Graphics::Solver::SolverController& solvers) {
    static_cast<void>(fixture);
    using Kind = std::tuple_element_t<I, N::NodeKinds>;
    using Owner = N::OwnerOfKind<I>;
    // Declared before the node, which is built from it.
    Owner owner;
    // The branch has to be constexpr: the settings below belong to the two layer types, and the
    // code is dropped for a material or a page.
    if constexpr (std::is_same_v<Owner, Data::MaterialLayer> || std::is_same_v<Owner, Data::PageLayer>) {
        owner.content = Kind{};
        owner.hidden = true;
        owner.compositing.alpha = Enum::AlphaCompositing::XOR;
        owner.compositing.color = Enum::ColorCompositing::Multiplication;
        owner.compositing.legacy = true;
        // An equation rather than a number, so the opacity has to go through the solvers before it
        // can equal 0.3f.
        owner.compositing.opacity = Data::makeEquation("0.1 * 3");
        owner.compositing.sharpness = Data::makeExpression(-2.0);
    }
    Node const node(context, solvers, Attachments::defaultAttachmentAllocator<Backend>(), owner, false,
                    Math::double4x4::identity());
    // A failed assertion leaves this call only, so the other kinds are still checked.
    ASSERT_EQ(node.kind(), I);
    Compositing const& c = node.compositing;
    EXPECT_EQ(c.scalarTarget, expected[I].scalarTarget) << "kind " << I;
    EXPECT_EQ(c.colorTarget, expected[I].colorTarget) << "kind " << I;
    EXPECT_EQ(c.contentForm, expected[I].contentForm) << "kind " << I;
    EXPECT_EQ(c.outputForm, expected[I].outputForm) << "kind " << I;
    // There is no layer to read from, so the node has to be neutral: visible, fully opaque and
    // with the default modes.
    if constexpr (std::is_same_v<Owner, Data::Material> || std::is_same_v<Owner, Data::Page>) {
        EXPECT_EQ(c.alpha, Enum::AlphaCompositing::AboveOver);
        EXPECT_EQ(c.color, Enum::ColorCompositing::Default);
        EXPECT_FALSE(c.legacy);
        EXPECT_TRUE(c.visible);
        EXPECT_EQ(c.opacity, 1.0f);
        EXPECT_EQ(c.sharpness, 0.0f);
    } else {
        // Each of these differs from the default in the branch above, so a setting that is not
        // taken over shows up.
        EXPECT_EQ(c.alpha, Enum::AlphaCompositing::XOR) << "kind " << I;
        EXPECT_EQ(c.color, Enum::ColorCompositing::Multiplication) << "kind " << I;
        EXPECT_TRUE(c.legacy) << "kind " << I;
        EXPECT_FALSE(c.visible) << "kind " << I;
        EXPECT_EQ(c.opacity, 0.3f) << "kind " << I;
        EXPECT_EQ(c.sharpness, -2.0f) << "kind " << I;
    }
}

// The kind is a template argument, so each index needs a call of its own. The fold over the comma
// makes them in order, from checkKind<0> upwards.
template <std::size_t... I>
void checkKinds(NodeFixture& fixture, Renderer::Context<Backend>& context,
                Graphics::Solver::SolverController& solvers, std::index_sequence<I...>) {
    (checkKind<I>(fixture, nullptr, context, solvers), ...);
}

TEST_F(NodeFixture, CompositingOfEveryKind) {
    checkKinds(*this, *context, *solvers, std::make_index_sequence<N::nodeKindCount>{});
}

TEST_F(NodeFixture, LightsGetNoTexturesThoughTheirTargetIsACube) {
    Data::PageLayer light = makeLayer(Data::PagePointLight{});
    // Built with true, as the material previews are that do get a colour texture.
    Node const node = build(light, true);
    EXPECT_EQ(node.compositing.colorTarget, Target::CubeTexture);
    EXPECT_TRUE(node.has(N::NodeFlag::effect));
    EXPECT_FALSE(node.colorTexture);
    // Having no texture is the expected result for a light, so it must not be recorded as a
    // failure.
    EXPECT_FALSE(node.has(N::NodeFlag::textureFailed));
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
