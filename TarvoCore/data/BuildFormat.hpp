/*
 * Defines four plain settings records, one per image format, and a variant that holds exactly one
 * of them. The records share no base class, so code that reads a common setting such as
 * ditherFilter must first find the active alternative. Assigning another format replaces the whole
 * record: the earlier settings are gone, and a default-made record brings its own new key. Each
 * record is followed by a description of its members, which has to be kept in step with the
 * struct.
 */
#pragma once
// How a build encodes each image: one of four file formats with its encoder
// settings.
//
//   Data::BuildFormatVariant f;                         // PNG, BlueNoise dithering, Default compression
//   f = Data::BuildFormatJPEG{};                        // quality 85, YCbCr420
//   Data::keyOf(f)                                      // the active kind's key
//
// Each kind has exactly its own members; TGA has no colour profile.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace TarvoCore::Data {

namespace Locator = TarvoCore::Foundation::Locator;

struct BuildFormatPNG {
    // Made anew for each default-constructed record, while a plain copy keeps the key of its
    // source.
    Hash::Key key = Hash::MakeKey();
    Enum::ColorType colorType = Enum::ColorType::Unspecified;
    Enum::ColorFormat colorFormat = Enum::ColorFormat::Unspecified;
    Enum::ColorDither ditherFilter = Enum::ColorDither::BlueNoise;
    Enum::ColorAlpha alphaFilter = Enum::ColorAlpha::Unspecified;
    Enum::BuildFormatPNGCompression compression = Enum::BuildFormatPNGCompression::Default;
    Locator::URI colorProfile{};
    bool clampNegatives = false;
    bool enableProofing = false;
    std::string text{};
};
// The key is not among the described members, here or in the other three formats. A member added
// to the struct must be added here as well to be described.
TARVO_DESCRIBE(BuildFormatPNG, colorType, colorFormat, ditherFilter, alphaFilter, compression, colorProfile,
               clampNegatives, enableProofing, text)

struct BuildFormatJPEG {
    Hash::Key key = Hash::MakeKey();
    // Takes the place of the colorType found in PNG and TGA; this record has no alphaFilter
    // either.
    Enum::BuildFormatJPEGSampling colorSampling = Enum::BuildFormatJPEGSampling::YCbCr420;
    Enum::ColorFormat colorFormat = Enum::ColorFormat::Unspecified;
    Enum::ColorDither ditherFilter = Enum::ColorDither::BlueNoise;
    bool progressive = false;
    // A plain signed integer with no range check in this record, so a value such as 250 or -1 is
    // stored as given.
    std::int32_t quality = 85;
    Locator::URI colorProfile{};
    bool clampNegatives = false;
    bool enableProofing = false;
    std::string text{};
};
TARVO_DESCRIBE(BuildFormatJPEG, colorSampling, colorFormat, ditherFilter, progressive, quality, colorProfile,
               clampNegatives, enableProofing, text)

struct BuildFormatTGA {
    Hash::Key key = Hash::MakeKey();
    Enum::ColorType colorType = Enum::ColorType::Unspecified;
    Enum::ColorFormat colorFormat = Enum::ColorFormat::Unspecified;
    Enum::ColorDither ditherFilter = Enum::ColorDither::BlueNoise;
    Enum::ColorAlpha alphaFilter = Enum::ColorAlpha::Unspecified;
    // Compression starts as RLE, so a default TGA record already asks for it.
    Enum::BuildFormatTGACompression compression = Enum::BuildFormatTGACompression::RLE;
    bool clampNegatives = false;
    bool enableProofing = false;
    std::string text{};
};
TARVO_DESCRIBE(BuildFormatTGA, colorType, colorFormat, ditherFilter, alphaFilter, compression, clampNegatives,
               enableProofing, text)

struct BuildFormatWebP {
    Hash::Key key = Hash::MakeKey();
    Enum::ColorFormat colorFormat = Enum::ColorFormat::Unspecified;
    Enum::ColorDither ditherFilter = Enum::ColorDither::BlueNoise;
    Enum::ColorAlpha alphaFilter = Enum::ColorAlpha::Unspecified;
    // Independent of quality: setting this to true leaves quality at its stored value, 85 by
    // default, so both are kept and described.
    bool lossless = false;
    std::int32_t quality = 85;
    Locator::URI colorProfile{};
    bool clampNegatives = false;
    bool enableProofing = false;
    std::string text{};
};
TARVO_DESCRIBE(BuildFormatWebP, colorFormat, ditherFilter, alphaFilter, lossless, quality, colorProfile,
               clampNegatives, enableProofing, text)

// Indices 0 to 3 in this order; the default is a default PNG.
using BuildFormatVariant = std::variant<BuildFormatPNG, BuildFormatJPEG, BuildFormatTGA, BuildFormatWebP>;

} // namespace TarvoCore::Data
