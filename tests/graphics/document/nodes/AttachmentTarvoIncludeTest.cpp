#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"

#include "gpu/ErrorLogCapture.hpp"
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
    Status status = Status::ok;
    std::string detail;
    std::shared_ptr<Doc::LoadedDocument> document = std::make_shared<Doc::LoadedDocument>();
    bool scenes = false;
    Node* page = nullptr;
    std::vector<Doc::IncludedGuide> guideList;
    int acquires = 0;
    int shapes = 0;

    Doc::AcquiredInclude acquireScene(Foundation::Locator::URI const&, Foundation::Hash::Key,
                                      TarvoCore::Action::ConstantList const&, Doc::IncludeEnvironment const&,
                                      std::optional<Math::double2>) override {
        ++acquires;
        return {status == Status::ok ? document : nullptr, status, detail, nullptr};
    }
    bool wantsScene(Doc::LoadedDocument const&) override { return scenes; }
    std::shared_ptr<void> makeScene(std::shared_ptr<const Doc::LoadedDocument> const&, Foundation::Hash::Key,
                                    Foundation::Locator::URI const&, TarvoCore::Action::ConstantList const&,
                                    Doc::IncludeEnvironment const&, std::optional<Math::double2>) override {
        return std::make_shared<int>(1);
    }
    void shape(void*, Math::double4x4 const&) override { ++shapes; }
    Node* pageNode(void*) override { return page; }
    std::vector<Doc::IncludedGuide> guidesOf(Doc::LoadedDocument const&, Foundation::Hash::Key) override {
        return guideList;
    }
    Doc::IncludeInfo makeInfo(std::shared_ptr<const Doc::LoadedDocument> const& loaded, Status s,
                              std::string const& text, std::shared_ptr<const void> const&) override {
        return {s, text, loaded};
    }
};

class AttachmentTarvoIncludeTest : public NodeFixture {
protected:
    AttachmentTarvoIncludeTest() { pool->document->document.size = {200.0, 100.0}; }

    [[nodiscard]] std::unique_ptr<Include> attach(Node& node) {
        return std::make_unique<Include>(pool, Doc::IncludeEnvironment{}, element,
                                         Foundation::Locator::URIFromEscapedString("file:///tmp/logo.tarvo"),
                                         std::vector<Foundation::Locator::URI>{}, node);
    }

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
    EXPECT_EQ(Attachments::includeFailureReason(Status::tooDeep), "is nested deeper than the limit");
    EXPECT_EQ(Attachments::includeFailureReason(Status::badPage), "names a page its document does not have");
}

TEST_F(AttachmentTarvoIncludeTest, FitsPlaceThePageInTheLayer) {
    struct Case {
        TarvoCore::Enum::ImageFit fit;
        Math::double2 origin;   // page (0, 0) in host units
        Math::double2 corner;   // page (200, 100) in host units
        std::array<double, 4> clip;
    };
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
        const Math::double4 origin = Math::double4{0.0, 0.0, 0.0, 1.0} * include->placement();
        const Math::double4 corner = Math::double4{200.0, 100.0, 0.0, 1.0} * include->placement();
        EXPECT_NEAR(origin[0], c.origin[0], 1e-9) << static_cast<int>(c.fit);
        EXPECT_NEAR(origin[1], c.origin[1], 1e-9);
        EXPECT_NEAR(corner[0], c.corner[0], 1e-9);
        EXPECT_NEAR(corner[1], c.corner[1], 1e-9);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(include->clip()[i], c.clip[i], 1e-9) << static_cast<int>(c.fit) << " " << i;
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
    EXPECT_EQ(*bounds, (Attachments::RasterRect{{-1, 24}, {102, 52}}));
    const auto twice = include->contentBoundsAt(2.0);
    ASSERT_TRUE(twice);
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
    include->levels().push_back({1.0, {}, {}});
    include->reshapeDrawable(node);
    EXPECT_EQ(pool->shapes, 2);
    EXPECT_TRUE(include->levels().empty());
    EXPECT_EQ(pool->acquires, 1);
}

TEST_F(AttachmentTarvoIncludeTest, NativeIncludesAcquireAgainWhenTheLayerSizeChanges) {
    element.imageFit = TarvoCore::Enum::ImageFit::Native;
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    auto include = attach(node);
    include->reshapeDrawable(node);
    EXPECT_EQ(pool->acquires, 1);
    node.modelMatrix(0, 0) = 300.0;
    include->reshapeDrawable(node);
    EXPECT_EQ(pool->acquires, 2);
    ASSERT_TRUE(include->requestedSize());
    EXPECT_EQ((*include->requestedSize())[0], 300.0);
}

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
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides[0].kind, 0);
    EXPECT_EQ(guides[1].kind, 1);
    EXPECT_EQ(guides[2].kind, 2);
    EXPECT_EQ(guides[0].halfPlanes.size(), 4u);
    // The line's box now lies in host units: page x 0 is host x -50.
    EXPECT_NEAR(guides[0].matrix(3, 0), -50.0, 1e-9);
    element.guideVisibility = TarvoCore::Enum::PageGuideVisibility::Full;
    Data::PageLayer full = layerOf();
    Node fullNode = build(full, false);
    EXPECT_EQ(attach(fullNode)->guides().size(), 5u);
}

TEST_F(AttachmentTarvoIncludeTest, ADegenerateClipShowsNoGuides) {
    element.guideVisibility = TarvoCore::Enum::PageGuideVisibility::Clipped;
    pool->guideList = {guide(2, {0.0, 0.0}, {10.0, 10.0})};
    Data::PageLayer layer = layerOf();
    Node node = build(layer, false);
    node.modelMatrix(0, 0) = 0.0; // a layer of zero width
    auto include = attach(node);
    include->reshapeDrawable(node);
    EXPECT_TRUE(include->guides().empty());
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
