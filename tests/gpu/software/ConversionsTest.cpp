/*
 * Checks the functions that turn the common GPU descriptors and their raw numbers into the
 * software backend's own enums, bit masks and descriptions. Plain numbers go through small tables,
 * with values past the end included to pin down the fallback. Whole descriptors are filled with
 * settings that differ from each other, so that a mixed-up field shows. The last test converts a
 * render pass twice, before and after more of it is set, to see which parts stay absent. The
 * conversions are called directly, without a device.
 */
#include "TarvoCore/gpu/software/Conversions.hpp"

#include "TarvoCore/gpu/software/RenderPassDescription.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;

    TEST(ConversionsTest, TextureTypesFollowTheirTable)
    {
        // The index is the common value and the entry the expected backend value. The first five
        // and the last keep their number, while 5 to 8 become 8, 7, 5 and 6, so a plain cast would
        // not pass.
        const std::uint32_t expected[] = {0, 1, 2, 3, 4, 8, 7, 5, 6, 9};
        for (std::uint32_t value = 0; value < std::size(expected); ++value)
            EXPECT_EQ(static_cast<std::uint32_t>(Software::toTextureKind(static_cast<Common::TextureType>(value))),
                      expected[value])
                << value;
        // Numbers past the table's last index, 9, must fall back to TwoDimensional instead of
        // being passed on.
        for (const std::uint32_t outside : {10u, 12u, 0xffffffffu})
            EXPECT_EQ(Software::toTextureKind(static_cast<Common::TextureType>(outside)),
                      Software::TextureKind::TwoDimensional);
    }

    TEST(ConversionsTest, ResourceOptionsAndUsage)
    {
        struct OptionCase
        {
            std::uint32_t value;
            std::uint32_t options;
        };
        // The results cannot be had by one shift: 1 to 3 give 16, 32 and 48, but 4 gives 0, and 5
        // and 6 give 512 and 256 in falling order. Values outside the known ones, up to the top
        // bit, must give 0.
        for (const OptionCase c : {OptionCase{0, 0}, {1, 16}, {2, 32}, {3, 48}, {4, 0}, {5, 512}, {6, 256}, {7, 0},
                                   {0x80000000u, 0}})
            EXPECT_EQ(Software::toResourceOptions(static_cast<Common::ResourceOptions>(c.value)), c.options) << c.value;

        using U = Common::TextureUsage;
        struct UsageCase
        {
            std::vector<U> usage;
            std::uint32_t bits;
        };
        // Flags are combined with or, not added: ShaderRead is 1 and RenderTarget 4, so naming
        // ShaderRead twice still gives 5, where a sum would give 6. Entries that are no known
        // usage, like 5 and 99, add nothing and do not disturb their neighbours.
        const UsageCase usages[] = {
            {{U::ShaderRead, U::RenderTarget, U::ShaderRead}, 5},
            {{}, 0},
            {{U::Unknown}, 0},
            {{U::ShaderWrite, U::PixelFormatView}, 18},
            {{static_cast<U>(5), static_cast<U>(99), U::ShaderRead}, 1},
        };
        for (const UsageCase& c : usages)
            EXPECT_EQ(Software::toUsage(c.usage), c.bits);
    }

    TEST(ConversionsTest, SamplerSettings)
    {
        using A = Software::AddressMode;
        // Indexed by the common value. The distinct modes are 0 to 5, and 6 gives Repeat again,
        // just as 0 does.
        const A modes[] = {A::Repeat,      A::ClampToEdge,       A::ClampToBorderColor, A::ClampToZero,
                           A::MirrorRepeat, A::MirrorClampToEdge, A::Repeat};
        for (std::uint32_t value = 0; value < std::size(modes); ++value)
            EXPECT_EQ(Software::toAddressMode(value), modes[value]) << value;

        Common::SamplerDescriptor descriptor;
        // The three axes get different modes, so swapping two of them in the conversion would be
        // noticed. The t axis uses 6 to take the fallback through the whole descriptor as well.
        descriptor.sAddressMode = 1;
        descriptor.tAddressMode = 6;
        descriptor.rAddressMode = 4;
        descriptor.borderColor = 2;
        descriptor.minificationFilter = 1;
        // The same number means different things by field: 2 is Nearest for magnification but
        // Linear for the mipmap filter set next.
        descriptor.magnificationFilter = 2;
        descriptor.mipmapFilter = 2;
        descriptor.maximumLevelOfDetailClamp = 3.5f;
        const Software::SamplerSettings settings = Software::toSamplerSettings(descriptor);
        EXPECT_EQ(settings.addressModes[0], A::ClampToEdge);
        EXPECT_EQ(settings.addressModes[1], A::Repeat);
        EXPECT_EQ(settings.addressModes[2], A::MirrorRepeat);
        EXPECT_EQ(settings.borderColor, Software::BorderColor::OpaqueWhite);
        EXPECT_EQ(settings.minificationFilter, Software::Filter::Linear);
        EXPECT_EQ(settings.magnificationFilter, Software::Filter::Nearest);
        EXPECT_EQ(settings.mipFilter, Software::MipFilter::Linear);
        EXPECT_EQ(settings.maximumLevelOfDetail, 3.5f);
        // 3 is one past the border colour used above and falls back to TransparentBlack. The mip
        // filter below does the same with NotMipmapped.
        EXPECT_EQ(Software::toBorderColor(3), Software::BorderColor::TransparentBlack);
        EXPECT_EQ(Software::toMipFilter(3), Software::MipFilter::NotMipmapped);
    }

    TEST(ConversionsTest, BlendingAndWriteMask)
    {
        EXPECT_EQ(Software::toBlendOperation(0), Software::BlendOperation::Add);
        EXPECT_EQ(Software::toBlendOperation(4), Software::BlendOperation::Max);
        // One past Max, the operation for 4, falls back to Add. Factors behave alike: 18 is still
        // a real factor, and 19 gives Zero.
        EXPECT_EQ(Software::toBlendOperation(5), Software::BlendOperation::Add);
        EXPECT_EQ(Software::toBlendFactor(18), Software::BlendFactor::OneMinusSource1Alpha);
        EXPECT_EQ(Software::toBlendFactor(19), Software::BlendFactor::Zero);
        // The flags weigh 8, 4, 2 and 1 from first to last, so leaving out the second gives 8 + 2
        // + 1 = 11. Counting from the other end would give 13.
        EXPECT_EQ(Software::toWriteMask({true, false, true, true}), 11u);
        EXPECT_EQ(Software::toWriteMask({}), 0u);

        Common::RenderPipelineColorAttachmentDescriptor attachment;
        attachment.pixelFormat = {TarvoCore::Foundation::Image::Channel::Type::Half,
                                  TarvoCore::Foundation::Image::Channel::Format::RGBA,
                                  TarvoCore::Foundation::Image::Channel::Encoding::Normalised};
        attachment.writeMask = {true, true, true, true};
        attachment.blendingEnabled = true;
        // Source and destination factors are neighbours in the numbering, so mixing them up would
        // swap SourceAlpha with OneMinusSourceAlpha below.
        attachment.sourceRGBBlendFactor = 4;
        attachment.destinationRGBBlendFactor = 5;
        attachment.rgbBlendOperation = 2;
        const Software::BlendState state = Software::toBlendState(attachment);
        EXPECT_EQ(state.format, Software::FormatCode::RGBA16Float);
        EXPECT_EQ(state.writeMask, 15u);
        EXPECT_EQ(state.sourceRGBFactor, Software::BlendFactor::SourceAlpha);
        EXPECT_EQ(state.destinationRGBFactor, Software::BlendFactor::OneMinusSourceAlpha);
        EXPECT_EQ(state.rgbOperation, Software::BlendOperation::ReverseSubtract);
        // No alpha factor was set on the attachment, so this shows that the RGB factor does not
        // spill over into alpha.
        EXPECT_EQ(state.sourceAlphaFactor, Software::BlendFactor::Zero);
    }

    TEST(ConversionsTest, FunctionOptionsAndActions)
    {
        // Pairs of input and expected result. 2 and 3 change places in rank, giving 4 and 2, and
        // numbers from 4 on give 0.
        const std::uint32_t options[][2] = {{0, 0}, {1, 1}, {2, 4}, {3, 2}, {4, 0}, {7, 0}};
        for (const auto& c : options)
            EXPECT_EQ(Software::toFunctionOptions(c[0]), c[1]) << c[0];
        EXPECT_EQ(Software::toLoadAction(2), Software::LoadAction::Clear);
        // An unknown load action turns into DontCare, not Clear or the nearest valid value; store
        // actions past 5 do the same.
        EXPECT_EQ(Software::toLoadAction(3), Software::LoadAction::DontCare);
        EXPECT_EQ(Software::toStoreAction(5), Software::StoreAction::CustomSampleDepthStore);
        EXPECT_EQ(Software::toStoreAction(6), Software::StoreAction::DontCare);
    }

    TEST(ConversionsTest, TextureDescriptionTakesEveryField)
    {
        Common::TextureDescriptor descriptor;
        descriptor.textureType = Common::TextureType::Cube;
        descriptor.pixelFormat = {TarvoCore::Foundation::Image::Channel::Type::UInt8,
                                  TarvoCore::Foundation::Image::Channel::Format::R,
                                  TarvoCore::Foundation::Image::Channel::Encoding::Normalised};
        // The depth is negative to test the conversion to unsigned: it must come out as 0, where a
        // plain cast of -3 would give 4294967293.
        descriptor.size = {16, 16, -3};
        descriptor.mipmapLevelCount = 5;
        descriptor.arrayLength = 1;
        descriptor.sampleCount = 1;
        descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
        descriptor.usage = {Common::TextureUsage::ShaderWrite};
        const Software::TextureDescription description = Software::toTextureDescription(descriptor);
        EXPECT_EQ(description.kind, Software::TextureKind::Cube);
        EXPECT_EQ(description.format, Software::FormatCode::R8Unorm);
        EXPECT_EQ(description.width, 16u);
        EXPECT_EQ(description.depth, 0u);
        EXPECT_EQ(description.mipmapLevelCount, 5u);
        EXPECT_EQ(description.resourceOptions, 32u);
        EXPECT_EQ(description.usage, 2u);
    }

    // Supplies just the resource types that the pass record is built on. A shared_ptr can be
    // empty, which is how the record says that an attachment has no texture.
    struct TestBackend
    {
        using Texture = std::shared_ptr<int>;
        using Buffer = std::shared_ptr<int>;
    };

    TEST(ConversionsTest, PassesSetOnlyWhatTheRecordSets)
    {
        Common::RenderPassDescriptor<TestBackend> record;
        record.colorAttachments.resize(1);
        record.colorAttachments[0].texture = std::make_shared<int>(0);
        // Set while there is no resolve texture yet. The level alone must not create a resolve,
        // but it has to reappear once the texture is added further down.
        record.colorAttachments[0].resolveLevel = 3;
        record.colorAttachments[0].loadAction = 2;
        record.colorAttachments[0].clearColor = {0.25, 0.5, 0.75, 1.0};
        record.renderTargetArrayLength = 0;

        const auto unset = Software::toPassDescription(record);
        EXPECT_FALSE(unset.renderTargetWidth.has_value());
        EXPECT_FALSE(unset.renderTargetHeight.has_value());
        EXPECT_FALSE(unset.tileWidth.has_value());
        // The depth and stencil attachments exist in the record but hold no texture, so the
        // description must leave them out.
        EXPECT_FALSE(unset.depthAttachment.has_value());
        EXPECT_FALSE(unset.stencilAttachment.has_value());
        ASSERT_EQ(unset.colorAttachments.size(), 1u);
        EXPECT_FALSE(unset.colorAttachments[0].resolve.has_value());
        EXPECT_EQ(unset.colorAttachments[0].loadAction, Software::LoadAction::Clear);
        EXPECT_EQ(unset.colorAttachments[0].clearColor[2], 0.75);

        record.renderTargetWidth = 640;
        // A height of 0 counts as not set, even when written explicitly and next to a valid width
        // of 640.
        record.renderTargetHeight = 0;
        record.colorAttachments[0].resolveTexture = std::make_shared<int>(1);
        // An attachment appears as soon as it has a texture, and then brings its other settings
        // along, here the clear value 9.
        record.stencilAttachment.texture = std::make_shared<int>(2);
        record.stencilAttachment.clearStencil = 9;
        const auto set = Software::toPassDescription(record);
        EXPECT_EQ(set.renderTargetWidth, 640u);
        EXPECT_FALSE(set.renderTargetHeight.has_value());
        ASSERT_TRUE(set.colorAttachments[0].resolve.has_value());
        EXPECT_EQ(set.colorAttachments[0].resolve->level, 3u);
        ASSERT_TRUE(set.stencilAttachment.has_value());
        EXPECT_EQ(set.stencilAttachment->clearStencil, 9u);
    }
} // namespace
