#pragma once
// What a build task produces: plain images at one or more output sizes, one
// output as a mipmap set, or sprite sheets.
//
//   Data::BuildExportVariant e;                      // an image export with no outputs
//   auto& image = std::get<Data::BuildExportImage>(e);
//   image.outputList.append().scale = 2.0;           // "@2x"-style output
//   e = Data::BuildExportSpriteSheet{};              // 512 × 512, Manual sizing

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <string>
#include <variant>

namespace TarvoCore::Data {

namespace Math = TarvoCore::Foundation::Math;

// One produced size: the render scale and the texts put around the file
// name (a "/" in the prefix makes a sub-folder).
struct BuildOutput {
    Hash::Key key = Hash::MakeKey();
    double scale = 1.0;
    std::string prefix{};
    std::string suffix{};
};
TARVO_DESCRIBE(BuildOutput, scale, prefix, suffix)

struct BuildExportImage {
    Hash::Key key = Hash::MakeKey();
    Array<Memory::ClonePtr<BuildOutput>> outputList{};
};
TARVO_DESCRIBE(BuildExportImage, outputList)

// Kept and saved; the build pipeline reports it as not supported.
struct BuildExportMipmap {
    Hash::Key key = Hash::MakeKey();
    BuildOutput output{};
    Enum::BuildExportMipmapComposition composition = Enum::BuildExportMipmapComposition::TileSeparateChannels;
};
TARVO_DESCRIBE(BuildExportMipmap, output, composition)

struct BuildExportSpriteSheet {
    Hash::Key key = Hash::MakeKey();
    BuildOutput output{};
    Math::Vector::vec<double, 2> size{512.0, 512.0};
    double padding = 0.0;
    Enum::BuildExportSpriteSheetSizing sizing = Enum::BuildExportSpriteSheetSizing::Manual;
    Enum::BuildExportSpriteSheetAlignment alignment = Enum::BuildExportSpriteSheetAlignment::Automatic;
    Enum::BuildExportSpriteSheetPacking packing = Enum::BuildExportSpriteSheetPacking::Optimal;
    Enum::BuildExportSpriteSheetListing listing = Enum::BuildExportSpriteSheetListing::None;
};
TARVO_DESCRIBE(BuildExportSpriteSheet, output, size, padding, sizing, alignment, packing, listing)

// Indices 0 to 2 in this order; the default is an image export.
using BuildExportVariant = std::variant<BuildExportImage, BuildExportMipmap, BuildExportSpriteSheet>;

} // namespace TarvoCore::Data
