/*
 * Defines the content of a material layer as plain value records gathered in one variant, whose
 * index selects both the handler in std::visit and the type name for the file. Each record makes a
 * key of its own by default, while its references to images or other inputs start as empty keys.
 * The variant's alternatives and the name table run in the same order, so a new kind has to take
 * the same place in both.
 */
#pragma once
// What a material layer is: one of nine kinds in three families.
//   Generators: MaterialColorGenerator (0), MaterialGradientGenerator (1), MaterialImageGenerator (2)
//   Filters:    MaterialColorAdjustFilter (3), MaterialColorMixerFilter (4), MaterialBlurFilter (5),
//               MaterialGradientMapFilter (6)
//   Models:     MaterialLambertModel (7), MaterialPhongModel (8)
//
//   Data::MaterialLayerContentVariant c;              // an opaque black colour generator
//   c = Data::MaterialBlurFilter{};                   // Gaussian, radius (0, 0, 0)
//   std::visit(visitor, c);                           // one handler per kind
//   Data::materialLayerContentTypeName(c.index())     // "Data.MaterialBlurFilter"
//
// The model stores every value as given; key references (`input`, the
// lighting models' inputs) are opaque and never checked.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/GeometryVertex.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/ImageTransform.hpp"
#include "TarvoCore/data/Node.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

namespace TarvoCore::Data {

struct MaterialColorGenerator {
    // Copying keeps this key. duplicateMaterial renews the keys of the material and its layers but
    // not those of their content, so a duplicate's content carries the same key as the original's.
    Hash::Key key = Hash::MakeKey();
    ColorVariant color{};
    Enum::MaterialNoise noiseType = Enum::MaterialNoise::Uniform;
    ExpressionVariant noiseSeed{};
    ExpressionVariant noiseAmplitude{};
    bool monochromeNoise = false;
};
TARVO_DESCRIBE(MaterialColorGenerator, color, noiseType, noiseSeed, noiseAmplitude, monochromeNoise)

struct MaterialGradientGenerator {
    Hash::Key key = Hash::MakeKey();
    // A generator starts with Nearest, whereas MaterialGradientMapFilter starts with Linear, so a
    // conversion between the two has to set the interpolation explicitly to keep it.
    Enum::ColorInterpolation interpolation = Enum::ColorInterpolation::Nearest;
    Enum::GeometryTopology topology = Enum::GeometryTopology::Axial;
    bool legacy = false;
    ImageTiling tiling{};
    ImageTransform transform{};
    Array<Memory::ClonePtr<GeometryVertex>> vertexList{};
};
TARVO_DESCRIBE(MaterialGradientGenerator, interpolation, topology, legacy, tiling, transform, vertexList)

struct MaterialImageGenerator {
    Hash::Key key = Hash::MakeKey();
    // Refers to an image by the key that keyOf returns for it and owns nothing: several generators
    // can name one image, and copying a generator copies no image bytes.
    Hash::Key imageKey{};
    Enum::ImageFit imageFit = Enum::ImageFit::Fill;
    // These filters and the tiling are separate from those stored in ImageTexture and
    // ImageCubeFaces, though they start with the same values; changing one set leaves the other as
    // it is.
    Enum::ImageMinFilter minFilter = Enum::ImageMinFilter::LinearMipmapLinear;
    Enum::ImageMagFilter magFilter = Enum::ImageMagFilter::Linear;
    ImageTiling tiling{};
    ImageTransform transform{};
};
TARVO_DESCRIBE(MaterialImageGenerator, imageKey, imageFit, minFilter, magFilter, tiling, transform)

struct MaterialColorAdjustFilter {
    Hash::Key key = Hash::MakeKey();
    Hash::Key input{};
    ExpressionVariant hue{};
    ExpressionVariant saturation{};
    ExpressionVariant brightness{};
    ExpressionVariant contrast{};
};
TARVO_DESCRIBE(MaterialColorAdjustFilter, input, hue, saturation, brightness, contrast)

// Each output channel is the sum of the four input channels times its gains,
// plus its offset; the default is the identity.
struct MaterialColorMixerFilter {
    Hash::Key key = Hash::MakeKey();
    Hash::Key input{};
    // The names read output from input. For the input (0.2, 0.4, 0, 1), redFromRed 1, redFromGreen
    // 0.5 and redOffset 0.1, with the other red gains 0, give red 0.2 + 0.2 + 0.1 = 0.5.
    ExpressionVariant redFromRed = makeExpression(1.0);
    ExpressionVariant redFromGreen{};
    ExpressionVariant redFromBlue{};
    ExpressionVariant redFromAlpha{};
    ExpressionVariant redOffset{};
    ExpressionVariant greenFromRed{};
    ExpressionVariant greenFromGreen = makeExpression(1.0);
    ExpressionVariant greenFromBlue{};
    ExpressionVariant greenFromAlpha{};
    ExpressionVariant greenOffset{};
    ExpressionVariant blueFromRed{};
    ExpressionVariant blueFromGreen{};
    ExpressionVariant blueFromBlue = makeExpression(1.0);
    ExpressionVariant blueFromAlpha{};
    ExpressionVariant blueOffset{};
    ExpressionVariant alphaFromRed{};
    ExpressionVariant alphaFromGreen{};
    ExpressionVariant alphaFromBlue{};
    // Needs its explicit 1, like the other three gains from a channel to itself: an expression
    // left at {} is the literal 0, and a default mixer would then give alpha 0 for every input.
    ExpressionVariant alphaFromAlpha = makeExpression(1.0);
    ExpressionVariant alphaOffset{};
};
TARVO_DESCRIBE(MaterialColorMixerFilter, input, redFromRed, redFromGreen, redFromBlue, redFromAlpha, redOffset,
               greenFromRed, greenFromGreen, greenFromBlue, greenFromAlpha, greenOffset, blueFromRed, blueFromGreen,
               blueFromBlue, blueFromAlpha, blueOffset, alphaFromRed, alphaFromGreen, alphaFromBlue, alphaFromAlpha,
               alphaOffset)

struct MaterialBlurFilter {
    Hash::Key key = Hash::MakeKey();
    Hash::Key input{};
    Enum::MaterialBlur blur = Enum::MaterialBlur::Gaussian;
    ExpressionVector radius{};
    ExpressionVector offset{};
};
TARVO_DESCRIBE(MaterialBlurFilter, input, blur, radius, offset)

struct MaterialGradientMapFilter {
    Hash::Key key = Hash::MakeKey();
    Hash::Key input{};
    Enum::ColorInterpolation interpolation = Enum::ColorInterpolation::Linear;
    bool legacy = false;
    Array<Memory::ClonePtr<GeometryVertex>> vertexList{};
};
TARVO_DESCRIBE(MaterialGradientMapFilter, input, interpolation, legacy, vertexList)

struct MaterialLambertModel {
    Hash::Key key = Hash::MakeKey();
    Hash::Key inputAmbient{};
    Hash::Key inputDiffuse{};
    Hash::Key inputSpecular{};
    Hash::Key inputEmission{};
    Hash::Key inputBump{};
    Hash::Key inputNormal{};
    Hash::Key inputGloss{};
};
TARVO_DESCRIBE(MaterialLambertModel, inputAmbient, inputDiffuse, inputSpecular, inputEmission, inputBump,
               inputNormal, inputGloss)

struct MaterialPhongModel {
    Hash::Key key = Hash::MakeKey();
    // The fields match those of MaterialLambertModel, but the separate type lets std::get and
    // std::visit tell the two models apart by type.
    Hash::Key inputAmbient{};
    Hash::Key inputDiffuse{};
    Hash::Key inputSpecular{};
    Hash::Key inputEmission{};
    Hash::Key inputBump{};
    Hash::Key inputNormal{};
    Hash::Key inputGloss{};
};
TARVO_DESCRIBE(MaterialPhongModel, inputAmbient, inputDiffuse, inputSpecular, inputEmission, inputBump, inputNormal,
               inputGloss)

using MaterialLayerContentVariant =
    std::variant<MaterialColorGenerator, MaterialGradientGenerator, MaterialImageGenerator, MaterialColorAdjustFilter,
                 MaterialColorMixerFilter, MaterialBlurFilter, MaterialGradientMapFilter, MaterialLambertModel,
                 MaterialPhongModel>;

// The type names the file form writes for the nine kinds, by variant index.
inline constexpr std::array<std::string_view, 9> materialLayerContentTypeNames = {
    "Data.MaterialColorGenerator",    "Data.MaterialGradientGenerator", "Data.MaterialImageGenerator",
    "Data.MaterialColorAdjustFilter", "Data.MaterialColorMixerFilter",  "Data.MaterialBlurFilter",
    "Data.MaterialGradientMapFilter", "Data.MaterialLambertModel",      "Data.MaterialPhongModel"};

// The file type name of the kind at `index`; empty beyond the last kind.
[[nodiscard]] constexpr std::string_view materialLayerContentTypeName(std::size_t index) noexcept {
    // The test keeps the array access in range: index 8 gives the last name, 9 an empty view. It
    // also covers std::variant_npos, which index() returns for a variant left without a value by
    // an assignment that threw.
    return index < materialLayerContentTypeNames.size() ? materialLayerContentTypeNames[index] : std::string_view{};
}

} // namespace TarvoCore::Data
