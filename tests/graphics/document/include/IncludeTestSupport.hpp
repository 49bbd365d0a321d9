#pragma once
// Shared pieces of the include tests: the render context of the software
// device, and running blit work on a real command buffer.

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include <gtest/gtest.h>

#include <string>

namespace TarvoTest {

using Backend = TarvoCore::Foundation::GPU::DefaultBackend;

[[nodiscard]] inline const TarvoCore::Graphics::Renderer::Context<Backend>& includeContext() {
    static const auto shared = TarvoCore::Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(), {});
    return *shared;
}

// Calls `encode` with a blit encoder of one command buffer, runs the buffer
// to completion and returns its trace.
template <typename Encode>
std::string runBlitWork(const Encode& encode) {
    namespace Software = TarvoCore::Foundation::GPU::Software;
    const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Uploads", 4});
    const Software::CaptureManager manager = Software::CaptureManager::shared();
    EXPECT_TRUE(manager.startCapture({queue, 1, std::nullopt}));
    const Software::CommandBuffer buffer = queue.makeCommandBuffer();
    const Software::BlitCommandEncoder encoder = buffer.makeBlitCommandEncoder();
    encode(encoder);
    encoder.endEncoding();
    buffer.commit();
    buffer.waitUntilCompleted();
    EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
    return manager.stopCapture();
}

} // namespace TarvoTest
