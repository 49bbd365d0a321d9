// Material fields: the layout, the ends test, the texture lifetimes, and
// two blurred material draws of one frame against each drawn alone.

#include "TarvoCore/graphics/renderer/MaterialField.hpp"

#include "graphics/renderer/FieldTesting.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Shader = TarvoCore::Shader;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Testing = TarvoCore::Tests::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Draw = Renderer::ComposeDraw<Backend>;
using Resources = Renderer::MaterialResources<Backend>;
using int2 = Renderer::int2;

// Format given to declareMaterialField throughout these tests. The readbacks of the stacks and the
// canvas step through four floats per pixel, so a change of channel type or count here has to be
// matched there.
const Common::PixelFormat rgba{Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised};

// Ends count in pairs (0, 1), (2, 3) and so on, not as neighbours. A pair is close when its
// squared distance is strictly below (3 * width)^2: from (10, 10) to (14, 13) that is 16 + 9 = 25,
// against 36 for width 2 and 9 for width 1.
TEST(MaterialFieldTest, EndsCloseUpWithinThreeWidths)
{
    const auto end = [](float x, float y) {
        Shader::MaterialEnd e;
        e.point = {x, y};
        return e;
    };
    struct Case {
        std::vector<Shader::MaterialEnd> ends;
        float width;
        bool close;
    };
    // 256 ends spaced 100 apart, so at width 1 no two of them come near the limit of 3 and a true
    // result could only come from the pair added after them.
    std::vector<Shader::MaterialEnd> many(256, end(0.0f, 0.0f));
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = end(100.0f * static_cast<float>(i), 0.0f);
    auto beyond = many;
    beyond.push_back(end(0.0f, 0.0f));
    beyond.push_back(end(0.0f, 0.0f)); // a close pair past the first 256
    const Case cases[] = {
        {{end(10, 10), end(14, 13)}, 2.0f, true},   // 25 < 36
        {{end(10, 10), end(14, 13)}, 1.0f, false},  // 25 is not below 9
        {{end(10, 10), end(14, 13), end(14, 13)}, 2.0f, true},
        {{end(0, 0), end(50, 0), end(50, 0)}, 2.0f, false}, // the odd last end is ignored
        {{end(10, 10)}, 5.0f, false},
        {beyond, 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::Detail::hasCloseEnds(c.ends, c.width), c.close) << c.ends.size() << " ends, width " << c.width;
}

// Smallest material the tests build on: 32 by 32, one layer, no blurs. Each call returns a new
// object, so a test can change margins and blur lists without touching another draw's resources.
[[nodiscard]] std::shared_ptr<Resources> resources()
{
    auto r = std::make_shared<Resources>();
    r->size = {32, 32};
    r->layerCount = 1;
    return r;
}

TEST(MaterialFieldTest, LaysOutWhatTheDrawNeeds)
{
    {
        // An analytic shape with a distance field and no blurs: drawMode 2 only.
        auto r = resources();
        r->usesDistanceField = 1;
        r->hasSpread = 1;
        Draw d;
        d.kind = 3;
        d.rect = {{0, 0}, {32, 32}};
        d.resources = r;
        d.shapeKind = 1;
        const auto layout = Renderer::layoutMaterialField(d, false, {{0, 0}, {64, 64}});
        EXPECT_EQ(layout.drawMode, 2);
        EXPECT_FALSE(layout.seedField);
        EXPECT_EQ(layout.size, (int2{0, 0}));
        const auto context = Renderer::sharedContext<Backend>(Backend::makeDevice(), {Channel::Type::Float});
        Renderer::RenderPass<Backend> pass;
        // Empty textures and a null draw list are enough here, because the layout asks for no
        // field. The call still writes the mode and size into the draw, which the next checks
        // read, and it adds no job to the pass.
        Renderer::encodeMaterialField<Backend>(*context, pass, d, layout, {}, nullptr, "Paint", {0, 0});
        EXPECT_EQ(d.fieldMode, 2);
        EXPECT_EQ(d.fieldSize, (int2{0, 0}));
        EXPECT_TRUE(pass.jobs.empty());
        // Forced: a seed field over the grown rectangle.
        r->boundsMargin = {3, 5};
        r->edgeMargin = {4, 1};
        r->blurMargin = {2, 2};
        const auto forced = Renderer::layoutMaterialField(d, true, {{0, 0}, {64, 64}});
        EXPECT_TRUE(forced.seedField);
        EXPECT_EQ(forced.drawMode, 1);
        EXPECT_EQ(forced.origin, (int2{-6, -7}));
        EXPECT_EQ(forced.size, (int2{44, 46}));
        // The 5 is the largest component of the bounds and edge margins; the blur margin does not
        // enter.
        EXPECT_EQ(forced.range, 2 * 5 + 16);
        // A rectangle that misses the draw: nothing.
        EXPECT_EQ(Renderer::layoutMaterialField(d, true, {{40, 0}, {8, 8}}).size, (int2{0, 0}));
        // Covering the shape with a contour: range 0 and the shape box reached.
        r->usesContour = 1;
        // The box reaches left of the draw's rectangle, so the field has to start from the box:
        // -20 - 6 = -26 in x. In y both start at 0 and the origin stays at -7.
        d.shapeBox = {-20, 0, 12, 32};
        const auto contour = Renderer::layoutMaterialField(d, true, {{0, 0}, {64, 64}});
        EXPECT_EQ(contour.range, 0);
        EXPECT_EQ(contour.origin, (int2{-26, -7}));
    }
    {
        // Filter blurs: stacks, and the canvas only for readsCanvas exactly 1.
        auto r = resources();
        r->filterBlurs = {{0, 4.0f, 0.0f, 4.0f, 0}, {0, 4.0f, 0.0f, 4.0f, 0}, {0, 4.0f, 0.0f, 4.0f, 0}};
        r->maskBlurs = {{0, 4.0f, 0.0f, 4.0f, 1}};
        Draw d;
        d.kind = 3;
        d.rect = {{0, 0}, {32, 32}};
        d.resources = r;
        d.readsCanvas = 2;
        auto layout = Renderer::layoutMaterialField(d, false, {{0, 0}, {32, 32}});
        EXPECT_EQ(layout.stackCount, 3u);
        EXPECT_EQ(layout.maskCount, 1u);
        // The layout passes the value 2 through unchanged. It is the declaration below that tells
        // 1 from the other values and leaves the canvas handle unset.
        EXPECT_EQ(layout.needsCanvas, 2);
        Renderer::TransientAllocator<Backend> allocator;
        auto handles = Renderer::declareMaterialField(allocator, layout, rgba, "Paint");
        EXPECT_EQ(handles.canvas, Renderer::noTransientTexture);
        d.readsCanvas = 1;
        layout = Renderer::layoutMaterialField(d, false, {{0, 0}, {32, 32}});
        // A fresh allocator, so that the steps checked below count from 0 and the first
        // declaration does not shift them.
        Renderer::TransientAllocator<Backend> second;
        handles = Renderer::declareMaterialField(second, layout, rgba, "Paint");
        ASSERT_EQ(handles.stacks.size(), 3u);
        // Releasing counts as one more use, at the step after the last stack. That keeps the
        // textures the draw itself reads alive past the field's own passes; without it their last
        // use would be the step that wrote them.
        Renderer::releaseMaterialField(second, handles);
        const auto& res = second.resources();
        EXPECT_EQ(res[handles.blurredMasks].descriptor.label, "Paint Blurred Masks");
        EXPECT_EQ(res[handles.stacks[2].blurredExterior].descriptor.label, "Paint Blurred Exterior Stack 2");
        // Masks at step 0; the canvas and stack 0 at step 1 until stack 1 (step 2).
        EXPECT_EQ(res[handles.canvas].lastUse, 1u);
        EXPECT_EQ(res[handles.stacks[0].interior].firstUse, 1u);
        // Stack 0 lives one step longer than its own, since stack 1 is made from it. In the same
        // way stack 1, made at step 2, is last used at step 3 by stack 2.
        EXPECT_EQ(res[handles.stacks[0].interior].lastUse, 2u);
        EXPECT_EQ(res[handles.stacks[1].exterior].lastUse, 3u);
        EXPECT_EQ(res[handles.stackBlurTemporary].lastUse, 3u);
        // Released at step 4: the masks and stack 2 only.
        EXPECT_EQ(res[handles.blurredMasks].lastUse, 4u);
        EXPECT_EQ(res[handles.stacks[2].blurredInterior].lastUse, 4u);
        // The mask blur's scratch texture is finished within step 0, so its memory is free for the
        // stacks that follow.
        EXPECT_EQ(res[handles.maskBlurTemporary].lastUse, 0u);
    }
}

// Fixture for the tests that run frames. draw() builds a draw with its own coverage texture, and
// batch() takes it through the whole field sequence. Textures and frames have to use the device of
// the shared context member.
class MaterialFieldFrameTest : public ::testing::Test {
protected:
    /// A mask-blurred material draw over a coverage square at `square`.
    [[nodiscard]] Draw draw(int square) const
    {
        auto r = resources();
        r->maskBlurs = {{0, 6.0f, 0.0f, 6.0f, 1}};
        r->blurMargin = {8, 8};
        Draw d;
        d.kind = 3;
        d.rect = {{0, 0}, {32, 32}};
        d.shapeBox = {0, 0, 32, 32};
        d.resources = r;
        d.coverageTexture = Testing::floatTexture(context->device, 32, 32);
        // An 8 by 8 square of ones in a 32 by 32 grid of zeros, stored row by row. `square` has to
        // lie in 0 to 24, or the loops write past the row or the end of the vector.
        std::vector<float> coverage(32 * 32, 0.0f);
        for (int y = square; y < square + 8; ++y)
            for (int x = square; x < square + 8; ++x)
                coverage[static_cast<std::size_t>(y) * 32 + x] = 1.0f;
        Testing::writeFloats(d.coverageTexture, coverage);
        return d;
    }

    /// Declares, compiles, resolves and encodes one draw as one batch.
    void batch(Renderer::TransientAllocator<Backend>& allocator, Renderer::RenderPass<Backend>& pass, Draw& d) const
    {
        // The order matters: the release has to be declared before compile, which places textures
        // by their lifetimes, and resolve needs the compiled result. The draw comes in by
        // reference because encoding stores the resulting textures in it, such as maskTexture.
        const auto layout = Renderer::layoutMaterialField(d, false, {{0, 0}, {32, 32}});
        const auto handles = Renderer::declareMaterialField(allocator, layout, rgba, "Paint");
        Renderer::releaseMaterialField(allocator, handles);
        allocator.compile(*context);
        const auto textures = Renderer::resolveMaterialField(allocator, handles);
        Renderer::encodeMaterialField<Backend>(*context, pass, d, layout, textures, nullptr, "Paint", {0, 0});
    }

    // Initialised per fixture object, and GoogleTest makes a new one for each test. Being a
    // member, it outlives the jobs that hold a raw pointer to it.
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), {Channel::Type::Float});
};

TEST_F(MaterialFieldFrameTest, TwoBlurredDrawsOfOneFrameEqualEachDrawnAlone)
{
    std::vector<std::vector<float>> alone;
    // Squares [4, 12) and [18, 26) do not overlap, so a mask that came from the wrong draw shows
    // up clearly.
    for (const int square : {4, 18}) {
        Draw d = draw(square);
        Renderer::TransientAllocator<Backend> allocator;
        Testing::runFrame(context->device, [&](Renderer::Dispatcher<Backend>& dispatcher) {
            batch(allocator, dispatcher.leafNodes, d);
        });
        ASSERT_TRUE(d.maskTexture);
        // The mask is copied out as floats before endFrame, so the later comparison does not
        // depend on what the allocator does with its textures afterwards.
        alone.push_back(Testing::sliceFloats(d.maskTexture));
        allocator.endFrame();
    }
    // Guards the comparisons at the end: if both masks were alike, two draws sharing one texture
    // would still pass them.
    EXPECT_NE(alone[0], alone[1]);
    float peak = 0.0f;
    for (const float v : alone[0])
        peak = std::max(peak, v);
    // Rules out an empty or nearly empty mask, which would also compare equal to itself.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 1.0f); // blurred

    Renderer::TransientAllocator<Backend> allocator;
    Draw first = draw(4);
    Draw second = draw(18);
    Testing::runFrame(context->device, [&](Renderer::Dispatcher<Backend>& dispatcher) {
        // Both batches use one allocator, which is therefore compiled twice in the frame. The
        // second compile must not hand out the first draw's mask texture again, since that draw
        // still needs it.
        batch(allocator, dispatcher.leafNodes, first);
        batch(allocator, dispatcher.parentNodes, second);
    });
    EXPECT_FALSE(first.maskTexture == second.maskTexture);
    // Compared exactly, without a tolerance: sharing the frame may not change a single value.
    EXPECT_EQ(Testing::sliceFloats(first.maskTexture), alone[0]);
    EXPECT_EQ(Testing::sliceFloats(second.maskTexture), alone[1]);
}

} // namespace

namespace {

TEST_F(MaterialFieldFrameTest, AFilterBlurShowsTheBlurredStack)
{
    // A red colour layer, then a blur filter: the segment pass draws the red
    // under the coverage square into the interior stack, the blur softens it
    // and the draw shows the blurred stack inside its coverage.
    Renderer::CompiledMaterial<Backend> compiled;
    Shader::MaterialLayer red;
    red.kind = 0;
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    red.opacity = 1.0f;
    red.alpha = 3;
    Shader::MaterialLayer blur;
    blur.kind = 6;
    blur.isFilter = 1;
    blur.opacity = 1.0f;
    blur.alpha = 3;
    compiled.layers = {red, blur};
    compiled.size = {32, 32};
    // The leading 1 matches the blur's position in `layers`, after the red layer at 0. In the
    // canvas test below, where the blur is the only layer, it is 0.
    compiled.filterBlurs = {{1, 4.0f, 0.0f, 4.0f, 0}};
    compiled.blurMargin = {6, 6};
    Draw d = draw(10);
    // Replaces the mask-blurred resources that draw() set, but keeps its coverage square [10, 18).
    d.resources = Renderer::makeMaterialResources<Backend>(*context, compiled, "Blurred");
    d.maskTexture = {};
    const auto target = Testing::floatTexture(context->device, 32, 32, true);
    Renderer::TransientAllocator<Backend> allocator;
    // Declared outside the frame's lambda because the stacks are read back once the frame has run.
    Renderer::MaterialFieldTextures<Backend> textures;
    Testing::runFrame(context->device, [&](Renderer::Dispatcher<Backend>& dispatcher) {
        const auto layout = Renderer::layoutMaterialField(d, false, {{0, 0}, {32, 32}});
        // A failed ASSERT leaves just this lambda, not the test. `textures` would then stay empty,
        // which is why the stack count is asserted again after the frame, before anything is
        // indexed.
        ASSERT_EQ(layout.stackCount, 1u);
        const auto handles = Renderer::declareMaterialField(allocator, layout, rgba, "Paint");
        Renderer::releaseMaterialField(allocator, handles);
        allocator.compile(*context);
        textures = Renderer::resolveMaterialField(allocator, handles);
        Renderer::encodeMaterialField<Backend>(*context, dispatcher.leafNodes, d, layout, textures, nullptr, "Paint",
                                               {0, 0});
        // Copied after encoding, so it carries the stack textures that encoding stored in `d`. The
        // job captures it by value and does not depend on this local still existing when it runs.
        const Renderer::ComposeDraw<Backend> copy = d;
        const auto* c = context.get();
        dispatcher.leafNodes.renderJobInserter(Renderer::makeComposeRenderPassDescriptor<Backend>(target, true))
            .add([c, copy](const Backend::RenderCommandEncoder& encoder) {
                Renderer::encodeComposeDraws<Backend>(*c, encoder, std::span<const Draw>(&copy, 1));
            });
    });
    ASSERT_EQ(textures.stacks.size(), 1u);
    EXPECT_EQ(d.stackAfter, 1);
    EXPECT_EQ(d.stackTextures[2], textures.stacks[0].blurredInterior);
    // The field starts at -6: the square's pixel (10, 10) is field pixel (16, 16).
    const auto interior = Testing::sliceFloats(textures.stacks[0].interior, 0, 4);
    const auto exterior = Testing::sliceFloats(textures.stacks[0].exterior, 0, 4);
    // The field is 32 + 2 * 6 = 44 pixels wide, with four floats per pixel.
    const auto field = [&](const std::vector<float>& v, int x, int y, int channel) {
        return v[(static_cast<std::size_t>(y) * 44 + x) * 4 + channel];
    };
    // Field pixel (19, 19) is target pixel (13, 13), inside the square. Exactly 1 in the interior
    // and 0 in the exterior shows that the unblurred stacks split the red by coverage.
    EXPECT_EQ(field(interior, 16 + 3, 16 + 3, 0), 1.0f);
    EXPECT_EQ(field(exterior, 16 + 3, 16 + 3, 0), 0.0f);
    // Field pixel (2, 2) is target pixel (-4, -4), in the margin: the exterior is filled there
    // too, beyond the draw's rectangle.
    EXPECT_EQ(field(exterior, 2, 2, 3), 1.0f);
    const auto out = Testing::sliceFloats(target, 0, 4);
    const auto at = [&](int x, int y, int channel) { return out[(static_cast<std::size_t>(y) * 32 + x) * 4 + channel]; };
    EXPECT_EQ(at(2, 2, 3), 0.0f);       // outside the coverage
    EXPECT_GT(at(13, 13, 0), 0.5f);     // the middle of the square: mostly red
    EXPECT_LT(at(10, 10, 0), at(13, 13, 0)); // its corner: softened
    EXPECT_GT(at(10, 10, 0), 0.05f);
}

} // namespace

namespace {

TEST_F(MaterialFieldFrameTest, DrawsCopiedIntoTheCanvasReadTheirCoverageInTheTargetGrid)
{
    // A red draw whose coverage texture holds the square [10, 18)^2 of the
    // target, read through box B at target texel (2, 2) (texel = p - (2, 2));
    // a blurring draw reads the canvas below it from a field starting at -6.
    Shader::MaterialLayer red;
    red.kind = 0;
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    red.opacity = 1.0f;
    red.alpha = 3;
    Renderer::CompiledMaterial<Backend> plain;
    plain.layers = {red};
    plain.size = {32, 32};
    Draw below = draw(8); // coverage texel square [8, 16)^2
    below.resources = Renderer::makeMaterialResources<Backend>(*context, plain, "Below");
    // With the box at 2, target pixel 10 reads coverage texel 8 and pixel 17 reads texel 15, the
    // two ends of the covered square. boxC spans 34 - 2 = 32, the width of the coverage texture.
    below.boxB = {2, 2, 2, 2};
    below.boxC = {2, 2, 34, 34};
    Shader::MaterialLayer blur;
    blur.kind = 6;
    blur.isFilter = 1;
    blur.opacity = 1.0f;
    blur.alpha = 3;
    Renderer::CompiledMaterial<Backend> blurred;
    blurred.layers = {blur};
    blurred.size = {32, 32};
    blurred.filterBlurs = {{0, 4.0f, 0.0f, 4.0f, 0}};
    blurred.blurMargin = {6, 6};
    Draw d = draw(10);
    d.resources = Renderer::makeMaterialResources<Backend>(*context, blurred, "Blurred");
    // Exactly 1 is needed for a canvas texture to be declared.
    d.readsCanvas = 1;
    // The vector holds a copy of `below`, so its boxes and resources have to be set before this
    // line. It is passed by pointer and stays alive until the frame is over.
    const std::vector<Draw> draws{below};
    Renderer::TransientAllocator<Backend> allocator;
    Renderer::MaterialFieldTextures<Backend> textures;
    Renderer::MaterialFieldLayout layout;
    Testing::runFrame(context->device, [&](Renderer::Dispatcher<Backend>& dispatcher) {
        layout = Renderer::layoutMaterialField(d, false, {{0, 0}, {32, 32}});
        const auto handles = Renderer::declareMaterialField(allocator, layout, rgba, "Paint");
        Renderer::releaseMaterialField(allocator, handles);
        allocator.compile(*context);
        textures = Renderer::resolveMaterialField(allocator, handles);
        Renderer::encodeMaterialField<Backend>(*context, dispatcher.leafNodes, d, layout, textures, &draws, "Paint",
                                               {0, 0});
    });
    ASSERT_TRUE(textures.canvas);
    // alphaAt adds a fixed 6 to both coordinates, so a different origin has to stop the test here.
    ASSERT_EQ(layout.origin, (int2{-6, -6}));
    const auto canvas = Testing::sliceFloats(textures.canvas, 0, 4);
    const int width = layout.size[0];
    // Target pixel (10, 10) is field pixel (16, 16); at width 44 its alpha is float (16 * 44 + 16)
    // * 4 + 3 = 2883.
    const auto alphaAt = [&](int x, int y) { // target pixel
        return canvas[(static_cast<std::size_t>(y + 6) * width + x + 6) * 4 + 3];
    };
    // Checks the square and a border of four pixels around it. Coverage read in the field's own
    // grid would move the square by 6 to [4, 12), which fails both in the border and inside.
    for (int y = 6; y < 22; ++y)
        for (int x = 6; x < 22; ++x) {
            const bool inside = x >= 10 && x < 18 && y >= 10 && y < 18;
            EXPECT_EQ(alphaAt(x, y), inside ? 1.0f : 0.0f) << x << ", " << y;
        }
}

} // namespace
