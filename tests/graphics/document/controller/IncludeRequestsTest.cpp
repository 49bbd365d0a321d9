// The include requests of a client through the real instance pool: one
// include's information (the default record for anything else), the trial
// of a URI that leaves the pool as it was, and the reload of one resource,
// which refreshes only what changed.

#include "TarvoCore/graphics/document/controller/IncludeRequests.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"
#include "graphics/document/controller/IncludeTestSupport.hpp"

#include "action/ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using Status = Document::IncludeStatus;
using namespace TarvoTest::Includes;

// Works with the controller's own attachments and pool, and reads the pool's maps directly to see
// what a request left behind.
class IncludeRequests : public TarvoTest::WiredController {
protected:
    // The folder is declared further down, but members are initialised before the constructor body
    // runs, so its path can be used here.
    IncludeRequests() { controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo"); }

    void write(const std::string& name, const Data::Document& document) const {
        (void)folder.write(name, textOf(document));
    }

    [[nodiscard]] Locator::URI canonical(const std::string& name) const {
        return Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(folder / name));
    }

    // Shows a host page of the layers and returns their keys.
    std::vector<Hash::Key> show(std::vector<Data::PageLayer> layers) {
        Data::Document host;
        host.size = {8.0, 8.0};
        Data::Page& page = host.pageList.append();
        std::vector<Hash::Key> keys;
        for (Data::PageLayer& layer : layers) {
            // The key is read before the layer is moved into the page. Keys come back in the order
            // of the layers passed in, so keys[0] is the first one.
            keys.push_back(layer.key);
            page.layerList.append(std::move(layer));
        }
        root.setDocument(std::move(host));
        root.showPages(Locator::IndexPathList{Locator::IndexPath{0}});
        return keys;
    }

    TarvoTest::TemporaryFolder folder;
    Controller& root = controller;
    // Shares ownership of the pool the controller uses, so the sizes a test reads are those of the
    // live pool and not of a copy.
    std::shared_ptr<Document::InstancePool<Backend>> pool = controller.instancePool;
};

TEST_F(IncludeRequests, InformationOfAnIncludeAndTheDefaultRecordForAnythingElse) {
    write("child.tarvo", smallDocument());
    const std::vector<Hash::Key> keys =
        show({includeLayer("child.tarvo"), boxLayer(Data::PageRectangleShape{}, 0.0, 0.0, 2.0)});

    const Document::IncludeInfo info = Document::Detail::includeInfoAt(root, keys[0]);
    EXPECT_EQ(info.status, Status::ok);
    EXPECT_EQ(info.resolvedURL, canonical("child.tarvo"));
    EXPECT_EQ(info.documentSize[0], 4.0);
    ASSERT_EQ(info.pages.size(), 1u);
    EXPECT_EQ(info.pages[0].name, "Only");

    // Two ways to miss: a layer that exists but is a shape, and a key that no layer of the host
    // has. Both give the default record with status unset, not an error.
    for (const Hash::Key key : {keys[1], Hash::Key{0x5eed}}) {
        const Document::IncludeInfo none = Document::Detail::includeInfoAt(root, key);
        EXPECT_EQ(none.status, Status::unset);
        EXPECT_TRUE(none.resolvedURL.empty());
        // The default size is 1 by 1 and not zero.
        EXPECT_EQ(none.documentSize[0], 1.0);
        EXPECT_EQ(none.documentSize[1], 1.0);
        EXPECT_TRUE(none.constants.empty());
        // Even in an empty record the two lists carry different keys, so they can be told apart by
        // key.
        EXPECT_NE(none.constants.key, none.unusedOverrides.key);
    }
}

TEST_F(IncludeRequests, ATrialOfAURILeavesThePoolAsItWas) {
    write("child.tarvo", smallDocument());
    write("other.tarvo", smallDocument({boxLayer(Data::PageRectangleShape{}, 1.0, 1.0, 1.0)}));
    const std::vector<Hash::Key> keys = show({includeLayer("child.tarvo")});
    // Recorded while the host already shows child.tarvo, so the later comparison covers the pool
    // in use and not an empty one.
    const std::vector<Locator::URI> before = root.includedURIs();
    const std::size_t scenes = pool->scenes.size();
    const std::size_t documents = pool->documents.size();

    // A file nobody includes yet: its status, resolved against the document.
    const Document::IncludeInfo other =
        Document::Detail::checkInclude(root, Locator::URIFromEscapedString("other.tarvo"), keys[0]);
    EXPECT_EQ(other.status, Status::ok);
    EXPECT_EQ(other.resolvedURL, canonical("other.tarvo"));
    EXPECT_EQ(other.documentSize[0], 4.0);
    // Guards back(), which is undefined on an empty chain. The file on trial is itself the last
    // entry of the chain.
    ASSERT_FALSE(other.chain.empty());
    EXPECT_EQ(other.chain.back(), canonical("other.tarvo"));

    // A trial that fails reports its status to the caller alone; the comparisons below check that
    // neither a URI nor a document stays behind for it.
    const Document::IncludeInfo missing =
        Document::Detail::checkInclude(root, Locator::URIFromEscapedString("missing.tarvo"), keys[0]);
    EXPECT_EQ(missing.status, Status::missing);

    // The same file as the layer's: the shared scene stays.
    EXPECT_EQ(Document::Detail::checkInclude(root, Locator::URIFromEscapedString("child.tarvo"), keys[0]).status,
              Status::ok);

    // Compared after three kinds of trial: a file that had to be loaded, one that failed, and one
    // the layer already uses. Undoing the last must not release the scene or document that the
    // layer still needs.
    EXPECT_EQ(root.includedURIs(), before);
    EXPECT_EQ(pool->scenes.size(), scenes);
    EXPECT_EQ(pool->documents.size(), documents);
    // An empty URI is answered as unset, the same status an include without a path has.
    EXPECT_EQ(Document::Detail::checkInclude(root, Locator::URI{}, keys[0]).status, Status::unset);
}

TEST_F(IncludeRequests, AReloadRefreshesOnlyWhatChanged) {
    write("child.tarvo", smallDocument());
    const std::vector<Hash::Key> keys = show({includeLayer("child.tarvo")});
    const Document::IncludeInfo first = Document::Detail::includeInfoAt(root, keys[0]);
    ASSERT_TRUE(first.document);
    // Exactly one scene, so begin() is sure to be the one belonging to the layer.
    ASSERT_EQ(pool->scenes.size(), 1u);
    const auto scene = pool->scenes.begin()->second;

    // The same bytes: nothing is dropped.
    Document::Detail::reloadIncludedResource(root, Locator::URIFromEscapedString("child.tarvo"));
    // The reload sees unchanged content and keeps the entry, so the map still holds the very same
    // scene value as before.
    ASSERT_EQ(pool->scenes.size(), 1u);
    EXPECT_EQ(pool->scenes.begin()->second, scene);
    EXPECT_EQ(Document::Detail::includeInfoAt(root, keys[0]).document->key, first.document->key);

    // Other bytes: the layer shows the new document.
    write("child.tarvo", smallDocument({boxLayer(Data::PageRectangleShape{}, 1.0, 1.0, 1.0)}));
    Document::Detail::reloadIncludedResource(root, Locator::URIFromEscapedString("child.tarvo"));
    const Document::IncludeInfo second = Document::Detail::includeInfoAt(root, keys[0]);
    EXPECT_EQ(second.status, Status::ok);
    ASSERT_TRUE(second.document);
    EXPECT_NE(second.document->key, first.document->key);
    // The pool's map is keyed by document key. The old entry has to go even though first still
    // holds on to that document.
    EXPECT_EQ(pool->documents.count(first.document->key), 0u);

    // A file that has gone: the layer reports it.
    std::filesystem::remove(folder / "child.tarvo");
    // The include was ok until this point; the reload is what replaces the loaded document by the
    // status missing.
    Document::Detail::reloadIncludedResource(root, Locator::URIFromEscapedString("child.tarvo"));
    EXPECT_EQ(Document::Detail::includeInfoAt(root, keys[0]).status, Status::missing);

    // A URI nothing includes changes nothing.
    Document::Detail::reloadIncludedResource(root, Locator::URIFromEscapedString("nothing.tarvo"));
    EXPECT_EQ(Document::Detail::includeInfoAt(root, keys[0]).status, Status::missing);
}

TEST_F(IncludeRequests, AReloadLoadsTheImageOfAnImageIncludeAgain) {
    // Shared with the loader, which is stored in the controller and lives on after this test body
    // has returned.
    auto reads = std::make_shared<int>(0);
    // Set before the layers are shown, as showing them already asks for the image once. The loader
    // returns a small image for any URI, so no file is needed.
    root.includeImageLoader = [reads](const Locator::URI&) -> std::optional<Container::StorageVariant> {
        ++*reads;
        return Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                      {2, 2, 1});
    };
    Data::PageLayer layer;
    layer.content = Data::PageImageInclude{.path = Locator::URIFromEscapedString("art/logo.png")};
    (void)show({std::move(layer)});
    EXPECT_EQ(*reads, 1);
    // Spelled differently from the layer's path on purpose: "art/../art/logo.png" reduces to
    // "art/logo.png" and must find the same record.
    Document::Detail::reloadIncludedResource(root, Locator::URIFromEscapedString("art/../art/logo.png"));
    EXPECT_EQ(*reads, 2);
    // The second read replaces the record of the image; a second record would mean that the two
    // spellings were stored apart.
    EXPECT_EQ(root.includeImageRecords.size(), 1u);
}

} // namespace
