#pragma once
// The closed sets of a build task: what it exports (an image, a mipmap set
// or sprite sheets) and in which file format (PNG, JPEG, TGA or WebP).
//
//   auto sheet = TarvoCoreDataBuildExportVariant::exportWithSpriteSheet();
//   auto format = task->formatOptions();                  // live view of the task's member
//   auto png = std::dynamic_pointer_cast<TarvoCoreDataBuildFormatPNG>(format->object());
//   png->setCompression(TarvoCoreEnumBuildFormatPNGCompressionBest);   // writes into the task
//   format->setObject(TarvoCoreDataBuildFormatWebP::init());           // switches the kind
//   format->key();                                        // the active alternative's key
//
// A new export holds an image export with no outputs, a new format a PNG
// format with its defaults.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): setObject (and
// initWithObject) throws the unwrap failure naming
// TarvoCoreDataUnwrapBuildExportVariant or TarvoCoreDataUnwrapBuildFormatVariant
// for nil and for an object of no alternative's class, leaving the variant
// as it was; a wrapper handed out by `object` before the kind changed throws
// std::bad_variant_access on every access.

#include "TarvoCore/api/TarvoCoreDataBuildExport.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildFormat.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/BuildExport.hpp"
#include "TarvoCore/data/BuildFormat.hpp"

class TarvoCoreDataBuildExportVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataBuildExportVariant, TarvoCore::Data::BuildExportVariant,
                                         TarvoCoreDataBuildExportImage, TarvoCoreDataBuildExportMipmap,
                                         TarvoCoreDataBuildExportSpriteSheet> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildExportVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::BuildExportVariant "
                                                   "TarvoCoreDataUnwrapBuildExportVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // Each holds a copy of a new default export of the kind, keys included.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildExportVariant> exportWithImage();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildExportVariant> exportWithMipmap();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildExportVariant> exportWithSpriteSheet();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildExportVariant> initWithImage();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildExportVariant> initWithMipmap();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildExportVariant> initWithSpriteSheet();
};

// The variant value of an image, mipmap or sprite-sheet export object (a
// copy, keys and outputs included); the unwrap failure for any other object.
[[nodiscard]] TarvoCore::Data::BuildExportVariant TarvoCoreDataUnwrapBuildExportVariant(const TarvoCoreObject* object);

class TarvoCoreDataBuildFormatVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataBuildFormatVariant, TarvoCore::Data::BuildFormatVariant,
                                         TarvoCoreDataBuildFormatPNG, TarvoCoreDataBuildFormatJPEG,
                                         TarvoCoreDataBuildFormatTGA, TarvoCoreDataBuildFormatWebP> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildFormatVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::BuildFormatVariant "
                                                   "TarvoCoreDataUnwrapBuildFormatVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // Each holds a copy of a new default format of the kind, key included.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> formatWithJPEG();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> formatWithPNG();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> formatWithTGA();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> formatWithWebP();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> initWithJPEG();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> initWithPNG();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> initWithTGA();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataBuildFormatVariant> initWithWebP();
};

// The variant value of a PNG, JPEG, TGA or WebP format object (a copy, key
// and colour profile included); the unwrap failure for any other object.
[[nodiscard]] TarvoCore::Data::BuildFormatVariant TarvoCoreDataUnwrapBuildFormatVariant(const TarvoCoreObject* object);
