/*
 * Connects the image wrappers to their Data elements: tiling, pictures, the texture and cube-face
 * kinds, the variant holding one of the two, and the image transform. Scalars, bytes and locations
 * are converted on the way in and out, while nested elements are read live through member and
 * copied in through setMember. Both kinds of image start their property table from the sampling
 * rows of their common base. A variant is created around a new default kind, and the unwrap
 * functions turn an object handed in by a caller back into Data values.
 */
#include "TarvoCore/api/TarvoCoreDataImage.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;

// Tiling.

NSUInteger TarvoCoreDataImageTiling::x() const
{
    return TarvoCoreFromEnum(impl()->x);
}

void TarvoCoreDataImageTiling::setX(NSUInteger x)
{
    // No range check: the low 32 bits are stored as they come. 3 stores MirrorRepeat, and with a
    // 64-bit NSUInteger 4294967299 (2^32 + 3) stores the same.
    impl()->x = TarvoCoreToEnum<Enum::ImageTiling>(x);
}

NSUInteger TarvoCoreDataImageTiling::y() const
{
    return TarvoCoreFromEnum(impl()->y);
}

void TarvoCoreDataImageTiling::setY(NSUInteger y)
{
    impl()->y = TarvoCoreToEnum<Enum::ImageTiling>(y);
}

NSUInteger TarvoCoreDataImageTiling::z() const
{
    return TarvoCoreFromEnum(impl()->z);
}

void TarvoCoreDataImageTiling::setZ(NSUInteger z)
{
    impl()->z = TarvoCoreToEnum<Enum::ImageTiling>(z);
}

const TarvoCorePropertyTable& TarvoCoreDataImageTiling::properties()
{
    using C = TarvoCoreDataImageTiling;
    // The three rows follow the axes; each setter writes its own axis and leaves the other two
    // alone.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::x, &C::setX>("x"),
        TarvoCoreProperty::make<&C::y, &C::setY>("y"),
        TarvoCoreProperty::make<&C::z, &C::setZ>("z"),
    });
    return table;
}

// Pictures.

NSUInteger TarvoCoreDataImageData::mediaType() const
{
    return TarvoCoreFromEnum(impl()->mediaType);
}

void TarvoCoreDataImageData::setMediaType(NSUInteger mediaType)
{
    // Independent of the bytes: setData does not touch this field, so a caller replacing a PNG
    // with a JPEG has to set both.
    impl()->mediaType = TarvoCoreToEnum<Enum::MediaType>(mediaType);
}

TarvoCoreData TarvoCoreDataImageData::data() const
{
    return impl()->data;
}

void TarvoCoreDataImageData::setData(const TarvoCoreData& data)
{
    const auto element = impl();
    // The field is assigned last, after the conversion has finished, so a conversion that throws
    // leaves the earlier bytes in place.
    element->data = TarvoCoreToBuffer(&data);
}

TarvoCoreURL TarvoCoreDataImageData::path() const
{
    // The nullable conversion keeps "no location" apart from a real one by returning nil for it.
    return TarvoCoreToNullableNSURL(impl()->path);
}

void TarvoCoreDataImageData::setPath(const TarvoCoreURL& path)
{
    const auto element = impl();
    // Nil converts to a URI without a location, so setting nil clears the path; as in setData, the
    // conversion finishes before the field changes.
    element->path = TarvoCoreToURI(path);
}

const TarvoCorePropertyTable& TarvoCoreDataImageData::properties()
{
    using C = TarvoCoreDataImageData;
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::mediaType, &C::setMediaType>("mediaType"),
        TarvoCoreProperty::make<&C::data, &C::setData>("data"),
        TarvoCoreProperty::make<&C::path, &C::setPath>("path"),
    });
    return table;
}

// Textures.

std::shared_ptr<TarvoCoreDataImageData> TarvoCoreDataImageTexture::content()
{
    return member<TarvoCoreDataImageData>(&Data::ImageTexture::content);
}

void TarvoCoreDataImageTexture::setContent(const std::shared_ptr<TarvoCoreDataImageData>& content)
{
    // Nil has to be caught before setMember, which throws on an empty handle. The cube faces have
    // no such branch: setContent(nullptr) resets the picture, setNegativeX(nullptr) throws.
    if (!content) {
        // As every content member: nothing clears it to a new default picture.
        impl()->content = Data::ImageData{};
        return;
    }
    setMember(&Data::ImageTexture::content, content, "content");
}

const TarvoCorePropertyTable& TarvoCoreDataImageTexture::properties()
{
    using C = TarvoCoreDataImageTexture;
    // The lambda runs once, on the first call, because a list extended at run time cannot be
    // written as a single initializer.
    static const TarvoCorePropertyTable table = [] {
        // rows() returns a new vector by value, so appending here does not reach the cube-face
        // table. The shared rows come first: minificationFilter, magnificationFilter, tiling, then
        // content.
        auto all = rows();
        all.push_back(TarvoCoreProperty::make<&C::content, &C::setContent>("content"));
        return TarvoCoreMakePropertyTable<C>(all);
    }();
    return table;
}

// Cube faces.

#define TARVO_CORE_CUBE_FACE(GETTER, SETTER)                                                                           \
    std::shared_ptr<TarvoCoreDataImageData> TarvoCoreDataImageCubeFaces::GETTER()                                       \
    {                                                                                                                  \
        return member<TarvoCoreDataImageData>(&Data::ImageCubeFaces::GETTER);                                          \
    }                                                                                                                  \
    void TarvoCoreDataImageCubeFaces::SETTER(const std::shared_ptr<TarvoCoreDataImageData>& face)                       \
    {                                                                                                                  \
        setMember(&Data::ImageCubeFaces::GETTER, face, #GETTER);                                                       \
    }

// Each use defines one getter and setter pair. GETTER serves three times: as the method name, as
// the Data::ImageCubeFaces field and, through #GETTER, as the name in the error, so negativeX here
// refuses an empty handle as "negativeX". A face needs the same name in the wrapper and in the
// element.
TARVO_CORE_CUBE_FACE(negativeX, setNegativeX)
TARVO_CORE_CUBE_FACE(positiveX, setPositiveX)
TARVO_CORE_CUBE_FACE(negativeY, setNegativeY)
TARVO_CORE_CUBE_FACE(positiveY, setPositiveY)
TARVO_CORE_CUBE_FACE(negativeZ, setNegativeZ)
TARVO_CORE_CUBE_FACE(positiveZ, setPositiveZ)

#undef TARVO_CORE_CUBE_FACE

const TarvoCorePropertyTable& TarvoCoreDataImageCubeFaces::properties()
{
    using C = TarvoCoreDataImageCubeFaces;
    static const TarvoCorePropertyTable table = [] {
        auto all = rows();
        // Six faces after the three shared rows give a table of nine.
        all.insert(all.end(), {
                                  TarvoCoreProperty::make<&C::negativeX, &C::setNegativeX>("negativeX"),
                                  TarvoCoreProperty::make<&C::positiveX, &C::setPositiveX>("positiveX"),
                                  TarvoCoreProperty::make<&C::negativeY, &C::setNegativeY>("negativeY"),
                                  TarvoCoreProperty::make<&C::positiveY, &C::setPositiveY>("positiveY"),
                                  TarvoCoreProperty::make<&C::negativeZ, &C::setNegativeZ>("negativeZ"),
                                  TarvoCoreProperty::make<&C::positiveZ, &C::setPositiveZ>("positiveZ"),
                              });
        return TarvoCoreMakePropertyTable<C>(all);
    }();
    return table;
}

// The variant.

Data::ImageVariant TarvoCoreDataUnwrapImageVariant(const TarvoCoreObject* object)
{
    // The listed wrapper types are the kinds accepted here. A further kind of image would have to
    // be added both here and in the base class list of TarvoCoreDataImageVariant, or one side
    // would refuse it.
    return TarvoCoreUnwrapVariant<Data::ImageVariant, TarvoCoreDataImageTexture, TarvoCoreDataImageCubeFaces>(
        TarvoCoreDataImageVariant::kUnwrapFunction, object);
}

std::shared_ptr<Data::ImageVariant> TarvoCoreDataUnwrapImageListItem(const TarvoCoreObject* object)
{
    // Expects the variant wrapper itself, where TarvoCoreDataUnwrapImageVariant expects the
    // texture or cube faces inside it; a bare texture fails here. The result shares the list
    // item's element instead of copying it. The literal is the function name reported by the
    // failure.
    return TarvoCoreUnwrapListItem<TarvoCoreDataImageVariant>(
        "std::decay_t<decltype(object.impl)> TarvoCoreDataUnwrapImageListItem(id  _Nonnull __strong)", object);
}

std::shared_ptr<TarvoCoreDataImageVariant> TarvoCoreDataImageVariant::imageWithTexture()
{
    return initWithTexture();
}

std::shared_ptr<TarvoCoreDataImageVariant> TarvoCoreDataImageVariant::imageWithCubeFaces()
{
    return initWithCubeFaces();
}

std::shared_ptr<TarvoCoreDataImageVariant> TarvoCoreDataImageVariant::initWithTexture()
{
    // The texture is made first and the variant is built around it, so the variant's key is the
    // one the new texture received.
    return initWithObject(TarvoCoreDataImageTexture::init());
}

std::shared_ptr<TarvoCoreDataImageVariant> TarvoCoreDataImageVariant::initWithCubeFaces()
{
    return initWithObject(TarvoCoreDataImageCubeFaces::init());
}

const TarvoCorePropertyTable& TarvoCoreDataImageVariant::properties()
{
    // The variant adds no rows of its own: filters, tiling and pictures belong to the held kind
    // and are reached through object().
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<TarvoCoreDataImageVariant>({});
    return table;
}

// Image transforms.

std::shared_ptr<TarvoCoreDataTransformScale> TarvoCoreDataImageTransform::scale()
{
    // A live view of the scale inside this transform; changing it changes the placement without a
    // call to setScale.
    return member<TarvoCoreDataTransformScale>(&Data::ImageTransform::scale);
}

void TarvoCoreDataImageTransform::setScale(const std::shared_ptr<TarvoCoreDataTransformScale>& scale)
{
    // Replaces the scale alone; translate, centerShear and centerRotate keep their values and
    // keys.
    setMember(&Data::ImageTransform::scale, scale, "scale");
}

std::shared_ptr<TarvoCoreDataTransformTranslate> TarvoCoreDataImageTransform::translate()
{
    return member<TarvoCoreDataTransformTranslate>(&Data::ImageTransform::translate);
}

void TarvoCoreDataImageTransform::setTranslate(const std::shared_ptr<TarvoCoreDataTransformTranslate>& translate)
{
    setMember(&Data::ImageTransform::translate, translate, "translate");
}

std::shared_ptr<TarvoCoreDataTransformCenterShear> TarvoCoreDataImageTransform::centerShear()
{
    return member<TarvoCoreDataTransformCenterShear>(&Data::ImageTransform::centerShear);
}

void TarvoCoreDataImageTransform::setCenterShear(const std::shared_ptr<TarvoCoreDataTransformCenterShear>& centerShear)
{
    setMember(&Data::ImageTransform::centerShear, centerShear, "centerShear");
}

std::shared_ptr<TarvoCoreDataTransformCenterRotate> TarvoCoreDataImageTransform::centerRotate()
{
    return member<TarvoCoreDataTransformCenterRotate>(&Data::ImageTransform::centerRotate);
}

void TarvoCoreDataImageTransform::setCenterRotate(
    const std::shared_ptr<TarvoCoreDataTransformCenterRotate>& centerRotate)
{
    setMember(&Data::ImageTransform::centerRotate, centerRotate, "centerRotate");
}

const TarvoCorePropertyTable& TarvoCoreDataImageTransform::properties()
{
    using C = TarvoCoreDataImageTransform;
    // The row names match the strings given to setMember, so a refused handle is reported under
    // the property's own name.
    static const TarvoCorePropertyTable table = TarvoCoreMakePropertyTable<C>({
        TarvoCoreProperty::make<&C::scale, &C::setScale>("scale"),
        TarvoCoreProperty::make<&C::translate, &C::setTranslate>("translate"),
        TarvoCoreProperty::make<&C::centerShear, &C::setCenterShear>("centerShear"),
        TarvoCoreProperty::make<&C::centerRotate, &C::setCenterRotate>("centerRotate"),
    });
    return table;
}
