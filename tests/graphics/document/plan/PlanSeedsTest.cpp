// The seed jobs of a plan's material fields: their records, the batch's
// pages, the seed masks kept in the mask store and the seed bindings of the
// material draws.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "PlanTestSupport.hpp"

#include <cstring>

namespace TarvoCore::Tests::Plan {
namespace {

using P::Detail::Encoder;

[[nodiscard]] Data::PageLayer squarePath(std::string name, double side, double x, double y) {
    Data::PagePathShape path;
    static_cast<void>(path.path.unserialise("M 0 0 L 1 0 1 1 0 1 Z"));
    return makeLayer(std::move(name), std::move(path), side, x, y);
}

class SeedFixture : public PlanFixture {
protected:
    Data::Page page;
    P::MaskStore<Backend> masks;
    Renderer::TransientAllocator<Backend> allocator{true};
    P::RenderPlanOptions options;

    SeedFixture() { options.flattenLayers = true; }

    // A vector group "V" holding one path "P" whose material reads a
    // distance field of its boundary (and, with `stroke`, of its outline).
    Node groupWithField(bool stroke) {
        Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
        addChild(group, squarePath("P", 16.0, 4.0, 4.0));
        Node root = build(page);
        StandInMaterial& material = paint(root.children[0]);
        auto& r = *material.resources;
        r.usesDistanceField = 1;
        r.hasSpread = 1;
        r.edgeMargin = {3, 3};
        r.inversePixelMatrix = {{{0.5f, 0.0f}, {0.0f, 0.5f}}};
        if (stroke) {
            r.usesContour = 1;
            r.hasStroke = 1;
        }
        material.reach.margin = {3, 3};
        return root;
    }
};

TEST_F(SeedFixture, ABoundaryFieldGetsOneJobReadingTheCoverageAndAPage) {
    Node root = groupWithField(false);
    auto result = plan(root, options);
    ASSERT_NE(result.root, P::none);
    auto const& surface = result.surfaces[result.root];
    ASSERT_EQ(surface.passes.size(), 1u);
    auto const& pass = surface.passes[0];
    ASSERT_EQ(pass.kind, P::PassKind::AnalyticMaterial);
    ASSERT_TRUE(pass.materialFlags[0]);

    Renderer::Dispatcher<Backend> dispatcher;
    Encoder<Backend> encoder(*context, result, options, &masks, &allocator, &dispatcher);
    encoder.declare();
    auto const& field = encoder.fields[result.root][0];
    ASSERT_TRUE(field.layout.seedField);
    auto const& batch = encoder.batches[result.root];
    ASSERT_EQ(batch.jobs.size(), 1u);
    EXPECT_EQ(field.boundaryJob, 0u);
    EXPECT_EQ(field.outlineJob, P::none);
    auto const& job = batch.jobs[0];
    EXPECT_EQ(job.kind, 0);
    EXPECT_EQ(job.origin, field.layout.origin);
    EXPECT_EQ(job.size, field.layout.size);
    // Boundary seeds, without path ends (end mode 1), and no drawer.
    EXPECT_EQ(job.kernelFlag, 0x41);
    EXPECT_FALSE(job.seedDrawer);
    EXPECT_TRUE(job.closingLines.empty());
    // The coverage raster's slot: the path atlas, the first texture slot.
    ASSERT_EQ(pass.coverage.kind, P::SourceKind::Shape);
    EXPECT_EQ(job.source, encoder.rasterAtlas[pass.coverage.raster]);
    // Job pixel j reads the coverage at j + origin - coverage offset, inside the raster's slot.
    auto const& raster = result.rasters[pass.coverage.raster];
    std::int32_t values[6];
    std::memcpy(values, job.kernelValues.data(), sizeof values);
    Math::int2 const coverageOffset = P::subtractSaturated(P::addSaturated(raster.readOrigin, pass.coverage.offset),
                                                           raster.placement);
    EXPECT_EQ(values[0], field.layout.origin[0] - coverageOffset[0]);
    EXPECT_EQ(values[1], field.layout.origin[1] - coverageOffset[1]);
    EXPECT_EQ(values[2], raster.placement[0]);
    EXPECT_EQ(values[4], raster.area.width);
    float matrix[4];
    std::memcpy(matrix, job.kernelValues.data() + 24, sizeof matrix);
    EXPECT_EQ(matrix[0], 0.5f);
    // Half the smallest power of two not below the range (2 x 3 + 16 = 22).
    ASSERT_EQ(field.layout.range, 22);
    EXPECT_EQ(job.range, 16);
    ASSERT_EQ(batch.pages.size(), 1u);
    ASSERT_TRUE(batch.pages[0].fieldsTexture);
    EXPECT_EQ(batch.pages[0].fieldsTexture.label(), surface.node->name() + " Fields 0");
    EXPECT_EQ(batch.pages[0].seedsATexture.label(), surface.node->name() + " Field Seeds A 0");

    encoder.encodeBatch(result.root);
    EXPECT_TRUE(batch.jobs[0].sourceTexture == encoder.textureOf(pass.coverage));
    EXPECT_FALSE(dispatcher.parentNodes.jobs.empty());

    // The draw reads the page's field at p - (origin - position).
    auto draw = encoder.drawOf(pass, surface.origin);
    std::vector<Renderer::ComposeDraw<Backend>> draws;
    encoder.encodePrePasses(result.root, field, draw, draws, surface);
    EXPECT_TRUE(draw.slotTextures[0] == batch.pages[0].fieldsTexture);
    std::int32_t seedOffsets[4];
    std::memcpy(seedOffsets, draw.paramsB.data(), sizeof seedOffsets);
    EXPECT_EQ(seedOffsets[0], job.origin[0] - batch.jobs[0].position[0]);
    EXPECT_EQ(seedOffsets[1], job.origin[1] - batch.jobs[0].position[1]);
    EXPECT_EQ(draw.flagB, 1);
    EXPECT_FALSE(draw.slotTextures[1]);
    // The coverage's texel (0, 0) in the target.
    EXPECT_EQ(draw.boxB[0], coverageOffset[0]);
}

TEST_F(SeedFixture, OutlineSeedsOfAKeptNodeAreStoredThenReused) {
    Node root = groupWithField(true);
    Node& path = root.children[0].children[0];
    masks.keptKeys = {path.key()};
    for (int frame = 0; frame < 2; ++frame) {
        auto result = plan(root, options);
        ASSERT_NE(result.root, P::none);
        auto const& surface = result.surfaces[result.root];
        auto const& pass = surface.passes.at(0);
        ASSERT_EQ(pass.materialMode, 1u);
        ASSERT_EQ(pass.values.size(), 1u);
        Renderer::TransientAllocator<Backend> frameAllocator{true};
        Renderer::Dispatcher<Backend> dispatcher;
        Encoder<Backend> encoder(*context, result, options, &masks, &frameAllocator, &dispatcher);
        encoder.declare();
        auto const& field = encoder.fields[result.root][0];
        auto const& batch = encoder.batches[result.root];
        // The boundary job first, then the outline job with the drawer.
        ASSERT_EQ(batch.jobs.size(), 2u);
        EXPECT_EQ(field.boundaryJob, 0u);
        EXPECT_EQ(field.outlineJob, 1u);
        EXPECT_EQ(batch.jobs[1].kind, 1);
        EXPECT_EQ(batch.jobs[1].kernelFlag, 0x10);
        EXPECT_TRUE(batch.jobs[1].drawsSeeds);
        ASSERT_TRUE(batch.jobs[1].seedDrawer);

        encoder.encodeBatch(result.root);
        auto const& outline = batch.jobs[1];
        ASSERT_TRUE(outline.cached);
        ASSERT_TRUE(outline.cacheTexture);
        EXPECT_EQ(outline.cacheTexture.label(), "P Outline Seeds");
        auto const model = path.modelRasterAt(result.scale);
        EXPECT_EQ(outline.cacheTexture.size()[0], model.size[0] + 6);
        EXPECT_EQ(outline.cacheSize, (Math::int2{model.size[0] + 4, model.size[1] + 4}));
        EXPECT_EQ(outline.cachePosition, (Math::int2{1, 1}));
        EXPECT_EQ(outline.cacheOrigin, P::subtractSaturated(Math::int2{model.origin[0] - 2, model.origin[1] - 2},
                                                            pass.targetOrigin));
        EXPECT_EQ(outline.cacheValid, frame == 1);
        // The path's coverage mask and its outline seeds.
        EXPECT_EQ(result.masksMade, frame == 0 ? 2u : 0u);
        EXPECT_EQ(result.masksReused, frame == 1 ? 2u : 0u);
        // The boundary job asks for no seeds of its own and stays uncached.
        EXPECT_FALSE(batch.jobs[0].cached);
    }
}

} // namespace
} // namespace TarvoCore::Tests::Plan
