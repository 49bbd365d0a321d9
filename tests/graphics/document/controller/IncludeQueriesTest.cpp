// The controller's include queries: the issues of includes that cannot be
// shown, the status signatures and their change signal, the image include
// URIs and the reload of every included resource. The include attachments
// acquire through the controller's pool of loaded documents.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"
#include "graphics/document/controller/IncludeTestSupport.hpp"

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include "action/ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Attachments = Document::Attachments;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Message = TarvoCore::Graphics::Message;
namespace Concurrency = TarvoCore::Foundation::Concurrency;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;
using Node = Controller::Node;
using Document::IncludeStatus;

// Acquires included documents from the controller's instance pool.
struct LoadingPool final : Document::IncludeScenePool<Backend> {
    // The test hands in controller.instancePool here, so a document loaded through this adapter
    // sits in the same pool that the controller reloads.
    std::shared_ptr<Document::InstancePool<Backend>> pool;

    explicit LoadingPool(std::shared_ptr<Document::InstancePool<Backend>> shared) : pool(std::move(shared)) {}

    // Three outcomes, all with a null last member: an empty URI is unset, a failed load passes on
    // the pool's own status and message without a document, and a successful load gives the
    // document with ok and an empty detail. The hash key, constants, environment and size are
    // ignored, so the URI alone decides the result.
    Document::AcquiredInclude acquireScene(const Locator::URI& uri, Hash::Key, const TarvoCore::Action::ConstantList&,
                                           const Environment&,
                                           std::optional<TarvoCore::Foundation::Math::double2>) override {
        // Tested before the pool is asked, so an include without a path counts as unset with no
        // detail text, rather than as a failed load.
        if (uri.empty()) {
            return {nullptr, IncludeStatus::unset, {}, nullptr};
        }
        auto loaded = pool->obtainDocument(uri);
        if (!loaded) {
            return {nullptr, loaded.error().status, loaded.error().message, nullptr};
        }
        return {*loaded, IncludeStatus::ok, {}, nullptr};
    }
    // No scene is wanted or made, guides are empty and the page node is null: these tests look at
    // statuses and URIs, and nothing is drawn through this adapter.
    bool wantsScene(const Document::AcquiredInclude&) override { return false; }
    std::shared_ptr<void> makeScene(const Document::AcquiredInclude&, const Locator::URI&, const Environment&,
                                    std::optional<TarvoCore::Foundation::Math::double2>) override {
        return nullptr;
    }
    void shape(void*, const TarvoCore::Foundation::Math::double4x4&) override {}
    Node* pageNode(void*) override { return nullptr; }
    std::vector<Document::IncludedGuide> guidesOf(const Document::AcquiredInclude&) override { return {}; }
    // Joins what acquireScene found (status, detail, document) with the URI and chain of the
    // caller. A detail text expected in a test therefore comes unchanged from the pool's error
    // message. The other fields keep their defaults.
    Document::IncludeInfo makeInfo(const Document::AcquiredInclude& acquired, const Locator::URI& uri,
                                   const std::vector<Locator::URI>& chain,
                                   const TarvoCore::Action::ConstantList&) override {
        Document::IncludeInfo info;
        info.resolvedURL = uri;
        info.status = acquired.status;
        info.statusDetail = acquired.detail;
        info.chain = chain;
        info.document = acquired.document;
        return info;
    }
};

[[nodiscard]] Data::PageLayer includeLayer(std::string name, const std::string& path) {
    Data::PageLayer layer;
    layer.name = std::move(name);
    Data::PageTarvoInclude include;
    // The path is read as an escaped URI string. An empty path becomes an empty URI without
    // parsing, which is what later marks the include as unset.
    include.path = path.empty() ? Locator::URI{} : Locator::URIFromEscapedString(path);
    layer.content = std::move(include);
    layer.transform.scale.x = Data::makeExpression(100.0);
    layer.transform.scale.y = Data::makeExpression(100.0);
    return layer;
}

// Replaces the controller's attachment allocator with one built on LoadingPool and records each
// includesChanged emission. A test writes its files, calls setDocument and then queries the
// controller.
class IncludeQueries : public TarvoTest::WiredController {
protected:
    TarvoTest::TemporaryFolder folder;
    // One entry for each emission of the signal, with its keys sorted. The outer size counts
    // emissions, so a repeated signal shows up even when it carries the same keys.
    std::vector<std::vector<Hash::Key>> changes;
    // Declared after changes and so destroyed before it: the slot, which writes to changes through
    // this, is disconnected while the vector still exists.
    boost::signals2::scoped_connection connection;

    void SetUp() override {
        // The base for relative paths, so "good.tarvo" means the file of that name in the
        // temporary folder. The host file itself is not written; its URI is enough.
        controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
        auto pool = std::make_shared<LoadingPool>(controller.instancePool);
        // Installed before a test sets its document, so the includes of that document get their
        // attachments from here. The lambda holds its own reference to the adapter, which keeps it
        // alive after SetUp returns.
        controller.pageTree.attachmentAllocator =
            [this, pool](const Node& node, const Attachments::AttachmentOptions&)
            -> std::unique_ptr<Attachments::Attachment<Backend>> {
            // Content that is not a document include gives a null pointer, and this allocator then
            // makes no attachment for the node.
            const auto* include = node.template contentAs<Data::PageTarvoInclude>();
            if (include == nullptr) {
                return nullptr;
            }
            // Resolves the path against the document URI first and canonicalises the result
            // second, the same two steps the expected URIs go through in the tests. An empty path
            // skips both, since resolving it would give a URI that is no longer empty.
            const Locator::URI canonical =
                include->path.empty() ? Locator::URI{}
                                      : Document::canonicalIncludeURI(controller.resolvedIncludeURI(include->path));
            // The allocator is given a const node while the attachment takes a mutable one, hence
            // the cast. The node must outlive the attachment if that keeps the reference. The
            // chain passed in is empty, as these includes sit directly in the host.
            return std::make_unique<Attachments::AttachmentTarvoInclude<Backend>>(
                pool, Document::IncludeEnvironment<Backend>{}, *include, canonical, std::vector<Locator::URI>{},
                const_cast<Node&>(node));
        };
        connection = bus->includesChanged.connect([this](const auto& keys) {
            // The keys are copied because the argument is a reference that belongs to the emitter.
            // Sorting by value lets a test compare whole vectors without knowing the order of
            // emission.
            changes.emplace_back(keys.begin(), keys.end());
            std::sort(changes.back().begin(), changes.back().end(),
                      [](Hash::Key a, Hash::Key b) { return a.value < b.value; });
        });
    }

    // Serialises a document with one page named "Cover". The string is built from pointer and
    // length, so zero bytes in the data would not cut it short.
    [[nodiscard]] std::string documentText() const {
        Data::Document included;
        included.pageList.append().name = "Cover";
        const auto bytes = Serialiser::SaveData(std::cref(included), {});
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

TEST_F(IncludeQueries, ReportsIncludesThatCannotBeShown) {
    folder.write("good.tarvo", documentText());
    // A well-formed file whose root is a snippet instead of a document: it can be read, but the
    // type check refuses it, which gives invalid and not unreadable.
    Data::Snippet snippet;
    const auto snippetBytes = Serialiser::SaveData(std::cref(snippet), {});
    folder.write("snippet.tarvo", std::string(reinterpret_cast<const char*>(snippetBytes.data()), snippetBytes.size()));
    std::filesystem::create_directory(folder / "folder.tarvo");
    // Nothing ever opens the writing end, so an ordinary blocking open for reading would wait
    // forever. The assertion stops the test if the FIFO cannot be made, as its case would then
    // test a missing file.
    ASSERT_EQ(::mkfifo((folder / "pipe.tarvo").c_str(), 0600), 0);

    struct Case {
        std::string path;
        IncludeStatus status;
        std::string detail;
    };
    // Positions matter: the parity of an index picks the page, and the order list further down
    // names rows by index. Adding or moving a row means working out that list again.
    const std::vector<Case> cases{
        {"good.tarvo", IncludeStatus::ok, ""},
        {"", IncludeStatus::unset, ""},
        {"none.tarvo", IncludeStatus::missing, "No file at the path"},
        {"folder.tarvo", IncludeStatus::unreadable, "Is a directory"},
        {"snippet.tarvo", IncludeStatus::invalid, "The unserialised document was not of the requested type."},
        {"pipe.tarvo", IncludeStatus::unreadable, std::string(Document::nonRegularFileMessage)},
        {"/dev/zero", IncludeStatus::unreadable, std::string(Document::nonRegularFileMessage)},
    };
    Data::Document host;
    // This reference is still used after the second page is appended, so the page list has to keep
    // its elements in place when it grows.
    Data::Page& first = host.pageList.append();
    Data::Page& second = host.pageList.append();
    std::vector<Hash::Key> layers;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Rows 0, 2, 4 and 6 go to the first page and rows 1, 3 and 5 to the second, so tree order
        // differs from table order and the test can tell the two apart.
        Data::Page& page = i % 2 == 0 ? first : second;
        // Keys are collected in table order, so layers[i] belongs to cases[i] whichever page holds
        // the layer.
        layers.push_back(page.layerList.append(includeLayer("Include " + std::to_string(i), cases[i].path)).key);
    }
    const std::vector<Hash::Key> pages{first.key, second.key};

    // Neither the FIFO nor the device may block the canvas queue (nothing
    // of either is parsed, so the worker never reaches the XML reader).
    auto blocking = Concurrency::Async([this] {
        Data::Document pipes;
        Data::Page& page = pipes.pageList.append();
        page.layerList.append(includeLayer("Pipe", "pipe.tarvo"));
        page.layerList.append(includeLayer("Device", "/dev/zero"));
        controller.setDocument(std::move(pipes));
        return controller.includeIssues().size();
    });
    // Must be an assertion: get() on a worker that hangs would wait without limit, whereas this
    // gives up after 20 seconds.
    ASSERT_EQ(blocking.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "an include read blocked";
    EXPECT_EQ(blocking.get(), 2u);

    // The host is moved away here, which is why the layer and page keys were copied beforehand.
    controller.setDocument(std::move(host));
    const std::vector<Document::IncludeIssue> issues = controller.includeIssues();

    // In tree order: the first page's includes, then the second's.
    ASSERT_EQ(issues.size(), cases.size() - 2);
    // The first page holds rows 0, 2, 4 and 6, of which 0 is ok, leaving 2, 4, 6. The second holds
    // 1, 3 and 5, of which 1 is unset, leaving 3, 5.
    const std::vector<std::size_t> order{2, 4, 6, 3, 5};
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        const Document::IncludeIssue& issue = issues[n];
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(issue.layerKey, layers[i]);
        // The same parity rule as when the layers were added: row 3, for example, belongs to
        // pages[1].
        EXPECT_EQ(issue.pageKey, pages[i % 2]);
        EXPECT_EQ(issue.status, cases[i].status);
        EXPECT_EQ(issue.statusDetail, cases[i].detail);
        EXPECT_EQ(issue.resolvedURL.string(), Document::canonicalIncludeURI(controller.resolvedIncludeURI(
                                                  Locator::URIFromEscapedString(cases[i].path)))
                                                  .string());
    }
    // The paths are cached per revision of the page tree.
    const auto* cached = &controller.includePaths();
    // All seven includes have an entry, the ok and the unset one too, unlike the issue list. The
    // next check compares addresses, so an equal but newly built object would fail it.
    EXPECT_EQ(cached->size(), cases.size());
    EXPECT_EQ(&controller.includePaths(), cached);
    EXPECT_EQ(controller.includeAttachments().size(), cases.size());
}

TEST_F(IncludeQueries, SignalsChangedStatusesOnceAndNoticesAReloadedFile) {
    folder.write("good.tarvo", documentText());
    Data::Document host;
    Data::Page& page = host.pageList.append();
    const Hash::Key good = page.layerList.append(includeLayer("Good", "good.tarvo")).key;
    const Hash::Key later = page.layerList.append(includeLayer("Later", "later.tarvo")).key;
    controller.setDocument(std::move(host));

    // The first refresh has no earlier statuses to compare with, so both includes count as
    // changed, the good one as well, and they arrive together in one emission.
    controller.refreshIncludeStatuses();
    ASSERT_EQ(changes.size(), 1u);
    std::vector<Hash::Key> both{good, later};
    std::sort(both.begin(), both.end(), [](Hash::Key a, Hash::Key b) { return a.value < b.value; });
    EXPECT_EQ(changes[0], both);
    // Nothing has changed since the last refresh, so the signal stays silent and the count remains
    // 1.
    controller.refreshIncludeStatuses();
    EXPECT_EQ(changes.size(), 1u);

    // The failed load stays recorded until the resources are reloaded.
    folder.write("later.tarvo", documentText());
    // The file now exists, yet a refresh compares statuses without trying the load again, so the
    // include is still missing and no signal is sent.
    controller.refreshIncludeStatuses();
    EXPECT_EQ(changes.size(), 1u);
    controller.reloadIncludedResources();
    EXPECT_TRUE(controller.includeIssues().empty());
    controller.refreshIncludeStatuses();
    // Reload and refresh together may add just one emission. It names the later include alone,
    // because the good one was ok before and after.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (std::vector<Hash::Key>{later}));
}

TEST_F(IncludeQueries, ListsImageIncludesByCanonicalURI) {
    Data::Document host;
    Data::Page& page = host.pageList.append();
    // Two spellings of one file, an empty path and an absolute path. None of the images exist on
    // disk, so the listing cannot depend on loading them.
    for (const char* path : {"art/logo.png", "art/../art/logo.png", "", "/abs/photo.png"}) {
        Data::PageLayer layer;
        layer.content = Data::PageImageInclude{.path = *path ? Locator::URIFromEscapedString(path) : Locator::URI{}};
        page.layerList.append(std::move(layer));
    }
    controller.setDocument(std::move(host));
    const Locator::URI logo = Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(folder / "art/logo.png"));
    // The result follows layer order and keeps duplicates: both spellings reduce to the same logo
    // URI, which appears twice. The empty path is left out, and the absolute one is not placed
    // under the host's folder.
    EXPECT_EQ(controller.imageIncludeURIs(),
              (std::vector<Locator::URI>{logo, logo, Locator::URIFromEscapedString("file:///abs/photo.png")}));
}

// Through the controller's own pool and attachments: failures nested
// below an include, cycles and includes nested too deep are reported under
// the top-level layer with the failing include's URI and chain.
class PooledIncludeQueries : public TarvoTest::WiredController {
protected:
    TarvoTest::TemporaryFolder folder;

    Locator::URI write(const std::string& name, const Data::Document& document) {
        // The written file's path is turned into a file URI for the caller.
        return Locator::URIFromFileSystemPath(folder.write(name, TarvoTest::Includes::textOf(document)));
    }
};

TEST_F(PooledIncludeQueries, ReportsNestedFailuresCyclesAndDepthUnderTheTopLevelLayer) {
    using TarvoTest::Includes::includeLayer;
    using TarvoTest::Includes::smallDocument;
    // This file loads without trouble; the failure is in the include inside it, one step below the
    // host's layer.
    write("nested.tarvo", smallDocument({includeLayer("missing.tarvo")}));
    write("self.tarvo", smallDocument({includeLayer("self.tarvo")}));
    write("level7.tarvo", smallDocument());
    // Builds a line of files in which level1 includes level2 and so on to level7, which includes
    // nothing.
    for (int level = 6; level >= 1; --level) {
        write("level" + std::to_string(level) + ".tarvo",
              smallDocument({includeLayer("level" + std::to_string(level + 1) + ".tarvo")}));
    }
    // The last layer includes level7 directly. It causes no issue, which shows that the depth of
    // the include counts and not the file.
    Data::Document host = smallDocument({includeLayer("nested.tarvo"), includeLayer("self.tarvo"),
                                         includeLayer("level1.tarvo"), includeLayer("level7.tarvo")});
    const Hash::Key page = host.pageList[0]->key;
    std::vector<Hash::Key> layers;
    // Starts at 1 because the small document's own layer takes index 0; the four includes follow
    // at 1 to 4. The keys have to be read before the host is moved.
    for (std::size_t i = 1; i < 5; ++i) {
        layers.push_back(host.pageList[0]->layerList[i]->key);
    }
    controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
    controller.setDocument(std::move(host));
    controller.showPages({{0}});

    const std::vector<Document::IncludeIssue> issues = controller.includeIssues();
    ASSERT_EQ(issues.size(), 3u);
    const auto file = [this](const char* name) {
        return Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(folder / name)).string();
    };
    // The key is that of the host's layer, while the URI names the file that failed inside the
    // nested document. A user can thus find the layer in the open document and still see the real
    // cause.
    EXPECT_EQ(issues[0].layerKey, layers[0]);
    EXPECT_EQ(issues[0].pageKey, page);
    EXPECT_EQ(issues[0].status, IncludeStatus::missing);
    EXPECT_EQ(issues[0].statusDetail, "No file at the path");
    EXPECT_EQ(issues[0].resolvedURL.string(), file("missing.tarvo"));
    // The chain leads from the host through the nested document to the file.
    ASSERT_GE(issues[0].chain.size(), 3u);
    EXPECT_EQ(issues[0].chain[0].string(), file("host.tarvo"));
    EXPECT_EQ(issues[0].chain[issues[0].chain.size() - 2].string(), file("nested.tarvo"));
    EXPECT_EQ(issues[0].chain.back().string(), file("missing.tarvo"));

    EXPECT_EQ(issues[1].layerKey, layers[1]);
    EXPECT_EQ(issues[1].status, IncludeStatus::cycle);
    ASSERT_FALSE(issues[1].chain.empty());
    EXPECT_EQ(issues[1].chain.back().string(), file("self.tarvo"));

    EXPECT_EQ(issues[2].layerKey, layers[2]);
    EXPECT_EQ(issues[2].pageKey, page);
    // Levels 1 to 5 are accepted and the sixth include below the host is refused, so the issue
    // names level6. One issue stands for the whole line.
    EXPECT_EQ(issues[2].status, IncludeStatus::tooDeep);
    EXPECT_EQ(issues[2].resolvedURL.string(), file("level6.tarvo"));

    // Every file the includes reach, nested ones too, once each and in order.
    std::vector<std::string> reached;
    for (const Locator::URI& uri : controller.includedURIs()) {
        reached.push_back(uri.string());
    }
    // Sorted order is checked first because adjacent_find sees equal neighbours only; in a sorted
    // list that covers all duplicates.
    EXPECT_TRUE(std::ranges::is_sorted(reached));
    EXPECT_EQ(std::ranges::adjacent_find(reached), reached.end());
    // Files that failed are listed as well: the missing one, the cyclic one and level6, which was
    // too deep. The fourth layer reaches level7 directly.
    for (const char* name : {"nested.tarvo", "missing.tarvo", "self.tarvo", "level1.tarvo", "level6.tarvo", "level7.tarvo"}) {
        EXPECT_NE(std::ranges::find(reached, file(name)), reached.end()) << name;
    }
}

TEST_F(PooledIncludeQueries, DrawsAnIncludedDocumentIntoAPlacedImage) {
    using TarvoTest::Includes::includeLayer;
    using TarvoTest::Includes::smallDocument;
    write("square.tarvo", smallDocument());
    Data::Document host;
    host.size = {8.0, 8.0};
    host.pageList.append().layerList.append(includeLayer("square.tarvo", 2.0, 2.0, 4.0));
    controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
    controller.setDocument(std::move(host));
    controller.showPages({{0}});

    const auto queue = context->device.makeCommandQueue({"Include Queries", 4});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    // Shared because std::promise cannot be copied, while the callback that captures it may be.
    // Sharing also keeps it alive until the answer arrives.
    auto promise = std::make_shared<std::promise<std::vector<TarvoCore::Foundation::Image::Container::StorageVariant>>>();
    auto answered = promise->get_future();
    controller.placedImageForPageLayersAt(
        {{0, 0}}, {.scale = 1.0, .cropToDocument = true},
        [promise](const auto&, auto&& images, auto&&) { promise->set_value(std::move(images)); }, dispatcher);
    // Taken before the commit, so that the wait below is on the buffer the query was recorded
    // into.
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    controller.restoreLayerQueries();
    // The answer comes through a callback, so it gets its own time limit; the assertion keeps
    // get() from waiting forever.
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const auto images = answered.get();
    ASSERT_EQ(images.size(), 1u);
    // std::get throws if the variant holds another storage type, so this line also checks that the
    // image is four-channel float.
    const auto& rgba = std::get<TarvoCore::Foundation::Image::Container::Storage<float, 4>>(images[0]);
    // An 8 wide host at scale 1, cropped to the document, gives 8 pixels. The index arithmetic
    // below relies on this width as its row length.
    ASSERT_EQ(rgba.size[0], 8);
    // Data is indexed by pixel: 4 + 4 * 8 = 36 is column 4 of row 4. Index 0 is the corner, which
    // the placed square leaves transparent.
    EXPECT_GT(rgba.data[4 + 4 * 8][3], 0.99f);   // inside the included square
    EXPECT_GT(rgba.data[4 + 4 * 8][0], 0.5f);
    EXPECT_EQ(rgba.data[0][3], 0.0f);             // outside it
    EXPECT_GE(controller.frameCounters.render.instancePoolStatistics[0], 1u);
}

} // namespace

namespace {

// A page's guides: its own line guide, then the rectangle guide its include
// brings, the alpha times the opacities above it; a hidden include brings
// none, and includedGuides lists only what includes bring.
TEST_F(PooledIncludeQueries, ListsThePagesGuidesWithThoseItsIncludesBring) {
    using TarvoTest::Includes::includeLayer;
    using TarvoTest::Includes::smallDocument;
    Data::PageLayer rectangle;
    rectangle.content = Data::PageRectangleGuide{.color = Data::makeColor(0.0, 1.0, 0.0, 1.0)};
    write("guided.tarvo", smallDocument({std::move(rectangle)}));

    Data::Document host;
    host.size = {8.0, 8.0};
    Data::Page& page = host.pageList.append();
    Data::PageLayer line;
    line.content = Data::PageLineGuide{.color = Data::makeColor(0.0, 0.0, 1.0, 1.0)};
    page.layerList.append(std::move(line));
    // Adds the same file twice, visible as layer 1 and hidden as layer 2, after the line guide at
    // layer 0.
    for (const bool hidden : {false, true}) {
        Data::PageLayer include = includeLayer("guided.tarvo", 2.0, 2.0, 4.0);
        std::get<Data::PageTarvoInclude>(include.content).guideVisibility = TarvoCore::Enum::PageGuideVisibility::Full;
        // The rectangle's own alpha is 1.0, so the guide listed for the host should have 1.0 * 0.5
        // = 0.5.
        include.compositing.opacity = Data::makeExpression(0.5);
        include.hidden = hidden;
        page.layerList.append(std::move(include));
    }
    controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
    controller.setDocument(std::move(host));
    controller.showPages({{0}});

    // The path points at the hidden include, layer 2 of page 0, yet the guides of the whole page
    // come back: the page is what counts, not the layer named.
    const std::vector<Document::IncludedGuide> all = controller.guidesOfPageAt({0, 2});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, 0);
    EXPECT_GT(all[0].color.components[2], all[0].color.components[1]);   // blue, in the working profile
    EXPECT_NEAR(all[0].color.components[3], 1.0, 1e-6);
    EXPECT_EQ(all[1].kind, 1);
    EXPECT_NEAR(all[1].color.components[3], 0.5, 1e-6);

    const std::vector<Document::IncludedGuide> included = controller.includedGuides();
    ASSERT_EQ(included.size(), 1u);
    EXPECT_EQ(included[0].kind, 1);
    // Both queries must place the included guide identically, so the matrices are compared exactly
    // and not within a tolerance.
    EXPECT_EQ(included[0].matrix, all[1].matrix);
    // There is no page 3, and the answer is an empty list.
    EXPECT_TRUE(controller.guidesOfPageAt({3}).empty());
    // includedGuides follows the shown pages: with none shown it is empty, although the document
    // still holds its includes.
    controller.showPages({});
    EXPECT_TRUE(controller.includedGuides().empty());
}

} // namespace
