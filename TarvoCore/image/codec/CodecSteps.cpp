#include "TarvoCore/image/codec/CodecSteps.hpp"

#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

namespace TarvoCore::Foundation::FileFormat::Detail
{
    Image::Container::StorageVariant RunDecodeProcessing(Image::Container::StorageVariant image,
                                                         Colorimetry::Profile fileProfile,
                                                         const Common::ProcessingOptions& processing,
                                                         const Common::ColorimetryOptions& colorimetry)
    {
        Common::ColorimetryOptions options = colorimetry;
        options.sourceProfile = std::move(fileProfile);
        const Common::Validator validator{RequestedOr(image.type()), RequestedOr(image.format())};
        const auto validated = Common::Detail::validateProcessingOptions(processing, options, validator);
        const auto validatedColorimetry = Common::Detail::validateColorimetryOptions(options, validated);
        return Common::Detail::MakeDecodeProcessing(validated, validatedColorimetry)(std::move(image));
    }

    Image::Container::StorageVariant ConvertForWriting(const Image::Container::StorageVariant& image,
                                                       const Common::Validated<Common::ProcessingOptions>& processing,
                                                       const Common::Validated<Common::ColorimetryOptions>& colorimetry)
    {
        return Functional::CallSequence(
            Image::Processing::MakeChannelFormatTransform(processing.channelFormat),
            Image::Processing::MakeColorimetryTransform(Common::Detail::transformOptions(colorimetry)),
            Image::Processing::MakeDitherTransform(processing.ditherMode, processing.channelType),
            Image::Processing::MakeAlphaTransform(processing.alphaMode),
            Image::Processing::MakeChannelTypeTransform(processing.channelType))(Image::Container::StorageVariant(image));
    }
} // namespace TarvoCore::Foundation::FileFormat::Detail
