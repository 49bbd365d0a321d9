// Page layers drawn one by one and read back as placed images: the pixels,
// the crop to the document, the placements at two scales, blank entries for
// layers that draw nothing, the restore after the GPU work, and a controller
// whose render context has gone.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/gpu/software/Allocation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Attachments = Document::Attachments;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Message = TarvoCore::Graphics::Message;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;
using Node = Controller::Node;
using TarvoCore::Foundation::Math::double2;
using TarvoCore::Foundation::Math::int2;
using Locator::IndexPath;
using Locator::IndexPathList;
using Texel = std::array<float, 4>;

// The answer of one query. Entry i of images and entry i of placements belong to path i of the
// list that was asked, so the tests index both by a path's place in that list.
struct Placed {
    Colorimetry::Profile profile;
    std::vector<Container::StorageVariant> images;
    std::vector<int2> placements;
};

// The list is filled by push_back, so the order of the arguments is the order of the answers. The
// parameter is taken by value so that each path can be moved out of it. An empty path is kept as
// an entry like the others.
[[nodiscard]] IndexPathList listOf(std::vector<IndexPath> paths) {
    IndexPathList list;
    for (IndexPath& path : paths) {
        list.push_back(std::move(path));
    }
    return list;
}

// One size serves both axes, and the translation is where the shape's corner lands. A rectangle of
// size 4 at (2, 2) therefore covers pixels 2 to 5 on each axis at scale 1. Groups are given size 1
// at (0, 0), which leaves their children where they are.
[[nodiscard]] Data::PageLayer layerOf(std::string name, Data::PageLayerContentVariant content, double size, double x,
                                      double y) {
    Data::PageLayer layer;
    layer.name = std::move(name);
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

// The pixel of a float RGBA image.
[[nodiscard]] Texel texelOf(const Container::StorageVariant& image, int x, int y) {
    // std::get throws std::bad_variant_access if the image holds another pixel type, so a changed
    // output format fails the test here. Pixels lie row by row: in an image 8 wide, (3, 3) is
    // entry 3 + 3 * 8 = 27. Nothing checks the range, so x and y must lie inside the image.
    const auto& rgba = std::get<Container::Storage<float, 4>>(image);
    const auto& pixel = rgba.data[static_cast<std::size_t>(x + y * rgba.size[0])];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// The smallest box (x0, y0, x1, y1) holding every pixel with alpha, or
// (0, 0, 0, 0).
[[nodiscard]] std::array<int, 4> alphaBounds(const Container::StorageVariant& image) {
    const auto& rgba = std::get<Container::Storage<float, 4>>(image);
    // The box starts inside out, with its low corner at the image size and its high corner at
    // zero, so the first pixel found sets all four edges through min and max.
    std::array<int, 4> box{rgba.size[0], rgba.size[1], 0, 0};
    for (int y = 0; y < rgba.size[1]; ++y) {
        for (int x = 0; x < rgba.size[0]; ++x) {
            // A pixel counts from more than half alpha, so a faint antialiased edge does not widen
            // the box. The high edges are one past the last pixel, hence x + 1 and y + 1: pixels 2
            // to 5 give 2 and 6.
            if (rgba.data[static_cast<std::size_t>(x + y * rgba.size[0])][3] > 0.5f) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
            }
        }
    }
    // A pixel that was found makes the right edge at least 1, so 0 there means none was. Without
    // this case an empty 8 x 8 image would answer (8, 8, 0, 0).
    return box[2] == 0 ? std::array<int, 4>{} : box;
}

// Each channel may differ by up to 0.002, which leaves room for rounding in colour conversion.
// Pixels that must be blank are compared exactly with EXPECT_EQ instead.
[[nodiscard]] bool near(Texel a, Texel b) {
    for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(a[c] - b[c]) > 2e-3f) {
            return false;
        }
    }
    return true;
}

class LayerDrawing : public TarvoTest::WiredController {
protected:
    // This initializer runs while the fixture is constructed, before SetUp, so the base class must
    // have set context by the end of its own constructor.
    Backend::CommandQueue queue = context->device.makeCommandQueue({"Layer Queries", 16});

    void SetUp() override {
        // Vector groups draw with their material.
        std::weak_ptr<Renderer::Context<Backend>> weakContext = context;
        // The allocator is stored in the controller, so it captures weak pointers and does not
        // itself keep the render context or the solvers alive.
        std::weak_ptr<TarvoCore::Graphics::Solver::SolverController> weakSolvers = solvers;
        controller.pageTree.attachmentAllocator =
            [this, weakContext, weakSolvers](const Node& node, const Attachments::AttachmentOptions& options)
            -> std::unique_ptr<Attachments::Attachment<Backend>> {
            // This is null for a node whose content is not a vector group. No material then
            // matches, and the node gets no attachment from the fallthrough below.
            const auto* group = node.template contentAs<Data::PageVectorGroup>();
            for (const auto& material : controller.document.materialList) {
                if (group != nullptr && material && material->key == group->materialKey) {
                    return std::make_unique<Attachments::AttachmentMaterial<Backend>>(
                        weakContext, weakSolvers, *material, Attachments::AttachmentMaterial<Backend>::ImageTexture{},
                        const_cast<Node&>(node), options.shown);
                }
            }
            return nullptr;
        };
    }

    // An 8 x 8 document whose page holds an empty group between two red
    // 4 x 4 rectangles at (2, 2).
    void setRedSquares() {
        // The three groups end up at paths {0, 0}, {0, 1} and {0, 2}, the numbers the tests use:
        // visible square, empty group, hidden square.
        Data::Document document;
        document.size = {8.0, 8.0};
        // The reference points into the document being built. Its key ties the groups to the fill,
        // and it must not be used once the document has been moved into the controller.
        Data::Material& red = document.materialList.append();
        Data::MaterialColorGenerator colour;
        colour.color = Data::makeColor(1.0, 0.0, 0.0, 1.0);
        red.layerList.append().content = colour;
        Data::Page& page = document.pageList.append();
        for (const char* name : {"Square", "Empty", "Hidden square"}) {
            // The name is wrapped in std::string because comparing two const char pointers would
            // compare addresses, not text.
            if (std::string(name) == "Empty") {
                page.layerList.append(layerOf(name, Data::PageGroup{}, 1.0, 0.0, 0.0));
                continue;
            }
            // append hands back the stored layer, so the shape and the hidden flag set below land
            // in the document and not in a temporary.
            Data::PageLayer& group = page.layerList.append(layerOf(name, Data::PageVectorGroup{.materialKey = red.key},
                                                                    1.0, 0.0, 0.0));
            group.layerList.append(layerOf("Shape", Data::PageRectangleShape{}, 4.0, 2.0, 2.0));
            group.hidden = std::string(name) == "Hidden square";
        }
        // The document goes in before the page is shown, because the path {0} names a page of this
        // new document.
        controller.setDocument(std::move(document));
        controller.showPages(listOf({{0}}));
    }

    // Runs a whole round trip: record the query, commit, wait for the GPU, restore the layers,
    // then collect the answer. The callback delivers through a promise, so it may run on whichever
    // thread finishes the work.
    [[nodiscard]] Placed query(const IndexPathList& paths, Document::ImageForPageLayersOptions options) {
        // This overrides whatever profile the caller set, so that every test can compare with
        // plain sRGB values such as (1, 0, 0, 1).
        options.colorProfile = Colorimetry::Profile::sRGB();
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        // A std::promise cannot be copied. Holding it through a shared pointer keeps the callback
        // copyable and the promise alive for as long as the callback exists.
        auto promise = std::make_shared<std::promise<Placed>>();
        std::future<Placed> placed = promise->get_future();
        controller.placedImageForPageLayersAt(
            paths, options,
            [promise](const Colorimetry::Profile& profile, std::vector<Container::StorageVariant>&& images,
                      std::vector<int2>&& placements) {
                promise->set_value({profile, std::move(images), std::move(placements)});
            },
            dispatcher);
        // The buffer is taken out before the commit, so the wait below does not depend on what the
        // commit leaves in the dispatcher.
        const auto buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        // Restoring undoes changes such as a forced visibility. It comes after the wait, once the
        // drawing that needed those changes has finished.
        controller.restoreLayerQueries();
        // The time limit keeps a lost callback from hanging the run. ADD_FAILURE is used because
        // the fatal ASSERT macros cannot be used in a function that returns a value.
        if (placed.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the query was never answered";
            return {};
        }
        return placed.get();
    }
};

TEST_F(LayerDrawing, CropsToTheDocumentWithTransparentPixelsOutsideTheDrawing) {
    setRedSquares();
    const Placed placed = query(listOf({{0, 0}}), {.scale = 1.0, .cropToDocument = true});
    ASSERT_EQ(placed.images.size(), 1u);
    EXPECT_EQ(placed.placements, (std::vector<int2>{{0, 0}}));
    const auto& image = std::get<Container::Storage<float, 4>>(placed.images[0]);
    ASSERT_EQ(image.size[0], 8);
    ASSERT_EQ(image.size[1], 8);
    EXPECT_TRUE(near(texelOf(placed.images[0], 3, 3), (Texel{1, 0, 0, 1})));
    // The square covers 2 to 5 on each axis, so (1, 1) and (6, 6) are the nearest diagonal pixels
    // outside it, and the rest are the document's corners. They must be exactly zero in colour as
    // well as alpha.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {6, 6}, {7, 0}, {0, 7}, {7, 7}}) {
        EXPECT_EQ(texelOf(placed.images[0], x, y), (Texel{0, 0, 0, 0})) << x << " " << y;
    }
}

// A crop fitted to a size it already has keeps the layer where it is, at
// its size, rather than stretching the layer's own pixels over the crop.
TEST_F(LayerDrawing, CropsFittedToTheirOwnSizeKeepTheLayerInPlace) {
    setRedSquares();
    // The document is 8 wide, so the expected box is (2, 2, 6, 6) times side / 8. For a side of 12
    // that is 1.5, which gives (3, 3, 9, 9).
    const struct {
        double side;
        std::array<int, 4> box;
    } cases[]{{8, {2, 2, 6, 6}}, {16, {4, 4, 12, 12}}, {12, {3, 3, 9, 9}}};
    for (const auto& item : cases) {
        const Placed placed = query(listOf({{0, 0}}), {.size = double2{item.side, item.side}, .cropToDocument = true});
        ASSERT_EQ(placed.images.size(), 1u);
        const auto& image = std::get<Container::Storage<float, 4>>(placed.images[0]);
        EXPECT_EQ(image.size[0], static_cast<int>(item.side));
        EXPECT_EQ(alphaBounds(placed.images[0]), item.box) << item.side;
    }
}

TEST_F(LayerDrawing, PlacesUncroppedImagesAtTheirSurfaceOrigins) {
    setRedSquares();
    for (const double scale : {1.0, 2.0}) {
        const Placed placed = query(listOf({{0, 0}}), {.scale = scale});
        ASSERT_EQ(placed.images.size(), 1u);
        ASSERT_EQ(placed.placements.size(), 1u);
        const std::array<int, 4> box = alphaBounds(placed.images[0]);
        const int2 at = placed.placements[0];
        const int edge = static_cast<int>(scale);
        // An uncropped image may carry a margin around the drawing, so the test does not fix its
        // size. Adding the placement turns image pixels into scaled document pixels, where the
        // square must run from 2 to 6 times the scale: 4 to 12 at scale 2.
        EXPECT_EQ((std::array<int, 4>{box[0] + at[0], box[1] + at[1], box[2] + at[0], box[3] + at[1]}),
                  (std::array<int, 4>{2 * edge, 2 * edge, 6 * edge, 6 * edge}))
            << "scale " << scale;
        // The centre of the square is (4, 4) in the document and (8, 8) at scale 2. Subtracting
        // the placement brings it back into the image's own pixels.
        EXPECT_TRUE(near(texelOf(placed.images[0], 4 * edge - at[0], 4 * edge - at[1]), (Texel{1, 0, 0, 1})));
    }
}

TEST_F(LayerDrawing, GivesOneEntryPerPathAndBlanksForLayersThatDrawNothing) {
    setRedSquares();
    const Placed placed =
        query(listOf({{0, 0}, {0, 1}, {0, 2}, {0, 9}, {}}), {.scale = 1.0, .cropToDocument = true, .forceVisible = true});
    // The list mixes a visible, an empty and a hidden layer with an index past the page's three
    // layers and an empty path. Five entries must return, since a skipped one would shift the
    // images after it.
    ASSERT_EQ(placed.images.size(), 5u);
    EXPECT_EQ(placed.placements, (std::vector<int2>(5, int2{0, 0})));
    EXPECT_EQ(alphaBounds(placed.images[0]), (std::array<int, 4>{2, 2, 6, 6}));
    // The hidden square is drawn because the query forces it visible.
    EXPECT_EQ(alphaBounds(placed.images[2]), (std::array<int, 4>{2, 2, 6, 6}));
    // With no size asked, a blank is a single transparent pixel and not a transparent image of the
    // document's size.
    for (const std::size_t blank : {1u, 3u, 4u}) {
        const auto& image = std::get<Container::Storage<float, 4>>(placed.images[blank]);
        EXPECT_EQ(image.size[0], 1) << blank;
        EXPECT_EQ(image.size[1], 1) << blank;
        EXPECT_EQ(texelOf(placed.images[blank], 0, 0), (Texel{0, 0, 0, 0})) << blank;
    }
    // The restore after the GPU work hid the square again.
    EXPECT_TRUE(controller.document.pageLayerAt({0, 2})->hidden);
    // The same hidden layer without forceVisible must now draw nothing, which shows that the first
    // query's forced visibility does not leak into later ones.
    const Placed again = query(listOf({{0, 2}}), {.scale = 1.0, .cropToDocument = true});
    EXPECT_EQ(alphaBounds(again.images[0]), (std::array<int, 4>{}));
}

// Many small layers of a large document, cropped to it: the GPU memory the
// query makes follows the layers' bounds, not one document-sized texture per
// layer (which made builds of many layers of large pages run out of memory).
TEST_F(LayerDrawing, CropsManyLayersOfALargeDocumentWithinTheirBounds) {
    constexpr int edge = 256;
    constexpr std::size_t layers = 6;
    Data::Document document;
    document.size = {double(edge), double(edge)};
    Data::Material& red = document.materialList.append();
    Data::MaterialColorGenerator colour;
    colour.color = Data::makeColor(1.0, 0.0, 0.0, 1.0);
    red.layerList.append().content = colour;
    Data::Page& page = document.pageList.append();
    IndexPathList paths;
    for (std::size_t i = 0; i < layers; ++i) {
        Data::PageLayer& group =
            page.layerList.append(layerOf("Square", Data::PageVectorGroup{.materialKey = red.key}, 1.0, 0.0, 0.0));
        // The last one hangs over the page's corner.
        const double at = i + 1 == layers ? edge - 2.0 : 40.0 * double(i);
        // The shapes start at 0, 40, 80, 120 and 160, and the last at 254. That one covers 254 to
        // 257, of which only 254 and 255 are on the page.
        group.layerList.append(layerOf("Shape", Data::PageRectangleShape{}, 4.0, at, at));
        paths.push_back({0, i});
    }
    controller.setDocument(std::move(document));
    controller.showPages(listOf({{0}}));
    (void)query(paths, {.scale = 1.0, .cropToDocument = true});   // the caches settle

    using TarvoCore::Foundation::GPU::Software::Detail::Allocation;
    // The counter is read after an identical query has already run, so memory made only the first
    // time stays out of the difference.
    const std::uint64_t before = Allocation::totalAllocated();
    const Placed placed = query(paths, {.scale = 1.0, .cropToDocument = true});
    const std::uint64_t made = Allocation::totalAllocated() - before;
    // The bound is 256 * 256 * 16 = 1048576 bytes for all six layers together. One document-sized
    // texture of that depth for each layer would take six times as much.
    EXPECT_LT(made, std::uint64_t{edge} * edge * 16) << "bytes of GPU memory made by the query";
    ASSERT_EQ(placed.images.size(), layers);
    for (std::size_t i = 0; i + 1 < layers; ++i) {
        const int at = 40 * static_cast<int>(i);
        EXPECT_EQ(alphaBounds(placed.images[i]), (std::array<int, 4>{at, at, at + 4, at + 4})) << i;
    }
    EXPECT_EQ(alphaBounds(placed.images.back()), (std::array<int, 4>{edge - 2, edge - 2, edge, edge}));
    // Pixel (253, 255) sits just left of the clipped square, so it would show red if the crop
    // shifted or stretched the layer.
    EXPECT_EQ(texelOf(placed.images.back(), edge - 3, edge - 1), (Texel{0, 0, 0, 0}));
}

TEST_F(LayerDrawing, DrawsEachLayerIntoASurfaceOfItsOwn) {
    setRedSquares();
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    // This calls the drawing step directly, without reading back. The empty group keeps its node
    // but gets no texture, while {5} names no page and gets a null node; both still hold their
    // place in the result.
    const Controller::Surfaces surfaces = controller.drawLayerSurfaces(listOf({{0, 0}, {0, 1}, {5}}), 2.0, dispatcher);
    ASSERT_EQ(surfaces.size(), 3u);
    EXPECT_EQ(surfaces[0].node, controller.pageTree.nodeAt({0, 0}));
    EXPECT_TRUE(surfaces[0].texture);
    EXPECT_EQ(surfaces[0].scale, 2.0);
    EXPECT_FALSE(surfaces[1].texture);
    EXPECT_EQ(surfaces[2].node, nullptr);
    // The counters are already above zero before the commit, so the surfaces and passes are
    // planned while the commands are recorded.
    EXPECT_GT(controller.frameCounters.render.planSurfaces, 0u);
    EXPECT_GT(controller.frameCounters.render.planPasses, 0u);
    dispatcher.commit();
}

TEST_F(LayerDrawing, AnswersWithBlanksWhenTheRenderContextHasGone) {
    setRedSquares();
    // The context is dropped only after the page has been set up and shown, so the query is the
    // step that has to cope without it.
    controller.context = {};
    const Placed placed = query(listOf({{0, 0}, {0, 1}}), {.size = double2{3, 2}, .scale = 1.0});
    ASSERT_EQ(placed.images.size(), 2u);
    EXPECT_EQ(placed.placements, (std::vector<int2>(2, int2{0, 0})));
    for (const auto& image : placed.images) {
        // The blanks take the requested size of 3 x 2 here, unlike the single pixel given when no
        // size is asked.
        const auto& rgba = std::get<Container::Storage<float, 4>>(image);
        EXPECT_EQ(rgba.size[0], 3);
        EXPECT_EQ(rgba.size[1], 2);
    }
}

} // namespace
