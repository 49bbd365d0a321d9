/*
 * Checks how a material attachment compiles a group's material layers into render resources, and
 * when it compiles again, uploads or asks for a redraw. The tests build a node tree from page
 * layers, attach a material with a context and solvers, change a matrix, a solver or the source
 * material, call reshapeDrawable and then read the reach, the resources or the hit shape. Many
 * results are judged against a second attachment that came to the same state by another route.
 * Order matters: the material must be set before attaching, and a new matrix or solver value is
 * taken up by the reshape after it. The last two tests cover content frames and image includes.
 */
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"

#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"
#include "TarvoCore/graphics/document/nodes/ContentFrame.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

using Material = Attachments::AttachmentMaterial<Backend>;

// The common scene is a vector group at scale 1 holding one 40 by 20 rectangle, and a material
// with one default layer. Tests change material or layer first and then call build and attach,
// since an attachment does not follow later edits of the material.
class AttachmentMaterialTest : public NodeFixture {
protected:
    AttachmentMaterialTest() {
        Data::PageVectorGroup group;
        // The group names its material by key. reusableFor answers true for a node built from this
        // layer and false for a group that leaves the key unset.
        group.materialKey = material.key;
        layer = makeLayer(group, 1.0);
        Data::PageLayer& shape = addChild(layer, makeLayer(Data::PageRectangleShape{}));
        // Later tests rely on this width of 40: they set the group's matrix to width / 40 and the
        // child's to width.
        shape.transform.scale.x = Data::makeExpression(40.0);
        shape.transform.scale.y = Data::makeExpression(20.0);
        material.layerList.append();
    }

    // The context and solvers are handed over as they stand at the call, so a test that replaces
    // solvers must do so before attaching. With drawable false the constructor still compiles
    // scale 1 but makes no resources, and the reach stays empty until a reshape or a draw.
    [[nodiscard]] std::unique_ptr<Material> attach(Node& node, bool drawable = true) {
        return std::make_unique<Material>(context, solvers, material, Material::ImageTexture{}, node, drawable);
    }

    Data::Material material;
    Data::PageLayer layer;
};

TEST_F(AttachmentMaterialTest, KeepsAtMostFourScalesAndTheFirst) {
    Node node = build(layer);
    auto attachment = attach(node);
    // Construction has compiled scale 1, so asking for 2, 3 and 4 fills the four places. Asking
    // for 5 then drops 2, the oldest after the first, which leaves 1, 3, 4 and 5. Scale 1 stays
    // because the calls without a scale read it.
    for (double const scale : {1.0, 2.0, 3.0, 4.0, 5.0})
        EXPECT_TRUE(attachment->material(node, scale)) << scale;
    EXPECT_EQ(attachment->scales(), (std::vector<double>{1.0, 3.0, 4.0, 5.0}));
}

TEST_F(AttachmentMaterialTest, CompilesEachScaleOnceAndRedrawsOnlyOnChange) {
    Node node = build(layer);
    auto attachment = attach(node);
    EXPECT_EQ(attachment->compileCount(), 1u);
    auto const first = attachment->material(node, 2.0);
    auto const again = attachment->material(node, 2.0);
    // One compilation at construction for scale 1 plus one for scale 2 makes two; the second
    // request for scale 2 is answered from what was kept.
    EXPECT_EQ(attachment->compileCount(), 2u);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(attachment->needsRedraw());
    // The flag stays set until it is cleared, so it has to be cleared here for the check after the
    // reshape to say something about that reshape.
    attachment->clearRedraw();
    // Nothing changed: compiled again at scale 1, no new resources, no redraw.
    auto const before = attachment->material();
    attachment->reshapeDrawable(node);
    EXPECT_FALSE(attachment->needsRedraw());
    EXPECT_EQ(attachment->material(), before);
    // A larger group compiles to another size: new resources and a redraw.
    node.modelMatrix(0, 0) = 3.0;
    // A child's matrix already contains its group's scale: 3 * 40 = 120. Both matrices must be set
    // together, as nothing here derives one from the other.
    node.children[0].modelMatrix(0, 0) = 120.0;
    attachment->reshapeDrawable(node);
    EXPECT_TRUE(attachment->needsRedraw());
    EXPECT_NE(attachment->material(), before);
    // Other scales recompile when next asked for.
    std::size_t const count = attachment->compileCount();
    (void)attachment->material(node, 2.0);
    // The reshape compiled scale 1 at once and only marked scale 2 as out of date, so the count,
    // taken after the reshape, rises by one when scale 2 is read.
    EXPECT_EQ(attachment->compileCount(), count + 1);
}

// Resources are made when read, not at every reshape: whatever is read
// after any run of reshapes (the reach first, or the resources) is what
// reading after each reshape gives, for materials whose reach depends on
// the box, the scale or the layers.
TEST_F(AttachmentMaterialTest, ReshapesReadLateAnswerAsReshapesReadAtOnce) {
    using Masking = TarvoCore::Enum::LayerMasking;
    // Each case edits the one layer of the fixture's material. Every field is written again for
    // every case, so no setting is carried over from the case before.
    struct Case {
        char const* name;
        Masking masking;
        double thickness;
        double blur;
        TarvoCore::Enum::AlphaCompositing alpha;
    };
    Case const cases[] = {
        {"plain fill", Masking::Fill, 0.0, 0.0, TarvoCore::Enum::AlphaCompositing::AboveOver},
        {"blurred fill", Masking::Fill, 0.0, 6.0, TarvoCore::Enum::AlphaCompositing::AboveOver},
        {"stroke", Masking::Stroke, 9.0, 0.0, TarvoCore::Enum::AlphaCompositing::AboveOver},
        {"outset with blur", Masking::Outset, 5.0, 3.0, TarvoCore::Enum::AlphaCompositing::AboveOver},
        {"discarding", Masking::Fill, 0.0, 0.0, TarvoCore::Enum::AlphaCompositing::AboveInside},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Data::MaterialLayer& top = *material.layerList[0];
        top.masking.type = c.masking;
        top.masking.thickness = Data::makeExpression(c.thickness);
        top.masking.blur = Data::makeExpression(c.blur);
        top.compositing.alpha = c.alpha;
        Node node = build(layer);
        // The three attachments differ in when they are read: eager after each reshape, late at
        // the end of the run except for its reach and hit shape, and hidden likewise but starting
        // as not drawable.
        auto eager = attach(node);
        auto late = attach(node);
        auto hidden = attach(node, false);
        // Not drawable yet, so there is no reach, although the material is compiled. The first
        // reshape below is enough to give it one.
        EXPECT_FALSE(hidden->materialReach());
        // The second 7 repeats the box, which covers a reshape that finds nothing new while the
        // upload of the one before is still outstanding.
        for (double const width : {60.0, 180.0, 7.0, 7.0}) {
            node.modelMatrix(0, 0) = width / 40.0;
            node.children[0].modelMatrix(0, 0) = width;
            for (Material* attachment : {eager.get(), late.get(), hidden.get()})
                attachment->reshapeDrawable(node);
            // Reading the resources here makes eager upload at every width, before its reach is
            // asked for. The other two are asked for the reach with no upload since the reshape.
            ASSERT_TRUE(eager->material());
            auto const reach = eager->materialReach();
            ASSERT_TRUE(reach);
            EXPECT_EQ(late->materialReach(), reach) << width;
            EXPECT_EQ(hidden->materialReach(), reach) << width;
            EXPECT_EQ(late->hitShape()->whole, eager->hitShape()->whole);
        }
        for (Material* attachment : {late.get(), hidden.get()}) {
            auto const expected = eager->material();
            auto const got = attachment->material();
            ASSERT_TRUE(got);
            // Distinct objects are required so that the comparisons below set two separately made
            // results against each other and do not compare one with itself.
            EXPECT_NE(got, expected);
            // Binding to the summary type restricts the equality to what the summary holds. The
            // layer records sit behind a pointer and are compared by their bytes further down.
            Renderer::MaterialSummary const& a = *got;
            Renderer::MaterialSummary const& b = *expected;
            EXPECT_EQ(a, b);
            ASSERT_EQ(got->layerCount, expected->layerCount);
            // This has to be an ASSERT: the memcmp below takes its length from got, and would read
            // past the end of expected if that held fewer records.
            ASSERT_EQ(got->layers.count, expected->layers.count);
            EXPECT_EQ(std::memcmp(got->layers.contents, expected->layers.contents,
                                  sizeof(Shader::MaterialLayer) * got->layers.count),
                      0);
            // Read again with nothing changed: the same resources.
            EXPECT_EQ(attachment->material(), got);
        }
        // Dropped resources stay dropped until the next reshape or draw.
        late->cleanupDrawable(node);
        // Cleanup takes the reach away together with the resources, and reading does not bring
        // either back. The reshape that follows restores both although the box is the same as
        // before.
        EXPECT_FALSE(late->materialReach());
        EXPECT_FALSE(late->material());
        late->reshapeDrawable(node);
        EXPECT_EQ(late->materialReach(), eager->materialReach());
        EXPECT_TRUE(late->material());
    }
}

// The reach is read many times between uploads (every reach query of the
// node tree), so it is kept from the first reading until the compiled
// material changes. Each case reads it, changes what it depends on (a
// variable of the blur, the resolution factor, the box of a box-placed
// layer) and reshapes with the upload still deferred: the reach must be that
// of a new attachment, read before and after its upload, and must have
// changed where the case changes it.
TEST_F(AttachmentMaterialTest, TheReachFollowsEachNewCompilation) {
    // Makes a constant list that binds the single name k, the variable the equations in the cases
    // below read.
    auto const constant = [](double value) {
        Action::ConstantList made;
        made.append(Data::ConstantVariant{Data::ConstantValue{.name = "k", .value = value}});
        return made;
    };
    struct Case {
        char const* name;
        std::function<void(Data::MaterialLayer&)> prepare;
        std::function<void(Node&)> change;
        // True where the new reach must differ from the old one. False makes no claim about the
        // two; the reach is then compared with that of a new attachment alone.
        bool changesReach;
    };
    // The change functions reach solvers through the fixture when they are called, not when this
    // table is built. They therefore act on the controller that the loop creates for the running
    // case.
    Case const cases[] = {
        {"a variable of the blur",
         [](Data::MaterialLayer& top) { top.masking.blur = Data::makeEquation("k"); },
         [&](Node&) { solvers->expressionSolver.setConstants(constant(40.0), {}); }, true},
        {"the resolution factor",
         [](Data::MaterialLayer& top) { top.masking.blur = Data::makeExpression(300.0); },
         [&](Node&) { solvers->factor = 0.25; }, true},
        {"a variable of a stroke",
         [](Data::MaterialLayer& top) {
             // With Outset the thickness is read from k, which goes from 2 to 25, so the reach
             // depends on the variable with no blur set by the case.
             top.masking.type = TarvoCore::Enum::LayerMasking::Outset;
             top.masking.thickness = Data::makeEquation("k");
         },
         [&](Node&) { solvers->expressionSolver.setConstants(constant(25.0), {}); }, true},
        {"a new box of a literal blur",
         [](Data::MaterialLayer& top) { top.masking.blur = Data::makeExpression(6.0); },
         [](Node& node) {
             // The box grows to three times its width, from 40 to 120, while the blur is a literal
             // 6.
             node.modelMatrix(0, 0) = 3.0;
             node.children[0].modelMatrix(0, 0) = 120.0;
         },
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case keeps a changed factor or value of k from leaking into
        // the next. It must be in place before attach, because the attachment keeps the controller
        // it is given.
        solvers = std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
        solvers->expressionSolver.setConstants(constant(2.0), {});
        material.layerList.clear();
        c.prepare(material.layerList.append());
        Node node = build(layer);
        auto attachment = attach(node);
        auto const before = attachment->materialReach();
        ASSERT_TRUE(before);
        // The second reading has nothing compiled in between, so it must give the value kept from
        // the first.
        EXPECT_EQ(attachment->materialReach(), before);
        c.change(node);
        // The change becomes visible through this reshape. No call to material() comes before the
        // next reading, so the reach has to come from the compiled material and not from uploaded
        // resources.
        attachment->reshapeDrawable(node);
        auto const after = attachment->materialReach();
        ASSERT_TRUE(after);
        // Built after the change, this attachment has no earlier reach to hold on to. It is read
        // before and after its own upload, which shows that uploading does not alter the answer.
        auto fresh = attach(node);
        EXPECT_EQ(after, fresh->materialReach());
        ASSERT_TRUE(fresh->material());
        EXPECT_EQ(after, fresh->materialReach());
        if (c.changesReach) {
            EXPECT_NE(after, before);
        }
        // Uploaded at last, the resources answer what was read before.
        ASSERT_TRUE(attachment->material());
        EXPECT_EQ(attachment->materialReach(), after);
    }
}

// A reshape with the box unchanged may keep the compiled material only when
// nothing it was compiled from changed. Each case changes one thing outside
// the material between the compilations (a variable an equation reads, a
// named colour, the output profile, the resolution factor); the reshape
// must compile again and answer what a new attachment answers. A material
// of literal values reshaped with nothing changed keeps what it has.
TEST_F(AttachmentMaterialTest, ReshapesCompileAgainWhenWhatTheMaterialReadsChanged) {
    using Profile = TarvoCore::Foundation::Colorimetry::Profile;
    // The vector is taken by value so that its elements can be moved into the list. One helper
    // thus serves number constants and colour constants alike.
    auto const constants = [](std::vector<Data::ConstantVariant> list) {
        Action::ConstantList made;
        for (auto& constant : list)
            made.append(std::move(constant));
        return made;
    };
    auto const colorOf = [](Profile const& profile, double r, double g, double b) {
        Data::Color color;
        color.profile = profile;
        color.components = {{r, g, b, 1.0}};
        return color;
    };
    // The steps run in a fixed order: prepare edits the new material layer, before sets up the
    // solvers, the attachment is made and read, and change then alters the solvers. The material
    // is not touched after attaching, so a difference can come only from the solvers.
    struct Case {
        char const* name;
        std::function<void(Data::MaterialLayer&)> prepare;
        std::function<void(TarvoCore::Graphics::Solver::SolverController&)> before;
        std::function<void(TarvoCore::Graphics::Solver::SolverController&)> change;
    };
    auto const noChange = [](TarvoCore::Graphics::Solver::SolverController&) {};
    Case const cases[] = {
        {"a variable of the noise amplitude",
         [](Data::MaterialLayer& top) {
             // The equation gives 0.2 while k is 0.1 and 0.6 once it is 0.3, so the compiled
             // record has to change though the equation's text does not.
             top.content = Data::MaterialColorGenerator{.noiseAmplitude = Data::makeEquation("k * 2")};
         },
         [&](auto& s) { s.expressionSolver.setConstants(constants({Data::ConstantValue{.name = "k", .value = 0.1}}), {}); },
         [&](auto& s) { s.expressionSolver.setConstants(constants({Data::ConstantValue{.name = "k", .value = 0.3}}), {}); }},
        {"a variable of the layer opacity",
         [](Data::MaterialLayer& top) { top.compositing.opacity = Data::makeEquation("k"); },
         [&](auto& s) { s.expressionSolver.setConstants(constants({Data::ConstantValue{.name = "k", .value = 0.9}}), {}); },
         [&](auto& s) { s.expressionSolver.setConstants(constants({Data::ConstantValue{.name = "k", .value = 0.4}}), {}); }},
        {"a named colour",
         [](Data::MaterialLayer& top) {
             // The layer stores the name alone. Replacing the colour solver's constants turns
             // Accent from red to blue without an edit to the material.
             top.content = Data::MaterialColorGenerator{.color = Data::ColorVariant{Data::Name{"Accent"}}};
         },
         [&](auto& s) {
             s.colorSolver.replaceConstants(
                 constants({Data::ConstantColor{.name = "Accent", .color = colorOf(Profile::sRGB(), 1, 0, 0)}}));
         },
         [&](auto& s) {
             s.colorSolver.replaceConstants(
                 constants({Data::ConstantColor{.name = "Accent", .color = colorOf(Profile::sRGB(), 0, 0, 1)}}));
         }},
        {"the output profile of a literal colour",
         [&](Data::MaterialLayer& top) {
             // The literal colour stays the same, but its compiled components depend on the
             // profile it is converted to, so changing the output profile must count as a change
             // of input.
             top.content = Data::MaterialColorGenerator{.color = colorOf(Profile::DisplayP3(), 1, 0.5, 0)};
         },
         [](auto& s) { s.colorSolver.setOutputProfile(Profile::sRGB()); },
         [](auto& s) { s.colorSolver.setOutputProfile(Profile::ExtendedLinearSRGB()); }},
        {"the resolution factor",
         [](Data::MaterialLayer& top) { top.masking.blur = Data::makeExpression(300.0); },
         noChange,
         [](auto& s) { s.factor = 0.25; }},
        {"nothing, literal values", [](Data::MaterialLayer&) {}, noChange, noChange},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        solvers = std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
        material.layerList.clear();
        c.prepare(material.layerList.append());
        c.before(*solvers);
        Node node = build(layer);
        auto attachment = attach(node);
        auto const before = attachment->material();
        ASSERT_TRUE(before);
        // The records are copied out so that the later comparison has the old bytes whatever the
        // reshape does to the memory behind before.
        std::vector<Shader::MaterialLayer> const records(before->layers.contents,
                                                         before->layers.contents + before->layers.count);
        attachment->clearRedraw();
        // Taken after the first reading and before the change, so the difference seen later counts
        // the compilations of this one reshape and the reading after it.
        std::size_t const count = attachment->compileCount();
        c.change(*solvers);
        attachment->reshapeDrawable(node);
        auto const got = attachment->material();
        ASSERT_TRUE(got);
        // The case in which nothing changes is recognised by its place as the last entry of the
        // table, so new cases must be added above it. It expects the opposite of the others: no
        // compilation, the same resources and no redraw.
        if (&c == &cases[std::size(cases) - 1]) {
            EXPECT_EQ(attachment->compileCount(), count);
            EXPECT_EQ(got, before);
            EXPECT_FALSE(attachment->needsRedraw());
            continue;
        }
        EXPECT_EQ(attachment->compileCount(), count + 1);
        EXPECT_TRUE(attachment->needsRedraw());
        ASSERT_EQ(got->layers.count, records.size());
        // A higher compile count alone would not show that the new value was used. The bytes must
        // differ from the old ones here and equal those of a new attachment below.
        EXPECT_NE(std::memcmp(got->layers.contents, records.data(), sizeof(Shader::MaterialLayer) * records.size()),
                  0);
        // The attachment is a temporary that is gone at the end of this statement, so the result
        // must keep its resources alive by itself for the comparisons below.
        auto const fresh = attach(node)->material();
        ASSERT_TRUE(fresh);
        Renderer::MaterialSummary const& a = *got;
        Renderer::MaterialSummary const& b = *fresh;
        EXPECT_EQ(a, b);
        ASSERT_EQ(got->layers.count, fresh->layers.count);
        EXPECT_EQ(std::memcmp(got->layers.contents, fresh->layers.contents,
                              sizeof(Shader::MaterialLayer) * got->layers.count),
                  0);
    }
}

// A material of literal values whose layers are not placed in the box keeps
// its records when only the box changes, and reads no layer frame; its twin,
// whose opacities are equations of the same value and which has a hidden
// gradient on top (no record, but a frame read), compiles in full at every
// reshape. After each reshape (new sizes, a move, the same box again, a
// sub-pixel box) both must answer the same resources, reach, redraw and hit
// shape, at scale 1 and 2.
TEST_F(AttachmentMaterialTest, ANewBoxAnswersWhatAFullCompilationAnswers) {
    using Masking = TarvoCore::Enum::LayerMasking;
    // Here prepare receives the whole material, already holding one default layer, so a case can
    // edit that layer or stack others above it.
    struct Case {
        char const* name;
        std::function<void(Data::Material&)> prepare;
    };
    Case const cases[] = {
        {"colour", [](Data::Material&) {}},
        {"blurred stroke",
         [](Data::Material& m) {
             Data::MaterialLayer& top = *m.layerList[0];
             top.masking.type = Masking::Stroke;
             top.masking.thickness = Data::makeExpression(9.0);
             top.masking.blur = Data::makeExpression(3.0);
         }},
        {"outset with offset",
         [](Data::Material& m) {
             Data::MaterialLayer& top = *m.layerList[0];
             top.masking.type = Masking::Outset;
             top.masking.thickness = Data::makeExpression(5.0);
             top.masking.offset = Data::makeExpressionVector(2.0, -1.5, 0.0);
         }},
        {"filters over a colour",
         [](Data::Material& m) {
             m.layerList.append().content = Data::MaterialColorAdjustFilter{.hue = Data::makeExpression(0.25)};
             m.layerList.append().content = Data::MaterialBlurFilter{.radius = Data::makeExpressionVector(4.0, 2.0, 0.0)};
             m.layerList.append().content = Data::MaterialColorMixerFilter{};
             m.layerList.append().content = Data::MaterialGradientMapFilter{};
         }},
        {"discarding colour",
         [](Data::Material& m) {
             // A discarding layer makes the reach unbounded, so this case checks that a new box
             // keeps that answer too.
             m.layerList[0]->compositing.alpha = TarvoCore::Enum::AlphaCompositing::AboveInside;
         }},
        {"gradient (placed in the box)",
         [](Data::Material& m) { m.layerList.append().content = Data::MaterialGradientGenerator{}; }},
    };
    // Width and height go into the child's diagonal and x into its translation row. The group's
    // own matrix follows the width alone.
    struct Box {
        double width;
        double height;
        double x;
    };
    // From one box to the next: first a move of 0.25 with the size kept, then a new size, then a
    // small box moved to the left, that same box again, one narrower than a pixel, and last the
    // size the fixture was built with.
    Box const boxes[] = {{60.0, 20.0, 0.0}, {60.0, 20.0, 0.25}, {180.0, 33.0, 0.25}, {7.0, 7.0, -3.0},
                         {7.0, 7.0, -3.0},  {0.3, 500.0, 2.0},  {40.0, 20.0, 0.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        material.layerList.clear();
        material.layerList.append();
        c.prepare(material);
        // Copied after prepare so that the twin has the layers of the case. The loop below edits
        // the twin's layers through their pointers, so the copy must not share them with material.
        Data::Material twin = material;
        for (auto& materialLayer : twin.layerList)
            materialLayer->compositing.opacity = Data::makeEquation("1");
        // Being hidden, this layer adds no record, so the twin's records can still match those of
        // the plain material. It is there to make the twin read a layer frame.
        Data::MaterialLayer& hidden = twin.layerList.append();
        hidden.content = Data::MaterialGradientGenerator{};
        hidden.hidden = true;
        hidden.transformWithLayer = true;
        Node node = build(layer);
        auto fast = attach(node);
        Material full(context, solvers, twin, Material::ImageTexture{}, node, true);
        for (Box const& box : boxes) {
            SCOPED_TRACE(box.width);
            node.modelMatrix(0, 0) = box.width / 40.0;
            node.children[0].modelMatrix(0, 0) = box.width;
            node.children[0].modelMatrix(1, 1) = box.height;
            node.children[0].modelMatrix(3, 0) = box.x;
            for (Material* attachment : {fast.get(), &full}) {
                // Cleared before the reshape, so the flags compared afterwards tell what this one
                // box asked for and not what an earlier box left behind.
                attachment->clearRedraw();
                attachment->reshapeDrawable(node);
            }
            EXPECT_EQ(fast->needsRedraw(), full.needsRedraw());
            EXPECT_EQ(fast->materialReach(), full.materialReach());
            EXPECT_EQ(fast->hitShape()->whole, full.hitShape()->whole);
            EXPECT_EQ(fast->hitShape()->discs.size(), full.hitShape()->discs.size());
            // Scale 1 is compiled by the reshape, while scale 2 is brought up to date when it is
            // asked for. Both ways have to give what the full compilation gives.
            for (double const scale : {1.0, 2.0}) {
                auto const got = fast->material(node, scale);
                auto const expected = full.material(node, scale);
                ASSERT_TRUE(got);
                ASSERT_TRUE(expected);
                Renderer::MaterialSummary const& a = *got;
                Renderer::MaterialSummary const& b = *expected;
                EXPECT_EQ(a, b) << scale;
                ASSERT_EQ(got->layerCount, expected->layerCount);
                ASSERT_EQ(got->layers.count, expected->layers.count);
                EXPECT_EQ(std::memcmp(got->layers.contents, expected->layers.contents,
                                      sizeof(Shader::MaterialLayer) * got->layers.count),
                          0)
                    << scale;
            }
        }
    }
}

// The compiled box is the group's raster box (its children's union, empty
// groups left out) and the field that of its shape children alone, as the
// node's own queries give them, for groups of several kinds of children,
// when built and after a child moves.
TEST_F(AttachmentMaterialTest, TheBoxIsTheGroupsAndTheFieldItsShapes) {
    // The cases vary which children count: shapes go into the box and the field, groups with
    // content into the box alone, and empty groups into neither.
    struct Case {
        char const* name;
        std::function<void(Data::PageLayer&)> fill;
    };
    Case const cases[] = {
        {"one shape", [](Data::PageLayer& g) { addChild(g, makeLayer(Data::PageRectangleShape{}, 40.0)); }},
        {"a shape and an empty group",
         [](Data::PageLayer& g) {
             addChild(g, makeLayer(Data::PageRectangleShape{}, 30.0, 5.0, 5.0));
             addChild(g, makeLayer(Data::PageGroup{}, 100.0, 50.0, 50.0));
         }},
        {"a shape beside a group of a larger shape",
         [](Data::PageLayer& g) {
             addChild(g, makeLayer(Data::PageRectangleShape{}, 10.0));
             // The star shape sits one level down. It widens the group's box, but the field is
             // measured from direct shape children, here the small rectangle.
             addChild(addChild(g, makeLayer(Data::PageGroup{})), makeLayer(Data::PageStarShape{}, 80.0, 20.0, 30.0));
         }},
        {"no children", [](Data::PageLayer&) {}},
        {"two shapes apart",
         [](Data::PageLayer& g) {
             addChild(g, makeLayer(Data::PageRectangleShape{}, 10.0));
             addChild(g, makeLayer(Data::PageSuperellipseShape{}, 15.0, 60.0, -20.0));
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Data::PageLayer group = makeLayer(Data::PageVectorGroup{.materialKey = material.key});
        c.fill(group);
        Node node = build(group);
        auto attachment = attach(node);
        // Shift 0 checks the state left by the constructor. Shift 7.5 moves the last child and
        // reshapes; with no children nothing is moved and the first check is simply repeated.
        for (double const shift : {0.0, 7.5}) {
            SCOPED_TRACE(shift);
            if (shift != 0.0 && !node.children.empty()) {
                node.children.back().modelMatrix(3, 0) += shift;
                attachment->reshapeDrawable(node);
            }
            N::RasterRect const own = node.rasterAt(1.0);
            std::optional<N::RasterRect> shapes;
            for (Node const& child : node.children) {
                // Direct children are tested one at a time, and those that pass are joined into
                // one rectangle. If none passes, shapes stays empty and the group's own box is
                // used instead.
                if (child.compositing.contentForm == 1 && child.compositing.outputForm == 1) {
                    N::RasterRect const r = child.rasterAt(1.0);
                    shapes = shapes ? N::Detail::unite(*shapes, r) : r;
                }
            }
            N::RasterRect const frame = shapes.value_or(own);
            double const factor = solvers->factor > 1e-9 ? solvers->factor : 1.0;
            // A factor too small to divide by counts as 1, here when its square is below 1e-12 and
            // above when it is not over 1e-9.
            double const inverse = factor * factor < 1e-12 ? 1.0 : 1.0 / factor;
            // Half of the frame's shorter side, with each side at least 1, divided by the factor.
            // A frame of 40 by 20 gives 10 at factor 1 and 20 at factor 0.5, and an empty frame
            // gives 0.5 at factor 1. The cast to float comes last because the result is compared
            // exactly.
            float const radius = static_cast<float>(
                std::max(1.0, static_cast<double>(std::min(std::max(frame.size[0], 1), std::max(frame.size[1], 1)))) *
                0.5 * inverse);
            auto const resources = attachment->material();
            ASSERT_TRUE(resources);
            // Each side is raised to at least 1, so a group with an empty box still has resources
            // of a valid size.
            EXPECT_EQ(resources->size, (Math::int2{std::max(own.size[0], 1), std::max(own.size[1], 1)}));
            EXPECT_EQ(resources->fieldRadius, radius);
        }
    }
}

TEST_F(AttachmentMaterialTest, CleanupDropsResourcesUntilTheNextDraw) {
    Node node = build(layer);
    auto attachment = attach(node, false);
    EXPECT_FALSE(attachment->material()); // not drawable: compiled, not uploaded
    // Asking with a node and a scale makes the resources on demand even when not drawable; the
    // call without arguments only returns what is already there.
    ASSERT_TRUE(attachment->material(node, 1.0));
    attachment->clearRedraw();
    attachment->cleanupDrawable(node);
    EXPECT_FALSE(attachment->material());
    // The flag was cleared just before the cleanup, so finding it set shows that dropped resources
    // ask for a redraw.
    EXPECT_TRUE(attachment->needsRedraw());
    Renderer::Dispatcher<Backend> dispatcher;
    // A draw is enough to make the resources and the reach again; no reshape is needed in between.
    attachment->draw(node, false, dispatcher);
    EXPECT_TRUE(attachment->material());
    ASSERT_TRUE(attachment->materialReach());
    EXPECT_FALSE(attachment->materialReach()->unbounded);
}

TEST_F(AttachmentMaterialTest, GradientsMakeTheWholeGroupHit) {
    Node node = build(layer);
    EXPECT_TRUE(attach(node)->hitShape()->whole);
    material.layerList[0]->content = Data::MaterialGradientGenerator{};
    // A new attachment is needed to see the gradient, as one made earlier would still hold the
    // colour layer.
    auto attachment = attach(node);
    EXPECT_TRUE(attachment->hitShape()->whole);
    EXPECT_TRUE(attachment->hitShape()->discs.empty());
}

TEST_F(AttachmentMaterialTest, AGoneContextCompilesNothing) {
    Node node = build(layer);
    // A default weak pointer refers to nothing, which stands for a context that has already been
    // destroyed. The attachment must then answer with empty results and leave its count at 0, even
    // at construction.
    std::weak_ptr<Renderer::Context<Backend>> gone;
    Material attachment(gone, solvers, material, {}, node, true);
    EXPECT_FALSE(attachment.material());
    EXPECT_FALSE(attachment.material(node, 2.0));
    EXPECT_EQ(attachment.compileCount(), 0u);
}

TEST_F(AttachmentMaterialTest, IsReusableForGroupsOfTheSameMaterial) {
    Node node = build(layer);
    auto attachment = attach(node);
    EXPECT_TRUE(attachment->reusableFor(node));
    // This group's materialKey is left at its default, which does not match the key of the
    // attached material.
    Data::PageVectorGroup other;
    Data::PageLayer otherLayer = makeLayer(other);
    EXPECT_FALSE(attachment->reusableFor(build(otherLayer)));
}

TEST_F(AttachmentMaterialTest, AttachmentsOfOneSharedCopyKeepItWhenTheMaterialChanges) {
    Node node = build(layer);
    auto const copy = std::make_shared<Data::Material const>(material);
    Material first(context, solvers, copy, {}, node, true);
    Material second(context, solvers, copy, {}, node, true);
    // The three owners are this variable and the two attachments. A higher or lower count would
    // mean that an attachment had not simply kept the shared pointer.
    EXPECT_EQ(copy.use_count(), 3);
    // The source changes after the copy: both compile, now and again, from the copy.
    material.layerList[0]->compositing.alpha = TarvoCore::Enum::AlphaCompositing::AboveInside;
    // Only second compiles again after the edit, so the loop covers a result from before the edit
    // and one from after it. Had either followed the source, the discarding layer would have made
    // its reach unbounded.
    second.reshapeDrawable(node);
    for (Material* attachment : {&first, &second}) {
        EXPECT_TRUE(attachment->reusableFor(node));
        ASSERT_TRUE(attachment->materialReach());
        EXPECT_FALSE(attachment->materialReach()->unbounded);
    }
    // No copy stands for an empty material: it compiles, and serves no group.
    Material empty(context, solvers, std::shared_ptr<Data::Material const>{}, {}, node, true);
    // A null pointer is accepted at construction and counts as one compilation, unlike a missing
    // context, which gives none.
    EXPECT_EQ(empty.compileCount(), 1u);
    EXPECT_FALSE(empty.reusableFor(node));
}

// An attachment handed the material keeps its own copy of what it reads
// (the layers side by side, the null ones left out); one handed a copy
// shares it. Both must answer alike for any material, at every scale and
// after every reshape, and neither follows the source when it changes.
TEST_F(AttachmentMaterialTest, AnOwnCopyAnswersWhatASharedCopyAnswers) {
    using Masking = TarvoCore::Enum::LayerMasking;
    using Alpha = TarvoCore::Enum::AlphaCompositing;
    // Sets the three masking values together, so that a case can state a layer's shape on one
    // line.
    auto const blurred = [](Data::MaterialLayer& layer, Masking masking, double thickness, double blur) {
        layer.masking.type = masking;
        layer.masking.thickness = Data::makeExpression(thickness);
        layer.masking.blur = Data::makeExpression(blur);
    };
    struct Case {
        char const* name;
        std::function<void(Data::Material&)> fill;
    };
    Case const cases[] = {
        {"one colour layer", [](Data::Material& m) { m.layerList.append(); }},
        {"no layers", [](Data::Material&) {}},
        {"null layers around a stroke and a gradient",
         [&](Data::Material& m) {
             // Null entries before, between and after the real layers check that leaving them out
             // keeps the others in order.
             m.layerList.push_back(nullptr);
             blurred(m.layerList.append(), Masking::Stroke, 6.0, 0.0);
             m.layerList.push_back(nullptr);
             m.layerList.append().content = Data::MaterialGradientGenerator{};
             m.layerList.push_back(nullptr);
         }},
        {"a hidden outset, an equation and a discarding layer",
         [&](Data::Material& m) {
             // A hidden layer lies below an opacity that evaluates to 0.75 and a discarding layer,
             // so the copies must keep the hidden flag, the equation and the compositing mode.
             Data::MaterialLayer& hidden = m.layerList.append();
             blurred(hidden, Masking::Outset, 5.0, 3.0);
             hidden.hidden = true;
             m.layerList.append().compositing.opacity = Data::makeEquation("0.5 + 0.25");
             m.layerList.append().compositing.alpha = Alpha::AboveInside;
         }},
        {"seven layers of every masking",
         [&](Data::Material& m) {
             m.name = "A material with a name too long to be kept in place";
             for (int i = 0; i < 7; ++i) {
                 Data::MaterialLayer& layer = m.layerList.append();
                 // The masking repeats every three layers: 0, 3 and 6 are Fill, 1 and 4 Stroke, 2
                 // and 5 Outset. Thickness runs from 2 to 8 and blur from 0 to 9, so two layers
                 // that changed places would show up in the records.
                 blurred(layer, i % 3 == 0 ? Masking::Fill : i % 3 == 1 ? Masking::Stroke : Masking::Outset,
                         2.0 + i, 1.5 * i);
                 if (i == 4)
                     layer.content = Data::MaterialGradientGenerator{};
                 if (i == 5)
                     layer.compositing.alpha = Alpha::AboveInside;
             }
             // The null goes in at index 3, after the first three layers, which makes eight
             // entries of which seven are real.
             m.layerList.insert(m.layerList.begin() + 3, nullptr);
         }},
    };
    // Calls both attachments in the same order, since reading can itself compile and so alters the
    // counts and the kept scales compared below. A failed ASSERT leaves this lambda only; the
    // caller's loops go on.
    auto const expectSame = [](Material& own, Material& shared, Node& node, double scale) {
        auto const a = own.material(node, scale);
        auto const b = shared.material(node, scale);
        // Both must be present or both missing. Comparing the negations allows for a material that
        // gives no resources without dereferencing either.
        ASSERT_EQ(!a, !b);
        if (a) {
            EXPECT_NE(a, b);
            Renderer::MaterialSummary const& x = *a;
            Renderer::MaterialSummary const& y = *b;
            EXPECT_EQ(x, y);
            ASSERT_EQ(a->layerCount, b->layerCount);
            ASSERT_EQ(a->layers.count, b->layers.count);
            EXPECT_EQ(std::memcmp(a->layers.contents, b->layers.contents,
                                  sizeof(Shader::MaterialLayer) * a->layers.count),
                      0);
        }
        EXPECT_EQ(own.materialReach(node, scale), shared.materialReach(node, scale));
        EXPECT_EQ(own.materialReach(), shared.materialReach());
        EXPECT_EQ(*own.hitShape(), *shared.hitShape());
        EXPECT_EQ(own.needsRedraw(), shared.needsRedraw());
        EXPECT_EQ(own.compileCount(), shared.compileCount());
        EXPECT_EQ(own.scales(), shared.scales());
        EXPECT_EQ(own.reusableFor(node), shared.reusableFor(node));
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        material.layerList.clear();
        c.fill(material);
        Node node = build(layer);
        auto own = attach(node);
        // The shared copy is a snapshot taken here, before the source is edited, so both
        // attachments start from equal contents.
        Material shared(context, solvers, std::make_shared<Data::Material const>(material), {}, node, true);
        EXPECT_EQ(own->materialReach(), shared.materialReach());
        EXPECT_TRUE(own->reusableFor(node));
        // The source changes after the copies: neither follows it.
        for (auto& item : material.layerList) {
            // Some cases put null entries into the list, so each one is tested before it is
            // edited.
            if (item)
                item->compositing.alpha = Alpha::AboveInside;
        }
        // Where a case has no layers the loop above changes nothing, and this append is what makes
        // the source differ from the copies.
        material.layerList.append().content = Data::MaterialGradientGenerator{};
        // The first width equals the built one, the second 90 repeats the box, and 13 makes it
        // smaller again.
        for (double const width : {40.0, 90.0, 90.0, 13.0}) {
            SCOPED_TRACE(width);
            node.modelMatrix(0, 0) = width / 40.0;
            node.children[0].modelMatrix(0, 0) = width;
            own->reshapeDrawable(node);
            shared.reshapeDrawable(node);
            for (double const scale : {1.0, 2.0, 0.5})
                expectSame(*own, shared, node, scale);
            // Cleared after the comparison, so that at the next width the flags show only what
            // came after this point.
            own->clearRedraw();
            shared.clearRedraw();
        }
    }
}

TEST_F(AttachmentMaterialTest, DiscardingLayersMakeTheReachUnbounded) {
    // Set before attaching, as the attachment compiles its copy of the material in the
    // constructor.
    material.layerList[0]->compositing.alpha = TarvoCore::Enum::AlphaCompositing::AboveInside;
    Node node = build(layer);
    auto attachment = attach(node);
    ASSERT_TRUE(attachment->materialReach());
    EXPECT_TRUE(attachment->materialReach()->unbounded);
}

TEST_F(AttachmentMaterialTest, TheContentFrameFollowsTheShapeAxes) {
    Data::PageLayer empty = makeLayer(Data::PageVectorGroup{});
    // A group with no children has no shape to take axes from, so the result is empty rather than
    // an identity frame.
    EXPECT_FALSE(Attachments::contentFrameOf(build(empty), 1.0, {}));

    Node node = build(layer);
    // Stops the test before children[0] is used below if the tree was not built as expected.
    ASSERT_EQ(node.children.size(), 1u);
    // A child turned by 90 degrees: x runs along y.
    Math::double4x4 turned = Math::double4x4::identity();
    // Points are row vectors multiplied from the left, so row 0 is where the x axis goes, row 1
    // the y axis and row 3 the translation. Here x goes to (0, 40), y to (-20, 0) and the origin
    // to (30, 5).
    turned(0, 0) = 0.0;
    turned(0, 1) = 40.0;
    turned(1, 0) = -20.0;
    turned(1, 1) = 0.0;
    turned(3, 0) = 30.0;
    turned(3, 1) = 5.0;
    node.children[0].modelMatrix = turned;
    // The frame is the child's matrix times the scale, less the raster origin. The child's origin
    // goes to (30 * 2 - 10, 5 * 2 - 0) = (50, 10), and (1, 0) lands 40 * 2 = 80 further along y,
    // at (50, 90).
    const auto frame = Attachments::contentFrameOf(node, 2.0, Math::int2{10, 0});
    ASSERT_TRUE(frame);
    // (0, 0) maps to the child's origin, (1, 0) along its first axis, at
    // scale 2 and moved by the raster origin.
    const Math::double4 origin = Math::double4{0.0, 0.0, 0.0, 1.0} * *frame;
    const Math::double4 along = Math::double4{1.0, 0.0, 0.0, 1.0} * *frame;
    EXPECT_NEAR(origin[0], 30.0 * 2.0 - 10.0, 1e-9);
    EXPECT_NEAR(origin[1], 10.0, 1e-9);
    EXPECT_NEAR(along[0], origin[0], 1e-9);
    EXPECT_NEAR(along[1], origin[1] + 80.0, 1e-9);
}

// Uses the base fixture, as an image include needs neither the material nor the group layer.
TEST_F(NodeFixture, ImageIncludesReportTheirTexture) {
    using Image = Attachments::AttachmentImageInclude<Backend>;
    Data::PageImageInclude include;
    include.path = Foundation::Locator::URIFromEscapedString("file:///tmp/a.png");
    Data::PageLayer layer = makeLayer(include);
    Node node = build(layer, false);
    // While pending, the missing texture is not reported as an error, and the attachment is not
    // offered for reuse although its path matches the node's.
    const Image pending(include.path, nullptr, true);
    EXPECT_TRUE(pending.pending());
    EXPECT_FALSE(pending.error());
    EXPECT_FALSE(pending.reusableFor(node));
    // No longer pending and holding a default texture, this one reports an error. It stays
    // reusable for the same path, so a failed image can be kept for its node.
    const Image missing(include.path, std::make_shared<const Backend::Texture>(), false);
    EXPECT_TRUE(missing.error());
    EXPECT_TRUE(missing.reusableFor(node));
    const Image elsewhere(Foundation::Locator::URIFromEscapedString("file:///tmp/b.png"), nullptr, false);
    EXPECT_FALSE(elsewhere.reusableFor(node));
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
