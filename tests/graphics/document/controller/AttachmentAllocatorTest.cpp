// The page tree's attachments by content kind, and the environment handed to
// included scenes.

#include "TarvoCore/graphics/document/controller/AttachmentAllocator.hpp"

#include "ControllerTestSupport.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <typeinfo>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Attachments = Document::Attachments;
using Node = Controller::Node;

// Answers every acquire with a one-page document and remembers what it was
// asked.
struct RecordingPool : Document::IncludeScenePool<Backend> {
    struct Call {
        Locator::URI uri;
        Hash::Key pageKey{};
        std::vector<double> values;
        Environment environment;
    };
    std::vector<Call> calls;
    std::shared_ptr<const Document::LoadedDocument> loaded = [] {
        auto document = std::make_shared<Document::LoadedDocument>();
        document->document.pageList.append();
        return document;
    }();

    Document::AcquiredInclude acquireScene(const Locator::URI& uri, Hash::Key pageKey,
                                           const Document::ConstantList& constants,
                                           const Environment& environment,
                                           std::optional<TarvoCore::Foundation::Math::double2>) override {
        Call call{uri, pageKey, {}, environment};
        for (const auto& constant : constants) {
            call.values.push_back(std::get<Data::ConstantValue>(*constant).value);
        }
        calls.push_back(std::move(call));
        if (uri.empty()) {
            return {};
        }
        return {loaded, Document::IncludeStatus::ok, {}, {}};
    }
    bool wantsScene(const Document::AcquiredInclude&) override { return false; }
    std::shared_ptr<void> makeScene(const Document::AcquiredInclude&, const Locator::URI&, const Environment&,
                                    std::optional<TarvoCore::Foundation::Math::double2>) override {
        return nullptr;
    }
    void shape(void*, const TarvoCore::Foundation::Math::double4x4&) override {}
    Node* pageNode(void*) override { return nullptr; }
    std::vector<Document::IncludedGuide> guidesOf(const Document::AcquiredInclude&) override { return {}; }
    Document::IncludeInfo makeInfo(const Document::AcquiredInclude&, const Locator::URI&,
                                   const std::vector<Locator::URI>&, const Document::ConstantList&) override {
        return {};
    }
};

[[nodiscard]] Data::PageTarvoInclude includeOf(std::string_view path, std::vector<double> values) {
    Data::PageTarvoInclude include;
    include.path = Locator::URIFromEscapedString(path);
    include.pageKey = Hash::Key{7};
    for (std::size_t i = 0; i < values.size(); ++i) {
        include.constantList.append(Data::ConstantValue{.name = "c" + std::to_string(i), .value = values[i]});
    }
    return include;
}

class AllocatorFixture : public Wired {
protected:
    std::shared_ptr<RecordingPool> pool = std::make_shared<RecordingPool>();

    [[nodiscard]] Attachments::Attachment<Backend>* attachmentAt(const IndexPath& path) {
        Node* node = controller.pageTree.nodeAt(path);
        return node == nullptr ? nullptr : node->attachment.get();
    }
};

// Page 0: a vector group of material 0, one of a key no material has, an
// image include with a path and one without, and a shape. Page 1: a vector
// group of material 0 (kept hidden).
[[nodiscard]] Data::Document vectorAndImageDocument() {
    Data::Document document;
    Data::Material& material = document.materialList.append();
    material.layerList.append().content = Data::MaterialColorGenerator{};
    Data::Page& page = document.pageList.append();
    page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = material.key}, "painted"))
        .layerList.append(layerOf(Data::PageRectangleShape{}, "shape"));
    page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = Hash::Key{12345}}, "unpainted"));
    page.layerList.append(
        layerOf(Data::PageImageInclude{.path = Locator::URIFromEscapedString("picture.png")}, "picture"));
    page.layerList.append(layerOf(Data::PageImageInclude{}, "empty picture"));
    page.layerList.append(layerOf(Data::PageStarShape{}, "star"));
    document.pageList.append().layerList.append(layerOf(Data::PageVectorGroup{.materialKey = material.key}, "hidden"));
    return document;
}

TEST_F(AllocatorFixture, GivesEachContentKindItsAttachment) {
    controller.setDocument(vectorAndImageDocument());
    IndexPathList shown;
    shown.push_back(IndexPath{0});
    controller.showPages(shown);

    // The painted vector group compiles its material and, being shown, uploads it.
    auto* painted = dynamic_cast<Attachments::AttachmentMaterial<Backend>*>(attachmentAt({0, 0}));
    ASSERT_NE(painted, nullptr);
    EXPECT_GE(painted->compileCount(), 1u);
    EXPECT_NE(painted->material(), nullptr);
    EXPECT_EQ(painted->scales(), std::vector<double>{1.0});

    // A material key that names no material: no attachment.
    EXPECT_EQ(attachmentAt({0, 1}), nullptr);

    // Image includes whose file cannot be read are failed, as are those without a path.
    for (const IndexPath& path : {IndexPath{0, 2}, IndexPath{0, 3}}) {
        auto* image = dynamic_cast<Attachments::AttachmentImageInclude<Backend>*>(attachmentAt(path));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->error());
        EXPECT_FALSE(image->pending());
        EXPECT_FALSE(image->colorTexture());
    }
    EXPECT_EQ(controller.errorPageLayerPaths.size(), 2u);

    // Every other kind gets none.
    EXPECT_EQ(attachmentAt({0}), nullptr);
    EXPECT_EQ(attachmentAt({0, 4}), nullptr);
    EXPECT_EQ(attachmentAt({0, 0, 0}), nullptr);
}

TEST_F(AllocatorFixture, CompilesTheMaterialsOfHiddenPagesWithoutUploading) {
    controller.setDocument(vectorAndImageDocument());
    auto* hidden = dynamic_cast<Attachments::AttachmentMaterial<Backend>*>(attachmentAt({1, 0}));
    ASSERT_NE(hidden, nullptr);
    EXPECT_GE(hidden->compileCount(), 1u);
    EXPECT_EQ(hidden->material(), nullptr);
}

TEST_F(AllocatorFixture, SharesMaterialCopiesOnlyWhileADocumentIsSet) {
    controller.setDocument(vectorAndImageDocument());
    EXPECT_FALSE(controller.sharesMaterialCopies);
    EXPECT_TRUE(controller.materialCopies.empty());

    // The material changes afterwards: an attachment made now reads the
    // change, not a copy kept from the document's setting.
    controller.document.materialList[0]->layerList[0]->compositing.alpha =
        TarvoCore::Enum::AlphaCompositing::AboveInside;
    Node* node = controller.pageTree.nodeAt(IndexPath{0, 0});
    ASSERT_NE(node, nullptr);
    const auto made = controller.pageTree.attachmentAllocator(*node, {.shown = true});
    auto* remade = dynamic_cast<Attachments::AttachmentMaterial<Backend>*>(made.get());
    ASSERT_NE(remade, nullptr);
    ASSERT_TRUE(remade->materialReach(*node, 1.0));
    EXPECT_TRUE(remade->materialReach(*node, 1.0)->unbounded);
    // Those made while the document was set keep the copy they share.
    for (const IndexPath& path : {IndexPath{0, 0}, IndexPath{1, 0}}) {
        Node* own = controller.pageTree.nodeAt(path);
        ASSERT_NE(own, nullptr);
        auto* kept = dynamic_cast<Attachments::AttachmentMaterial<Backend>*>(own->attachment.get());
        ASSERT_NE(kept, nullptr);
        ASSERT_TRUE(kept->materialReach(*own, 1.0));
        EXPECT_FALSE(kept->materialReach(*own, 1.0)->unbounded);
    }
}

// Outside a document's setting each material attachment keeps its own copy
// of the material; within it they share one. Made for the same nodes either
// way, they must answer the same resources, reach and hit shape, and the
// shared copy must be the one kept for the material.
TEST_F(AllocatorFixture, AttachmentsOfAnOwnCopyAnswerAsThoseOfASharedOne) {
    controller.setDocument(vectorAndImageDocument());
    Data::Material& source = *controller.document.materialList[0];
    source.layerList.append().masking.blur = Data::makeExpression(4.0);
    source.layerList.push_back(nullptr);
    source.layerList.append().content = Data::MaterialGradientGenerator{};
    for (const IndexPath& path : {IndexPath{0, 0}, IndexPath{1, 0}}) {
        SCOPED_TRACE(path.back() + 10 * path.front());
        Node* node = controller.pageTree.nodeAt(path);
        ASSERT_NE(node, nullptr);
        const bool shown = path.front() == 0;
        const auto own = controller.pageTree.attachmentAllocator(*node, {.shown = shown});
        controller.sharesMaterialCopies = true;
        const auto shared = controller.pageTree.attachmentAllocator(*node, {.shown = shown});
        controller.sharesMaterialCopies = false;
        ASSERT_EQ(controller.materialCopies.size(), 1u);
        EXPECT_EQ(controller.materialCopies.begin()->first, &source);
        controller.materialCopies.clear();
        auto* a = dynamic_cast<Attachments::AttachmentMaterial<Backend>*>(own.get());
        auto* b = dynamic_cast<Attachments::AttachmentMaterial<Backend>*>(shared.get());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->materialReach(), b->materialReach());
        EXPECT_EQ(*a->hitShape(), *b->hitShape());
        EXPECT_EQ(a->compileCount(), b->compileCount());
        EXPECT_TRUE(a->reusableFor(*node));
        EXPECT_TRUE(b->reusableFor(*node));
        for (const double scale : {1.0, 2.0}) {
            const auto x = a->material(*node, scale);
            const auto y = b->material(*node, scale);
            ASSERT_TRUE(x);
            ASSERT_TRUE(y);
            const TarvoCore::Graphics::Renderer::MaterialSummary& sx = *x;
            const TarvoCore::Graphics::Renderer::MaterialSummary& sy = *y;
            EXPECT_EQ(sx, sy);
            ASSERT_EQ(x->layers.count, y->layers.count);
            EXPECT_EQ(std::memcmp(x->layers.contents, y->layers.contents,
                                  sizeof(*x->layers.contents) * x->layers.count),
                      0);
        }
    }
}

// The allocator answers the kinds that get no attachment before it makes a
// visitor: for every node of a page of every kind (with and without a scene
// pool) it must answer what the visitor answers, an attachment of the same
// kind or none.
TEST_F(AllocatorFixture, AnswersEveryKindAsItsVisitor) {
    Data::Document document = vectorAndImageDocument();
    Data::Page& page = *document.pageList[0];
    page.layerList.append(layerOf(Data::PageGroup{}, "group"))
        .layerList.append(layerOf(Data::PageMaskGroup{}, "mask"))
        .layerList.append(layerOf(Data::PageTextShape{}, "text"));
    page.layerList.append(layerOf(includeOf("parts/logo.tarvo", {1.0}), "include"));
    page.layerList.append(layerOf(includeOf("", {}), "unset include"));
    for (auto&& layer : {layerOf(Data::PageLineGuide{}, "line"), layerOf(Data::PageGridGuide{}, "grid"),
                         layerOf(Data::PageDistantLight{}, "light"), layerOf(Data::PagePointLight{}, "point"),
                         layerOf(Data::PageSuperellipseShape{}, "superellipse"),
                         layerOf(Data::PagePolygonShape{}, "polygon"), layerOf(Data::PagePathShape{}, "path")}) {
        page.layerList.append(layer);
    }
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled);
        controller.includeScenes = pooled ? pool : nullptr;
        controller.setDocument(Data::Document(document));
        std::size_t visited = 0;
        std::size_t attached = 0;
        std::function<void(Node&)> check = [&](Node& node) {
            ++visited;
            for (const bool shown : {false, true}) {
                const auto made = controller.pageTree.attachmentAllocator(node, {.shown = shown});
                const Document::Detail::AttachmentAllocatorVisitor<Backend> visitor{
                    controller.context, controller.solverController, controller, node, shown};
                const auto plain = std::visit(visitor, node.content);
                ASSERT_EQ(made == nullptr, plain == nullptr) << node.content.index();
                if (made != nullptr) {
                    ++attached;
                    EXPECT_EQ(typeid(*made), typeid(*plain)) << node.content.index();
                }
            }
            for (Node& child : node.children) {
                check(child);
            }
        };
        for (Node& root : controller.pageTree.roots) {
            check(root);
        }
        // Pages, shapes, groups, guides, lights, text, includes and images were all met.
        EXPECT_GT(visited, 20u);
        EXPECT_EQ(attached, pooled ? 12u : 8u);
    }
}

TEST_F(AllocatorFixture, GivesDocumentIncludesNoAttachmentWithoutAScenePool) {
    // A new controller's scenes come from its own pool.
    EXPECT_NE(controller.includeScenes, nullptr);
    controller.includeScenes = nullptr;
    Data::Document document;
    document.pageList.append().layerList.append(layerOf(includeOf("inner.tarvo", {1.0}), "include"));
    controller.setDocument(std::move(document));
    EXPECT_EQ(attachmentAt({0, 0}), nullptr);
}

TEST_F(AllocatorFixture, AcquiresIncludesResolvedAgainstTheDocumentWithTheirOverrides) {
    controller.includeScenes = pool;
    controller.documentURI = Locator::URIFromEscapedString("file:///nowhere/docs/main.tarvo");
    Data::Document document;
    Data::Page& page = document.pageList.append();
    const Hash::Key includeKey = page.layerList.append(layerOf(includeOf("parts/logo.tarvo", {1.0, 2.0}), "logo")).key;
    page.layerList.append(layerOf(includeOf("", {4.0}), "unset"));
    controller.setDocument(std::move(document));

    const Locator::URI canonical =
        Document::canonicalIncludeURI(Locator::URIFromEscapedString("file:///nowhere/docs/parts/logo.tarvo"));
    // A layer without a path gets its attachment without a scene: the pool
    // is never asked for one.
    ASSERT_EQ(pool->calls.size(), 1u);
    EXPECT_EQ(pool->calls[0].uri, canonical);
    EXPECT_EQ(pool->calls[0].pageKey, Hash::Key{7});
    EXPECT_EQ(pool->calls[0].values, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(pool->calls[0].environment.chain.size(), 1u);
    auto* unset = dynamic_cast<Attachments::AttachmentTarvoInclude<Backend>*>(attachmentAt({0, 1}));
    ASSERT_NE(unset, nullptr);
    EXPECT_TRUE(unset->error());
    auto* logo = dynamic_cast<Attachments::AttachmentTarvoInclude<Backend>*>(attachmentAt({0, 0}));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->status(), Document::IncludeStatus::ok);

    // Evaluated overrides that line up with the layer's list are used; a list
    // of another length is not.
    struct Case {
        std::vector<double> evaluated;
        std::vector<double> acquired;
    };
    for (const Case& c : {Case{{5.0, 6.0}, {5.0, 6.0}}, Case{{5.0}, {1.0, 2.0}}}) {
        Document::ConstantList list;
        for (std::size_t i = 0; i < c.evaluated.size(); ++i) {
            list.append(Data::ConstantValue{.name = "c" + std::to_string(i), .value = c.evaluated[i]});
        }
        controller.evaluatedOverrides[includeKey] = std::move(list);
        IndexPathList along;
        along.push_back(IndexPath{0, 0});
        controller.reallocateAttachmentsAlongPathsAt(along);
        EXPECT_EQ(pool->calls.back().values, c.acquired);
    }
}

TEST_F(AllocatorFixture, HandsScenesTheChainFromTheRootDocument) {
    // No document URI at top level: an empty chain.
    Document::SceneEnvironment<Backend> top = controller.sceneEnvironment();
    EXPECT_TRUE(top.chain.empty());
    EXPECT_TRUE(top.keys.empty());
    EXPECT_EQ(top.depth, 0u);
    EXPECT_EQ(top.solverController.tryLock(), solvers);
    EXPECT_EQ(top.context.tryLock(), context);

    // The root document's URI heads the chain with key 0.
    controller.documentURI = Locator::URIFromEscapedString("file:///nowhere/a/../main.tarvo");
    Document::SceneEnvironment<Backend> root = controller.sceneEnvironment();
    ASSERT_EQ(root.chain.size(), 1u);
    EXPECT_EQ(root.chain[0], Document::canonicalIncludeURI(controller.documentURI));
    EXPECT_EQ(root.keys, std::vector<std::uint64_t>{0});

    // A scene controller hands on its own chain, keys and depth unchanged.
    controller.includeChain = {Locator::URIFromEscapedString("file:///r.tarvo"),
                               Locator::URIFromEscapedString("file:///s.tarvo")};
    controller.includeChainKeys = {0, 9};
    controller.includeDepth = 1;
    controller.includeImageLoader = [](const Locator::URI&) { return std::nullopt; };
    Document::SceneEnvironment<Backend> nested = controller.sceneEnvironment();
    EXPECT_EQ(nested.chain, controller.includeChain);
    EXPECT_EQ(nested.keys, controller.includeChainKeys);
    EXPECT_EQ(nested.depth, 1u);
    EXPECT_TRUE(static_cast<bool>(nested.includeImageLoader));
}

} // namespace
