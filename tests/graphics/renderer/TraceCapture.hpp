#pragma once

// Captures the command buffers of one queue of its own for the lifetime of
// the object, so renderer tests can read what was encoded as the backend's
// trace (encoder labels, debug groups, pipelines, grids).

#include "gpu/TextureDescriptors.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Renderer
{
    /// The trace of one encoder: its opening line, its label, a push and
    /// pop per debug group, and its end.
    [[nodiscard]] inline std::string encoderTrace(const std::string& kind, const std::string& label,
                                                  const std::vector<std::string>& groups = {})
    {
        std::string text = "\t" + kind + "\n\t\tLabel '" + label + "'\n";
        for (const std::string& group : groups)
            text += "\t\tPush Debug Group '" + group + "'\n\t\tPop Debug Group\n";
        return text + "\t\tEnd Encoding\n";
    }

    class TraceCapture
    {
    public:
        using Backend = Foundation::GPU::DefaultBackend;

        TraceCapture()
        {
            EXPECT_TRUE(manager.startCapture({queue, 2, std::nullopt}));
        }
        ~TraceCapture()
        {
            if (manager.isCapturing())
                manager.stopCapture();
        }
        TraceCapture(const TraceCapture&) = delete;
        TraceCapture& operator=(const TraceCapture&) = delete;

        /// A traced buffer of the captured queue.
        [[nodiscard]] Backend::CommandBuffer commandBuffer(const std::string& label, std::uint32_t errorOptions = 0) const
        {
            return queue.makeCommandBuffer({label, true, errorOptions});
        }

        /// What the committed buffers encoded so far.
        [[nodiscard]] std::string trace() const { return manager.trace(); }

        /// A 32-bit float one-channel texture to draw into.
        [[nodiscard]] Backend::Texture renderTarget(std::int32_t width, std::int32_t height) const
        {
            auto descriptor = GPU::describeTexture(Foundation::GPU::Common::TextureType::TwoDimensional,
                                                   {width, height, 1},
                                                   {Foundation::Image::Channel::Type::Float,
                                                    Foundation::Image::Channel::Format::R,
                                                    Foundation::Image::Channel::Encoding::Normalised},
                                                   1, 1, "Target");
            descriptor.usage.push_back(Foundation::GPU::Common::TextureUsage::RenderTarget);
            return device.makeTexture(descriptor);
        }

        /// Level 0 of such a texture, row after row.
        [[nodiscard]] static std::vector<float> texels(const Backend::Texture& texture)
        {
            const auto size = texture.size();
            std::vector<float> values(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
            const bool read = texture.getBytes(values.data(), 0, 0,
                                               {{0, 0, 0},
                                                {static_cast<std::uint32_t>(size[0]),
                                                 static_cast<std::uint32_t>(size[1]), 1}},
                                               0, 0);
            EXPECT_TRUE(read);
            return values;
        }

        Backend::Device device = Backend::makeDevice();
        Backend::CommandQueue queue = device.makeCommandQueue({"Traced", 16});

    private:
        Backend::CaptureManager manager = Backend::CaptureManager::shared();
    };
} // namespace TarvoCore::Tests::Renderer
