#pragma once
// What a build task exports: outputs (a scale with a file-name prefix and
// suffix), plain image exports with any number of outputs, mipmap exports
// and sprite-sheet exports with one output each.
//
//   auto output = TarvoCoreDataBuildOutput::init();      // scale 1, empty prefix and suffix
//   output->setScale(2);  output->setSuffix("@2x");
//   image->setOutputs({output, other});                  // shares their elements, new list key
//   image->outputs();                                    // output, other themselves
//   sheet->setSize({1024, 512});  sheet->output()->setPrefix("sheets/");
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); setOutputs throws
// the unwrap failure naming TarvoCoreDataUnwrapBuildOutputListItem for an
// object of another class, leaving the list and its key as they were;
// setOutput refuses an empty handle with std::invalid_argument "The output
// argument is required.". Numbers, sizes and enumerations are stored
// unchecked.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/BuildExport.hpp"

// How a mipmap export lays out its levels.
enum TarvoCoreEnumBuildExportMipmapComposition : NSUInteger {
    TarvoCoreEnumBuildExportMipmapCompositionTileCompositeChannels = 0,
    TarvoCoreEnumBuildExportMipmapCompositionTileSeparateChannels = 1,
    TarvoCoreEnumBuildExportMipmapCompositionSeparateImages = 2,
};

// How a sprite sheet's size is chosen.
enum TarvoCoreEnumBuildExportSpriteSheetSizing : NSUInteger {
    TarvoCoreEnumBuildExportSpriteSheetSizingManual = 0,
    TarvoCoreEnumBuildExportSpriteSheetSizingBestFit = 1,
    TarvoCoreEnumBuildExportSpriteSheetSizingPowerOfTwo = 2,
};

// How the sprites are placed on the sheet.
enum TarvoCoreEnumBuildExportSpriteSheetAlignment : NSUInteger {
    TarvoCoreEnumBuildExportSpriteSheetAlignmentAutomatic = 0,
    TarvoCoreEnumBuildExportSpriteSheetAlignmentGrid = 1,
};

// In which order the sprites are packed.
enum TarvoCoreEnumBuildExportSpriteSheetPacking : NSUInteger {
    TarvoCoreEnumBuildExportSpriteSheetPackingOptimal = 0,
    TarvoCoreEnumBuildExportSpriteSheetPackingIncreasingSize = 1,
    TarvoCoreEnumBuildExportSpriteSheetPackingDecreasingSize = 2,
};

// The file that lists the sprites' places.
enum TarvoCoreEnumBuildExportSpriteSheetListing : NSUInteger {
    TarvoCoreEnumBuildExportSpriteSheetListingNone = 0,
    TarvoCoreEnumBuildExportSpriteSheetListingXML = 1,
    TarvoCoreEnumBuildExportSpriteSheetListingCSS = 2,
    TarvoCoreEnumBuildExportSpriteSheetListingText = 3,
    TarvoCoreEnumBuildExportSpriteSheetListingJSON = 4,
};

class TarvoCoreDataBuildOutput final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildOutput, TarvoCore::Data::BuildOutput> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildOutput";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] double scale() const;
    void setScale(double scale);
    [[nodiscard]] TarvoCoreString prefix() const;
    void setPrefix(const TarvoCoreString& prefix);
    [[nodiscard]] TarvoCoreString suffix() const;
    void setSuffix(const TarvoCoreString& suffix);
};

// The element of an output object given to a list setter; the unwrap failure
// for an object of any other class.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::BuildOutput> TarvoCoreDataUnwrapBuildOutputListItem(const TarvoCoreObject* object);

class TarvoCoreDataBuildExportImage final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildExportImage, TarvoCore::Data::BuildExportImage> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildExportImage";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] TarvoCoreArray<TarvoCoreDataBuildOutput> outputs();
    template <typename Object>
    void setOutputs(const TarvoCoreArray<Object>& outputs)
    {
        const auto element = impl();
        TarvoCoreShallowCopyAndUnwrapElementsWithCache(cache(), outputs, element->outputList,
                                                       &TarvoCoreDataUnwrapBuildOutputListItem);
    }
};

class TarvoCoreDataBuildExportMipmap final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildExportMipmap, TarvoCore::Data::BuildExportMipmap> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildExportMipmap";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataBuildOutput> output();
    void setOutput(const std::shared_ptr<TarvoCoreDataBuildOutput>& output);
    // A TarvoCoreEnumBuildExportMipmapComposition; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger composition() const;
    void setComposition(NSUInteger composition);
};

class TarvoCoreDataBuildExportSpriteSheet final
    : public TarvoCoreDataWrapper<TarvoCoreDataBuildExportSpriteSheet, TarvoCore::Data::BuildExportSpriteSheet> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildExportSpriteSheet";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataBuildOutput> output();
    void setOutput(const std::shared_ptr<TarvoCoreDataBuildOutput>& output);
    [[nodiscard]] TarvoCoreSize size() const;
    void setSize(const TarvoCoreSize& size);
    [[nodiscard]] double padding() const;
    void setPadding(double padding);
    // The four below take their enumerations' values; the low 32 bits are
    // stored unchecked.
    [[nodiscard]] NSUInteger sizing() const;
    void setSizing(NSUInteger sizing);
    [[nodiscard]] NSUInteger alignment() const;
    void setAlignment(NSUInteger alignment);
    [[nodiscard]] NSUInteger packing() const;
    void setPacking(NSUInteger packing);
    [[nodiscard]] NSUInteger listing() const;
    void setListing(NSUInteger listing);
};
