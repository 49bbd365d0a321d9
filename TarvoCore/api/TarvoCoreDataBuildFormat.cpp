/*
 * Builds the property tables of the PNG, JPEG, TGA and WebP formats and defines the accessors that
 * belong to JPEG or WebP alone. The other accessors are members of the shared base template and
 * are only referred to by address here. formatRows sets each format's own rows around the common
 * ones, so a member shared by all four is added once there.
 */
#include "TarvoCore/api/TarvoCoreDataBuildFormat.hpp"

namespace {

// The rows of the members the four formats share, after the kind's own
// leading rows and before its trailing ones: colour format and dithering
// first, the clamp and proofing flags and the text last.
template <typename C>
[[nodiscard]] std::vector<TarvoCoreProperty> formatRows(std::initializer_list<TarvoCoreProperty> leading,
                                                        std::initializer_list<TarvoCoreProperty> middle)
{
    // The result keeps the order of insertion. For PNG that is colorType, colorFormat,
    // ditherFilter, alphaFilter, compression, colorProfile, clampNegatives, enableProofing, text.
    std::vector<TarvoCoreProperty> rows(leading);
    rows.push_back(TarvoCoreProperty::make<&C::colorFormat, &C::setColorFormat>("colorFormat"));
    rows.push_back(TarvoCoreProperty::make<&C::ditherFilter, &C::setDitherFilter>("ditherFilter"));
    rows.insert(rows.end(), middle);
    rows.push_back(TarvoCoreProperty::make<&C::clampNegatives, &C::setClampNegatives>("clampNegatives"));
    rows.push_back(TarvoCoreProperty::make<&C::enableProofing, &C::setEnableProofing>("enableProofing"));
    rows.push_back(TarvoCoreProperty::make<&C::text, &C::setText>("text"));
    return rows;
}

} // namespace

const TarvoCorePropertyTable& TarvoCoreDataBuildFormatPNG::properties()
{
    using C = TarvoCoreDataBuildFormatPNG;
    // C must be named explicitly for formatRows, because neither list of rows mentions the class
    // and it cannot be deduced.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(formatRows<C>(
        {
            TarvoCoreProperty::make<&C::colorType, &C::setColorType>("colorType"),
        },
        {
            TarvoCoreProperty::make<&C::alphaFilter, &C::setAlphaFilter>("alphaFilter"),
            TarvoCoreProperty::make<&C::compression, &C::setCompression>("compression"),
            TarvoCoreProperty::make<&C::colorProfile, &C::setColorProfile>("colorProfile"),
        }));
    return table;
}

NSUInteger TarvoCoreDataBuildFormatJPEG::colorSampling() const
{
    return TarvoCoreFromEnum(impl()->colorSampling);
}

void TarvoCoreDataBuildFormatJPEG::setColorSampling(NSUInteger colorSampling)
{
    // Values above 4 have no name but are stored all the same; 5 is kept as 5.
    impl()->colorSampling = TarvoCoreToEnum<TarvoCore::Enum::BuildFormatJPEGSampling>(colorSampling);
}

bool TarvoCoreDataBuildFormatJPEG::isProgressive() const
{
    return impl()->progressive;
}

void TarvoCoreDataBuildFormatJPEG::setProgressive(bool progressive)
{
    impl()->progressive = progressive;
}

const TarvoCorePropertyTable& TarvoCoreDataBuildFormatJPEG::properties()
{
    using C = TarvoCoreDataBuildFormatJPEG;
    // The row is called "progressive" although its getter is isProgressive; lookups by name must
    // use the shorter form.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(formatRows<C>(
        {
            TarvoCoreProperty::make<&C::colorSampling, &C::setColorSampling>("colorSampling"),
        },
        {
            TarvoCoreProperty::make<&C::isProgressive, &C::setProgressive>("progressive"),
            TarvoCoreProperty::make<&C::quality, &C::setQuality>("quality"),
            TarvoCoreProperty::make<&C::colorProfile, &C::setColorProfile>("colorProfile"),
        }));
    return table;
}

const TarvoCorePropertyTable& TarvoCoreDataBuildFormatTGA::properties()
{
    using C = TarvoCoreDataBuildFormatTGA;
    // TGA has no quality or colorProfile row. The base class constrains those accessors to records
    // with the field, so naming them here would not compile.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(formatRows<C>(
        {
            TarvoCoreProperty::make<&C::colorType, &C::setColorType>("colorType"),
        },
        {
            TarvoCoreProperty::make<&C::alphaFilter, &C::setAlphaFilter>("alphaFilter"),
            TarvoCoreProperty::make<&C::compression, &C::setCompression>("compression"),
        }));
    return table;
}

bool TarvoCoreDataBuildFormatWebP::isLossless() const
{
    return impl()->lossless;
}

void TarvoCoreDataBuildFormatWebP::setLossless(bool lossless)
{
    // Leaves quality untouched, so a quality set earlier is still there after lossless is switched
    // on and off again.
    impl()->lossless = lossless;
}

const TarvoCorePropertyTable& TarvoCoreDataBuildFormatWebP::properties()
{
    using C = TarvoCoreDataBuildFormatWebP;
    // WebP has no leading rows, so its table starts with the shared colorFormat row.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>(formatRows<C>(
        {},
        {
            TarvoCoreProperty::make<&C::alphaFilter, &C::setAlphaFilter>("alphaFilter"),
            TarvoCoreProperty::make<&C::isLossless, &C::setLossless>("lossless"),
            TarvoCoreProperty::make<&C::quality, &C::setQuality>("quality"),
            TarvoCoreProperty::make<&C::colorProfile, &C::setColorProfile>("colorProfile"),
        }));
    return table;
}
