#pragma once
// The file formats of a build task with their encoder settings: PNG, JPEG,
// TGA and WebP.
//
//   auto jpeg = TarvoCoreDataBuildFormatJPEG::init();     // YCbCr420, BlueNoise, quality 85
//   jpeg->setQuality(70);  jpeg->setProgressive(true);
//   png->setCompression(TarvoCoreEnumBuildFormatPNGCompressionBest);
//   webp->setColorProfile(TarvoCoreURL::fileURLWithPath("/profiles/display.icc"));
//
// Each class offers exactly its record's members: JPEG has no colour type,
// alpha filter or compression, WebP no colour type or compression, TGA no
// colour profile, and only JPEG and WebP have a quality. Which colour types
// and formats a file format writes is told by TarvoCoreDataBuildFormatSupport;
// these classes store any value.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp); enumerations and
// qualities keep their low 32 bits unchecked (quality 150 reads 150).

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/BuildFormat.hpp"

#include <cstdint>

// The chroma subsampling of a JPEG file.
enum TarvoCoreEnumBuildFormatJPEGSampling : NSUInteger {
    TarvoCoreEnumBuildFormatJPEGSamplingYCbCr444 = 0,
    TarvoCoreEnumBuildFormatJPEGSamplingYCbCr422 = 1,
    TarvoCoreEnumBuildFormatJPEGSamplingYCbCr420 = 2,
    TarvoCoreEnumBuildFormatJPEGSamplingYCbCr411 = 3,
    TarvoCoreEnumBuildFormatJPEGSamplingYCbCr410 = 4,
};

// The number type of the written channels.
enum TarvoCoreEnumColorType : NSUInteger {
    TarvoCoreEnumColorTypeUnspecified = 0,
    TarvoCoreEnumColorTypeInt8 = 1,
    TarvoCoreEnumColorTypeInt16 = 2,
    TarvoCoreEnumColorTypeInt32 = 3,
    TarvoCoreEnumColorTypeInt64 = 4,
    TarvoCoreEnumColorTypeUInt8 = 5,
    TarvoCoreEnumColorTypeUInt16 = 6,
    TarvoCoreEnumColorTypeUInt32 = 7,
    TarvoCoreEnumColorTypeUInt64 = 8,
    TarvoCoreEnumColorTypeHalf = 9,
    TarvoCoreEnumColorTypeFloat = 10,
    TarvoCoreEnumColorTypeDouble = 11,
    TarvoCoreEnumColorTypeLDouble = 12,
};

// The channels of the written pixels.
enum TarvoCoreEnumColorFormat : NSUInteger {
    TarvoCoreEnumColorFormatUnspecified = 0,
    TarvoCoreEnumColorFormatA = 1,
    TarvoCoreEnumColorFormatY = 2,
    TarvoCoreEnumColorFormatYA = 3,
    TarvoCoreEnumColorFormatR = 4,
    TarvoCoreEnumColorFormatRG = 5,
    TarvoCoreEnumColorFormatRGB = 6,
    TarvoCoreEnumColorFormatRGBA = 7,
    TarvoCoreEnumColorFormatD = 8,
    TarvoCoreEnumColorFormatDS = 9,
    TarvoCoreEnumColorFormatS = 10,
};

// The dithering applied when channels lose precision.
enum TarvoCoreEnumColorDither : NSUInteger {
    TarvoCoreEnumColorDitherUnspecified = 0,
    TarvoCoreEnumColorDitherNasik = 1,
    TarvoCoreEnumColorDitherBayer = 2,
    TarvoCoreEnumColorDitherBlueNoise = 3,
    TarvoCoreEnumColorDitherFloydSteinberg = 4,
    TarvoCoreEnumColorDitherAtkinson = 5,
    TarvoCoreEnumColorDitherStucky = 6,
    TarvoCoreEnumColorDitherSierra = 7,
};

// What is done to the alpha channel before writing.
enum TarvoCoreEnumColorAlpha : NSUInteger {
    TarvoCoreEnumColorAlphaUnspecified = 0,
    TarvoCoreEnumColorAlphaPremultiplyAlpha = 1,
    TarvoCoreEnumColorAlphaFloodTransparent = 2,
    TarvoCoreEnumColorAlphaClearTransparent = 3,
};

// The compression level of a PNG file.
enum TarvoCoreEnumBuildFormatPNGCompression : NSUInteger {
    TarvoCoreEnumBuildFormatPNGCompressionLevel0 = 0,
    TarvoCoreEnumBuildFormatPNGCompressionLevel1 = 1,
    TarvoCoreEnumBuildFormatPNGCompressionLevel2 = 2,
    TarvoCoreEnumBuildFormatPNGCompressionLevel3 = 3,
    TarvoCoreEnumBuildFormatPNGCompressionLevel4 = 4,
    TarvoCoreEnumBuildFormatPNGCompressionLevel5 = 5,
    TarvoCoreEnumBuildFormatPNGCompressionLevel6 = 6,
    TarvoCoreEnumBuildFormatPNGCompressionLevel7 = 7,
    TarvoCoreEnumBuildFormatPNGCompressionLevel8 = 8,
    TarvoCoreEnumBuildFormatPNGCompressionLevel9 = 9,
    TarvoCoreEnumBuildFormatPNGCompressionNone = 10,
    TarvoCoreEnumBuildFormatPNGCompressionSpeed = 11,
    TarvoCoreEnumBuildFormatPNGCompressionDefault = 12,
    TarvoCoreEnumBuildFormatPNGCompressionBest = 13,
};

// The compression of a TGA file.
enum TarvoCoreEnumBuildFormatTGACompression : NSUInteger {
    TarvoCoreEnumBuildFormatTGACompressionNone = 0,
    TarvoCoreEnumBuildFormatTGACompressionRLE = 1,
};

// The members of the four format classes; each one is offered only by the
// classes whose record has the field.
template <typename Derived, typename Element>
class TarvoCoreDataBuildFormatKind : public TarvoCoreDataWrapper<Derived, Element> {
public:
    // A TarvoCoreEnumColorType.
    [[nodiscard]] NSUInteger colorType() const requires requires(Element e) { e.colorType; }
    {
        return TarvoCoreFromEnum(this->impl()->colorType);
    }
    void setColorType(NSUInteger colorType) requires requires(Element e) { e.colorType; }
    {
        this->impl()->colorType = TarvoCoreToEnum<TarvoCore::Enum::ColorType>(colorType);
    }
    // A TarvoCoreEnumColorFormat.
    [[nodiscard]] NSUInteger colorFormat() const { return TarvoCoreFromEnum(this->impl()->colorFormat); }
    void setColorFormat(NSUInteger colorFormat)
    {
        this->impl()->colorFormat = TarvoCoreToEnum<TarvoCore::Enum::ColorFormat>(colorFormat);
    }
    // A TarvoCoreEnumColorDither.
    [[nodiscard]] NSUInteger ditherFilter() const { return TarvoCoreFromEnum(this->impl()->ditherFilter); }
    void setDitherFilter(NSUInteger ditherFilter)
    {
        this->impl()->ditherFilter = TarvoCoreToEnum<TarvoCore::Enum::ColorDither>(ditherFilter);
    }
    // A TarvoCoreEnumColorAlpha.
    [[nodiscard]] NSUInteger alphaFilter() const requires requires(Element e) { e.alphaFilter; }
    {
        return TarvoCoreFromEnum(this->impl()->alphaFilter);
    }
    void setAlphaFilter(NSUInteger alphaFilter) requires requires(Element e) { e.alphaFilter; }
    {
        this->impl()->alphaFilter = TarvoCoreToEnum<TarvoCore::Enum::ColorAlpha>(alphaFilter);
    }
    // A TarvoCoreEnumBuildFormatPNGCompression or TarvoCoreEnumBuildFormatTGACompression.
    [[nodiscard]] NSUInteger compression() const requires requires(Element e) { e.compression; }
    {
        return TarvoCoreFromEnum(this->impl()->compression);
    }
    void setCompression(NSUInteger compression) requires requires(Element e) { e.compression; }
    {
        this->impl()->compression = TarvoCoreToEnum<decltype(Element::compression)>(compression);
    }
    // The stored 32 bits widened with the sign.
    [[nodiscard]] NSInteger quality() const requires requires(Element e) { e.quality; }
    {
        return this->impl()->quality;
    }
    void setQuality(NSInteger quality) requires requires(Element e) { e.quality; }
    {
        this->impl()->quality = static_cast<std::int32_t>(static_cast<std::uint32_t>(quality));
    }
    // Nil when none is set.
    [[nodiscard]] TarvoCoreURL colorProfile() const requires requires(Element e) { e.colorProfile; }
    {
        return TarvoCoreToNullableNSURL(this->impl()->colorProfile);
    }
    void setColorProfile(const TarvoCoreURL& colorProfile) requires requires(Element e) { e.colorProfile; }
    {
        this->impl()->colorProfile = TarvoCoreToURI(colorProfile);
    }
    [[nodiscard]] bool clampNegatives() const { return this->impl()->clampNegatives; }
    void setClampNegatives(bool clampNegatives) { this->impl()->clampNegatives = clampNegatives; }
    [[nodiscard]] bool enableProofing() const { return this->impl()->enableProofing; }
    void setEnableProofing(bool enableProofing) { this->impl()->enableProofing = enableProofing; }
    [[nodiscard]] TarvoCoreString text() const { return TarvoCoreToNSString(this->impl()->text); }
    void setText(const TarvoCoreString& text) { this->impl()->text = TarvoCoreToString(text); }
};

class TarvoCoreDataBuildFormatPNG final
    : public TarvoCoreDataBuildFormatKind<TarvoCoreDataBuildFormatPNG, TarvoCore::Data::BuildFormatPNG> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildFormatPNG";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};

class TarvoCoreDataBuildFormatJPEG final
    : public TarvoCoreDataBuildFormatKind<TarvoCoreDataBuildFormatJPEG, TarvoCore::Data::BuildFormatJPEG> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildFormatJPEG";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumBuildFormatJPEGSampling; the low 32 bits are stored unchecked.
    [[nodiscard]] NSUInteger colorSampling() const;
    void setColorSampling(NSUInteger colorSampling);
    [[nodiscard]] bool isProgressive() const;
    void setProgressive(bool progressive);
};

class TarvoCoreDataBuildFormatTGA final
    : public TarvoCoreDataBuildFormatKind<TarvoCoreDataBuildFormatTGA, TarvoCore::Data::BuildFormatTGA> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildFormatTGA";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();
};

class TarvoCoreDataBuildFormatWebP final
    : public TarvoCoreDataBuildFormatKind<TarvoCoreDataBuildFormatWebP, TarvoCore::Data::BuildFormatWebP> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataBuildFormatWebP";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] bool isLossless() const;
    void setLossless(bool lossless);
};
