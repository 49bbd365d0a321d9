#pragma once
// The images of a document and how an image or a gradient is laid onto a
// surface: a picture (media type, encoded bytes, location), its tiling, the
// two kinds of image (a texture, or cube faces of six pictures), the variant
// that holds one of them, and the placement of an image in a material.
//
//   auto image = TarvoCoreDataImageVariant::imageWithTexture();
//   auto texture = std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(image->object());
//   texture->content()->setMediaType(TarvoCoreEnumMediaTypePNG);
//   texture->content()->setData(pngBytes);              // the bytes are copied in
//   texture->content()->setPath(TarvoCoreURL::fileURLWithPath("/tmp/a.png"));
//   texture->tiling()->setX(TarvoCoreEnumImageTilingMirrorRepeat);
//   image->setObject(TarvoCoreDataImageCubeFaces::init());   // now cube faces: a new `object`
//
// Members read live (the same object on every read) and are written by
// copy, keys included; bytes cross by copy in both directions. Enumerations
// are stored unchecked (the low 32 bits). Defaults: filters 5
// (LinearMipmapLinear) and 1 (Linear), tiling Repeat on all axes, pictures
// of media type None with no bytes and no location; a new variant holds a
// texture; a new image transform scales by 1, moves by 0, shears by 0 and
// turns by 0 about (0, 0, -1). Every element has its own new key.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): member setters
// refuse an empty handle with std::invalid_argument naming the member; the
// variant's setObject and TarvoCoreDataUnwrapImageVariant throw the unwrap
// failure naming TarvoCoreDataUnwrapImageVariant for any object but a
// texture or cube faces (nil included), before anything changes.

#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/api/TarvoCoreDataTransform.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/ImageTransform.hpp"

#include <vector>

// How a texture is sampled when it is drawn smaller.
enum TarvoCoreEnumImageMinificationFilter : NSUInteger {
    TarvoCoreEnumImageMinificationFilterNearest = 0,
    TarvoCoreEnumImageMinificationFilterLinear = 1,
    TarvoCoreEnumImageMinificationFilterNearestMipmapNearest = 2,
    TarvoCoreEnumImageMinificationFilterLinearMipmapNearest = 3,
    TarvoCoreEnumImageMinificationFilterNearestMipmapLinear = 4,
    TarvoCoreEnumImageMinificationFilterLinearMipmapLinear = 5,
};

// How a texture is sampled when it is drawn larger.
enum TarvoCoreEnumImageMagnificationFilter : NSUInteger {
    TarvoCoreEnumImageMagnificationFilterNearest = 0,
    TarvoCoreEnumImageMagnificationFilterLinear = 1,
};

// What sampling does outside the image along one axis.
enum TarvoCoreEnumImageTiling : NSUInteger {
    TarvoCoreEnumImageTilingRepeat = 0,
    TarvoCoreEnumImageTilingClampToEdge = 1,
    TarvoCoreEnumImageTilingClampToBorder = 2,
    TarvoCoreEnumImageTilingMirrorRepeat = 3,
    TarvoCoreEnumImageTilingMirrorClampToEdge = 4,
    TarvoCoreEnumImageTilingMirrorClampToBorder = 5,
};

// The encoding of a picture's bytes.
enum TarvoCoreEnumMediaType : NSUInteger {
    TarvoCoreEnumMediaTypeNone = 0,
    TarvoCoreEnumMediaTypeJPEG = 1,
    TarvoCoreEnumMediaTypePNG = 2,
    TarvoCoreEnumMediaTypeTGA = 3,
    TarvoCoreEnumMediaTypeWebP = 4,
    TarvoCoreEnumMediaTypeRTF = 5,
    TarvoCoreEnumMediaTypeUTF8 = 6,
    TarvoCoreEnumMediaTypeXML = 7,
    TarvoCoreEnumMediaTypeVCDIFF = 8,
    TarvoCoreEnumMediaTypeZLIB = 9,
    TarvoCoreEnumMediaTypeGZIP = 10,
    TarvoCoreEnumMediaTypeBZIP2 = 11,
    TarvoCoreEnumMediaTypeXZ = 12,
    TarvoCoreEnumMediaTypeZSTD = 13,
};

// How an image, or an included page, fills the box it is laid into.
enum TarvoCoreEnumImageFit : NSUInteger {
    TarvoCoreEnumImageFitFill = 0,
    TarvoCoreEnumImageFitNative = 1,
    TarvoCoreEnumImageFitContain = 2,
    TarvoCoreEnumImageFitCover = 3,
    TarvoCoreEnumImageFitCustom = 4,
};

class TarvoCoreDataImageTiling final
    : public TarvoCoreDataWrapper<TarvoCoreDataImageTiling, TarvoCore::Data::ImageTiling> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageTiling";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // TarvoCoreEnumImageTiling values.
    [[nodiscard]] NSUInteger x() const;
    void setX(NSUInteger x);
    [[nodiscard]] NSUInteger y() const;
    void setY(NSUInteger y);
    [[nodiscard]] NSUInteger z() const;
    void setZ(NSUInteger z);
};

class TarvoCoreDataImageData final : public TarvoCoreDataWrapper<TarvoCoreDataImageData, TarvoCore::Data::ImageData> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageData";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumMediaType; never checked against the bytes.
    [[nodiscard]] NSUInteger mediaType() const;
    void setMediaType(NSUInteger mediaType);
    // A copy of the encoded bytes (empty when there are none).
    [[nodiscard]] TarvoCoreData data() const;
    // Stores a copy of the bytes; empty bytes store none.
    void setData(const TarvoCoreData& data);
    // Nil when there is no location.
    [[nodiscard]] TarvoCoreURL path() const;
    // Nil stores no location.
    void setPath(const TarvoCoreURL& path);
};

// The sampling settings that both kinds of image share: the two filters and
// the tiling.
template <typename Derived, typename Element>
class TarvoCoreDataImageSampling : public TarvoCoreDataWrapper<Derived, Element> {
public:
    // A TarvoCoreEnumImageMinificationFilter.
    [[nodiscard]] NSUInteger minificationFilter() const { return TarvoCoreFromEnum(this->impl()->minFilter); }
    void setMinificationFilter(NSUInteger filter)
    {
        this->impl()->minFilter = TarvoCoreToEnum<TarvoCore::Enum::ImageMinFilter>(filter);
    }
    // A TarvoCoreEnumImageMagnificationFilter.
    [[nodiscard]] NSUInteger magnificationFilter() const { return TarvoCoreFromEnum(this->impl()->magFilter); }
    void setMagnificationFilter(NSUInteger filter)
    {
        this->impl()->magFilter = TarvoCoreToEnum<TarvoCore::Enum::ImageMagFilter>(filter);
    }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageTiling> tiling()
    {
        return this->template member<TarvoCoreDataImageTiling>(&Element::tiling);
    }
    void setTiling(const std::shared_ptr<TarvoCoreDataImageTiling>& tiling)
    {
        this->setMember(&Element::tiling, tiling, "tiling");
    }

protected:
    [[nodiscard]] static std::vector<TarvoCoreProperty> rows()
    {
        using C = TarvoCoreDataImageSampling;
        return {
            TarvoCoreProperty::make<&C::minificationFilter, &C::setMinificationFilter>("minificationFilter"),
            TarvoCoreProperty::make<&C::magnificationFilter, &C::setMagnificationFilter>("magnificationFilter"),
            TarvoCoreProperty::make<&C::tiling, &C::setTiling>("tiling"),
        };
    }
};

// One picture.
class TarvoCoreDataImageTexture final
    : public TarvoCoreDataImageSampling<TarvoCoreDataImageTexture, TarvoCore::Data::ImageTexture> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageTexture";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> content();
    // Copies the picture in, key included; nothing gives a new default
    // picture under a new key.
    void setContent(const std::shared_ptr<TarvoCoreDataImageData>& content);
};

// Six pictures, one per face of a cube.
class TarvoCoreDataImageCubeFaces final
    : public TarvoCoreDataImageSampling<TarvoCoreDataImageCubeFaces, TarvoCore::Data::ImageCubeFaces> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageCubeFaces";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> negativeX();
    void setNegativeX(const std::shared_ptr<TarvoCoreDataImageData>& face);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> positiveX();
    void setPositiveX(const std::shared_ptr<TarvoCoreDataImageData>& face);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> negativeY();
    void setNegativeY(const std::shared_ptr<TarvoCoreDataImageData>& face);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> positiveY();
    void setPositiveY(const std::shared_ptr<TarvoCoreDataImageData>& face);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> negativeZ();
    void setNegativeZ(const std::shared_ptr<TarvoCoreDataImageData>& face);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataImageData> positiveZ();
    void setPositiveZ(const std::shared_ptr<TarvoCoreDataImageData>& face);
};

// One image of a document: a texture or cube faces. Its key is the key of
// the kind it holds.
class TarvoCoreDataImageVariant final
    : public TarvoCoreDataVariantWrapper<TarvoCoreDataImageVariant, TarvoCore::Data::ImageVariant,
                                         TarvoCoreDataImageTexture, TarvoCoreDataImageCubeFaces> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageVariant";
    static constexpr const char* kUnwrapFunction = "TarvoCore::Data::ImageVariant "
                                                   "TarvoCoreDataUnwrapImageVariant(id<TarvoCoreDataObjectProtocol>"
                                                   "  _Nonnull __strong)";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A variant holding a new default texture (or cube faces), under that
    // kind's own new key.
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataImageVariant> imageWithTexture();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataImageVariant> imageWithCubeFaces();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataImageVariant> initWithTexture();
    [[nodiscard]] static std::shared_ptr<TarvoCoreDataImageVariant> initWithCubeFaces();
};

// The variant value of a texture or cube-faces object (a copy, keys and
// bytes included); the unwrap failure for any other object and for nil.
[[nodiscard]] TarvoCore::Data::ImageVariant TarvoCoreDataUnwrapImageVariant(const TarvoCoreObject* object);

// The shared element of an image list item; the unwrap failure for any
// object but an image variant.
[[nodiscard]] std::shared_ptr<TarvoCore::Data::ImageVariant> TarvoCoreDataUnwrapImageListItem(const TarvoCoreObject* object);

// The placement of an image or a gradient in a material layer.
class TarvoCoreDataImageTransform final
    : public TarvoCoreDataWrapper<TarvoCoreDataImageTransform, TarvoCore::Data::ImageTransform> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataImageTransform";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformScale> scale();
    void setScale(const std::shared_ptr<TarvoCoreDataTransformScale>& scale);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformTranslate> translate();
    void setTranslate(const std::shared_ptr<TarvoCoreDataTransformTranslate>& translate);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformCenterShear> centerShear();
    void setCenterShear(const std::shared_ptr<TarvoCoreDataTransformCenterShear>& centerShear);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataTransformCenterRotate> centerRotate();
    void setCenterRotate(const std::shared_ptr<TarvoCoreDataTransformCenterRotate>& centerRotate);
};
