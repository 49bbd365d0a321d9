/*
 * Gives the field tests float textures, a way to fill and read them, and a frame that runs to its
 * end before the caller goes on. The usual order is to make a texture, write its floats, run a
 * frame on the same device and then read a slice back. The read-back needs no synchronisation of
 * its own because runFrame has already waited for the buffer.
 */
#pragma once

// Float textures, read-backs and one-pass frames for the field tests.

#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace TarvoCore::Tests::Renderer
{
    using FieldBackend = Foundation::GPU::DefaultBackend;

    /// A 32-bit float texture (one or four channels), 2D or a 2D array.
    [[nodiscard]] inline FieldBackend::Texture floatTexture(const FieldBackend::Device& device, std::int32_t width,
                                                            std::int32_t height, bool rgba = false,
                                                            std::uint64_t layers = 0)
    {
        namespace Common = Foundation::GPU::Common;
        namespace Channel = Foundation::Image::Channel;
        // Zero layers gives a plain 2D texture and one layer gives an array with a single slice.
        // The array length is 1 in both cases, but the texture types differ.
        auto d = GPU::describeTexture(layers > 0 ? Common::TextureType::TwoDimensionalArray
                                                 : Common::TextureType::TwoDimensional,
                                      {width, height, 1},
                                      {Channel::Type::Float, rgba ? Channel::Format::RGBA : Channel::Format::R,
                                       Channel::Encoding::Normalised},
                                      1, layers > 0 ? layers : 1, "Field Test");
        // All three usages are set so that the same helper serves textures that are sampled,
        // written by kernels or drawn into.
        d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite,
                   Common::TextureUsage::RenderTarget};
        return device.makeTexture(d);
    }

    /// The floats of one slice, row after row (four a texel for RGBA).
    [[nodiscard]] inline std::vector<float> sliceFloats(const FieldBackend::Texture& t, std::uint32_t slice = 0,
                                                        std::uint32_t channels = 1)
    {
        const auto size = t.size();
        // `channels` must match the format the texture was made with. An 8 x 8 RGBA texture needs
        // 8 x 8 x 4 = 256 floats; with the default of 1 the buffer would be four times too small
        // for the copy.
        std::vector<float> v(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]) * channels);
        EXPECT_TRUE(t.getBytes(v.data(), 0, 0,
                               {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}},
                               0, slice));
        return v;
    }

    // Replaces the whole slice, so `v` must hold width x height x channels floats. The size is not
    // checked here.
    inline void writeFloats(const FieldBackend::Texture& t, const std::vector<float>& v, std::uint32_t slice = 0)
    {
        const auto size = t.size();
        EXPECT_TRUE(t.replaceRegion({{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}},
                                    0, slice, v.data(), 0, 0));
    }

    /// Runs what `fill` adds to the leaf pass of one dispatcher and waits.
    inline void runFrame(const FieldBackend::Device& device,
                         const std::function<void(Graphics::Renderer::Dispatcher<FieldBackend>&)>& fill)
    {
        const auto queue = device.makeCommandQueue({"Fields", 4});
        const auto buffer = queue.makeCommandBuffer({"Field Frame", true, 0});
        Graphics::Renderer::Dispatcher<FieldBackend> dispatcher(buffer);
        // Only queues jobs; they are encoded in commit. Whatever they refer to must live until
        // runFrame returns.
        fill(dispatcher);
        dispatcher.commit();
        buffer.waitUntilCompleted();
        // ASSERT_EQ needs a function returning void, and a failure leaves this function alone: the
        // caller still carries on.
        ASSERT_EQ(buffer.status(), Foundation::GPU::Software::CommandBufferStatus::Completed) << buffer.error();
    }
} // namespace TarvoCore::Tests::Renderer
