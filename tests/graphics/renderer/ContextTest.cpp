/*
 * Checks how sharedContext hands out contexts: equal requests get the same object, while another
 * device or a differing surface type gets its own. Each test begins with a fresh device, so what
 * it finds in the cache comes from its own calls. Tests that judge log output install an
 * ErrorLogCapture first, because the messages are written while a context is being built. The last
 * test switches the shader library off around a single build and compares the logged failures with
 * the full list of shader functions.
 */
#include "TarvoCore/graphics/renderer/Context.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
    namespace Software = TarvoCore::Foundation::GPU::Software;

    // A device of its own, so contexts other tests hold never interfere.
    [[nodiscard]] Backend::Device freshDevice()
    {
        const std::array families{Software::GPUFamily::Apple7, Software::GPUFamily::Common3};
        return Backend::Device::withFamilies(families);
    }

    TEST(ContextTest, SurfaceTypesShareOrSplitContexts)
    {
        // The capture has to exist before the first context is built, or the claim that nothing
        // was logged would miss the very messages it is about.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Backend::Device device = freshDevice();
        // All three results stay held to the end of the test. The cache owns nothing, so a dropped
        // context could die and its address be reused, which would make the pointer comparisons
        // below meaningless.
        const auto unspecified = sharedContext<Backend>(device, PixelFormatOptions{Type::Unspecified});
        const auto uint16 = sharedContext<Backend>(device, PixelFormatOptions{Type::UInt16});
        const auto half = sharedContext<Backend>(device, PixelFormatOptions{Type::Half});
        ASSERT_TRUE(unspecified && uint16 && half);
        // An unspecified type resolves to UInt16 before the lookup, so both requests end at one
        // object. The comparison is of pointers, not of contents.
        EXPECT_EQ(unspecified, uint16);
        EXPECT_NE(half, uint16);
        EXPECT_EQ(half->pixelFormats.format(PixelFormatSlot::ColorLayer),
                  (PixelFormat{Type::Half, Format::RGBA, Encoding::Normalised}));
        EXPECT_TRUE(half->library);
        EXPECT_TRUE(half->pipelines.resolveCanvas);
        EXPECT_TRUE(half->assets.coverageMask);
        EXPECT_EQ(half->assets.imageSamplers.size(), 108u);
        EXPECT_EQ(half->device, device);
        // A normal context logs nothing at all.
        EXPECT_TRUE(log.entries().empty()) << log.text();

        // Another device gets its own context.
        const auto other = sharedContext<Backend>(freshDevice(), PixelFormatOptions{Type::UInt16});
        // The options equal those of `uint16`, which is still alive, so the device alone accounts
        // for the difference.
        EXPECT_NE(other, uint16);
    }

    // UInt8 falls back to UInt16 for the color layer, yet the context stays filed under the type
    // that was asked for. It therefore differs from the real UInt16 context although both use the
    // same color format.
    TEST(ContextTest, UnsupportedTypesWarnOnceAndKeepTheirOwnKey)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Backend::Device device = freshDevice();
        const auto first = sharedContext<Backend>(device, PixelFormatOptions{Type::UInt8});
        const auto again = sharedContext<Backend>(device, PixelFormatOptions{Type::UInt8});
        const auto uint16 = sharedContext<Backend>(device, PixelFormatOptions{Type::UInt16});
        EXPECT_EQ(first, again);
        EXPECT_NE(first, uint16);
        EXPECT_EQ(first->pixelFormats.format(PixelFormatSlot::ColorLayer),
                  (PixelFormat{Type::UInt16, Format::RGBA, Encoding::Normalised}));
        // Two UInt8 requests leave one entry: the warning belongs to the build, and the second
        // request finds the context that `first` keeps alive.
        const auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u) << log.text();
        EXPECT_EQ(entries[0], "warning: Unsupported color surface type 5, using UInt16.");
    }

    TEST(ContextTest, ADeadContextIsRebuilt)
    {
        const Backend::Device device = freshDevice();
        auto held = sharedContext<Backend>(device, PixelFormatOptions{Type::Float});
        // A raw pointer and a weak one, so that neither adds an owner and `held` stays the only
        // thing keeping the context alive.
        const Context<Backend>* address = held.get();
        std::weak_ptr<Context<Backend>> watch = held;
        // The temporary returned here dies at the end of the statement, which leaves `held` as the
        // sole owner again before the reset.
        EXPECT_EQ(sharedContext<Backend>(device, PixelFormatOptions{Type::Float}).get(), address);
        held.reset();
        EXPECT_TRUE(watch.expired()); // the cache keeps no context alive
        // The new address is not compared with the old one, since the allocator may hand out the
        // same memory again. What counts is that the rebuilt context is complete.
        const auto rebuilt = sharedContext<Backend>(device, PixelFormatOptions{Type::Float});
        ASSERT_TRUE(rebuilt);
        EXPECT_TRUE(rebuilt->pipelines.maskBlur);
    }

    TEST(ContextTest, AnAbsentShaderLibraryLeavesEveryPipelineEmpty)
    {
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        // The switch is global state, read while the context is built. It is cleared right after
        // the call and before the first ASSERT, so an early return cannot leave later tests
        // without a library. The device must be new too, or a context built earlier with its
        // library could be returned.
        Detail::setShaderLibraryAbsent(true);
        const auto context = sharedContext<Backend>(freshDevice(), PixelFormatOptions{});
        Detail::setShaderLibraryAbsent(false);
        ASSERT_TRUE(context);
        EXPECT_FALSE(context->library);
        EXPECT_FALSE(context->pipelines.resolveCanvas);
        EXPECT_FALSE(context->pipelines.canvasContent);
        EXPECT_TRUE(context->pipelines.composeColor.empty());
        EXPECT_TRUE(context->assets.coverageMask); // the assets need no library
        const auto entries = log.entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0], "error: Failed to create metal library: The shader function registry is absent.");

        // Every function the pipelines name is reported (the Bezier stages once
        // per set of constants), and every one of the 94 pipelines once.
        const std::string functionLine = "error: Failed to create function '";
        // A set, because a function that is requested with several sets of constants is reported
        // more than once.
        std::set<std::string> reported;
        std::set<std::string> pipelines;
        for (const std::string& entry : entries)
        {
            // rfind with position 0 is a prefix test. The prefix ends in the opening quote, so the
            // name runs from there to the next quote: "...function 'X': reason" gives X.
            if (entry.rfind(functionLine, 0) == 0)
                reported.insert(entry.substr(functionLine.size(), entry.find('\'', functionLine.size()) -
                                                                      functionLine.size()));
            if (entry.find(" pipeline state '") != std::string::npos)
            {
                // `second` is false when the same text was inserted before, so a pipeline reported
                // twice in the same words fails here and not just in the count below.
                EXPECT_TRUE(pipelines.insert(entry).second) << entry;
            }
        }
        // Comparing whole sets catches both directions: a function in the registry that no
        // pipeline asks for, and a pipeline naming a function the registry does not list.
        std::set<std::string> expected;
        for (const ShaderLibrary::ShaderFunction& function : ShaderLibrary::functions())
            expected.insert(ShaderLibrary::functionName(function.shortName));
        EXPECT_EQ(reported, expected);
        EXPECT_EQ(pipelines.size(), 94u);
    }
} // namespace
