// The instance pool over real include files: acquiring and sharing scenes,
// the statuses of cycles, depth and pages, the load records, the include
// information, and the frame: collecting includes, instances keyed by
// sub-pixel placement, placements per scale and the budget.

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"

#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include "action/ActionTestSupport.hpp"
#include "graphics/document/controller/IncludeTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Math = TarvoCore::Foundation::Math;
namespace Message = TarvoCore::Graphics::Message;
namespace Plan = TarvoCore::Graphics::Document::Plan;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
namespace Solver = TarvoCore::Graphics::Solver;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Pool = Document::InstancePool<Backend>;
using Status = Document::IncludeStatus;
using namespace TarvoTest::Includes;

// Tests reach the pool in two ways. acquire() asks it for a scene directly, with no host document.
// show() gives the root controller a host page whose layers acquire their scenes themselves, and
// frame() then has the pool prepare instances for that page. Files must be written before either
// way first asks for them, since a failed load is remembered.
class InstancePoolTest : public ::testing::Test {
protected:
    InstancePoolTest() {
        root.context = context;
        root.solverController = solvers;
        root.messageController = bus;
        root.instancePool = pool;
    }

    // Writes the document under the name and returns its file URI.
    Locator::URI write(const std::string& name, const Data::Document& document) const {
        return Locator::URIFromFileSystemPath(folder.write(name, textOf(document)));
    }

    // Describes a request from outside any include: only the context and solvers are filled in. A
    // request that should count as coming from within a scene takes that scene's
    // sceneEnvironment() instead, as the cycle test does.
    [[nodiscard]] Document::IncludeEnvironment<Backend> environment() const {
        Document::IncludeEnvironment<Backend> e;
        e.context = context;
        e.solverController = solvers;
        return e;
    }

    // An empty page key means the first page. Leaving the size out keeps the document's own size,
    // and any size given makes a scene of its own.
    [[nodiscard]] Document::AcquiredInclude acquire(const Locator::URI& uri, Hash::Key page = {},
                                                    std::optional<Math::double2> size = std::nullopt) {
        return pool->acquireScene(uri, page, {}, environment(), size);
    }

    // Shows a host page of the layers (a host document at host.tarvo).
    Document::Nodes::Node<Backend>& show(std::vector<Data::PageLayer> layers, Math::double2 size = {8.0, 8.0}) {
        // The host exists only in memory; host.tarvo is never written.
        Data::Document host;
        host.size = size;
        Data::Page& page = host.pageList.append();
        for (Data::PageLayer& layer : layers) {
            page.layerList.append(std::move(layer));
        }
        // Set before the document, because setDocument already acquires the includes and relative
        // paths such as leaf.tarvo must resolve to files in this folder.
        root.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
        root.setDocument(std::move(host));
        Locator::IndexPathList pages;
        pages.push_back({0});
        root.showPages(pages);
        // The reference points into the root's page tree. Another call of show() replaces the
        // document, so callers take the new reference each time, as the sub-pixel test does in its
        // loop.
        return *root.pageTree.nodeAt({0});
    }

    // Enough for tests that look only at the pool's records: the dispatcher is default-constructed
    // and no allocator is set. Tests that read pixels build a full environment in drawHost.
    [[nodiscard]] Document::RenderEnvironment<Backend> frameEnvironment() {
        Document::RenderEnvironment<Backend> e;
        e.context = context;
        e.dispatcher = &dispatcher;
        return e;
    }

    // One frame of the pool over the page at the scale.
    void frame(Document::Nodes::Node<Backend>& page, double scale,
               std::optional<Plan::TargetRect> target = std::nullopt) {
        // The new frame number is what makes instances of earlier frames old enough to evict, and
        // the zeroed counter makes the statistics speak of this prepare alone. endFrame is not
        // called here, so nothing is evicted between frames unless a test asks for it.
        ++pool->frame;
        pool->rendersThisFrame = 0;
        pool->prepare(page, scale, target, frameEnvironment());
    }

    // Declared first and therefore destroyed last, after the controller and pool that read files
    // from it.
    TarvoTest::TemporaryFolder folder;
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    std::shared_ptr<Solver::SolverController> solvers = std::make_shared<Solver::SolverController>();
    std::shared_ptr<Message::MessageController> bus = std::make_shared<Message::MessageController>();
    Document::DocumentController<Backend> root;
    // Copies the pointer of the pool that root made for itself, so it must stay declared after
    // root. Tests that look at pool see exactly what root's includes use.
    std::shared_ptr<Pool> pool = root.instancePool;
    Renderer::Dispatcher<Backend> dispatcher;
};

// The pointer owns nothing: the scene lives through the acquired reference or through the pool's
// own hold on it.
[[nodiscard]] Document::Scene<Backend>* sceneOf(const Document::AcquiredInclude& acquired) {
    return Pool::sceneOf(acquired);
}

TEST_F(InstancePoolTest, SharesOneSceneForOneDocumentPageOverridesAndSize) {
    const Locator::URI uri = write("leaf.tarvo", smallDocument());
    const auto first = acquire(uri);
    ASSERT_EQ(first.status, Status::ok) << first.detail;
    // The folder sub is never created, so the path has to be reduced by its text alone. Both
    // spellings must end up as one canonical URI and hence one scene.
    const auto dotted = acquire(Locator::URIFromFileSystemPath(folder.path() + "/./sub/../leaf.tarvo"));
    EXPECT_EQ(dotted.reference, first.reference);
    // A requested size is part of what tells scenes apart, but not documents: the file is loaded
    // once and serves both the 4 x 4 and the 8 x 8 scene.
    const auto sized = acquire(uri, {}, Math::double2{8.0, 8.0});
    EXPECT_NE(sized.reference, first.reference);
    EXPECT_EQ(pool->scenes.size(), 2u);
    EXPECT_EQ(pool->documents.size(), 1u);

    const Document::Scene<Backend>& scene = *sceneOf(first);
    // Depth counts the scene itself, so a document without includes has 1. Nothing below it was
    // cut off by a cycle or the depth limit, so the scene is the same from wherever it is included
    // and is not chain sensitive.
    EXPECT_EQ(scene.depth, 1u);
    EXPECT_FALSE(scene.chainSensitive);
    EXPECT_EQ(scene.size[0], 4.0);
    EXPECT_EQ(sceneOf(sized)->size[0], 8.0);
    EXPECT_TRUE(scene.reachedURIs.contains(Document::canonicalIncludeURI(uri)));
    ASSERT_NE(scene.pageNode(), nullptr);
    EXPECT_EQ(scene.rect[2], 4);
    // The scene's own controller sits one level below the caller and already has one entry in its
    // chain, against which its includes are checked for cycles.
    EXPECT_EQ(scene.controller->includeDepth, 1u);
    ASSERT_EQ(scene.controller->includeChain.size(), 1u);
}

TEST_F(InstancePoolTest, PicksThePageByKeyAndReportsAMissingOne) {
    Data::Document document = smallDocument();
    document.pageList.append().name = "Second";
    // The key is read from the document in memory and later matched against the loaded file, so
    // this also relies on page keys surviving the trip through the text.
    const Hash::Key second = document.pageList[1]->key;
    const Locator::URI uri = write("pages.tarvo", document);

    const auto first = acquire(uri);
    ASSERT_EQ(first.status, Status::ok);
    // The scene's key holds the page that was resolved, not the empty key of the request, so
    // asking for the first page by name or by default means the same page.
    EXPECT_EQ(sceneOf(first)->key.page, document.pageList[0]->key);
    const auto named = acquire(uri, second);
    ASSERT_EQ(named.status, Status::ok);
    EXPECT_EQ(sceneOf(named)->key.page, second);
    // The file itself loads, so the document is handed back even though there is no scene for the
    // unknown page.
    const auto unknown = acquire(uri, Hash::Key{12345});
    EXPECT_EQ(unknown.status, Status::badPage);
    EXPECT_NE(unknown.document, nullptr);
    EXPECT_EQ(unknown.reference, nullptr);
}

TEST_F(InstancePoolTest, ReportsCyclesByURIAndByContent) {
    // A document that includes itself, and one that includes a byte-identical
    // copy of itself under another name.
    const Locator::URI self = write("self.tarvo", smallDocument({includeLayer("self.tarvo")}));
    // One document written under two names gives identical bytes. When twin.tarvo includes
    // twin-copy.tarvo the URIs differ, so a check by URI alone would let this include pass and
    // stop only one level further down, where the copy includes itself. The cycle expected on the
    // first include therefore proves the comparison of content.
    const Data::Document twin = smallDocument({includeLayer("twin-copy.tarvo")});
    const Locator::URI original = write("twin.tarvo", twin);
    write("twin-copy.tarvo", twin);
    for (const Locator::URI& uri : {self, original}) {
        const auto acquired = acquire(uri);
        // The outer document is fine in itself; the cycle is the status of the include within it.
        ASSERT_EQ(acquired.status, Status::ok) << uri.string();
        Document::Scene<Backend>& scene = *sceneOf(acquired);
        const auto includes = scene.controller->includeAttachments();
        ASSERT_EQ(includes.size(), 1u);
        EXPECT_EQ(includes[0]->status(), Status::cycle) << uri.string();
        // Where the cycle is cut depends on the chain the scene was acquired through. The chain
        // therefore becomes part of the scene's key, which keeps the scene from being shared with
        // a request that came another way.
        EXPECT_TRUE(scene.chainSensitive);
        EXPECT_NE(scene.key.chain, Hash::Key{});
    }
    // The host's own URI heads the chain.
    const auto direct = pool->acquireScene(self, {}, {}, sceneOf(acquire(self))->controller->sceneEnvironment(), {});
    // The same URI was acquired with status ok in the loop above. Only the environment differs:
    // this one carries the chain of the scene itself.
    EXPECT_EQ(direct.status, Status::cycle);
}

TEST_F(InstancePoolTest, IncludesNestedSixDeepAreTooDeepAtTheSixthLevel) {
    write("level7.tarvo", smallDocument());
    // Makes a line of files, each including the next: level1 includes level2, and so on to level6,
    // which includes level7.
    for (int level = 6; level >= 1; --level) {
        write("level" + std::to_string(level) + ".tarvo",
              smallDocument({includeLayer("level" + std::to_string(level + 1) + ".tarvo")}));
    }
    const auto top = acquire(Locator::URIFromFileSystemPath(folder / "level1.tarvo"));
    ASSERT_EQ(top.status, Status::ok);
    Document::Scene<Backend>* scene = sceneOf(top);
    std::vector<Status> statuses;
    while (scene != nullptr) {
        const auto includes = scene->controller->includeAttachments();
        ASSERT_EQ(includes.size(), 1u);
        statuses.push_back(includes[0]->status());
        // acquiredScene() hands out an untyped pointer, so the cast has to name the exact scene
        // type. An include that was refused has no scene, which ends the loop.
        scene = static_cast<Document::Scene<Backend>*>(includes[0]->acquiredScene().get());
    }
    // The entries belong to the includes found in level1 to level5. Levels 2 to 5 are acquired,
    // and the include of level6 is refused, so level6 is never opened and level7 never reached.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::ok, Status::ok, Status::ok, Status::ok, Status::tooDeep}));
    // The cut at the depth limit depends on where the scene starts: level2 acquired directly could
    // go on to level6, but below level1 it may not. Such a scene must not be shared between the
    // two.
    EXPECT_TRUE(sceneOf(top)->chainSensitive);
    EXPECT_EQ(sceneOf(top)->depth, 5u);
}

TEST_F(InstancePoolTest, AnswersAMissingIncludeFromItsRecordUntilCleared) {
    const std::string path = folder / "later.tarvo";
    const Locator::URI uri = Locator::URIFromFileSystemPath(path);
    const auto missing = acquire(uri);
    EXPECT_EQ(missing.status, Status::missing);
    EXPECT_EQ(missing.detail, "No file at the path");
    write("later.tarvo", smallDocument());
    // The file is there by now, but the pool answers from the record of the failed load without
    // looking at the disk again.
    EXPECT_EQ(acquire(uri).status, Status::missing);
    // A URI that failed to load is listed too, in its canonical form.
    EXPECT_EQ(pool->documentURIs(), (std::vector<Locator::URI>{Document::canonicalIncludeURI(uri)}));
    pool->clear();
    EXPECT_EQ(acquire(uri).status, Status::ok);
}

TEST_F(InstancePoolTest, ListsAndDropsWhatScenesReach) {
    const Locator::URI leaf = write("b-leaf.tarvo", smallDocument());
    const Locator::URI branch = write("a-branch.tarvo", smallDocument({includeLayer("b-leaf.tarvo")}));
    const Locator::URI other = write("c-other.tarvo", smallDocument());
    // Acquired in an order other than that of the names, so the sorted list checked below cannot
    // come from the order of loading. The leaf is never asked for here; it is loaded through the
    // branch.
    auto kept = acquire(other);
    auto held = acquire(branch);
    ASSERT_EQ(held.status, Status::ok);
    EXPECT_EQ(sceneOf(held)->depth, 2u);
    EXPECT_TRUE(sceneOf(held)->reachedURIs.contains(Document::canonicalIncludeURI(leaf)));
    const std::vector<Locator::URI> uris = pool->documentURIs();
    ASSERT_EQ(uris.size(), 3u);
    EXPECT_LT(uris[0].string(), uris[1].string());
    EXPECT_LT(uris[1].string(), uris[2].string());

    // Takes two of the three scenes: the leaf's own and the branch's, which reaches the leaf
    // through its include. The branch goes from the pool even though held still refers to it.
    EXPECT_TRUE(pool->dropScenesReaching(Document::canonicalIncludeURI(leaf)));
    EXPECT_EQ(pool->scenes.size(), 1u);   // the other document's scene stays
    EXPECT_FALSE(pool->dropScenesReaching(Document::canonicalIncludeURI(leaf)));

    // Released scenes and documents go at the end of a frame, with the
    // records of their loads.
    held = {};
    kept = {};
    pool->endFrame(0);
    EXPECT_TRUE(pool->scenes.empty());
    EXPECT_TRUE(pool->documents.empty());
    EXPECT_TRUE(pool->loadRecords.empty());
}

TEST_F(InstancePoolTest, InfoListsPagesPublicConstantsAndUnusedOverrides) {
    Data::Document document = smallDocument();
    document.constantList.append(Data::ConstantValue{.name = "Width"});
    const Locator::URI uri = write("info.tarvo", document);
    Document::ConstantList overrides;
    // No constant of the document is called Nothing, so this override has nothing to replace and
    // must be counted as unused. The scene is acquired without it, as makeInfo gets the overrides
    // as a separate argument.
    overrides.append(Data::ConstantValue{.name = "Nothing"});
    const auto acquired = acquire(uri);
    const Document::IncludeInfo info = pool->makeInfo(acquired, uri, {uri}, overrides);
    EXPECT_EQ(info.status, Status::ok);
    ASSERT_EQ(info.pages.size(), 1u);
    EXPECT_EQ(info.pages[0].name, "Only");
    EXPECT_EQ(info.resolvedPageKey, info.pages[0].key);
    EXPECT_EQ(info.documentSize[0], 4.0);
    EXPECT_EQ(info.unusedOverrides.size(), 1u);
    EXPECT_EQ(info.chain.size(), 1u);
    // An empty acquisition stands for a failed include. It has no document to list pages from, and
    // its size falls back to 1 rather than 0.
    const Document::IncludeInfo failed = pool->makeInfo({}, uri, {}, overrides);
    EXPECT_TRUE(failed.pages.empty());
    EXPECT_EQ(failed.documentSize[0], 1.0);
}

TEST(InstancePoolLifetime, ARootControllerReleasesItsPoolAndTheScenesBelow) {
    // Scene controllers hold the pool that holds their scenes; the root's
    // end breaks the cycle.
    const TarvoTest::TemporaryFolder folder;
    folder.write("leaf.tarvo", textOf(smallDocument()));
    folder.write("branch.tarvo", textOf(smallDocument({includeLayer("leaf.tarvo")})));
    auto context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    auto solvers = std::make_shared<Solver::SolverController>();
    auto bus = std::make_shared<Message::MessageController>();
    // Weak pointers watch the pool and one scene without keeping them alive. The context, solvers
    // and message controller are declared outside the block, so what expires at its end does so
    // because the root went, not because of them.
    std::weak_ptr<Pool> pool;
    std::weak_ptr<void> scene;
    {
        Document::DocumentController<Backend> root;
        root.context = context;
        root.solverController = solvers;
        root.messageController = bus;
        root.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
        Data::Document host;
        host.pageList.append().layerList.append(includeLayer("branch.tarvo"));
        root.setDocument(std::move(host));
        pool = root.instancePool;
        const auto includes = root.includeAttachments();
        ASSERT_EQ(includes.size(), 1u);
        scene = includes[0]->acquiredScene();
        // The branch and the leaf it includes. No page was shown, so setDocument alone is enough
        // to acquire them.
        EXPECT_EQ(root.instancePool->scenes.size(), 2u);
    }
    EXPECT_TRUE(scene.expired());
    EXPECT_TRUE(pool.expired());
}

// ---- The frame ---------------------------------------------------------------

TEST_F(InstancePoolTest, IncludesAWholePixelApartShareAnInstanceAndHalfAPixelDoesNot) {
    write("leaf.tarvo", smallDocument());
    struct Case {
        double secondX;
        std::size_t instances;
    };
    // The first include stands at x = 2. At 3.0 the second differs by a whole pixel and needs only
    // another offset; at 2.5 it covers its pixels differently and needs an instance of its own.
    for (const Case c : {Case{3.0, 1}, Case{2.5, 2}}) {
        // Lets each case count its instances and renders from nothing.
        pool->instances.clear();
        auto& page = show({includeLayer("leaf.tarvo", 2.0, 2.0), includeLayer("leaf.tarvo", c.secondX, 2.0)});
        frame(page, 1.0);
        EXPECT_EQ(pool->instances.size(), c.instances) << c.secondX;
        EXPECT_EQ(pool->statistics().rendersThisFrame, c.instances);
        // Each include holds its placement: the instance moved by its whole-pixel offset.
        const auto includes = root.includeAttachments();
        ASSERT_EQ(includes.size(), 2u);
        for (auto* include : includes) {
            ASSERT_EQ(include->levels().size(), 1u);
            EXPECT_EQ(include->levels()[0].scale, 1.0);
        }
        if (c.instances == 1) {
            // The shared instance is placed twice, at x offsets that differ by 3 - 2 = 1.
            EXPECT_EQ(includes[1]->levels()[0].rect.origin[0] - includes[0]->levels()[0].rect.origin[0], 1);
        }
    }
}

TEST_F(InstancePoolTest, CollectsOnlyIncludesThatMeetTheTarget) {
    write("leaf.tarvo", smallDocument());
    auto& page = show({includeLayer("leaf.tarvo", 2.0, 2.0)});
    // Bounds at scale 1 with a margin of 2: [0, 8) in both axes.
    struct Case {
        std::optional<Plan::TargetRect> target;
        std::size_t found;
    };
    // The 4 x 4 include at (2, 2) ends at 6, and the margin takes it to 8. A target starting at 7
    // still shares pixel 7 with it, while one starting at 8 shares none, as the upper bound is
    // exclusive.
    const Case cases[] = {
        {std::nullopt, 1},
        {Plan::TargetRect{0, 0, 8, 8}, 1},
        {Plan::TargetRect{7, 7, 4, 4}, 1},
        {Plan::TargetRect{8, 0, 4, 4}, 0},   // touches the edge only
        {Plan::TargetRect{20, 20, 4, 4}, 0},
        {Plan::TargetRect{0, 0, 0, 8}, 0},   // zero width
    };
    for (const Case& c : cases) {
        std::vector<Document::Detail::Pending<Backend>> found;
        Document::Detail::collectIncludes(page, 1.0, c.target, found);
        EXPECT_EQ(found.size(), c.found) << (c.target ? c.target->x : -1);
    }
    std::vector<Document::Detail::Pending<Backend>> found;
    // At scale 2 the position (2, 2) becomes (4, 4). These are whole pixels, so they all go into
    // the offset and values[5] of the key stays 0, while values[0] holds the scale.
    Document::Detail::collectIncludes(page, 2.0, std::nullopt, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].offset, (Math::int2{4, 4}));
    EXPECT_EQ(found[0].key.values[0], 2.0);
    EXPECT_EQ(found[0].key.values[5], 0.0);
}

TEST_F(InstancePoolTest, IncludesDrawnInPlaceGetAPrivateSceneAndNoInstance) {
    write("leaf.tarvo", smallDocument());
    // Set before show(), which builds the include and with it the private scene.
    pool->drawInPlace = true;
    auto& page = show({includeLayer("leaf.tarvo", 2.0, 2.0)});
    const auto includes = root.includeAttachments();
    ASSERT_EQ(includes.size(), 1u);
    Document::Nodes::Node<Backend>* inPlace = includes[0]->inPlaceRoot();
    ASSERT_NE(inPlace, nullptr);
    // The private scene is shaped for the include: its page sits at (2, 2).
    EXPECT_EQ(inPlace->rasterAt(1.0).origin, (Math::int2{2, 2}));
    EXPECT_EQ(pool->scenes.size(), 1u);   // only the acquired, shared scene
    // An include drawn in place is part of the page's own drawing, so prepare has nothing to
    // render for it.
    frame(page, 1.0);
    EXPECT_TRUE(pool->instances.empty());
}

TEST_F(InstancePoolTest, KeepsTheFourNewestScalesOfAnInclude) {
    write("leaf.tarvo", smallDocument());
    auto& page = show({includeLayer("leaf.tarvo", 2.0, 2.0)});
    // The fifth scale pushes out the oldest, 1. The second frame at 3 finds its level still there
    // and neither adds nor moves it: the list reads 2, 3, 4, 5 and not 2, 4, 5, 3.
    for (const double scale : {1.0, 2.0, 3.0, 4.0, 5.0, 3.0}) {
        frame(page, scale);
    }
    const auto includes = root.includeAttachments();
    ASSERT_EQ(includes.size(), 1u);
    std::vector<double> scales;
    for (const auto& level : includes[0]->levels()) {
        scales.push_back(level.scale);
    }
    EXPECT_EQ(scales, (std::vector<double>{2.0, 3.0, 4.0, 5.0}));
    // The limit of four is the include's alone. The pool still has the instance for scale 1,
    // because no endFrame has applied a budget.
    EXPECT_EQ(pool->instances.size(), 5u);
    EXPECT_EQ(pool->statistics().rendersThisFrame, 0u);   // 3 was rendered before
}

TEST_F(InstancePoolTest, TheBudgetNeverEvictsInstancesOfTheCurrentFrame) {
    write("leaf.tarvo", smallDocument());
    auto& page = show({includeLayer("leaf.tarvo", 2.0, 2.0)});
    frame(page, 1.0);
    frame(page, 2.0);
    ASSERT_EQ(pool->instances.size(), 2u);
    const Document::InstanceStatistics before = pool->statistics();
    EXPECT_GT(before.instanceBytes, 0u);
    // The byte count is compared with itself because its value depends on the pixel format; the
    // line before makes sure that it is not zero.
    EXPECT_EQ(before.words(), (std::array<std::uint64_t, 7>{2, 1, 1, 1, before.instanceBytes, 0, 0}));
    // With a budget of zero every instance is too much, so whatever remains is there only because
    // the current frame used it.
    pool->endFrame(0);
    // Scale 1 was last used a frame ago and goes; scale 2 stays.
    ASSERT_EQ(pool->instances.size(), 1u);
    EXPECT_EQ(pool->instances.begin()->first.values[0], 2.0);
    // No new frame has begun since the last call, so scale 2 still counts as in use and a repeated
    // call changes nothing.
    pool->endFrame(0);
    EXPECT_EQ(pool->instances.size(), 1u);
    EXPECT_EQ(pool->statistics().scenes, 1u);   // held by the include
}

TEST_F(InstancePoolTest, RendersNestedIncludesFirstAndOncePerKey) {
    write("leaf.tarvo", smallDocument());
    // The leaf is shown twice at half size, two whole pixels apart in both directions, so both
    // includes ask for the same instance.
    write("branch.tarvo", smallDocument({includeLayer("leaf.tarvo", 0.0, 0.0, 2.0), includeLayer("leaf.tarvo", 2.0, 2.0, 2.0)}));
    auto& page = show({includeLayer("branch.tarvo", 2.0, 2.0)});
    frame(page, 1.0);
    // The branch and one instance of the leaf that both nested includes share.
    EXPECT_EQ(pool->statistics().rendersThisFrame, 2u);
    EXPECT_EQ(pool->instances.size(), 2u);
    const auto top = root.includeAttachments();
    ASSERT_EQ(top.size(), 1u);
    auto* branch = static_cast<Document::Scene<Backend>*>(top[0]->acquiredScene().get());
    ASSERT_NE(branch, nullptr);
    // Sharing an instance does not mean sharing a placement: each nested include has its own
    // level.
    for (auto* nested : branch->controller->includeAttachments()) {
        ASSERT_EQ(nested->levels().size(), 1u);
    }
    frame(page, 1.0);
    // Scale and placement are unchanged, so both instances are found again and nothing is
    // rendered.
    EXPECT_EQ(pool->statistics().rendersThisFrame, 0u);
}

// The host page drawn with its include: the bytes of the page's pixels
// (rows of 8 pixels) read from the executed root surface.
struct DrawnPage {
    // Packed by rows, pixel (x, y) starting at (y * 8 + x) * pixelBytes. With 8 bytes a pixel, (2,
    // 2) starts at 18 * 8 = 144. Empty if the page drew nothing.
    std::vector<std::byte> bytes;
    std::uint64_t pixelBytes = 0;
};

class InstanceRenderingTest : public InstancePoolTest {
protected:
    // The worker count is not part of the fixture and would carry over into later tests. Setting
    // it back here also covers a test that an ASSERT ends early.
    ~InstanceRenderingTest() override { TarvoCore::Foundation::GPU::Software::setWorkerCount(0); }

    // Takes a page all the way to pixels: the pool prepares the instances, the plan is built and
    // executed, and the root surface is copied into an 8 x 8 page. It does the frame's bookkeeping
    // itself instead of calling frame(), since rendering needs a dispatcher with a command buffer
    // and a transient allocator.
    [[nodiscard]] DrawnPage drawHost(Document::Nodes::Node<Backend>& page) {
        Renderer::Dispatcher<Backend> jobs(context->device.makeCommandQueue({"Includes", 16}).makeCommandBuffer());
        Renderer::TransientAllocator<Backend> transients{true};
        ++pool->frame;
        pool->rendersThisFrame = 0;
        Document::RenderEnvironment<Backend> environment;
        environment.context = context;
        environment.dispatcher = &jobs;
        environment.allocator = &transients;
        // Comes before the plan is built, so that the includes already have their placements when
        // the plan looks at the page.
        pool->prepare(page, 1.0, std::nullopt, environment);
        Plan::RenderPlanOptions options;
        Plan::RenderPlan<Backend> plan = Plan::buildRenderPlan(*context, page, options, root.surfaceStore);
        DrawnPage drawn;
        if (plan.root == Plan::none) {
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // recorded and an empty result returned. The caller stops at its check that pixelBytes
            // is above zero, before it reads a pixel.
            ADD_FAILURE() << "the host page drew nothing";
            return drawn;
        }
        Plan::executeRenderPlan(*context, *solvers, plan, options, jobs, transients, root.rasterCache);
        jobs.commit();
        // The pixels are complete only once the commands have run. Both the release of the
        // transients and the reading below have to wait for that.
        jobs.commandBuffer.waitUntilCompleted();
        transients.endFrame();
        const auto& surface = plan.surfaces[plan.root];
        const auto format = TarvoCore::Foundation::GPU::Software::toEnum(surface.texture.pixelFormat());
        drawn.pixelBytes = Document::Detail::pixelBytes(format);
        // The surface covers what was drawn: page pixels outside it stay
        // transparent.
        const auto size = surface.texture.size();
        // Room for the surface without gaps between rows, as the index v * size[0] + u below
        // expects.
        std::vector<std::byte> texels(drawn.pixelBytes * static_cast<std::uint64_t>(size[0] * size[1]));
        EXPECT_TRUE(surface.texture.getBytes(texels.data(), 0, 0,
                                             {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]),
                                                          static_cast<std::uint32_t>(size[1]), 1}},
                                             0, 0));
        drawn.bytes.assign(drawn.pixelBytes * 64, std::byte{0});
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Turns a page pixel into a texel of the surface. With an origin of (2, 2) and a
                // size of 4 x 4, page pixel (5, 3) is texel (3, 1), at index 1 * 4 + 3 = 7. Page
                // pixel (1, 3) gives u = -1 and keeps its zero bytes.
                const int u = x - surface.origin[0];
                const int v = y - surface.origin[1];
                if (u < 0 || v < 0 || u >= size[0] || v >= size[1]) {
                    continue;
                }
                std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>((v * size[0] + u) * drawn.pixelBytes),
                            drawn.pixelBytes, drawn.bytes.begin() + static_cast<std::ptrdiff_t>((y * 8 + x) * drawn.pixelBytes));
            }
        }
        return drawn;
    }
};

TEST_F(InstanceRenderingTest, AnIncludedRedSquareLandsOnItsPixelsWithOneAndSixteenWorkers) {
    write("leaf.tarvo", smallDocument());
    auto& page = show({includeLayer("leaf.tarvo", 2.0, 2.0)});
    std::vector<std::vector<std::byte>> runs;
    for (const std::size_t workers : {std::size_t{1}, std::size_t{16}}) {
        TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
        // Without this the second run would find the instance the first one rendered, and the work
        // of sixteen workers would go untested.
        pool->instances.clear();
        const DrawnPage drawn = drawHost(page);
        ASSERT_EQ(drawn.bytes.size(), drawn.pixelBytes * 64);
        ASSERT_GT(drawn.pixelBytes, 0u);
        const auto pixel = [&](int x, int y) {
            const auto first = drawn.bytes.begin() + static_cast<std::ptrdiff_t>((y * 8 + x) * drawn.pixelBytes);
            return std::vector<std::byte>(first, first + static_cast<std::ptrdiff_t>(drawn.pixelBytes));
        };
        // One pixel of the square serves as the model. Its channels are checked first, and then
        // the loop holds the other pixels to it, so a wrong colour cannot pass just by being even.
        const std::vector<std::byte> red = pixel(2, 2);
        const std::vector<std::byte> clear(drawn.pixelBytes, std::byte{0});
        // Colour surfaces hold 16-bit RGBA: opaque, red above green and blue.
        ASSERT_EQ(drawn.pixelBytes, 8u);
        std::array<std::uint16_t, 4> rgba{};
        std::memcpy(rgba.data(), red.data(), 8);
        EXPECT_EQ(rgba[3], 0xFFFF);
        EXPECT_GT(rgba[0], rgba[1]);
        EXPECT_GT(rgba[0], rgba[2]);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Position 2 and size 4 cover pixels 2 to 5 on each axis: 16 pixels of the square
                // and 48 that must be fully clear, with no blended edge between them.
                const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
                EXPECT_EQ(pixel(x, y), inside ? red : clear) << x << ", " << y << " with " << workers;
            }
        }
        runs.push_back(drawn.bytes);
    }
    // Byte for byte, so the division of work among the workers may not show in the result, not
    // even by rounding.
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
