// The real offscreen canvas on the 8 x 8 fixture document: a 4 x 4 opaque
// red rectangle at (2, 2) on a transparent page. Its layer queries answer
// the fixture's pixels from another thread, its colour and preview queries
// the fixture's red (the live canvas's by-key ones too, for the keys the
// document has, one entry per key also under a pixel), and a build through
// it writes the page and the rectangle's layer as PNG files that decode to
// them. A live canvas shows an include image once its background load has
// arrived, answering frames and queries meanwhile. Layer queries restore
// their layers without waiting for their command buffers.

#include "TarvoCore/action/Build.hpp"
#include "TarvoCore/action/BuildCanvas.hpp"
#include "TarvoCore/action/BuildExecutor.hpp"
#include "TarvoCore/action/Canvas.hpp"
#include "TarvoCore/action/OffscreenCanvas.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Controller = Action::CanvasImpl::Controller;
using TarvoCore::Foundation::Locator::IndexPathList;
using RGBA = std::array<int, 4>;

constexpr auto kLimit = std::chrono::seconds(20);

constexpr const char* kFixture = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>8 8</size>
    <materialList>
      <material id="A1"><name>Red</name><layerList><layer id="A2">
        <content xsi:type="Data.MaterialColorGenerator">
          <color xsi:type="Data.Color"><components>1 0 0 1</components></color>
          <noiseType>Uniform</noiseType>
        </content>
      </layer></layerList></material>
    </materialList>
    <buildGroupList>
      <group id="B1"><name>Shots</name><taskList><task>
        <name>png</name><path>out/</path>
        <exportOptions xsi:type="Data.BuildExportImage"><outputList>
          <output><scale>1</scale></output>
          <output><scale>2</scale><suffix>@2x</suffix></output>
        </outputList></exportOptions>
        <formatOptions xsi:type="Data.BuildFormatPNG">
          <colorType>UInt8</colorType><colorFormat>RGBA</colorFormat>
          <ditherFilter>Unspecified</ditherFilter><compression>Default</compression>
        </formatOptions>
      </task></taskList></group>
    </buildGroupList>
    <pageList>
      <page id="C1"><name>Page</name><building><buildGroupKey>B1</buildGroupKey></building>
        <layerList>
          <layer id="C2"><name>Red</name><building><buildGroupKey>B1</buildGroupKey></building>
            <content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
            <layerList><layer id="C3"><name>Red Shape</name>
              <transform><scale><x>4</x><y>4</y><z>1</z></scale><translate><x>2</x><y>2</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer></layerList>
          </layer>
        </layerList>
      </page>
    </pageList>
  </document>
</tarvo>
)";

[[nodiscard]] Data::Document fixture() {
    return TarvoTest::documentFromText(kFixture);
}

// The pixel of a UInt8 RGBA image; -1s for another storage or outside it.
[[nodiscard]] RGBA pixel(const Container::StorageVariant& image, int x, int y) {
    RGBA result{-1, -1, -1, -1};
    std::visit(
        [&](const auto& storage) {
            using Storage = std::decay_t<decltype(storage)>;
            if constexpr (Storage::channels == 4 && std::is_same_v<typename Storage::value_type, std::uint8_t>) {
                if (x < 0 || y < 0 || x >= storage.width() || y >= storage.height() || storage.depth() < 1) {
                    return;
                }
                const auto& p = storage.data[storage.indexOf(x, y)];
                result = {p[0], p[1], p[2], p[3]};
            }
        },
        image.base());
    return result;
}

[[nodiscard]] Events::ImageForPageLayersOptions sRGB8() {
    Events::ImageForPageLayersOptions options;
    options.cropToDocument = true;
    options.colorProfile = Colorimetry::Profile::sRGB();
    options.colorType = TarvoCore::Enum::ColorType::UInt8;
    return options;
}

TEST(OffscreenRenderingTest, QueriesFromAnotherThreadAnswerTheFixturesPixels) {
    const Action::OffscreenCanvas canvas(Action::CanvasImpl::Backend::makeDevice(), {});
    canvas.setDocument(fixture());
    auto plain = std::make_shared<std::promise<Container::StorageVariant>>();
    auto placed = std::make_shared<std::promise<std::pair<Container::StorageVariant, Events::ImageOrigin>>>();
    auto plainFuture = plain->get_future();
    auto placedFuture = placed->get_future();
    std::thread client([&] {
        canvas.imageForPageLayersAt({{0, 0}}, sRGB8(), [plain](const Colorimetry::Profile&, auto&& images) {
            plain->set_value(images.empty() ? Container::StorageVariant{} : std::move(images[0]));
        });
        // As the build's batches post it.
        (void)Action::CanvasImpl::call(
            canvas.impl, &Controller::placedImageForPageLayersAt, IndexPathList{{0, 0}}, sRGB8(),
            Events::PlacedImagesCompletion([placed](const Colorimetry::Profile&, auto&& images, auto&& origins) {
                if (images.empty() || origins.empty()) {
                    placed->set_value({});
                } else {
                    placed->set_value({std::move(images[0]), origins[0]});
                }
            }));
        canvas.flush();
    });
    client.join();
    ASSERT_EQ(plainFuture.wait_for(kLimit), std::future_status::ready);
    ASSERT_EQ(placedFuture.wait_for(kLimit), std::future_status::ready);
    const Container::StorageVariant image = plainFuture.get();
    EXPECT_EQ(pixel(image, 3, 3), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 0, 0), (RGBA{0, 0, 0, 0}));
    const auto [placedImage, origin] = placedFuture.get();
    EXPECT_EQ(pixel(placedImage, 3, 3), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(placedImage, 7, 7), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(origin, (Events::ImageOrigin{0, 0}));
}

// The value a callback hands over first, waited for with a time limit.
template <typename T>
struct Awaited {
    std::shared_ptr<std::promise<T>> promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    [[nodiscard]] T get() {
        if (future.wait_for(kLimit) != std::future_status::ready) {
            ADD_FAILURE() << "the canvas never answered";
            return {};
        }
        return future.get();
    }
};

[[nodiscard]] bool isRed(const Data::Color& color) {
    const std::array<double, 4> red{1.0, 0.0, 0.0, 1.0};
    for (std::size_t c = 0; c < 4; ++c) {
        if (!(std::abs(color.components[c] - red[c]) < 5e-3)) {
            return false;
        }
    }
    return true;
}

TEST(OffscreenRenderingTest, ColourAndPreviewQueriesAnswerTheFixturesRed) {
    const Action::OffscreenCanvas canvas(Action::CanvasImpl::Backend::makeDevice(), {});
    canvas.setDocument(fixture());
    const Events::ColorForLayersOptions colorOptions{.colorProfile = Colorimetry::Profile::sRGB()};
    Awaited<std::vector<Data::Color>> pageColors;
    Awaited<std::vector<Data::Color>> materialColors;
    Awaited<std::vector<Container::StorageVariant>> previews;
    canvas.colorForPageLayersAt({{0, 0}, {0, 9}}, colorOptions, [promise = pageColors.promise](auto&& colors) {
        promise->set_value(std::move(colors));
    });
    canvas.colorForMaterialLayersAt({{0, 0}}, colorOptions, [promise = materialColors.promise](auto&& colors) {
        promise->set_value(std::move(colors));
    });
    canvas.imageForMaterialLayersAt(
        {{0}, {7}},
        {.size = {8.0, 8.0}, .colorProfile = Colorimetry::Profile::sRGB(), .colorType = TarvoCore::Enum::ColorType::UInt8},
        [promise = previews.promise](const Colorimetry::Profile&, auto&& images) {
            promise->set_value(std::move(images));
        });

    // A page path that names nothing is answered with a clear colour.
    const std::vector<Data::Color> page = pageColors.get();
    ASSERT_EQ(page.size(), 2u);
    EXPECT_TRUE(isRed(page[0]));
    EXPECT_EQ(page[1].components, (TarvoCore::Foundation::Math::Vector::vec<double, 4>{0, 0, 0, 0}));
    const std::vector<Data::Color> material = materialColors.get();
    ASSERT_EQ(material.size(), 1u);
    EXPECT_TRUE(isRed(material[0]));
    // A material path that names nothing is skipped.
    const std::vector<Container::StorageVariant> images = previews.get();
    ASSERT_EQ(images.size(), 1u);
    ASSERT_TRUE(images[0].isValid());
    EXPECT_EQ(images[0].size()[0], 8);
    EXPECT_EQ(pixel(images[0], 4, 4), (RGBA{255, 0, 0, 255}));
}

TEST(OffscreenRenderingTest, TheLiveCanvasAnswersByKeyQueriesWithTheKeysItFound) {
    const Action::Canvas canvas;
    const Data::Document document = fixture();
    const TarvoCore::Foundation::Hash::Key material = document.materialList[0]->key;
    const TarvoCore::Foundation::Hash::Key materialLayer = document.materialList[0]->layerList[0]->key;
    const TarvoCore::Foundation::Hash::Key pageLayer = document.pageList[0]->layerList[0]->key;
    canvas.setDocument(document);
    using Keys = std::vector<TarvoCore::Foundation::Hash::Key>;
    Awaited<std::pair<Keys, std::vector<Data::Color>>> colors;
    Awaited<std::pair<Keys, std::size_t>> pageImages;
    // A key the document lacks and a page layer's key are dropped from a
    // material query; the others keep their order.
    canvas.colorForMaterialLayersWithKeys(
        {materialLayer, TarvoCore::Foundation::Hash::Key{0x5eed}, pageLayer, material},
        {.colorProfile = Colorimetry::Profile::sRGB()},
        [promise = colors.promise](const Keys& keys, std::vector<Data::Color>&& found) {
            promise->set_value({keys, std::move(found)});
        });
    canvas.imageForPageLayersWithKeys({material, pageLayer}, sRGB8(),
                                      [promise = pageImages.promise](const Keys& keys, const Colorimetry::Profile&,
                                                                     std::vector<Container::StorageVariant>&& images) {
                                          promise->set_value({keys, images.size()});
                                      });
    canvas.flush();
    const auto [colorKeys, found] = colors.get();
    EXPECT_EQ(colorKeys, (Keys{materialLayer, material}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(isRed(found[0]));
    EXPECT_TRUE(isRed(found[1]));
    const auto [imageKeys, imageCount] = pageImages.get();
    EXPECT_EQ(imageKeys, Keys{pageLayer});
    EXPECT_EQ(imageCount, 1u);
}

// A gradient query smaller than a pixel answers one image per key found,
// each a 1 x 1 blank where the layer has no gradient.
TEST(OffscreenRenderingTest, AGradientQueryUnderAPixelAnswersAnImagePerKeyFound) {
    const Action::Canvas canvas;
    const Data::Document document = fixture();
    const TarvoCore::Foundation::Hash::Key material = document.materialList[0]->key;
    const TarvoCore::Foundation::Hash::Key materialLayer = document.materialList[0]->layerList[0]->key;
    canvas.setDocument(document);
    using Keys = std::vector<TarvoCore::Foundation::Hash::Key>;
    Awaited<std::pair<Keys, std::vector<Container::StorageVariant>>> gradients;
    canvas.gradientForMaterialLayersWithKeys(
        {material, TarvoCore::Foundation::Hash::Key{0x5eed}, materialLayer}, {.size = {0.4, 0.4}},
        [promise = gradients.promise](const Keys& keys, const Colorimetry::Profile&,
                                      std::vector<Container::StorageVariant>&& images) {
            promise->set_value({keys, std::move(images)});
        });
    canvas.flush();
    const auto [keys, images] = gradients.get();
    EXPECT_EQ(keys, (Keys{material, materialLayer}));
    ASSERT_EQ(images.size(), keys.size());
    for (const Container::StorageVariant& image : images) {
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.size()[0], 1);
        EXPECT_EQ(image.size()[1], 1);
    }
}

// Runs `check` on the task queue of a canvas (live or offscreen) and hands
// back what it returns.
template <typename AnyCanvas, typename Check>
[[nodiscard]] auto onCanvasQueue(const AnyCanvas& canvas, Check check) {
    using Result = decltype(check(canvas.impl->controller));
    Awaited<Result> result;
    canvas.impl->queue.post([impl = canvas.impl, check = std::move(check), promise = result.promise] {
        promise->set_value(check(impl->controller));
    });
    return result.get();
}

// A live canvas decodes the image of an image include in the background:
// frames and value queries go on while the file loads, and once it has
// arrived a frame stores it and the layer shows it.
TEST(OffscreenRenderingTest, TheLiveCanvasShowsAnIncludeImageOnceItLoadedInTheBackground) {
    const Action::Canvas canvas;
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    struct Opener {
        std::promise<void>& gate;
        bool isOpen = false;
        void open() {
            if (!isOpen) {
                gate.set_value();
                isOpen = true;
            }
        }
        ~Opener() { open(); }
    } opener{gate};
    // The loader waits for the gate (or a time limit, so that a fault fails
    // rather than hangs) and answers a red 4 x 4 image. A live canvas loads
    // in the background.
    EXPECT_TRUE(onCanvasQueue(canvas, [opened](Controller& controller) {
        controller.document->includeImageLoader =
            [opened](const TarvoCore::Foundation::Locator::URI&) -> std::optional<Container::StorageVariant> {
            if (opened.wait_for(kLimit) != std::future_status::ready) {
                return std::nullopt;
            }
            namespace Channel = TarvoCore::Foundation::Image::Channel;
            Container::StorageVariant image = Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                                     Channel::Encoding::Normalised, {4, 4, 1});
            for (auto& texel : std::get<Container::Storage<float, 4>>(image).data) {
                texel = {1.0f, 0.0f, 0.0f, 1.0f};
            }
            return image;
        };
        return controller.document->asyncIncludeImageLoads;
    }));
    Data::Document document;
    document.size = {8.0, 8.0};
    Data::PageLayer layer;
    layer.content = Data::PageImageInclude{
        .path = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///tarvo-test/art/logo.png")};
    layer.transform.scale.x = Data::makeExpression(8.0);
    layer.transform.scale.y = Data::makeExpression(8.0);
    document.pageList.append().layerList.append(std::move(layer));
    canvas.setDocument(document);
    canvas.showPages({{0}});
    canvas.draw();

    // While the file loads, frames and queries are answered.
    struct Record {
        std::size_t count = 0;
        bool loading = false;
        bool texture = false;
        std::shared_future<void> load{};
    };
    const auto record = [&canvas] {
        return onCanvasQueue(canvas, [](Controller& controller) {
            Record found;
            found.count = controller.document->includeImageRecords.size();
            for (const auto& [uri, entry] : controller.document->includeImageRecords) {
                found = {found.count, entry.loading, entry.texture != nullptr, entry.load};
            }
            return found;
        });
    };
    const Record waiting = record();
    EXPECT_EQ(waiting.count, 1u);
    EXPECT_TRUE(waiting.loading);
    EXPECT_FALSE(waiting.texture);
    canvas.draw();
    std::future<TarvoCore::Graphics::Canvas::FrameStatistics> statistics = canvas.frameStatistics();
    ASSERT_EQ(statistics.wait_for(kLimit), std::future_status::ready);
    EXPECT_GE(statistics.get().frameNumber, 2u);

    opener.open();
    ASSERT_TRUE(waiting.load.valid());
    ASSERT_EQ(waiting.load.wait_for(kLimit), std::future_status::ready);
    canvas.draw();
    const Record loaded = record();
    EXPECT_FALSE(loaded.loading);
    EXPECT_TRUE(loaded.texture);

    Awaited<std::vector<Container::StorageVariant>> images;
    canvas.imageForPageLayersAt({{0, 0}}, sRGB8(),
                                [promise = images.promise](const Colorimetry::Profile&,
                                                           std::vector<Container::StorageVariant>&& found) {
                                    promise->set_value(std::move(found));
                                });
    canvas.flush();
    const std::vector<Container::StorageVariant> shown = images.get();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(pixel(shown[0], 4, 4), (RGBA{255, 0, 0, 255}));
}

// Builds the fixture through the offscreen canvas and checks the files.
void expectTheFixtureBuilt() {
    const TarvoTest::TemporaryFolder folder;
    const Data::Document document = fixture();
    const auto uri = TarvoCore::Foundation::Locator::URIFromFileSystemPath(folder / "fixture.tarvo");
    const Action::Build::Impl impl;  // the offscreen canvas
    const Action::BuildResult result = Action::Build::runDocumentBuild(impl, document, uri, {});
    for (const auto& issue : result.issues) {
        ADD_FAILURE() << issue.message;
    }
    namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;
    Bitmap::DecoderOptions options;
    options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
    const auto load = [&](const std::string& name) {
        auto image = Bitmap::Load(TarvoCore::Foundation::Locator::URIFromFileSystemPath(folder / name), options);
        EXPECT_TRUE(image.has_value()) << name << ": " << (image ? "" : image.error());
        return image ? std::move(*image) : Container::StorageVariant{};
    };
    const Container::StorageVariant page = load("out/Page.png");
    EXPECT_EQ(pixel(page, 3, 3), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(page, 0, 0), (RGBA{0, 0, 0, 0}));
    const Container::StorageVariant page2 = load("out/Page@2x.png");
    EXPECT_EQ(pixel(page2, 6, 6), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(page2, 0, 0), (RGBA{0, 0, 0, 0}));
    const Container::StorageVariant layer = load("out/Red.png");
    const Container::StorageVariant layer2 = load("out/Red@2x.png");
    EXPECT_EQ(pixel(layer, 0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixel(layer2, 7, 7), (RGBA{255, 0, 0, 255}));
    // The layer is cropped to its content: 4 x 4 at 1x, 8 x 8 at 2x.
    ASSERT_TRUE(layer.isValid() && layer2.isValid());
    EXPECT_EQ(layer.size()[0], 4);
    EXPECT_EQ(layer.size()[1], 4);
    EXPECT_EQ(layer2.size()[0], 8);
    EXPECT_EQ(layer2.size()[1], 8);
    EXPECT_EQ(result.writtenURLs.size(), 4u);
}

TEST(OffscreenRenderingTest, ABuildThroughTheOffscreenCanvasWritesTheFixture) {
    expectTheFixtureBuilt();
}

// A canvas made ahead serves the next build as one made for it; one that no
// build took is released by the discard (the sanitizer build sees a leak
// otherwise), and a discard with nothing prepared returns.
TEST(OffscreenRenderingTest, ABuildTakesTheCanvasMadeAheadAndAnUntakenOneIsReleased) {
    Action::prepareOffscreenBuildCanvas();
    expectTheFixtureBuilt();
    Action::prepareOffscreenBuildCanvas();
    Action::prepareOffscreenBuildCanvas();
    Action::discardPreparedBuildCanvas();
    Action::discardPreparedBuildCanvas();
    expectTheFixtureBuilt();
}

// The fixture with the rectangle's layer hidden.
[[nodiscard]] Data::Document hiddenFixture() {
    std::string text = kFixture;
    const std::string named = R"(<layer id="C2"><name>Red</name>)";
    text.replace(text.find(named), named.size(), named + "<hidden>true</hidden>");
    return TarvoTest::documentFromText(text);
}

// A layer query's layers are restored once its command buffer is committed,
// not once it has run, so the next query is encoded meanwhile: with the GPU
// timeline held, two queries that force the hidden rectangle's layer
// visible are both encoded and the layer is hidden again before either
// buffer runs; each then answers the rectangle as it was encoded.
TEST(OffscreenRenderingTest, LayerQueriesRestoreTheirLayersWithoutWaitingForTheirBuffers) {
    const Action::OffscreenCanvas canvas(Action::CanvasImpl::Backend::makeDevice(), {});
    canvas.setDocument(hiddenFixture());
    // A shown page keeps its nodes after a restore.
    (void)Action::CanvasImpl::call(canvas.impl, &Controller::showPages, IndexPathList{{0}});
    canvas.flush();

    // Holds the timeline until opened; a frame that waits for its query's
    // buffer waits out the time limit instead of hanging.
    auto gate = std::make_shared<std::promise<void>>();
    TarvoCore::Foundation::GPU::Software::Detail::timeline().post(
        [opened = gate->get_future().share()] { static_cast<void>(opened.wait_for(std::chrono::seconds(5))); });
    Events::ImageForPageLayersOptions forced = sRGB8();
    forced.forceVisible = true;
    std::array<Awaited<Container::StorageVariant>, 2> answers;
    for (auto& answer : answers) {
        canvas.imageForPageLayersAt({{0, 0}}, forced, [promise = answer.promise](const Colorimetry::Profile&, auto&& images) {
            promise->set_value(images.empty() ? Container::StorageVariant{} : std::move(images[0]));
        });
    }
    const bool hiddenAgain = onCanvasQueue(canvas, [](Controller& controller) {
        const auto* node = controller.document->pageTree.nodeAt(TarvoCore::Foundation::Locator::IndexPath{0, 0});
        return node != nullptr && !node->compositing.visible;
    });
    EXPECT_TRUE(hiddenAgain);
    EXPECT_EQ(answers[0].future.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the frame waited for the query's buffer";
    gate->set_value();

    for (auto& answer : answers) {
        const Container::StorageVariant image = answer.get();
        EXPECT_EQ(pixel(image, 3, 3), (RGBA{255, 0, 0, 255}));
        EXPECT_EQ(pixel(image, 0, 0), (RGBA{0, 0, 0, 0}));
    }
}

// A hidden layer asked for as it is draws nothing: its answer is the blank
// image, one transparent black pixel (no size was asked for), whether the
// frame waits for the query's buffer or not, and after a forced query of it
// in the same frame has drawn it.
TEST(OffscreenRenderingTest, HiddenLayerQueriesAnswerBlankImages) {
    const Action::OffscreenCanvas canvas(Action::CanvasImpl::Backend::makeDevice(), {});
    canvas.setDocument(hiddenFixture());
    (void)Action::CanvasImpl::call(canvas.impl, &Controller::showPages, IndexPathList{{0}});
    canvas.flush();

    Events::ImageForPageLayersOptions forced = sRGB8();
    forced.forceVisible = true;
    for (const bool held : {true, false}) {
        auto gate = std::make_shared<std::promise<void>>();
        if (held) {
            TarvoCore::Foundation::GPU::Software::Detail::timeline().post(
                [opened = gate->get_future().share()] { static_cast<void>(opened.wait_for(std::chrono::seconds(5))); });
        }
        std::array<Awaited<Container::StorageVariant>, 3> answers;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            canvas.imageForPageLayersAt({{0, 0}}, i == 1 ? forced : sRGB8(),
                                        [promise = answers[i].promise](const Colorimetry::Profile&, auto&& images) {
                                            promise->set_value(images.empty() ? Container::StorageVariant{}
                                                                              : std::move(images[0]));
                                        });
        }
        gate->set_value();
        for (std::size_t i = 0; i < answers.size(); ++i) {
            SCOPED_TRACE(testing::Message() << (held ? "held" : "free") << " timeline, query " << i);
            const Container::StorageVariant image = answers[i].get();
            if (i == 1) {
                ASSERT_EQ(image.size(), (Container::Size{8, 8, 1}));
                EXPECT_EQ(pixel(image, 3, 3), (RGBA{255, 0, 0, 255}));
                EXPECT_EQ(pixel(image, 0, 0), (RGBA{0, 0, 0, 0}));
                continue;
            }
            ASSERT_EQ(image.size(), (Container::Size{1, 1, 1}));
            EXPECT_EQ(pixel(image, 0, 0), (RGBA{0, 0, 0, 0}));
            // Outside the image there is nothing to read.
            EXPECT_EQ(pixel(image, 3, 3), (RGBA{-1, -1, -1, -1}));
        }
    }
}

} // namespace
