/*
 * Attaches an include to a test node, with a pool whose answers come from plain fields, and checks
 * the status, log text, placement, bounds, guides and pixels that result. A test sets the pool's
 * fields and the page element first and attaches afterwards, because constructing the attachment
 * already acquires the document and, where scenes are on, shapes one. Later changes of the node
 * reach the attachment through reshapeDrawable. The pool counts its acquires and shapes, which
 * lets a test tell a reshape that reuses the document from one that asks for it again. The last
 * test goes further and reads back pixels drawn through the node.
 */
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "gpu/TextureDescriptors.hpp"
#include "graphics/renderer/TraceCapture.hpp"
#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

namespace Doc = TarvoCore::Graphics::Document;
using Include = Attachments::AttachmentTarvoInclude<Backend>;
using Status = Doc::IncludeStatus;

// A pool that answers every acquire with one document and status, and makes
// a scene holding one page node when asked to.
struct StandInPool final : Doc::IncludeScenePool<Backend> {
    // Drives acquireScene and, through the acquired value, makeInfo. With anything but ok the pool
    // withholds its document, so a failing case needs no other change than this field and the
    // detail.
    Status status = Status::ok;
    std::string detail;
    std::shared_ptr<Doc::LoadedDocument> document = std::make_shared<Doc::LoadedDocument>();
    // False unless a test turns it on, so by default the include has a document but no scene, and
    // its in-place root is null.
    bool scenes = false;
    // Not owned. The test's page node must be declared before the include that may hand it out, so
    // that it is destroyed after it.
    Node* page = nullptr;
    std::vector<Doc::IncludedGuide> guideList;
    int acquires = 0;
    int shapes = 0;

    Doc::AcquiredInclude acquireScene(Foundation::Locator::URI const&, Foundation::Hash::Key,
                                      TarvoCore::Action::ConstantList const&, Environment const&,
                                      std::optional<Math::double2>) override {
        ++acquires;
        // The document goes out only with ok; a failure pairs its status and detail with a null
        // document.
        return {status == Status::ok ? document : nullptr, status, detail, nullptr};
    }
    bool wantsScene(Doc::AcquiredInclude const&) override { return scenes; }
    std::shared_ptr<void> makeScene(Doc::AcquiredInclude const&, Foundation::Locator::URI const&,
                                    Environment const&, std::optional<Math::double2>) override {
        // The int is a token: the scene only has to be non-null, since shape and pageNode ignore
        // the pointer they are given.
        return std::make_shared<int>(1);
    }
    void shape(void*, Math::double4x4 const&) override { ++shapes; }
    Node* pageNode(void*) override { return page; }
    std::vector<Doc::IncludedGuide> guidesOf(Doc::AcquiredInclude const&) override { return guideList; }
    Doc::IncludeInfo makeInfo(Doc::AcquiredInclude const& acquired, Foundation::Locator::URI const& uri,
                              std::vector<Foundation::Locator::URI> const& chain,
                              TarvoCore::Action::ConstantList const&) override {
        Doc::IncludeInfo info;
        info.resolvedURL = uri;
        // Status and detail are passed on unchanged, which is how the values a test puts in the
        // pool can come back from the include's status and its log line.
        info.status = acquired.status;
        info.statusDetail = acquired.detail;
        info.chain = chain;
        return info;
    }
};

class AttachmentTarvoIncludeTest : public NodeFixture {
protected:
    // The page is twice as wide as it is high while the default layer is a square of 100, so
    // Contain, Cover and Fill give three different placements. The members are initialised before
    // this body runs, so pool already exists.
    AttachmentTarvoIncludeTest() { pool->document->document.size = {200.0, 100.0}; }

    // The constructor does the acquiring, so the pool, the element and the node's matrix must be
    // set before this call. The path given here is the one the expected log lines end with or name
    // before the detail.
    [[nodiscard]] std::unique_ptr<Include> attach(Node& node) {
        return std::make_unique<Include>(pool, Doc::IncludeEnvironment<Backend>{}, element,
                                         Foundation::Locator::URIFromEscapedString("file:///tmp/logo.tarvo"),
                                         std::vector<Foundation::Locator::URI>{}, node);
    }

    // The layer takes the element as it is at the call, so set imageFit and guideVisibility first.
    // The name is the one quoted in the log messages.
    [[nodiscard]] Data::PageLayer layerOf(double size = 100.0) {
        Data::PageLayer layer = makeLayer(element, size);
        layer.name = "Logo";
        return layer;
    }

    std::shared_ptr<StandInPool> pool = std::make_shared<StandInPool>();
    Data::PageTarvoInclude element;
};

TEST_F(AttachmentTarvoIncludeTest, AFailedAcquireLogsItsReason) {
    struct Case {
        Status status;
        std::string detail;
        std::string expected;
    };
    // An empty detail ends the line after the path, while a detail follows it after a colon, as
    // "a.tarvo" does in the cycle case.
    const Case cases[] = {
        {Status::missing, "", "The include \"Logo\" has no file at its path: file:///tmp/logo.tarvo\n"},
        {Status::unset, "", "The include \"Logo\" could not load its document: file:///tmp/logo.tarvo\n"},
        {Status::cycle, "a.tarvo", "The include \"Logo\" includes a document on the way to it: file:///tmp/logo.tarvo: a.tarvo\n"},
    };
    for (const Case& c : cases) {
        pool->status = c.status;
        pool->detail = c.detail;
        Data::PageLayer layer = layerOf();
        Node node = build(layer, false);
        // Starts after the node is built and before the include is attached, so the single entry
        // counted below belongs to the attachment alone.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        auto include = attach(node);
        EXPECT_TRUE(include->error());
        EXPECT_EQ(include->status(), c.status);
        const std::string text = log.text();
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_FALSE(include->contentBounds());
        EXPECT_TRUE(include->guides().empty());
    }
    // These two statuses are checked by their wording alone, without attaching an include.
    EXPECT_EQ(Attachments::includeFailureReason(Status::tooDeep), "is nested deeper than the limit");
    EXPECT_EQ(Attachments::includeFailureReason(Status::badPage), "names a page its document does not have");
}

TEST_F(AttachmentTarvoIncludeTest, AnIncludeWithoutAPathAsksThePoolNothingAndLogsNothing) {
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    TarvoCore::Tests::GPU::ErrorLogCapture log;
    auto include = std::make_unique<Include>(pool, Doc::IncludeEnvironment<Backend>{}, element,
                                             Foundation::Locator::URI{}, std::vector<Foundation::Locator::URI>{},
                                             node);
    EXPECT_EQ(pool->acquires, 0);
    // The pool would have answered ok, so unset here is the include's own state. An unset status
    // that comes from the pool for a real path is logged, as the failure test shows; this one
    // stays silent.
    EXPECT_EQ(include->status(), Status::unset);
    EXPECT_TRUE(include->error());
    EXPECT_TRUE(log.entries().empty()) << log.text();
    EXPECT_FALSE(include->contentBounds());
}

TEST_F(AttachmentTarvoIncludeTest, FitsPlaceThePageInTheLayer) {
    struct Case {
        TarvoCore::Enum::ImageFit fit;
        Math::double2 origin;   // page (0, 0) in host units
        Math::double2 corner;   // page (200, 100) in host units
        std::array<double, 4> clip;
    };
    // Contain scales by min(100 / 200, 100 / 100) = 0.5, giving 100 x 50 centred with 25 above and
    // below. Cover scales by the larger ratio, 1, so 200 units of width lie over 100 and 50 are
    // cut from each side. Fill scales x by 0.5 and y by 1. Native keeps the page's own size, which
    // for this page happens to equal Cover. The clip is in page units, not host units.
    const Case cases[] = {
        {TarvoCore::Enum::ImageFit::Contain, {0.0, 25.0}, {100.0, 75.0}, {0.0, 0.0, 200.0, 100.0}},
        {TarvoCore::Enum::ImageFit::Cover, {-50.0, 0.0}, {150.0, 100.0}, {50.0, 0.0, 150.0, 100.0}},
        {TarvoCore::Enum::ImageFit::Fill, {0.0, 0.0}, {100.0, 100.0}, {0.0, 0.0, 200.0, 100.0}},
        {TarvoCore::Enum::ImageFit::Native, {-50.0, 0.0}, {150.0, 100.0}, {50.0, 0.0, 150.0, 100.0}},
    };
    for (const Case& c : cases) {
        element.imageFit = c.fit;
        Data::PageLayer layer = layerOf();
        Node node = build(layer, false);
        auto include = attach(node);
        ASSERT_FALSE(include->error());
        // Points are row vectors multiplied from the left, so the translation sits in row 3 of the
        // placement. Two opposite corners fix both the scale and the offset.
        const Math::double4 origin = Math::double4{0.0, 0.0, 0.0, 1.0} * include->placement();
        const Math::double4 corner = Math::double4{200.0, 100.0, 0.0, 1.0} * include->placement();
        EXPECT_NEAR(origin[0], c.origin[0], 1e-9) << static_cast<int>(c.fit);
        EXPECT_NEAR(origin[1], c.origin[1], 1e-9);
        EXPECT_NEAR(corner[0], c.corner[0], 1e-9);
        EXPECT_NEAR(corner[1], c.corner[1], 1e-9);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(include->clip()[i], c.clip[i], 1e-9) << static_cast<int>(c.fit) << " " << i;
        // Only Native asks the document for a size, which is why only that fit has to acquire
        // again when the layer changes.
        EXPECT_EQ(include->requestedSize().has_value(), c.fit == TarvoCore::Enum::ImageFit::Native);
    }
}

TEST_F(AttachmentTarvoIncludeTest, BoundsCoverTheShownPartWithAPixelOfMargin) {
    element.imageFit = TarvoCore::Enum::ImageFit::Contain;
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    auto include = attach(node);
    const auto bounds = include->contentBounds();
    ASSERT_TRUE(bounds);
    // Contain shows the page at x 0 to 100 and y 25 to 75. One pixel more on each side gives
    // origin (-1, 24) and size 102 x 52.
    EXPECT_EQ(*bounds, (Attachments::RasterRect{{-1, 24}, {102, 52}}));
    const auto twice = include->contentBoundsAt(2.0);
    ASSERT_TRUE(twice);
    // The margin stays one pixel at any scale: at 2 the shown part is x 0 to 200 and y 50 to 150,
    // so the size is 202 x 102 and not twice the first rectangle.
    EXPECT_EQ(*twice, (Attachments::RasterRect{{-1, 49}, {202, 102}}));
    EXPECT_EQ(include->inPlaceRoot(), nullptr);
}

TEST_F(AttachmentTarvoIncludeTest, ScenesAreShapedAndGiveTheInPlaceRoot) {
    Data::PageLayer pageLayer = makeLayer(Data::PageGroup{}, 50.0);
    Node page = build(pageLayer, false);
    pool->scenes = true;
    pool->page = &page;
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    auto include = attach(node);
    EXPECT_EQ(include->inPlaceRoot(), &page);
    EXPECT_EQ(pool->shapes, 1);
    // A placeholder level, there only to show that reshaping drops the levels made for the former
    // shape.
    include->levels().push_back({1.0, {}, {}});
    include->reshapeDrawable(node);
    EXPECT_EQ(pool->shapes, 2);
    EXPECT_TRUE(include->levels().empty());
    // For a fit other than Native a reshape shapes the scene again but keeps the document it has.
    EXPECT_EQ(pool->acquires, 1);
}

TEST_F(AttachmentTarvoIncludeTest, NativeIncludesAcquireAgainWhenTheLayerSizeChanges) {
    element.imageFit = TarvoCore::Enum::ImageFit::Native;
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    auto include = attach(node);
    // The size has not changed, so this reshape must not reach the pool; the next one follows a
    // width of 300 and must.
    include->reshapeDrawable(node);
    EXPECT_EQ(pool->acquires, 1);
    node.modelMatrix(0, 0) = 300.0;
    include->reshapeDrawable(node);
    EXPECT_EQ(pool->acquires, 2);
    ASSERT_TRUE(include->requestedSize());
    EXPECT_EQ((*include->requestedSize())[0], 300.0);
}

// The matrix maps the unit square to the guide's box: the diagonal holds the size and row 3 the
// origin. A size of zero on one axis leaves a line along the other.
[[nodiscard]] Doc::IncludedGuide guide(int kind, Math::double2 origin, Math::double2 size) {
    Doc::IncludedGuide g;
    g.kind = kind;
    g.matrix(0, 0) = size[0];
    g.matrix(1, 1) = size[1];
    g.matrix(3, 0) = origin[0];
    g.matrix(3, 1) = origin[1];
    return g;
}

TEST_F(AttachmentTarvoIncludeTest, GuidesAreClippedToTheShownPart) {
    // Cover shows page x 50 to 150 over host x 0 to 100.
    element.imageFit = TarvoCore::Enum::ImageFit::Cover;
    pool->guideList = {
        guide(0, {0.0, 50.0}, {200.0, 0.0}),  // a line across the shown part: kept
        guide(0, {0.0, 0.0}, {0.0, 100.0}),   // vertical at page x = 0, outside: dropped
        guide(1, {0.0, 0.0}, {20.0, 20.0}),   // rectangle outside: dropped
        guide(1, {140.0, 10.0}, {30.0, 30.0}), // rectangle crossing the edge: kept
        guide(2, {0.0, 0.0}, {10.0, 10.0}),   // grid: always kept
    };
    // With None the five guides of the pool must all be held back, although three of them lie in
    // the shown part or are kept wherever they lie.
    element.guideVisibility = TarvoCore::Enum::PageGuideVisibility::None;
    {
        Data::PageLayer layer = layerOf();
        Node node = build(layer, false);
        EXPECT_TRUE(attach(node)->guides().empty());
    }
    element.guideVisibility = TarvoCore::Enum::PageGuideVisibility::Clipped;
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    const auto guides = attach(node)->guides();
    // The kept guides stay in the pool's order. The crossing rectangle spans page x 140 to 170 and
    // the clip ends at 150, so part of it is shown and it is kept whole in the list.
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides[0].kind, 0);
    EXPECT_EQ(guides[1].kind, 1);
    EXPECT_EQ(guides[2].kind, 2);
    // One half plane for each side of the clip rectangle, to cut what a kept guide has outside it.
    EXPECT_EQ(guides[0].halfPlanes.size(), 4u);
    // The line's box now lies in host units: page x 0 is host x -50.
    EXPECT_NEAR(guides[0].matrix(3, 0), -50.0, 1e-9);
    element.guideVisibility = TarvoCore::Enum::PageGuideVisibility::Full;
    Data::PageLayer full = layerOf();
    Node fullNode = build(full, false);
    // Full ignores the clip, so the two guides dropped above return.
    EXPECT_EQ(attach(fullNode)->guides().size(), 5u);
}

TEST_F(AttachmentTarvoIncludeTest, ADegenerateClipShowsNoGuides) {
    element.guideVisibility = TarvoCore::Enum::PageGuideVisibility::Clipped;
    // A grid, the kind that Clipped otherwise keeps wherever it lies, so an empty list can only
    // come from the clip itself.
    pool->guideList = {guide(2, {0.0, 0.0}, {10.0, 10.0})};
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    node.modelMatrix(0, 0) = 0.0; // a layer of zero width
    auto include = attach(node);
    include->reshapeDrawable(node);
    EXPECT_TRUE(include->guides().empty());
}

using Colour = std::array<float, 4>;

// Each texel is four floats, matching the Float RGBA format. The checks are EXPECT because ASSERT
// needs a function that returns void, so a failed upload is reported and the texture is still
// returned.
[[nodiscard]] Backend::Texture colourTexture(Backend::Device const& device, std::int32_t width, std::int32_t height,
                                             Colour fill) {
    namespace Common = Foundation::GPU::Common;
    namespace Channel = Foundation::Image::Channel;
    auto descriptor = GPU::describeTexture(Common::TextureType::TwoDimensional, {width, height, 1},
                                           {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised});
    Backend::Texture const t = device.makeTexture(descriptor);
    std::vector<Colour> texels(static_cast<std::size_t>(width * height), fill);
    EXPECT_TRUE(t.replaceRegion({{0, 0, 0}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1}},
                                0, 0, texels.data(), 0, 0));
    return t;
}

// Values come row by row, so pixel (x, y) is at y * width + x. Call it only after the commands
// that write the texture have completed.
[[nodiscard]] std::vector<Colour> colours(Backend::Texture const& t) {
    auto const size = t.size();
    std::vector<Colour> values(static_cast<std::size_t>(size[0] * size[1]));
    EXPECT_TRUE(t.getBytes(values.data(), 0, 0,
                           {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}}, 0,
                           0));
    return values;
}

TEST_F(AttachmentTarvoIncludeTest, RasterDrawingBlitsTheLevelOfTheTargetsScaleIntoTheRegion) {
    TarvoCore::Tests::Renderer::TraceCapture capture;
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    node.attachment = attach(node);
    auto* include = node.attachment->instanceInclude();
    ASSERT_NE(include, nullptr);
    // A red level of 4 x 4 pixels at raster (2, 2), and a green one of another scale.
    include->levels().push_back({2.0, colourTexture(capture.device, 4, 4, {0, 1, 0, 1}), {{0, 0}, {4, 4}}});
    include->levels().push_back({1.0, colourTexture(capture.device, 4, 4, {1, 0, 0, 1}), {{2, 2}, {4, 4}}});

    struct Case {
        N::RasterTarget<Backend> target;
        Math::int2 textureSize;
        // The red pixels of the texture: x0, y0, x1, y1.
        std::array<int, 4> red;
    };
    const Case cases[] = {
        {{.origin = {0, 0}, .scale = 1.0}, {8, 8}, {2, 2, 6, 6}},
        // An atlas slot: raster [4, 8) lands at texture x 10; the level covers raster 4 and 5.
        {{.origin = {4, 4}, .scale = 1.0, .textureOrigin = {10, 0}, .size = {4, 4}}, {16, 8}, {10, 0, 12, 2}},
        // No level at scale 3: nothing.
        {{.origin = {0, 0}, .scale = 3.0}, {8, 8}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        N::RasterTarget<Backend> target = c.target;
        // Cleared to zero and made anew for each case, so a pixel that was not drawn equals
        // Colour{} and nothing carries over from the case before.
        target.texture = colourTexture(capture.device, c.textureSize[0], c.textureSize[1], {0, 0, 0, 0});
        Renderer::Dispatcher<Backend> dispatcher(capture.commandBuffer("Frame"));
        node.drawRaster(*context, *solvers, dispatcher.leafNodes, target);
        dispatcher.commit();
        // Without this wait the read below could run before the GPU has finished the blit.
        dispatcher.commandBuffer.waitUntilCompleted();
        const std::vector<Colour> v = colours(target.texture);
        for (int y = 0; y < c.textureSize[1]; ++y) {
            for (int x = 0; x < c.textureSize[0]; ++x) {
                // The upper ends are exclusive, so four zeros mean that no pixel is red. Exact
                // comparison works because 0 and 1 are exact floats and the level is copied
                // without scaling.
                const bool red = x >= c.red[0] && x < c.red[2] && y >= c.red[1] && y < c.red[3];
                const Colour expected = red ? Colour{1, 0, 0, 1} : Colour{};
                ASSERT_EQ(v[static_cast<std::size_t>(y * c.textureSize[0] + x)], expected)
                    << x << ", " << y << " at scale " << c.target.scale;
            }
        }
    }
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
