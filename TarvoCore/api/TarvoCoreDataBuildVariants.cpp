/*
 * Creates the export and format variants of a build task and turns client objects back into core
 * variant values. Each factory makes a default object of one kind and passes it to initWithObject,
 * which takes a copy of its value. The two unwrap functions go the other way, choosing the
 * alternative by the object's class.
 */
#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"

namespace Data = TarvoCore::Data;

// Exports.

Data::BuildExportVariant TarvoCoreDataUnwrapBuildExportVariant(const TarvoCoreObject* object)
{
    // The template arguments are the full set of accepted classes. A new export kind has to be
    // added here as well as to the wrapper's base class in the header, or its objects are rejected
    // with the unwrap failure.
    return TarvoCoreUnwrapVariant<Data::BuildExportVariant, TarvoCoreDataBuildExportImage, TarvoCoreDataBuildExportMipmap,
                                  TarvoCoreDataBuildExportSpriteSheet>(TarvoCoreDataBuildExportVariant::kUnwrapFunction,
                                                                       object);
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildExportVariant::exportWithImage()
{
    // Forwards to the init form, so both spellings give the same kind of variant, and a new one on
    // each call.
    return initWithImage();
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildExportVariant::exportWithMipmap()
{
    return initWithMipmap();
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildExportVariant::exportWithSpriteSheet()
{
    return initWithSpriteSheet();
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildExportVariant::initWithImage()
{
    // The default object is only a source for the copy. To edit the export that the variant holds,
    // go through the variant's object(), not through an object passed in.
    return initWithObject(TarvoCoreDataBuildExportImage::init());
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildExportVariant::initWithMipmap()
{
    return initWithObject(TarvoCoreDataBuildExportMipmap::init());
}

std::shared_ptr<TarvoCoreDataBuildExportVariant> TarvoCoreDataBuildExportVariant::initWithSpriteSheet()
{
    return initWithObject(TarvoCoreDataBuildExportSpriteSheet::init());
}

const TarvoCorePropertyTable& TarvoCoreDataBuildExportVariant::properties()
{
    // Deliberately without entries: the table adds no named property for the active alternative,
    // which is reached through object() and key().
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataBuildExportVariant>({});
    return table;
}

// Formats.

Data::BuildFormatVariant TarvoCoreDataUnwrapBuildFormatVariant(const TarvoCoreObject* object)
{
    // Lists the classes in the order of the wrapper's base class in the header, PNG first. The
    // factories below run alphabetically, so do not take the order of the alternatives from them.
    return TarvoCoreUnwrapVariant<Data::BuildFormatVariant, TarvoCoreDataBuildFormatPNG, TarvoCoreDataBuildFormatJPEG,
                                  TarvoCoreDataBuildFormatTGA, TarvoCoreDataBuildFormatWebP>(
        TarvoCoreDataBuildFormatVariant::kUnwrapFunction, object);
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::formatWithJPEG()
{
    return initWithJPEG();
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::formatWithPNG()
{
    return initWithPNG();
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::formatWithTGA()
{
    return initWithTGA();
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::formatWithWebP()
{
    return initWithWebP();
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::initWithJPEG()
{
    return initWithObject(TarvoCoreDataBuildFormatJPEG::init());
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::initWithPNG()
{
    // Gives the same kind that a plain new format variant starts with.
    return initWithObject(TarvoCoreDataBuildFormatPNG::init());
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::initWithTGA()
{
    return initWithObject(TarvoCoreDataBuildFormatTGA::init());
}

std::shared_ptr<TarvoCoreDataBuildFormatVariant> TarvoCoreDataBuildFormatVariant::initWithWebP()
{
    return initWithObject(TarvoCoreDataBuildFormatWebP::init());
}

const TarvoCorePropertyTable& TarvoCoreDataBuildFormatVariant::properties()
{
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataBuildFormatVariant>({});
    return table;
}
