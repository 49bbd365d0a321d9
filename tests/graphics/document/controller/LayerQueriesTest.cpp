// The colour, gradient and preview-image queries of layers: one answer per
// resolved material path and per page path, the configuration undone after
// the GPU work, and blank answers without a render context.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"
#include "graphics/document/controller/FirstMaterialAllocator.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Attachments = Document::Attachments;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Node = Controller::Node;

// Each test drives a query through run(), which records it on a fresh dispatcher, waits for the
// GPU, restores the controller and then hands back the answer; colors() and images() adapt their
// two completion shapes to it. The controller and its document are the shared state: a gradient
// query hides layers while it draws, so the restore has to come before a test looks at the layers
// or asks again. SetUp builds two materials and one page, and the tests also name layers past
// their ends to see how missing paths are answered.
class LayerQueries : public Wired {
protected:
    // This initialiser runs while the fixture is constructed, before SetUp, so the context must
    // already be set by then.
    Backend::CommandQueue queue = context->device.makeCommandQueue({"Layer Queries", 16});

    void SetUp() override {
        drawGroupsWithFirstMaterial(controller, context, solvers);
        // Material 0: a blue colour; material 1: a colour under a gradient.
        Data::Document document;
        document.size = {8.0, 8.0};
        Data::MaterialColorGenerator blue;
        blue.color = Data::makeColor(0.2, 0.4, 0.8, 1.0);
        document.materialList.append().layerList.append().content = blue;
        Data::Material& mixed = document.materialList.append();
        Data::MaterialColorGenerator green;
        green.color = Data::makeColor(0.0, 1.0, 0.0, 1.0);
        mixed.layerList.append().content = green;
        mixed.layerList.append().content = Data::MaterialGradientGenerator{};
        // A page with a 4 x 4 square of material 0 at (2, 2).
        Data::Page& page = document.pageList.append();
        Data::PageLayer& group = page.layerList.append(layerOf(Data::PageVectorGroup{}, "Square", 1.0));
        Data::PageLayer shape = layerOf(Data::PageRectangleShape{}, "Shape", 4.0);
        shape.transform.translate.x = Data::makeExpression(2.0);
        shape.transform.translate.y = Data::makeExpression(2.0);
        group.layerList.append(std::move(shape));
        // The references page and group point into the document, so the shape has to be in place
        // before the document is moved away.
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}}));
    }

    // Runs the query on a dispatcher of its own, waits for its command
    // buffer, restores, and waits for the answer.
    template <typename Answer, typename Query>
    [[nodiscard]] Answer run(Query&& query) {
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        // The adapters copy the answering callback into their completions, and a std::promise
        // cannot be copied, hence the shared pointer. It also keeps the promise alive if the
        // answer comes after run() has given up. The completion may answer once at most, since a
        // second set_value throws.
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        query(dispatcher, [promise](Answer&& value) { promise->set_value(std::move(value)); });
        const auto buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        // Restoring waits for the command buffer but not for the answer, so a query that never
        // answers still leaves the layers as they were.
        controller.restoreLayerQueries();
        // A finished command buffer does not mean that the completion has run, hence the second
        // wait. On a timeout the empty result looks like a valid answer without entries; the
        // recorded failure tells the two apart.
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the query was never answered";
            return {};
        }
        return answer.get();
    }

    [[nodiscard]] std::vector<Data::Color> colors(bool material, const IndexPathList& list) {
        const Document::ColorForLayersOptions options{.colorProfile = Colorimetry::Profile::sRGB()};
        // Capturing by reference is enough here because run() calls this lambda before it returns;
        // the completion outlives the call and therefore holds its own copy of the callback.
        return run<std::vector<Data::Color>>([&](auto& dispatcher, auto answer) {
            const Document::LayerColorsCompletion done = [answer](std::vector<Data::Color>&& found) {
                answer(std::move(found));
            };
            if (material) {
                controller.colorForMaterialLayersAt(list, options, done, dispatcher);
            } else {
                controller.colorForPageLayersAt(list, options, done, dispatcher);
            }
        });
    }

    template <typename Options>
    [[nodiscard]] std::vector<Container::StorageVariant> images(const IndexPathList& list, const Options& options) {
        return run<std::vector<Container::StorageVariant>>([&](auto& dispatcher, auto answer) {
            const Document::LayerImagesCompletion done = [answer](const Colorimetry::Profile&,
                                                                  std::vector<Container::StorageVariant>&& found) {
                answer(std::move(found));
            };
            // The options type picks the query at compile time. With a plain if, both calls would
            // have to compile for either type.
            if constexpr (std::is_same_v<Options, Document::GradientForMaterialLayersOptions>) {
                controller.gradientForMaterialLayersAt(list, options, done, dispatcher);
            } else {
                controller.imageForMaterialLayersAt(list, options, done, dispatcher);
            }
        });
    }

    [[nodiscard]] static bool near(const Data::Color& color, std::array<double, 4> expected) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(color.components[c] - expected[c]) > 5e-3) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] static std::array<float, 4> texelOf(const Container::StorageVariant& image, int x, int y) {
        const auto& rgba = std::get<Container::Storage<float, 4>>(image);
        // Texels lie row by row, so (4, 4) in an image 8 wide is entry 4 + 4 * 8 = 36. The index
        // is not checked: x and y must lie inside the image.
        const auto& pixel = rgba.data[static_cast<std::size_t>(x + y * rgba.size[0])];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
};

TEST_F(LayerQueries, AnswersOneColourPerMaterialLayerAndPerPagePath) {
    const std::vector<Data::Color> material = colors(true, paths({{0, 0}, {0, 9}}));
    // Layer 9 does not exist and its path is dropped, so answers for materials cannot be matched
    // to the paths by index.
    ASSERT_EQ(material.size(), 1u);
    EXPECT_TRUE(near(material[0], {0.2, 0.4, 0.8, 1.0}));

    const std::vector<Data::Color> page = colors(false, paths({{0, 0}, {0, 9}}));
    ASSERT_EQ(page.size(), 2u);
    EXPECT_TRUE(near(page[0], {0.2, 0.4, 0.8, 1.0}));
    // For pages the missing layer keeps its place as transparent black, and index i of the answer
    // belongs to path i.
    EXPECT_TRUE(near(page[1], {0.0, 0.0, 0.0, 0.0}));
}

TEST_F(LayerQueries, DrawsGradientsAndPreviewsAtTheirSizeAndRestoresTheLayers) {
    // The path names the whole material, green layer included, so the query itself has to leave
    // the green out.
    const std::vector<Container::StorageVariant> gradient =
        images(paths({{1}}), Document::GradientForMaterialLayersOptions{.size = {16.0, 4.0}});
    ASSERT_EQ(gradient.size(), 1u);
    const auto& image = std::get<Container::Storage<float, 4>>(gradient[0]);
    EXPECT_EQ(image.size[0], 16);
    EXPECT_EQ(image.size[1], 4);
    // Only the gradient generator shows: no pixel is the colour generator's green.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::array<float, 4> texel = texelOf(gradient[0], x, y);
            EXPECT_FALSE(texel[1] > 0.9f && texel[0] < 0.1f && texel[2] < 0.1f && texel[3] > 0.9f) << x << ", " << y;
        }
    }
    // The colour generator is hidden during the draw and shown again after.
    EXPECT_FALSE(controller.document.materialList[1]->layerList[0]->hidden);
    // The document's flag and the built node's visibility are separate values, and both must be
    // back; run() has restored them before images() returned.
    EXPECT_EQ(controller.materialTree.nodeAt({1, 0})->compositing.visible, true);

    // The list is empty because of the path, not the size: existing materials asked for at 0.4 x
    // 0.4 do answer, as the next test shows.
    const std::vector<Container::StorageVariant> tiny =
        images(paths({{0, 9}}), Document::GradientForMaterialLayersOptions{.size = {0.4, 0.4}});
    EXPECT_TRUE(tiny.empty());

    const std::vector<Container::StorageVariant> preview =
        images(paths({{0}, {7}}), Document::ImageForMaterialLayersOptions{.size = {8.0, 8.0},
                                                                          .colorProfile = Colorimetry::Profile::sRGB()});
    // Of the two paths, material 7 is past the end of the list and yields no image.
    ASSERT_EQ(preview.size(), 1u);
    const auto& drawn = std::get<Container::Storage<float, 4>>(preview[0]);
    EXPECT_EQ(drawn.size[0], 8);
    const std::array<float, 4> centre = texelOf(preview[0], 4, 4);
    EXPECT_NEAR(centre[2], 0.8f, 5e-3f);
    EXPECT_EQ(centre[3], 1.0f);
}

// Under a pixel, every material path that names a layer still answers
// one image, of 1 x 1.
TEST_F(LayerQueries, QueriesUnderAPixelAnswerAOneByOneImagePerLayer) {
    // Material 0 has no gradient generator, yet a gradient query for it still answers an image.
    const std::vector<Container::StorageVariant> gradients =
        images(paths({{1}, {0}}), Document::GradientForMaterialLayersOptions{.size = {0.4, 0.4}});
    // A side of exactly zero is raised to one pixel just as 0.4 is.
    const std::vector<Container::StorageVariant> previews =
        images(paths({{1}, {0}}), Document::ImageForMaterialLayersOptions{.size = {0.4, 0.0}});
    for (const auto* answer : {&gradients, &previews}) {
        ASSERT_EQ(answer->size(), 2u);
        for (const Container::StorageVariant& image : *answer) {
            EXPECT_EQ(image.size()[0], 1);
            EXPECT_EQ(image.size()[1], 1);
        }
    }
}

TEST_F(LayerQueries, AnswersBlanksWhenTheRenderContextHasGone) {
    // This resets the controller's context alone. The queue was made from the fixture's own, so
    // run() can still record and commit a command buffer, and the completion must still be called
    // or the wait times out.
    controller.context = {};
    const std::vector<Data::Color> page = colors(false, paths({{0, 0}, {0, 1}}));
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[1].components, (TarvoCore::Foundation::Math::Vector::vec<double, 4>{0, 0, 0, 0}));
    const std::vector<Container::StorageVariant> preview =
        images(paths({{0}}), Document::ImageForMaterialLayersOptions{.size = {3.0, 2.0}});
    ASSERT_EQ(preview.size(), 1u);
    // The blank has the requested width of 3 rather than falling back to a single pixel.
    EXPECT_EQ((std::get<Container::Storage<float, 4>>(preview[0]).size[0]), 3);
}

} // namespace
