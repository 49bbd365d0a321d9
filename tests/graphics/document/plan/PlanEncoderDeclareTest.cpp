/*
 * Checks what the encoder's declare() step leaves behind for a planned page: atlases and
 * placements for path rasters, textures for surfaces, stored masks and material fields. Each test
 * builds a page, paints its nodes, plans it, then hands the plan to an Encoder together with the
 * fixture's mask store and transient allocator. declare() writes into the plan itself, so the
 * tests read both the encoder and the plan after it. The store and the allocator outlive the
 * single encoder, which lets one test follow a mask over several frames.
 */
#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "PlanTestSupport.hpp"

namespace TarvoCore::Tests::Plan {
namespace {

using P::Detail::Encoder;

// A unit square path scaled to width by height. makeLayer takes a single size, so the height is
// set apart through scale.y.
[[nodiscard]] Data::PageLayer pathLayer(std::string name, double width, double height, double x, double y) {
    Data::PagePathShape path;
    static_cast<void>(path.path.unserialise("M 0 0 L 1 0 1 1 0 1 Z"));
    Data::PageLayer layer = makeLayer(std::move(name), std::move(path), width, x, y);
    layer.transform.scale.y = Data::makeExpression(height);
    return layer;
}

class DeclareFixture : public PlanFixture {
protected:
    Data::Page page;
    P::MaskStore<Backend> masks;
    Renderer::TransientAllocator<Backend> allocator{true};

    // Paints the direct children of the root, which are the vector groups; the path layers inside
    // them get no paint of their own.
    [[nodiscard]] Node paintedPage() {
        Node root = build(page);
        for (Node& child : root.children) {
            paint(child);
        }
        return root;
    }
};

TEST_F(DeclareFixture, PathRastersShareOneAtlasTallestFirst) {
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, pathLayer("Low", 3000.0, 300.0, 0.0, 0.0));
    addChild(group, pathLayer("High", 3000.0, 500.0, 0.0, 300.0));
    Node root = paintedPage();
    auto result = plan(root);
    ASSERT_EQ(result.rasters.size(), 2u);
    P::RenderPlanOptions options;
    Encoder<Backend> encoder(*context, result, options, &masks, &allocator);
    encoder.declare();
    ASSERT_EQ(encoder.atlases.size(), 1u);
    // Two widths of 3000 do not fit side by side in 4096, so each raster gets a shelf of its own:
    // 500 + 300 = 800 high.
    EXPECT_EQ(encoder.atlases[0].size, (Math::int2{4096, 800}));
    ASSERT_TRUE(encoder.atlases[0].texture);
    EXPECT_EQ(encoder.atlases[0].texture.label(), "Path Rasters");
    for (auto const& raster : result.rasters) {
        EXPECT_TRUE(raster.texture == encoder.atlases[0].texture);
        // "High" was added second but is placed first, at y 0; "Low" follows below its 500 rows.
        EXPECT_EQ(raster.placement, (Math::int2{0, raster.node->name() == "High" ? 0 : 500}));
    }
    // The group's coverage surface is transient and gets its texture from the allocator.
    ASSERT_EQ(result.surfaces[0].kind, P::SurfaceKind::Coverage);
    ASSERT_TRUE(result.surfaces[0].texture);
    EXPECT_EQ(result.surfaces[0].texture.label(), "V");
    EXPECT_EQ(result.masksMade + result.masksReused, 0u); // nothing kept
}

TEST_F(DeclareFixture, RasterWiderThanAnyAtlasIsDeclaredAlone) {
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, pathLayer("Wide", 20000.0, 10.0, 0.0, 0.0));
    Node root = paintedPage();
    P::RenderPlanOptions options;
    options.flattenLayers = true;
    // The target spans the whole path, and the raster keeps the full width of 20000, as asserted
    // below.
    options.target = P::TargetRect{0, 0, 20000, 10};
    auto result = plan(root, options);
    ASSERT_EQ(result.rasters.size(), 1u);
    ASSERT_EQ(result.rasters[0].area.width, 20000);
    Encoder<Backend> encoder(*context, result, options, &masks, &allocator);
    encoder.declare();
    EXPECT_TRUE(encoder.atlases.empty());
    EXPECT_EQ(encoder.rasterAtlas[0], P::none);
    // With no atlas to hold it, the raster is looked up by its label among the allocator's
    // resources.
    bool declared = false;
    for (auto const& resource : allocator.resources()) {
        declared = declared || (resource.descriptor.label == "Wide Raster" && resource.descriptor.size[0] == 20000);
    }
    EXPECT_TRUE(declared);
    // Wider than the device makes textures: it has none, in the heap too.
    EXPECT_FALSE(result.rasters[0].texture);
}

TEST_F(DeclareFixture, StoredMasksAreReusedUntilTheNodeMoves) {
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, pathLayer("P", 20.0, 10.0, 3.0, 4.0));
    Node root = paintedPage();
    Node& path = root.children[0].children[0];
    // Names the path's key as one to keep; the raster is then marked stored in each step below.
    masks.keptKeys = {path.key()};
    P::RenderPlanOptions options;
    options.flattenLayers = true;

    struct Step {
        bool move;
        std::uint64_t made;
        std::uint64_t reused;
    };
    // The first frame makes the mask, the second finds it again, and the third, after the move,
    // has to make it anew.
    Step const steps[] = {{false, 1, 0}, {false, 0, 1}, {true, 1, 0}};
    Backend::Texture previous;
    for (Step const& step : steps) {
        if (step.move) {
            // Row 3 holds the translation, so this shifts the path by 5 in x while its key stays
            // the same.
            path.modelMatrix(3, 0) += 5.0;
        }
        auto result = plan(root, options);
        ASSERT_EQ(result.rasters.size(), 1u);
        Encoder<Backend> encoder(*context, result, options, &masks, &allocator);
        encoder.declare();
        EXPECT_EQ(result.masksMade, step.made);
        EXPECT_EQ(result.masksReused, step.reused);
        auto const& raster = result.rasters[0];
        EXPECT_TRUE(raster.stored);
        EXPECT_EQ(encoder.rasterStatus[0], step.reused != 0 ? 2 : 1);
        ASSERT_TRUE(raster.texture);
        EXPECT_EQ(raster.texture.label(), "P Mask");
        // In the first step previous is still an empty handle, so the new texture has to differ
        // from it.
        EXPECT_EQ(raster.texture == previous, step.reused != 0);
        previous = raster.texture;
        allocator.endFrame();
    }
    // The mask made after the move took the place of the old one under the same key, so the store
    // does not grow.
    EXPECT_EQ(masks.entries.size(), 1u);
}

TEST_F(DeclareFixture, MaterialFieldsAreDeclaredAndEncodedBeforeTheirDraw) {
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, makeLayer("R", Data::PageRectangleShape{}, 16.0, 2.0, 2.0));
    Node root = build(page);
    StandInMaterial& material = paint(root.children[0]);
    material.resources->maskBlurs.push_back(Renderer::MaterialBlur{0, 4.0f, 0.0f, 4.0f, 1});
    material.resources->layers.count = 1;
    P::RenderPlanOptions options;
    options.flattenLayers = true;
    auto result = plan(root, options);
    ASSERT_NE(result.root, P::none);
    auto const& surface = result.surfaces[result.root];
    ASSERT_EQ(surface.passes.size(), 1u);
    ASSERT_EQ(surface.passes[0].kind, P::PassKind::AnalyticMaterial);

    Renderer::Dispatcher<Backend> dispatcher;
    Encoder<Backend> encoder(*context, result, options, &masks, &allocator, &dispatcher);
    // The fields are read only after this call, which fills them per surface.
    encoder.declare();
    ASSERT_EQ(encoder.fields[result.root].size(), 1u);
    auto const& field = encoder.fields[result.root][0];
    EXPECT_TRUE(field.declared);
    EXPECT_NE(field.layout.maskCount, 0u);

    auto draw = encoder.drawOf(surface.passes[0], surface.origin);
    std::vector<Renderer::ComposeDraw<Backend>> draws;
    encoder.encodePrePasses(result.root, field, draw, draws, surface);
    // The draw and the field layout have to agree once the pre-passes are encoded, since the draw
    // reads the field by this origin and size.
    EXPECT_EQ(draw.fieldOrigin, field.layout.origin);
    EXPECT_EQ(draw.fieldSize, field.layout.size);
}

} // namespace
} // namespace TarvoCore::Tests::Plan
