// Includes the backend-neutral records alone: they must build without any
// backend code.
#include "TarvoCore/gpu/common/Common.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Channel = TarvoCore::Foundation::Image::Channel::Type;

    // Handles with shared ownership, as a backend's are.
    struct CountingBackend
    {
        using Texture = std::shared_ptr<int>;
        using Buffer = std::shared_ptr<int>;
        using Function = std::shared_ptr<int>;
        using Device = std::shared_ptr<int>;
        using CommandQueue = std::shared_ptr<long>;
        using CaptureScope = std::shared_ptr<char>;
    };

    // The handles are shared pointers, so the use counts show exactly how many handles the passes
    // hold at each step.
    TEST(CommonTest, PassCopiesHoldEveryHandleAgainAndMovesLeaveTheSourceEmpty)
    {
        Common::RenderPassDescriptor<CountingBackend> pass;
        const auto texture = std::make_shared<int>(1);
        const auto buffer = std::make_shared<int>(2);
        pass.colorAttachments.resize(2);
        pass.colorAttachments[0].texture = texture;
        pass.colorAttachments[1].resolveTexture = texture;
        pass.depthAttachment.texture = texture;
        pass.visibilityResultBuffer = buffer;
        pass.renderTargetWidth = 7;
        // Four owners: the local handle, colour attachment 0, the resolve texture of attachment 1,
        // and the depth attachment.
        EXPECT_EQ(texture.use_count(), 4);

        Common::RenderPassDescriptor<CountingBackend> copy(pass);
        // The copy adds three texture handles (4 + 3 = 7) and one buffer handle (the local one,
        // pass and copy make 3).
        EXPECT_EQ(texture.use_count(), 7);
        EXPECT_EQ(buffer.use_count(), 3);
        EXPECT_EQ(copy.renderTargetWidth, 7u);

        Common::RenderPassDescriptor<CountingBackend> moved;
        // A move must hand the handles over. Had it copied them, the count would be 10 instead of
        // 7.
        moved = std::move(copy);
        EXPECT_EQ(texture.use_count(), 7);
        // A moved-from vector may be empty or may still have elements; either is accepted as long
        // as no texture handle stays behind.
        EXPECT_TRUE(copy.colorAttachments.empty() || !copy.colorAttachments[0].texture);
        EXPECT_FALSE(copy.visibilityResultBuffer);
        EXPECT_EQ(moved.colorAttachments[1].resolveTexture, texture);

        // Assigning an empty pass must release what the target held: 7 - 3 = 4 owners are left.
        moved = Common::RenderPassDescriptor<CountingBackend>{};
        EXPECT_EQ(texture.use_count(), 4);
    }

    TEST(CommonTest, DefaultsAreZeroAndPixelFormatsCompareMemberwise)
    {
        // A const object without an initialiser compiles only if the type supplies its own
        // defaults or constructor, so this line is itself a check.
        const Common::PixelFormat unset;
        EXPECT_EQ(unset, (Common::PixelFormat{}));
        const Common::PixelFormat rgba{Channel::UInt8, TarvoCore::Foundation::Image::Channel::Format::RGBA,
                                       TarvoCore::Foundation::Image::Channel::Encoding::Normalised};
        Common::PixelFormat other = rgba;
        EXPECT_EQ(other, rgba);
        // One differing member is enough to make two formats unequal.
        other.encoding = TarvoCore::Foundation::Image::Channel::Encoding::Literal;
        EXPECT_NE(other, rgba);

        const Common::ComputePipelineDescriptor<CountingBackend> compute;
        EXPECT_FALSE(compute.computeFunction);
        EXPECT_EQ(compute.maximumTotalThreadsPerThreadgroup, 0u);
        const Common::CaptureDescriptor<CountingBackend> capture;
        // Index 0 is the first alternative, the one a default-made variant holds.
        EXPECT_EQ(capture.captureObject.index(), 0u);
        EXPECT_FALSE(capture.outputLocation.has_value());
        EXPECT_TRUE(Common::isSupported(Common::DeviceBackend::Software));
        EXPECT_TRUE(Common::isSupported(Common::DeviceBackend::Metal));
        EXPECT_FALSE(Common::isSupported(Common::DeviceBackend::Unknown));
    }
} // namespace
