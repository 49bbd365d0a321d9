// Image includes of a live canvas, decoded in the background: the record
// waits in `loading`, the arrival comes back through the mailbox, the frame
// stores it and reshapes every layer that shows the file; loads dropped by a
// reload, or outliving their controller, are discarded. A page of files that
// claim huge images decodes within the decode memory budget.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentImageInclude.hpp"

#include "action/ActionTestSupport.hpp"
#include "image/codec/HostileImageFiles.hpp"

#include "TarvoCore/image/codec/DecodeBudget.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
namespace Common = TarvoCore::Foundation::FileFormat::Common;
using Image = Container::StorageVariant;
using namespace std::chrono_literals;

[[nodiscard]] Image opaqueImage(std::int32_t width, std::int32_t height) {
    Image image = Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                         {width, height, 1});
    for (auto& pixel : std::get<Container::Storage<float, 4>>(image).data) {
        pixel = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    return image;
}

// A page of 8 x 8 with one layer of 8 x 8 per image path.
void showImages(TarvoCore::Graphics::Document::DocumentController<Backend>& controller,
                const std::vector<const char*>& paths) {
    Data::Document host;
    host.size = {8.0, 8.0};
    Data::Page& page = host.pageList.append();
    for (const char* path : paths) {
        Data::PageLayer layer;
        layer.content = Data::PageImageInclude{.path = Locator::URIFromEscapedString(path)};
        layer.transform.scale.x = Data::makeExpression(8.0);
        layer.transform.scale.y = Data::makeExpression(8.0);
        page.layerList.append(std::move(layer));
    }
    controller.setDocument(std::move(host));
    controller.showPages(Locator::IndexPathList{Locator::IndexPath{0}});
}

class IncludeImageLoading : public TarvoTest::WiredController {
protected:
    TarvoTest::TemporaryFolder folder;
    // Loads block on the gate until the test opens it (or a time limit ends,
    // so that a fault fails the test instead of hanging it).
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> askedMutex = std::make_shared<std::mutex>();

    void SetUp() override {
        controller.asyncIncludeImageLoads = true;
        controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");
        controller.includeImageLoader = [opened = opened, asked = asked,
                                         mutex = askedMutex](const Locator::URI& uri) -> std::optional<Image> {
            {
                const std::lock_guard lock(*mutex);
                asked->push_back(uri.string());
            }
            if (opened.wait_for(20s) != std::future_status::ready || uri.string().ends_with("broken.png")) {
                return std::nullopt;
            }
            return opaqueImage(4, 4);
        };
    }

    void TearDown() override {
        open();
    }

    void open() {
        if (!isOpen) {
            gate.set_value();
            isOpen = true;
        }
    }

    // Waits for the records' loads, then settles them as a frame does.
    bool settle() {
        for (auto& [uri, record] : controller.includeImageRecords) {
            if (record.loading && record.load.valid() && record.load.wait_for(20s) != std::future_status::ready) {
                ADD_FAILURE() << "a load of " << uri.string() << " never ended";
            }
        }
        return controller.settleIncludeImageLoads();
    }

    [[nodiscard]] Locator::URI canonical(const std::string& name) const {
        return Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(folder / name));
    }

    [[nodiscard]] Document::Attachments::AttachmentImageInclude<Backend>* attachmentAt(const Locator::IndexPath& path) {
        Controller::Node* node = controller.pageTree.nodeAt(path);
        return node == nullptr ? nullptr
                               : dynamic_cast<Document::Attachments::AttachmentImageInclude<Backend>*>(
                                     node->attachment.get());
    }

    void showImages(const std::vector<const char*>& paths) {
        ::showImages(controller, paths);
    }

private:
    bool isOpen = false;
};

TEST_F(IncludeImageLoading, LoadsInTheBackgroundAndReshapesEveryLayerOfTheFile) {
    // Two layers name one file through different relative paths.
    showImages({"art/logo.png", "art/../art/logo.png", "broken.png"});
    ASSERT_EQ(controller.includeImageRecords.size(), 2u);
    const auto& logo = controller.includeImageRecords.at(canonical("art/logo.png"));
    EXPECT_TRUE(logo.loading);
    EXPECT_FALSE(logo.texture);
    ASSERT_NE(attachmentAt({0, 0}), nullptr);
    EXPECT_TRUE(attachmentAt({0, 0})->pending());
    // Nothing arrived while the loads wait.
    EXPECT_FALSE(controller.settleIncludeImageLoads());

    open();
    EXPECT_TRUE(settle());
    EXPECT_FALSE(logo.loading);
    ASSERT_TRUE(logo.texture);
    EXPECT_EQ(logo.bytes, Document::Detail::includeImageCharge(4u * 4u * 16u));
    EXPECT_TRUE(controller.includeImageRecords.at(canonical("broken.png")).failed);
    // One load per file, and both layers of the file now show its texture.
    {
        const std::lock_guard lock(*askedMutex);
        EXPECT_EQ(asked->size(), 2u);
    }
    for (const Locator::IndexPath& path : {Locator::IndexPath{0, 0}, Locator::IndexPath{0, 1}}) {
        auto* attachment = attachmentAt(path);
        ASSERT_NE(attachment, nullptr);
        EXPECT_FALSE(attachment->pending());
        EXPECT_EQ(attachment->colorTexture(), *logo.texture);
    }
    EXPECT_FALSE(controller.settleIncludeImageLoads());
}

TEST_F(IncludeImageLoading, DropsTheArrivalsOfLoadsThatAReloadOrTheControllerOutlived) {
    const Locator::URI logo = canonical("logo.png");
    EXPECT_FALSE(controller.includeImageTexture(Locator::URIFromEscapedString("logo.png")));
    ASSERT_TRUE(controller.includeImageRecords.contains(logo));
    const std::shared_future<void> load = controller.includeImageRecords.at(logo).load;
    ASSERT_TRUE(load.valid());

    controller.reloadIncludedResources();
    EXPECT_TRUE(controller.includeImageRecords.empty());
    open();
    ASSERT_EQ(load.wait_for(20s), std::future_status::ready);
    // The late arrival is taken from the mailbox and thrown away.
    EXPECT_TRUE(controller.settleIncludeImageLoads());
    EXPECT_TRUE(controller.includeImageRecords.empty());
    EXPECT_TRUE(controller.includeImageMailbox->arrivals.empty());

    // A load that ends after its controller is gone appends to the mailbox
    // it holds, and to nothing of the controller.
    std::shared_ptr<Document::IncludeImageMailbox> mailbox;
    std::shared_future<void> orphan;
    {
        Controller other;
        wire(other);
        other.asyncIncludeImageLoads = true;
        other.includeImageLoader = controller.includeImageLoader;
        EXPECT_FALSE(other.includeImageTexture(Locator::URIFromEscapedString("file:///elsewhere/logo.png")));
        mailbox = other.includeImageMailbox;
        orphan = other.includeImageRecords.begin()->second.load;
    }
    ASSERT_EQ(orphan.wait_for(20s), std::future_status::ready);
    const std::lock_guard lock(mailbox->mutex);
    ASSERT_EQ(mailbox->arrivals.size(), 1u);
    EXPECT_TRUE(mailbox->arrivals[0].image.has_value());
}

TEST_F(IncludeImageLoading, ReadsOnlyRegularFilesInTheBackgroundAndNeverBlocks) {
    // Without a loader the files are read as included documents are: a FIFO,
    // a device and a folder are unreadable at once, a file of another scheme
    // is not read through its path.
    controller.includeImageLoader = {};
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.png");
    for (const char* uri : {"pipe.png", "/dev/zero", "folder.png", "https://127.0.0.1:9/logo.png", "missing.png"}) {
        EXPECT_FALSE(controller.includeImageTexture(Locator::URIFromEscapedString(uri))) << uri;
    }
    EXPECT_TRUE(settle());
    EXPECT_EQ(controller.includeImageRecords.size(), 5u);
    for (const auto& [uri, record] : controller.includeImageRecords) {
        EXPECT_FALSE(record.loading) << uri.string();
        EXPECT_TRUE(record.failed) << uri.string();
    }
}

TEST_F(IncludeImageLoading, DrawsLayersWithTheImagesTheirLoadsBring) {
    showImages({"logo.png"});
    open();
    // The query waits for the running load and settles it before drawing.
    const auto queue = context->device.makeCommandQueue({"Include Images", 4});
    TarvoCore::Graphics::Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    std::promise<Image> answer;
    std::future<Image> image = answer.get_future();
    controller.placedImageForPageLayersAt(
        Locator::IndexPathList{Locator::IndexPath{0, 0}},
        Document::ImageForPageLayersOptions{.scale = 1.0, .cropToDocument = true},
        [&answer](const auto&, std::vector<Image>&& images, auto&&) { answer.set_value(std::move(images.at(0))); },
        dispatcher);
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    controller.restoreLayerQueries();
    ASSERT_EQ(image.wait_for(20s), std::future_status::ready);
    const Image got = image.get();
    const auto& drawn = std::get<Container::Storage<float, 4>>(got);
    ASSERT_EQ(drawn.size[0], 8);
    const auto& centre = drawn.data[4 + 4 * 8];
    EXPECT_NEAR(centre[0], 1.0f, 1e-3f);
    EXPECT_NEAR(centre[3], 1.0f, 1e-3f);
}

// The largest resident set of this process so far, and its resident set
// now, in bytes; writing 5 to clear_refs starts the largest anew.
[[nodiscard]] std::uint64_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key + ":")) {
            return std::stoull(line.substr(key.size() + 1)) * 1024;
        }
    }
    return 0;
}

class IncludeImageBudget : public TarvoTest::WiredController {
protected:
    TarvoTest::TemporaryFolder folder;
    static constexpr std::uint64_t budget = std::uint64_t{32} << 20;
    Common::DecodeBudget installed{budget};

    void SetUp() override {
        Common::setDecodeBudget(installed);
    }
    void TearDown() override {
        Common::resetDecodeBudget();
    }

    void write(const char* name, const HostileImages::Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Three files of a few hundred bytes (the PNG of a few hundred kilobytes)
// that claim 16384 x 16384 pixels each, on one page that a headless frame
// draws: each is refused before it allocates, so the layers show missing
// images and the process grows by no more than the budget and the page.
TEST_F(IncludeImageBudget, APageOfHostileImagesStaysWithinTheDecodeBudget) {
    write("cut.jpg", HostileImages::progressiveJPEGCutAfterItsFirstScanHeader());
    write("codes.webp", HostileImages::losslessWebPOfSingleSymbolCodes());
    write("zeros.png", HostileImages::pngOfZeros());
    controller.documentURI = Locator::URIFromFileSystemPath(folder / "host.tarvo");

    std::ofstream("/proc/self/clear_refs") << "5";
    const std::uint64_t before = statusBytes("VmRSS");
    showImages(controller, {"cut.jpg", "codes.webp", "zeros.png"});
    const std::uint64_t peak = statusBytes("VmHWM");

    ASSERT_EQ(controller.includeImageRecords.size(), 3u);
    for (const auto& [uri, record] : controller.includeImageRecords) {
        EXPECT_TRUE(record.failed) << uri.string();
        EXPECT_FALSE(record.texture) << uri.string();
    }
    EXPECT_EQ(installed.reserved(), 0u);
    ASSERT_GT(peak, 0u);
    constexpr std::uint64_t page = std::uint64_t{64} << 20;
    EXPECT_LE(peak - std::min(peak, before), budget + page) << "grew from " << before << " to " << peak;
}

} // namespace
