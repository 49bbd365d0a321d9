// Placed-image queries that measure: for shapes with and without strokes
// and shadows, under the options of natural, scaled, cropped and fitted
// images, the sizes a measure answers are the sizes a draw gives, and the
// measure makes no GPU memory; a layer beyond the device's limits is listed
// as a draw lists it; whole pages from tiles and a gone render context
// still answer.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/gpu/software/Allocation.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Attachments = Document::Attachments;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Plan = Document::Plan;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;
using Node = Controller::Node;
using Options = Document::ImageForPageLayersOptions;
using TarvoCore::Foundation::GPU::Software::Detail::Allocation;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;
using TarvoCore::Foundation::Math::double2;
using TarvoCore::Foundation::Math::int2;

// The paint of one vector group: a red fill, with an effect below or above it.
struct Paint {
    // Used only in failure messages, to tell which paint a mismatch came from.
    const char* name;
    std::optional<Data::LayerMasking> effect;
};

// Builds one effect from plain numbers. Blur and offset default to zero, which gives a hard-edged
// stroke, while thickness 0 with a blur and an offset gives a drop shadow.
[[nodiscard]] Data::LayerMasking masking(TarvoCore::Enum::LayerMasking type, double thickness, double blur = 0,
                                         double2 offset = {}) {
    Data::LayerMasking result;
    result.type = type;
    result.thickness = Data::makeExpression(thickness);
    result.blur = Data::makeExpression(blur);
    result.offset = Data::makeExpressionVector(offset[0], offset[1], 0);
    return result;
}

// A rectangle shape of the size at the position, in a vector group.
struct Box {
    // x and y become the shape's translation, width and height its scale, so a box can be
    // fractional or start at a negative position.
    double x, y, width, height;
};

// images and placements come through the callback, measured and unmade from vectors the query
// fills on the side. answered separates a callback that came with empty vectors, as a measure's
// does, from one that never came.
struct Answer {
    std::vector<Container::StorageVariant> images;
    std::vector<int2> placements;
    std::vector<int2> measured;
    std::vector<std::optional<Plan::UnmadeSurface>> unmade;
    bool answered = false;
};

class LayerMeasuring : public TarvoTest::WiredController {
protected:
    Backend::CommandQueue queue = context->device.makeCommandQueue({"Layer Measures", 16});

    void SetUp() override {
        // Weak pointers keep the allocator, which lives in the controller, from owning the render
        // context or the solvers.
        std::weak_ptr<Renderer::Context<Backend>> weakContext = context;
        std::weak_ptr<TarvoCore::Graphics::Solver::SolverController> weakSolvers = solvers;
        controller.pageTree.attachmentAllocator =
            [this, weakContext, weakSolvers](const Node& node, const Attachments::AttachmentOptions& options)
            -> std::unique_ptr<Attachments::Attachment<Backend>> {
            const auto* group = node.template contentAs<Data::PageVectorGroup>();
            // A vector group gets the attachment of the material whose key it names. Other nodes,
            // and groups whose key matches nothing, fall through to no attachment.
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

    // A 100 x 60 document whose page holds one vector group per box, each
    // painted red with the paint's effect; the last group is hidden.
    void setBoxes(const std::vector<Box>& boxes, const Paint& paint, bool lastHidden = false) {
        Data::Document document;
        document.size = {100.0, 60.0};
        Data::Material& material = document.materialList.append();
        Data::MaterialColorGenerator red;
        red.color = Data::makeColor(1.0, 0.0, 0.0, 1.0);
        // The effect is appended ahead of the red fill and painted black. A paint without an
        // effect leaves the fill as the only material layer.
        if (paint.effect) {
            Data::MaterialLayer& effect = material.layerList.append();
            effect.masking = *paint.effect;
            Data::MaterialColorGenerator black;
            black.color = Data::makeColor(0.0, 0.0, 0.0, 1.0);
            effect.content = black;
        }
        material.layerList.append().content = red;
        Data::Page& page = document.pageList.append();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            Data::PageLayer& group = page.layerList.append();
            group.name = "Group";
            group.content = Data::PageVectorGroup{.materialKey = material.key};
            // Only the last group can be hidden, so with four boxes it is {0, 3} that tests a
            // layer not drawn.
            group.hidden = lastHidden && i + 1 == boxes.size();
            Data::PageLayer& shape = group.layerList.append();
            shape.name = "Shape";
            shape.content = Data::PageRectangleShape{};
            shape.transform.scale.x = Data::makeExpression(boxes[i].width);
            shape.transform.scale.y = Data::makeExpression(boxes[i].height);
            shape.transform.translate.x = Data::makeExpression(boxes[i].x);
            shape.transform.translate.y = Data::makeExpression(boxes[i].y);
        }
        // The references to the material and the page point into this document, so they are
        // finished with before it is moved. Showing the page comes second, because its path refers
        // to the new document.
        controller.setDocument(std::move(document));
        IndexPathList shown;
        shown.push_back({0});
        controller.showPages(shown);
    }

    // Draws or measures through the same path with the same options. The measure flag is the only
    // difference, so the two answers can be compared directly.
    [[nodiscard]] Answer query(const IndexPathList& paths, Options options, bool measure) {
        options.colorProfile = Colorimetry::Profile::sRGB();
        // The vectors are shared between the options and this function, so the query can fill them
        // while it runs and they are still here to read afterwards.
        auto unmade = std::make_shared<std::vector<std::optional<Plan::UnmadeSurface>>>();
        auto measured = std::make_shared<std::vector<int2>>();
        options.unmadeSurfaces = unmade;
        // Setting measuredSizes is what turns the query into a measure. Left unset, the query
        // draws, and the measured list of the answer stays empty.
        if (measure) options.measuredSizes = measured;
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        controller.placedImageForPageLayersAt(
            paths, options,
            [promise](const Colorimetry::Profile&, std::vector<Container::StorageVariant>&& images,
                      std::vector<int2>&& placements) {
                // The two empty lists are measured and unmade, which are copied in below. The
                // final true marks that the callback ran.
                promise->set_value({std::move(images), std::move(placements), {}, {}, true});
            },
            dispatcher);
        const auto buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        // Layers are restored after the GPU has finished and before the next query, so that a draw
        // and the measure after it start from the same document state.
        controller.restoreLayerQueries();
        // A callback that never runs becomes a test failure after 20 seconds, with an answer whose
        // answered flag is false, instead of a blocked test.
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the query was never answered";
            return {};
        }
        Answer result = answer.get();
        // The side lists are read only once the answer is ready and the GPU work is done, so the
        // query is no longer filling them.
        result.measured = *measured;
        result.unmade = *unmade;
        return result;
    }

    // The sizes of the images a draw gives.
    [[nodiscard]] std::vector<int2> drawnSizes(const IndexPathList& paths, const Options& options) {
        // Only width and height are kept, in the order of the paths, which is the form a measure
        // reports. That lets the two lists be compared as they are.
        const Answer drawn = query(paths, options, false);
        std::vector<int2> sizes;
        for (const auto& image : drawn.images) {
            sizes.push_back({image.size()[0], image.size()[1]});
        }
        return sizes;
    }
};

// Gives count + 1 paths: the groups in order, then one that must still get an entry. With four
// boxes the lists are five long.
[[nodiscard]] IndexPathList pathsOf(std::size_t count) {
    IndexPathList paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back({0, i});
    }
    // One that names nothing.
    paths.push_back({0, 40});
    return paths;
}

TEST_F(LayerMeasuring, AnswersTheSizesADrawGivesWithoutMakingGPUMemory) {
    using Type = TarvoCore::Enum::LayerMasking;
    // Between them the paints grow the drawn area evenly, grow it to one side through an offset,
    // or keep it inside the shape, so the measure has to follow each kind of bounds.
    const Paint paints[]{
        {"fill", std::nullopt},
        {"stroke of 9", masking(Type::Stroke, 9)},
        {"outside stroke of 6", masking(Type::Outset, 6)},
        {"inside stroke of 4", masking(Type::Inset, 4)},
        {"drop shadow", masking(Type::Outset, 0, 16, {3, 8})},
        {"blurred outside stroke", masking(Type::Outset, 5, 7, {-4, 2})},
    };
    // Whole, fractional, hanging over the page's corner, and hidden.
    const std::vector<Box> boxes{{10, 10, 40, 20}, {20.3, 30.6, 40.5, 20.25}, {-10, -5, 30, 20}, {60, 20, 20, 20}};
    // Each case changes how the final size is worked out: from the layer's bounds, the scale, the
    // document or a requested size. The last asks for less than one pixel on each axis, where
    // rounding decides the result.
    const struct {
        const char* name;
        Options options;
    } queries[]{
        {"natural", {}},
        {"scaled", {.scale = 2.0}},
        {"cropped", {.scale = 1.0, .cropToDocument = true}},
        {"cropped and fitted", {.size = double2{64, 32}, .imageFit = TarvoCore::Enum::ImageFit::Contain,
                                .cropToDocument = true}},
        {"drawn reduced and fitted", {.size = double2{25, 14}, .scale = 0.5,
                                      .imageFit = TarvoCore::Enum::ImageFit::Contain}},
        {"too small to make", {.size = double2{0.5, 0.25}, .scale = 1.0}},
    };
    const IndexPathList paths = pathsOf(boxes.size());
    // Every paint is tried with every query, which makes 6 * 6 = 36 pairs of a draw and a measure
    // on the same document.
    for (const Paint& paint : paints) {
        setBoxes(boxes, paint, true);
        for (const auto& item : queries) {
            // The draw runs before the counter is read, so neither its memory nor anything it
            // leaves cached counts against the measure. The difference must be exactly zero bytes.
            const std::vector<int2> drawn = drawnSizes(paths, item.options);
            const std::uint64_t before = Allocation::totalAllocated();
            const Answer measured = query(paths, item.options, true);
            EXPECT_EQ(Allocation::totalAllocated() - before, 0u) << paint.name << ", " << item.name;
            EXPECT_TRUE(measured.answered);
            EXPECT_TRUE(measured.images.empty()) << paint.name << ", " << item.name;
            EXPECT_TRUE(measured.placements.empty()) << paint.name << ", " << item.name;
            // This checks the draw against the number of paths first. Without it, two empty lists
            // would compare equal and the test would pass with nothing measured.
            ASSERT_EQ(drawn.size(), paths.size()) << paint.name << ", " << item.name;
            EXPECT_EQ(measured.measured, drawn) << paint.name << ", " << item.name;
        }
    }
    // The effects are in the natural size: 40 x 20 with a centred stroke of 9.
    setBoxes({{10, 10, 40, 20}}, paints[1]);
    // A centred stroke of 9 reaches 4.5 beyond each edge, so 40 x 20 grows to about 49 x 29. The
    // checks ask for more than 48 and 28, which a measure of the bare shape would fail.
    const Answer stroked = query(pathsOf(1), {}, true);
    ASSERT_EQ(stroked.measured.size(), 2u);
    EXPECT_GT(stroked.measured[0][0], 40 + 8);
    EXPECT_GT(stroked.measured[0][1], 20 + 8);
}

TEST_F(LayerMeasuring, ListsALayerBeyondTheDevicesLimitAsADrawDoes) {
    // The first box is 40000 wide, past what the device can make, and the second is ordinary. The
    // pair shows that one layer over the limit does not spoil the entry of its neighbour.
    setBoxes({{0, 0, 40000, 20}, {10, 10, 40, 20}}, {"fill", std::nullopt});
    IndexPathList paths;
    paths.push_back({0, 0});
    paths.push_back({0, 1});
    const Answer drawn = query(paths, {}, false);
    const Answer measured = query(paths, {}, true);
    ASSERT_EQ(drawn.images.size(), 2u);
    ASSERT_EQ(measured.measured.size(), 2u);
    // Even for the layer that cannot be made, the measure reports the size of the image the draw
    // put in its place. The size that was refused is in the unmade entry.
    EXPECT_EQ(measured.measured[0], (int2{drawn.images[0].size()[0], drawn.images[0].size()[1]}));
    ASSERT_EQ(drawn.unmade.size(), 2u);
    ASSERT_EQ(measured.unmade.size(), 2u);
    // unmade has one optional for each path. It is set for the layer over the limit and empty for
    // the other.
    ASSERT_TRUE(drawn.unmade[0].has_value());
    ASSERT_TRUE(measured.unmade[0].has_value());
    EXPECT_EQ(measured.unmade[0]->size, drawn.unmade[0]->size);
    EXPECT_EQ(measured.unmade[0]->limit, drawn.unmade[0]->limit);
    EXPECT_EQ(measured.unmade[0]->nodeName, drawn.unmade[0]->nodeName);
    // The entry is there because the size is over the limit, not because an allocation was tried
    // and failed.
    EXPECT_FALSE(measured.unmade[0]->allocationFailed);
    // The refused size may exceed the shape's 40000, since a surface can be wider than the shape
    // it holds, so only a lower bound is checked.
    EXPECT_GE(measured.unmade[0]->size[0], 40000);
    EXPECT_FALSE(measured.unmade[1].has_value());
}

TEST_F(LayerMeasuring, AnswersWhatItCannotMeasureWithoutSizes) {
    setBoxes({{10, 10, 40, 20}}, {"fill", std::nullopt});
    // Whole pages from the tile cache are not measured.
    const Answer tiled = query(pathsOf(1), {.cropToDocument = true, .tileLevel = 0}, true);
    // The callback still runs, so a caller waiting for it is not left hanging. An empty measured
    // list with answered set is how it learns that no sizes were worked out.
    EXPECT_TRUE(tiled.answered);
    EXPECT_TRUE(tiled.measured.empty());
    EXPECT_TRUE(tiled.images.empty());
    // Without a render context a draw gives blank images of the size asked.
    controller.context = {};
    const Answer gone = query(pathsOf(1), {.size = double2{3, 2}, .scale = 1.0}, true);
    EXPECT_TRUE(gone.answered);
    // Both paths, the real group and the one that names nothing, report the requested 3 x 2.
    EXPECT_EQ(gone.measured, (std::vector<int2>{{3, 2}, {3, 2}}));
    // The draw runs without a context too, and the sizes of its blank images must match what the
    // measure reported.
    EXPECT_EQ(drawnSizes(pathsOf(1), {.size = double2{3, 2}, .scale = 1.0}), gone.measured);
}

} // namespace
