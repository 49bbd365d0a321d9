/*
 * Checks the encoder's parts one by one, mostly on passes and rasters put together by hand rather
 * than planned. Shelf packing, texture descriptors and image fits are tested as plain
 * calculations; the later tests give drawOf a single pass and look at the draw it returns. drawOf
 * takes what it needs from the pass, the node behind its source, the plan's rasters and the
 * context, so each test sets these up before it creates the encoder.
 */
#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "PlanTestSupport.hpp"

namespace TarvoCore::Tests::Plan {
namespace {

using P::Detail::Encoder;

class EncoderFixture : public PlanFixture {
protected:
    P::RenderPlan<Backend> result;
    P::RenderPlanOptions options;

    // The raster's index is its position in the plan, so the order of the calls fixes the numbers
    // that packAtlases is given.
    void addRaster(int width, int height) {
        P::Raster<Backend> raster;
        raster.area = P::TargetRect{0, 0, width, height};
        result.rasters.push_back(raster);
    }
};

TEST_F(EncoderFixture, ShelvesPackTheTallestFirstAndLeaveOutTheOversized) {
    addRaster(3000, 300);
    addRaster(3000, 500);
    addRaster(20000, 10);
    Encoder<Backend> encoder(*context, result, options);
    encoder.packAtlases({0, 1}, false);
    // A raster 20000 wide fits no atlas, so this call adds none and the count below stays at one.
    encoder.packAtlases({2}, false);
    ASSERT_EQ(encoder.atlases.size(), 1u);
    EXPECT_EQ(encoder.atlases[0].size, (Math::int2{4096, 800}));
    // Listed in the order of placing, tallest first: raster 1 with 500 rows, then raster 0 with
    // 300.
    EXPECT_EQ(encoder.atlases[0].rasters, (std::vector<P::Index>{1, 0}));
    EXPECT_FALSE(encoder.atlases[0].shapes);
    EXPECT_EQ(result.rasters[1].placement, (Math::int2{0, 0}));
    // 3000 + 3000 is more than 4096, so the lower raster opens a second shelf under the first, at
    // y 500.
    EXPECT_EQ(result.rasters[0].placement, (Math::int2{0, 500}));
    EXPECT_EQ(result.rasters[2].placement, (Math::int2{0, 0})); // never packed

    // Shelves fill across, then down; a full atlas starts another.
    P::RenderPlan<Backend> many;
    // Two rasters of 2000 fit across 4096 and two shelves of 6000 make 12000. A third shelf would
    // need 18000 and goes to a new atlas instead, so nine rasters split into 4 + 4 + 1.
    for (int i = 0; i < 9; ++i) {
        P::Raster<Backend> raster;
        raster.area = P::TargetRect{0, 0, 2000, 6000};
        many.rasters.push_back(raster);
    }
    Encoder<Backend> second(*context, many, options);
    second.packAtlases({0, 1, 2, 3, 4, 5, 6, 7, 8}, true);
    ASSERT_EQ(second.atlases.size(), 3u);
    EXPECT_EQ(second.atlases[0].size, (Math::int2{4096, 12000}));
    EXPECT_EQ(second.atlases[0].rasters.size(), 4u);
    EXPECT_EQ(second.atlases[1].rasters.size(), 4u);
    EXPECT_TRUE(second.atlases[1].shapes);
    // Rasters of equal height keep their index order: 0 and 1 fill the first shelf, 2 and 3 the
    // second, so raster 3 lies at (2000, 6000).
    EXPECT_EQ(many.rasters[3].placement, (Math::int2{2000, 6000}));
    // The fifth raster starts over at the corner of the second atlas.
    EXPECT_EQ(many.rasters[4].placement, (Math::int2{0, 0}));
    // The ninth opens a third atlas.
    EXPECT_EQ(second.atlases[2].rasters, (std::vector<P::Index>{8}));
    EXPECT_EQ(many.rasters[8].placement, (Math::int2{0, 0}));

    Encoder<Backend> empty(*context, many, options);
    // An empty list must not leave an atlas without rasters behind.
    empty.packAtlases({}, false);
    EXPECT_TRUE(empty.atlases.empty());
}

TEST_F(EncoderFixture, TextureDescriptorsBySurfaceKind) {
    namespace Common = Foundation::GPU::Common;
    // The last argument asks for shader writes. With true the usage has three entries, with false,
    // as for the colour texture below, it has two.
    auto const shape = P::Detail::textureDescriptor("Shape Rasters", P::SurfaceKind::Coverage, {4096, 800},
                                                    context->pixelFormats, true);
    EXPECT_EQ(shape.label, "Shape Rasters");
    EXPECT_EQ(shape.textureType, Common::TextureType::TwoDimensional);
    // The format follows from the surface kind: coverage takes the ResolvedCoverage slot of the
    // context's formats, colour the ColorLayer slot.
    EXPECT_EQ(shape.pixelFormat, context->pixelFormats.format(Renderer::PixelFormatSlot::ResolvedCoverage));
    EXPECT_EQ(shape.size, (std::array<std::int32_t, 3>{4096, 800, 1}));
    EXPECT_EQ(shape.resourceOptions, Common::ResourceOptions::PrivateStorage);
    EXPECT_EQ(shape.usage, (std::vector<Common::TextureUsage>{Common::TextureUsage::RenderTarget,
                                                              Common::TextureUsage::ShaderRead,
                                                              Common::TextureUsage::ShaderWrite}));
    auto const colour = P::Detail::textureDescriptor("Layer Raster", P::SurfaceKind::Color, {5, 6},
                                                     context->pixelFormats, false);
    EXPECT_EQ(colour.pixelFormat, context->pixelFormats.format(Renderer::PixelFormatSlot::ColorLayer));
    EXPECT_EQ(colour.usage.size(), 2u);
}

TEST(ImageFitTest, ScalesAndOffsetsOfEachFit) {
    struct Case {
        Enum::ImageFit fit;
        Math::double2 node;
        Math::double2 texture;
        Math::double2 scale;
        Math::double2 offset;
    };
    // A position p in the node, from 0 to 1, reads the texture at p * scale + offset. Cover on a
    // 200 x 100 node enlarges the square image twice and shows half its height: scale 0.5, offset
    // (1 - 0.5) / 2 = 0.25. Contain keeps the image 100 wide in the middle of 200: scale 2, offset
    // (1 - 2) / 2 = -0.5. Native divides the node size by the texture size on each axis. The last
    // case has a node narrower than one pixel, which gets the identity fit.
    Case const cases[] = {
        {Enum::ImageFit::Cover, {200, 100}, {100, 100}, {1, 0.5}, {0, 0.25}},
        {Enum::ImageFit::Contain, {200, 100}, {100, 100}, {2, 1}, {-0.5, 0}},
        {Enum::ImageFit::Native, {200, 100}, {100, 100}, {2, 1}, {-0.5, 0}},
        {Enum::ImageFit::Native, {50, 200}, {100, 100}, {0.5, 2}, {0.25, -0.5}},
        {Enum::ImageFit::Fill, {200, 100}, {100, 100}, {1, 1}, {0, 0}},
        {Enum::ImageFit::Custom, {200, 100}, {100, 100}, {1, 1}, {0, 0}},
        {Enum::ImageFit::Cover, {100, 100}, {100, 100}, {1, 1}, {0, 0}},
        {Enum::ImageFit::Cover, {0.5, 100}, {100, 100}, {1, 1}, {0, 0}},
    };
    for (Case const& c : cases) {
        auto const fit = P::Detail::imageFitOf(c.fit, c.node, c.texture);
        // Exact comparison works here because the fractions of the table are sums of powers of
        // two.
        EXPECT_EQ(fit.scale, c.scale) << static_cast<int>(c.fit) << " " << c.node[0];
        EXPECT_EQ(fit.offset, c.offset) << static_cast<int>(c.fit) << " " << c.node[0];
    }
}

struct ImageAttachment final : Attachments::Attachment<Backend> {
    Backend::Texture texture;
    StandInMaterial paint;
    Backend::Texture colorTexture() const override { return texture; }
    Resources material(Node const& node, double scale) override { return paint.material(node, scale); }
};

// Target pixel (x, y) under the draw's transform, as the compose shader reads it.
[[nodiscard]] Math::double2 texelOf(Math::double4x4 const& m, double x, double y) {
    // Row vector convention: the translation sits in row 3, and the result is in texels, not in
    // the 0 to 1 range. There is no division by w, as the transform is affine.
    return Math::double2{x * m(0, 0) + y * m(1, 0) + m(3, 0), x * m(0, 1) + y * m(1, 1) + m(3, 1)};
}

TEST_F(EncoderFixture, ImageIncludesAreReadThroughTheirFit) {
    struct Case {
        Enum::ImageFit fit;
        Math::double2 topLeft;
        Math::double2 bottomRight;
        Enum::ImageFilter filter;
    };
    // The corners follow from the fits above, times the 100 texels of the image. Cover reads rows
    // 0.25 * 100 = 25 to 75. Contain reads columns -0.5 * 100 = -50 to 150, so it runs past the
    // image on both sides and leaves bars there.
    Case const cases[] = {
        {Enum::ImageFit::Cover, {0, 25}, {100, 75}, Enum::ImageFilter::Linear},
        {Enum::ImageFit::Contain, {-50, 0}, {150, 100}, Enum::ImageFilter::Nearest},
        {Enum::ImageFit::Fill, {0, 0}, {100, 100}, Enum::ImageFilter::Linear},
    };
    for (Case const& c : cases) {
        Data::Page page;
        Data::PageImageInclude include;
        include.imageFit = c.fit;
        include.imageFilter = c.filter;
        Data::PageLayer& layer = addChild(page, makeLayer("Image", include));
        layer.transform.scale.x = Data::makeExpression(200.0);
        layer.transform.scale.y = Data::makeExpression(100.0);
        layer.transform.translate.x = Data::makeExpression(30.0);
        layer.transform.translate.y = Data::makeExpression(40.0);
        Node root = build(page);
        auto attachment = std::make_unique<ImageAttachment>();
        attachment->texture = context->device.makeTexture(P::Detail::textureDescriptor(
            "Image", P::SurfaceKind::Color, {100, 100}, context->pixelFormats, false));
        ASSERT_TRUE(attachment->texture);
        // The attachment moves into the node here; from now on its texture is reached through the
        // node.
        root.children[0].attachment = std::move(attachment);

        P::Pass<Backend> pass;
        // The source offset equals the rect's origin and the layer's translation, so the node's
        // top left corner is the target pixel (30, 40).
        pass.source = P::Source<Backend>{P::SourceKind::NodeTexture, &root.children[0], P::none, P::none, {30, 40}};
        pass.rect = P::TargetRect{30, 40, 200, 100};
        Encoder<Backend> encoder(*context, result, options);
        // The second argument is the origin of the surface drawn into; with (0, 0), surface and
        // page pixels coincide.
        auto const draw = encoder.drawOf(pass, {0, 0});
        EXPECT_EQ(draw.transformed, 1);
        EXPECT_TRUE(draw.sourceTexture == root.children[0].attachment->colorTexture());
        EXPECT_EQ(texelOf(draw.transform, 30, 40), c.topLeft) << static_cast<int>(c.fit);
        // The far corner is the origin plus the size: 30 + 200 and 40 + 100.
        EXPECT_EQ(texelOf(draw.transform, 230, 140), c.bottomRight) << static_cast<int>(c.fit);
        // The include's filter reaches the compose arguments.
        EXPECT_EQ(draw.imageFilter, static_cast<std::uint32_t>(c.filter));
        EXPECT_EQ(Renderer::makeComposeArguments(draw).imageFilter, static_cast<std::uint32_t>(c.filter));
    }
}

TEST_F(EncoderFixture, MaterialsThatReadTheCanvasMarkTheirPlainDraws) {
    Data::Page page;
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, makeLayer("R", Data::PageRectangleShape{}, 10.0));
    Node root = build(page);
    StandInMaterial& material = paint(root.children[0]);
    struct Case {
        bool filterOverUncovered;
        bool contextFlag;
        std::uint32_t alpha;
        float opacity;
        bool contentFlag;
        std::uint8_t readsCanvas;
        std::int32_t generalMode;
    };
    // A draw is marked when the material's or the context's flag is set, alpha is 3, the opacity
    // is 1 and the content flag is clear. Each condition is broken once while the others hold.
    // With the content flag set the draw goes to generalMode 1 instead and is not marked.
    Case const cases[] = {
        {true, false, 3, 1.0f, false, 1, 0},  {false, false, 3, 1.0f, false, 0, 0},
        {true, false, 4, 1.0f, false, 0, 0},  {true, false, 3, 0.5f, false, 0, 0},
        {true, false, 3, 1.0f, true, 0, 1}, // contents without a surface
        // The context's flag stands in for a clear material flag, under the same compositing.
        {false, true, 3, 1.0f, false, 1, 0},  {false, true, 4, 1.0f, false, 0, 0},
        {false, true, 3, 1.0f, true, 0, 1},
    };
    // Clears the flag on the way out of the test, however it is left. The object can be const
    // because the destructor writes through a reference.
    struct Restore {
        Renderer::Context<Backend>& context;
        ~Restore() { context.readsCanvas = false; }
    } const restore{*context};
    for (Case const& c : cases) {
        // Both flags are written anew for each case, so none carries over from the case before.
        // The node sees the change because the material's resources are altered in place.
        material.resources->filterOverUncovered = c.filterOverUncovered ? 1 : 0;
        context->readsCanvas = c.contextFlag;
        P::Pass<Backend> pass;
        pass.kind = P::PassKind::AnalyticMaterial;
        pass.source = P::Source<Backend>{P::SourceKind::AnalyticShape, &root.children[0], P::none, P::none, {}};
        pass.rect = P::TargetRect{0, 0, 10, 10};
        pass.alpha = c.alpha;
        pass.opacity = c.opacity;
        pass.materialFlags[1] = c.contentFlag;
        Encoder<Backend> encoder(*context, result, options);
        auto const draw = encoder.drawOf(pass, {0, 0});
        EXPECT_EQ(draw.readsCanvas, c.readsCanvas) << c.alpha << " " << c.opacity << " " << c.contextFlag;
        EXPECT_EQ(draw.generalMode, c.generalMode);
    }
}

TEST_F(EncoderFixture, MaterialDrawsUploadAtMost4096Corners) {
    Data::Page page;
    Data::PageLayer& group = addChild(page, makeLayer("V", Data::PageVectorGroup{}));
    addChild(group, makeLayer("R", Data::PageRectangleShape{}, 10.0));
    Node root = build(page);
    paint(root.children[0]);
    // One count above the limit and one below it: 5000 is cut to 4096, 12 stays as it is.
    for (std::size_t count : {std::size_t{5000}, std::size_t{12}}) {
        P::Pass<Backend> pass;
        pass.kind = P::PassKind::AnalyticMaterial;
        pass.source = P::Source<Backend>{P::SourceKind::AnalyticShape, &root.children[0], P::none, P::none, {}};
        pass.rect = P::TargetRect{0, 0, 10, 10};
        // The corners are value-initialised; the test looks at their number, not at their
        // contents.
        pass.materialCorners = std::make_shared<std::vector<Shader::MaterialCorner>>(count);
        Encoder<Backend> encoder(*context, result, options);
        auto const draw = encoder.drawOf(pass, {0, 0});
        EXPECT_EQ(draw.kind, 3u);
        EXPECT_TRUE(draw.resources);
        EXPECT_EQ(draw.cornerCount, static_cast<std::int32_t>(std::min<std::size_t>(count, 4096)));
        ASSERT_TRUE(draw.corners);
        // The buffer is sized after the cut, so its length and cornerCount describe the same
        // corners; a count beyond the buffer would have the shader read past its end.
        EXPECT_EQ(draw.corners.length(), std::min<std::size_t>(count, 4096) * sizeof(Shader::MaterialCorner));
        EXPECT_EQ(draw.corners.label(), "Material Corners");
    }
}

TEST_F(EncoderFixture, SourcesReadRastersAtTheirPlacement) {
    Data::Page page;
    addChild(page, makeLayer("R", Data::PageRectangleShape{}, 10.0));
    Node root = build(page);
    P::Raster<Backend> raster;
    raster.node = &root.children[0];
    raster.area = P::TargetRect{2, 3, 8, 7};
    raster.readOrigin = {2, 3};
    // Far from the raster's own area, so that a placement left out of the calculation shows at
    // once in the box below.
    raster.placement = {100, 200};
    raster.texture = context->device.makeTexture(
        P::Detail::textureDescriptor("Atlas", P::SurfaceKind::Coverage, {512, 512}, context->pixelFormats, true));
    result.rasters.push_back(raster);
    P::Pass<Backend> pass;
    pass.kind = P::PassKind::Shape;
    // The 0 is the index of the raster pushed above; P::none in its place means that there is no
    // raster.
    pass.source = P::Source<Backend>{P::SourceKind::Shape, &root.children[0], P::none, 0, {5, 6}};
    // The raster's area moved by the source offset: 2 + 5 = 7 and 3 + 6 = 9, the size unchanged.
    pass.rect = P::TargetRect{7, 9, 8, 7};
    pass.opacity = 0.5f;
    Encoder<Backend> encoder(*context, result, options);
    auto const draw = encoder.drawOf(pass, {0, 0});
    EXPECT_EQ(draw.kind, 1u);
    EXPECT_TRUE(draw.sourceTexture == raster.texture);
    // readOrigin + offset − placement
    EXPECT_EQ(draw.shapeBox, (std::array<std::int32_t, 4>{-93, -191, -85, -184}));
    EXPECT_EQ(draw.flagB, 1);
    // A source that has nothing to read gives an empty texture: first a shape without a raster
    // index, then a node to which no image was attached.
    EXPECT_FALSE(encoder.textureOf(P::Source<Backend>{P::SourceKind::Shape, &root.children[0], P::none, P::none, {}}));
    EXPECT_FALSE(encoder.textureOf(P::Source<Backend>{P::SourceKind::NodeTexture, &root.children[0], P::none, P::none, {}}));
}

} // namespace
} // namespace TarvoCore::Tests::Plan
