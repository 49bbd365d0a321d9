/*
 * Checks how codec options are settled before an image is coded: requested values pass through a
 * Validator's callbacks, and the results decide colour conversion and the background colour. The
 * steps build on each other, as colorimetry validation takes validated processing options and
 * metadata validation takes validated colorimetry. The last test covers the pixel limit, a setting
 * shared by the whole process, which it puts back before it ends.
 */
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    namespace Foundation = TarvoCore::Foundation;
    namespace Common = Foundation::FileFormat::Common;
    namespace Channel = Foundation::Image::Channel;
    namespace Processing = Foundation::Image::Processing;
    using Foundation::Colorimetry::Profile;
    using Foundation::Colorimetry::ProfileSpace;

    /// A validator with fixed native values, as a decoder builds it.
    Common::Validator nativeValidator(Channel::Type type, Channel::Format format)
    {
        // The lambdas capture type and format by value because they are called after this function
        // has returned. An explicit request passes through unchanged; only Unspecified gives way
        // to the native value. No alpha callback is set here, so a test that depends on one adds
        // its own.
        Common::Validator validator;
        validator.validateChannelType = [type](Channel::Type t) { return t == Channel::Type::Unspecified ? type : t; };
        validator.validateChannelFormat = [format](Channel::Format f) {
            return f == Channel::Format::Unspecified ? format : f;
        };
        return validator;
    }

    TEST(CodecOptions, ProcessingValidationMapsTypeFormatAndAlphaAndKeepsDither)
    {
        // Type and format are left at their defaults, so the native UInt16 and RGBA come back.
        // Alpha is requested as Flood while the callback answers Clear, which shows that the
        // callback's answer wins over the request.
        Common::ProcessingOptions options;
        options.ditherMode = Processing::DitherMode::Atkinson;
        options.alphaMode = Processing::AlphaMode::Flood;
        auto validator = nativeValidator(Channel::Type::UInt16, Channel::Format::RGBA);
        validator.validateAlpha = [](Processing::AlphaMode) { return Processing::AlphaMode::Clear; };
        const auto validated = Common::Detail::validateProcessingOptions(options, validator);
        EXPECT_EQ(validated.channelType, Channel::Type::UInt16);
        EXPECT_EQ(validated.channelFormat, Channel::Format::RGBA);
        EXPECT_EQ(validated.ditherMode, Processing::DitherMode::Atkinson);
        EXPECT_EQ(validated.alphaMode, Processing::AlphaMode::Clear);

        // A default-made validator lacks callbacks that validation calls, and calling an empty
        // std::function throws std::bad_function_call. A codec therefore has to fill in its
        // validator first.
        Common::Validator incomplete;
        EXPECT_THROW((void)Common::Detail::validateProcessingOptions(options, incomplete), std::bad_function_call);
    }

    TEST(CodecOptions, DecodersUseTheNativeTypeWithoutConversionAndAWorkingTypeWithIt)
    {
        // Int16 is neither the working type nor the type requested below, so each of the three
        // results can come from one rule alone.
        const auto validator = nativeValidator(Channel::Type::Int16, Channel::Format::RGB);
        Common::ColorimetryOptions colorimetry;
        colorimetry.sourceProfile = Profile::ExtendedSRGB();
        colorimetry.enable = false;
        EXPECT_EQ(Common::Detail::validateProcessingOptions({}, colorimetry, validator).channelType,
                  Channel::Type::Int16);
        // Only this flag differs from the check above. With conversion on and no type requested,
        // the result moves from the native Int16 to Half.
        colorimetry.enable = true;
        EXPECT_EQ(Common::Detail::validateProcessingOptions({}, colorimetry, validator).channelType,
                  Channel::Type::Half);
        // An explicit request beats both the native and the working type, even with conversion
        // still on.
        Common::ProcessingOptions requested;
        requested.channelType = Channel::Type::UInt8;
        EXPECT_EQ(Common::Detail::validateProcessingOptions(requested, colorimetry, validator).channelType,
                  Channel::Type::UInt8);
    }

    TEST(CodecOptions, ColorimetryValidationByFormatAndProfiles)
    {
        // Wraps the options as validated without running the validator, so that a format,
        // Unspecified included, reaches the colorimetry step exactly as given.
        const auto processing = [](Channel::Format format) {
            Common::ProcessingOptions options;
            options.channelFormat = format;
            return Common::Validated<Common::ProcessingOptions>(options);
        };
        // The same options object serves the whole test and is changed along the way, so the order
        // of the sections matters: first both profiles are set, then the target is emptied, then
        // the source.
        Common::ColorimetryOptions options;
        options.sourceProfile = Profile::ExtendedSRGB();
        options.targetProfile = Profile::sRGB();

        // No colour to convert.
        for (const Channel::Format format : {Channel::Format::A, Channel::Format::D, Channel::Format::Unspecified})
            EXPECT_FALSE(Common::Detail::validateColorimetryOptions(options, processing(format)).enable);

        // Grey formats take the grey forms of both profiles.
        auto grey = Common::Detail::validateColorimetryOptions(options, processing(Channel::Format::Y));
        EXPECT_TRUE(grey.enable);
        EXPECT_EQ(grey.sourceProfile.space(), ProfileSpace::Grey);
        EXPECT_EQ(grey.targetProfile.space(), ProfileSpace::Grey);

        // An empty target converts into the source: an identity.
        options.targetProfile = {};
        const auto identity = Common::Detail::validateColorimetryOptions(options, processing(Channel::Format::RGB));
        // Conversion stays enabled although source and target are equal; an identity is not turned
        // into a disabled conversion.
        EXPECT_TRUE(identity.enable);
        EXPECT_EQ(identity.targetProfile, identity.sourceProfile);

        // Without a source nothing converts.
        options.sourceProfile = {};
        // The target is still empty from the section above, so neither profile is set here.
        EXPECT_FALSE(Common::Detail::validateColorimetryOptions(options, processing(Channel::Format::RGB)).enable);
    }

    TEST(CodecOptions, BackgroundUnderAGreyTargetIsOneLuminance)
    {
        Common::ProcessingOptions processing;
        processing.channelFormat = Channel::Format::Y;
        Common::ColorimetryOptions colorimetry;
        colorimetry.sourceProfile = Profile::sRGB();
        colorimetry.targetProfile = Profile::sRGB();
        // The format Y makes this step replace both sRGB profiles with grey ones, and the
        // background check below depends on that result.
        const auto validatedColorimetry = Common::Detail::validateColorimetryOptions(
            colorimetry, Common::Validated<Common::ProcessingOptions>(processing));

        Common::MetadataOptions metadata;
        metadata.hasBackground = true;
        metadata.background = {1.0, 0.0, 0.0, 0.5};
        metadata.text = "kept";
        const auto validated = Common::Detail::validateMetadataOptions(metadata, validatedColorimetry);
        // The grey value is the weighted sum of the channels, and 0.2989 is the usual luma weight
        // of red: 1.0 * 0.2989 with nothing from green and blue. It is written to all three colour
        // channels, while the alpha of 0.5 stays as it was.
        EXPECT_NEAR(validated.background[0], 0.2989, 1e-9);
        EXPECT_EQ(validated.background[0], validated.background[1]);
        EXPECT_EQ(validated.background[1], validated.background[2]);
        EXPECT_EQ(validated.background[3], 0.5);
        EXPECT_EQ(validated.text, "kept");

        // Without a background, or with conversion off, nothing changes.
        metadata.hasBackground = false;
        // The background still holds the red set above; with the flag cleared it must come back
        // untouched, even though the target is grey.
        EXPECT_EQ(Common::Detail::validateMetadataOptions(metadata, validatedColorimetry).background,
                  metadata.background);
    }

    TEST(CodecOptions, BackgroundIsConvertedIntoTheTarget)
    {
        Common::ProcessingOptions processing;
        processing.channelFormat = Channel::Format::RGB;
        Common::ColorimetryOptions colorimetry;
        colorimetry.sourceProfile = Profile::sRGB();
        colorimetry.targetProfile = Profile::LinearSRGB();
        const auto validatedColorimetry = Common::Detail::validateColorimetryOptions(
            colorimetry, Common::Validated<Common::ProcessingOptions>(processing));
        Common::MetadataOptions metadata;
        metadata.hasBackground = true;
        // The channels probe different points of the curve. For 0.5 the sRGB formula gives ((0.5 +
        // 0.055) / 1.055) ^ 2.4, about 0.2140, while 1.0 and 0.0 map to themselves. Alpha is not a
        // colour and must stay exactly 1.0.
        metadata.background = {0.5, 1.0, 0.0, 1.0};
        const auto validated = Common::Detail::validateMetadataOptions(metadata, validatedColorimetry);
        // sRGB 0.5 is linear 0.2140.
        EXPECT_NEAR(validated.background[0], 0.2140, 2e-3);
        EXPECT_NEAR(validated.background[1], 1.0, 1e-3);
        EXPECT_NEAR(validated.background[2], 0.0, 1e-3);
        EXPECT_EQ(validated.background[3], 1.0);
    }

    TEST(CodecOptions, PixelLimitCountsZeroAsOne)
    {
        // The limit is inclusive: 10 x 10 is exactly 100 and passes, 0 x 100 counts as 1 x 100 and
        // passes, and 10 x 11 is 110 and throws. The three largest 64-bit factors have a product
        // far beyond 64 bits and must be refused too.
        Common::setMaximumImagePixels(100);
        EXPECT_NO_THROW(Common::Detail::checkImagePixels(10, 10));
        EXPECT_NO_THROW(Common::Detail::checkImagePixels(0, 100));
        EXPECT_THROW(Common::Detail::checkImagePixels(10, 11), Foundation::Debug::Exception);
        EXPECT_THROW(Common::Detail::checkImagePixels(~0ull, ~0ull, ~0ull), Foundation::Debug::Exception);
        // Zero selects the default limit again. The checks above are EXPECTs, which carry on after
        // a failure, so the small limit does not leak into later tests.
        Common::setMaximumImagePixels(0);
        EXPECT_EQ(Common::maximumImagePixels(), Common::defaultMaximumImagePixels);
    }
} // namespace
