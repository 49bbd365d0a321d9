/*
 * Runs the colour query on small filled textures and checks the colours that reach its callback.
 * The query works in two steps on one dispatcher: the first yields a buffer per surface, the
 * second takes those buffers over and registers the callback. The test then commits the dispatcher
 * and waits on a future for the result. Another test checks the surfaces made from null nodes,
 * without any drawing.
 */
#include "TarvoCore/graphics/document/plan/ColorQuery.hpp"

#include "graphics/document/plan/ReadBackTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <memory>
#include <vector>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace D = Document::Detail;
namespace GPU = TarvoCore::Foundation::GPU;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
using Backend = GPU::DefaultBackend;
using TarvoCore::Tests::ReadBack::Texel;

using TarvoCore::Tests::ReadBack::filled;

TEST(ColorQueryTest, ColoursComeBackOncePerSurfaceInOrder) {
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    auto const queue = context->device.makeCommandQueue({"Color Query", 16});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());

    // The surface in the middle keeps its null texture, so a result that skipped it would move the
    // third colour to the wrong index.
    std::vector<Document::LayerSurface<Backend>> surfaces(3);
    // The colour is premultiplied: red 0.5 at alpha 0.5 stands for full red, half transparent.
    surfaces[0].texture = filled(context->device, 3, 1, {0.5f, 0.0f, 0.0f, 0.5f});
    surfaces[2].texture = filled(context->device, 4, 4, {0.0f, 0.0f, 0.0f, 0.0f});

    auto buffers = D::colorForNodes(*context, surfaces, dispatcher);
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[0].count, 8u);
    // A surface without a texture still takes up an entry, with no buffer and a count of 0, which
    // keeps buffers and surfaces matched by index.
    EXPECT_FALSE(buffers[1].buffer);
    EXPECT_EQ(buffers[1].count, 0u);
    EXPECT_EQ(buffers[0].buffer.label(), "Color Pick Buffer 0");

    // A promise can't be copied, so the callback holds it through a shared pointer. That keeps the
    // lambda copyable and the promise alive until the callback has run.
    auto delivered = std::make_shared<std::promise<std::vector<TarvoCore::Data::Color>>>();
    auto future = delivered->get_future();
    D::colorCompletion(
        *context, std::move(buffers), Colorimetry::Profile{},
        [delivered](std::vector<TarvoCore::Data::Color>&& colors) { delivered->set_value(std::move(colors)); },
        dispatcher);
    // The commit has to come before the wait, because the callback that fulfils the promise hangs
    // on this dispatcher's work.
    dispatcher.commit();
    std::vector<TarvoCore::Data::Color> const colors = future.get();
    ASSERT_EQ(colors.size(), 3u);
    // Half-transparent red, in the working profile (no output profile asked for).
    EXPECT_TRUE(colors[0].profile == context->pixelFormats.profile);
    // The alpha is divided out again: 0.5 / 0.5 = 1.0.
    EXPECT_NEAR(colors[0].components[0], 1.0, 1e-6);
    EXPECT_NEAR(colors[0].components[1], 0.0, 1e-6);
    EXPECT_NEAR(colors[0].components[3], 0.5, 1e-6);
    // The missing texture and the fully transparent one both give plain zeros; dividing by an
    // alpha of 0 must not leave a NaN here.
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(colors[i].components[c], 0.0) << i;
        }
    }
}

TEST(ColorQueryTest, AnEmptyListCompletesWithNoColours) {
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    auto const queue = context->device.makeCommandQueue({"Color Query", 16});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    auto buffers = D::colorForNodes(*context, {}, dispatcher);
    auto delivered = std::make_shared<std::promise<std::size_t>>();
    auto future = delivered->get_future();
    D::colorCompletion(
        *context, std::move(buffers), Colorimetry::Profile::sRGB(),
        [delivered](std::vector<TarvoCore::Data::Color>&& colors) { delivered->set_value(colors.size()); },
        dispatcher);
    dispatcher.commit();
    // That the wait ends at all shows that the callback also runs when there are no surfaces.
    EXPECT_EQ(future.get(), 0u);
}

} // namespace

namespace {

TEST(ColorQueryTest, SurfacesOfNodesKeepOneEntryPerNode) {
    // Null nodes are not dropped: two of them give two entries with no texture, origin (0, 0) and
    // scale 1.
    std::vector<Document::LayerSurface<Backend>> const surfaces =
        D::surfacesOfNodes<Backend>({nullptr, nullptr});
    ASSERT_EQ(surfaces.size(), 2u);
    for (auto const& surface : surfaces) {
        EXPECT_EQ(surface.node, nullptr);
        EXPECT_FALSE(surface.texture);
        EXPECT_EQ(surface.origin, (TarvoCore::Foundation::Math::int2{0, 0}));
        EXPECT_EQ(surface.scale, 1.0);
    }
}

} // namespace
