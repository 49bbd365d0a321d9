/*
 * Encodes an image with the settings of one format record and publishes the file only after the
 * encode has finished. The output is opened first, with missing folders made when that fails; the
 * record's type then picks the codec, and the commit comes last. Small converters turn stored
 * option numbers into codec options and replace unknown numbers with a default instead of failing.
 * Handled failures come back as text, and an empty string means success.
 */
#include "TarvoCore/action/ImageWriter.hpp"

#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/action/OutputFileName.hpp"
#include "TarvoCore/image/codec/JPEGEncoder.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"
#include "TarvoCore/image/codec/TGAEncoder.hpp"
#include "TarvoCore/image/codec/WebPEncoder.hpp"

#include <cerrno>
#include <exception>
#include <type_traits>
#include <variant>

namespace TarvoCore::Action {

namespace {

namespace Channel = Foundation::Image::Channel;
namespace Common = Foundation::FileFormat::Common;
namespace PNG = Foundation::FileFormat::PNG;
namespace JPEG = Foundation::FileFormat::JPEG;
namespace TGA = Foundation::FileFormat::TGA;
namespace WebP = Foundation::FileFormat::WebP;
namespace Processing = Foundation::Image::Processing;

// The cast relies on both enumerations giving the same number to the same type, so renumbering
// either one changes the stored form without a compile error. Numbers outside 1 to 12 become
// Unspecified: 12 is cast, 0 and 13 are not.
[[nodiscard]] Channel::Type channelType(Enum::ColorType type) noexcept {
    const std::uint32_t value = Enum::toNumber(type);
    return value >= 1 && value <= 12 ? static_cast<Channel::Type>(value) : Channel::Type::Unspecified;
}

// Relies on shared numbers in the same way, with 10 as the last one; a format added to both
// enumerations needs this bound raised too, or it falls back to Unspecified.
[[nodiscard]] Channel::Format channelFormat(Enum::ColorFormat format) noexcept {
    const std::uint32_t value = Enum::toNumber(format);
    return value >= 1 && value <= 10 ? static_cast<Channel::Format>(value) : Channel::Format::Unspecified;
}

[[nodiscard]] Processing::DitherMode ditherMode(Enum::ColorDither dither) noexcept {
    const std::uint32_t value = Enum::toNumber(dither);
    return value >= 1 && value <= 7 ? static_cast<Processing::DitherMode>(value) : Processing::DitherMode::Unspecified;
}

[[nodiscard]] Processing::AlphaMode alphaMode(Enum::ColorAlpha alpha) noexcept {
    switch (alpha) {
    case Enum::ColorAlpha::PremultiplyAlpha:
        return Processing::AlphaMode::Premultiply;
    case Enum::ColorAlpha::FloodTransparent:
        return Processing::AlphaMode::Flood;
    case Enum::ColorAlpha::ClearTransparent:
        return Processing::AlphaMode::Clear;
    // Any other stored value, even one outside the enumeration, takes the value-initialised mode,
    // whose number is zero.
    default:
        return Processing::AlphaMode{};
    }
}

// Stored 0 to 9 shift up by one, so 0 becomes 1 and 9 becomes 10. The choices at 10, 11 and 13
// take the codec's own constants, while 12 and numbers above 13 end at Default.
[[nodiscard]] std::int32_t compressionLevel(Enum::BuildFormatPNGCompression compression) noexcept {
    const std::uint32_t value = Enum::toNumber(compression);
    if (value <= 9) {
        return static_cast<std::int32_t>(value) + 1;  // Level0 to Level9
    }
    switch (value) {
    case 10:
        return static_cast<std::int32_t>(PNG::Encoder::CompressionLevel::None);
    case 11:
        return static_cast<std::int32_t>(PNG::Encoder::CompressionLevel::Speed);
    case 13:
        return static_cast<std::int32_t>(PNG::Encoder::CompressionLevel::Best);
    default:
        return static_cast<std::int32_t>(PNG::Encoder::CompressionLevel::Default);
    }
}

// Holds references only, so both profiles must outlive the encode call.
struct Profiles {
    const Foundation::Colorimetry::Profile& source;
    const Foundation::Colorimetry::Profile& target;
};

// Sets the options whose members all four records share. Channel type and alpha mode are left to
// the callers, because the JPEG branch sets neither and the WebP branch sets only the alpha mode.
template <typename Options, typename Format>
void setCommon(Options& options, const Format& format, const Profiles& profiles) {
    options.colorimetry.sourceProfile = profiles.source;
    options.colorimetry.targetProfile = profiles.target;
    options.colorimetry.clampNegatives = format.clampNegatives;
    options.colorimetry.enableProofing = format.enableProofing;
    options.metadata.text = format.text;
    options.processing.channelFormat = channelFormat(format.colorFormat);
    options.processing.ditherMode = ditherMode(format.ditherFilter);
}

// Encodes into the stream; throws the codec's exceptions.
void encodeImage(const Foundation::Image::Container::StorageVariant& image, const Profiles& profiles,
                 const Data::BuildFormatVariant& format, std::streambuf& stream) {
    std::visit(
        [&](const auto& record) {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, Data::BuildFormatPNG>) {
                PNG::Encoder::EncoderOptions options;
                setCommon(options, record, profiles);
                options.processing.channelType = channelType(record.colorType);
                options.processing.alphaMode = alphaMode(record.alphaFilter);
                options.compressionLevel = compressionLevel(record.compression);
                PNG::Encoder::Detail::ProcessImage(image, options, stream);
            } else if constexpr (std::is_same_v<Record, Data::BuildFormatJPEG>) {
                JPEG::Encoder::EncoderOptions options;
                setCommon(options, record, profiles);
                const std::uint32_t sampling = Enum::toNumber(record.colorSampling);
                // Numbers 0 to 4 pass through and anything larger becomes 2, so a stored 7 encodes
                // as 2.
                options.sampling = sampling <= 4 ? sampling : 2;
                options.progressive = record.progressive;
                options.quality = record.quality;
                JPEG::Encoder::Detail::ProcessImage(image, options, stream);
            } else if constexpr (std::is_same_v<Record, Data::BuildFormatTGA>) {
                TGA::Encoder::EncoderOptions options;
                setCommon(options, record, profiles);
                options.processing.channelType = channelType(record.colorType);
                options.processing.alphaMode = alphaMode(record.alphaFilter);
                options.rle = record.compression == Enum::BuildFormatTGACompression::RLE;
                TGA::Encoder::Encode(image, options, stream);
            } else {
                // A record type not tested above lands here, so a new format needs its own branch
                // before this one.
                WebP::Encoder::EncoderOptions options;
                setCommon(options, record, profiles);
                options.processing.alphaMode = alphaMode(record.alphaFilter);
                options.lossless = record.lossless;
                options.quality = record.quality;
                WebP::Encoder::Detail::ProcessImage(image, options, stream);
            }
        },
        format);
}

} // namespace

std::string writeImage(const Foundation::Image::Container::StorageVariant& image,
                       const Foundation::Colorimetry::Profile& sourceProfile,
                       const Foundation::Colorimetry::Profile& targetProfile, const Data::BuildFormatVariant& format,
                       const Foundation::Locator::URI& uri) {
    // The folder is made when the open finds it missing: a build's many
    // files in one folder then cost no look at the folder each. Any failed
    // open tries to make the folder first, so that a folder that cannot be
    // made is the reason given, as when it is made before the open.
    errno = 0;
    auto out = Detail::openOutput(uri);
    if (!out) {
        // Saved before the folder call, which may overwrite errno. Clearing errno ahead of the
        // open keeps an ENOENT left by earlier code from causing a second open.
        const bool missing = errno == ENOENT;
        if (std::string folderError = createParentDirectories(uri.fileSystemPath()); !folderError.empty()) {
            return folderError;
        }
        // Only a missing path is tried again; after another failure, such as denied access, the
        // first error is still in out and is returned below.
        if (missing) {
            out = Detail::openOutput(uri);
        }
        if (!out) {
            return reasonOf(out.error());
        }
    }
    try {
        encodeImage(image, Profiles{sourceProfile, targetProfile}, format, **out);
    } catch (const std::exception& error) {
        return reasonOf(error.what());  // the buffer goes without a commit: no file
    }
    if (auto done = (*out)->commit(); !done) {
        return reasonOf(done.error());
    }
    return {};
}

} // namespace TarvoCore::Action
