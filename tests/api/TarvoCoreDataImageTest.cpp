// Images: the defaults of the six classes, pictures whose bytes and location
// cross by copy, the variant of a texture or cube faces and its unwrapping.

#include "TarvoCore/api/TarvoCoreDataImage.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using TarvoTest::Api::literal;

namespace Data = TarvoCore::Data;

// std::byte has no implicit conversion from int, hence the cast for each value. It keeps the low
// eight bits, so arguments are meant to lie between 0 and 255.
[[nodiscard]] TarvoCoreData bytes(std::initializer_list<int> values)
{
    TarvoCoreData data;
    for (const int value : values) {
        data.push_back(static_cast<std::byte>(value));
    }
    return data;
}

// ASSERT_TRUE returns from the function it stands in, which must therefore be void. A null picture
// ends this helper before it is dereferenced, but the calling test goes on.
void expectDefaultPicture(const std::shared_ptr<TarvoCoreDataImageData>& picture)
{
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->mediaType(), 0u);
    EXPECT_TRUE(picture->data().empty());
    EXPECT_FALSE(picture->path());
}

// The message of the unwrap failure the call throws, or "" when none.
template <typename Call>
[[nodiscard]] std::string unwrapFailure(Call call)
{
    // Only the unwrap exception is turned into text. An exception of another type leaves the
    // helper and fails the test, so it cannot be mistaken for a refusal.
    try {
        call();
    } catch (const TarvoCore::Foundation::Debug::Exception& error) {
        return error.what();
    }
    return {};
}

// The variant is asked for its object, and the cast to the texture class decides which kind it
// holds. The defaults are then read through that object.
TEST(TarvoCoreDataImageVariant, ANewVariantHoldsADefaultTexture) {
    const auto image = TarvoCoreDataImageVariant::init();
    const auto texture = std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(image->object());
    ASSERT_TRUE(texture);
    // Checking the constant and then the bare number 5 fixes the numeric value behind the name,
    // which callers passing plain integers depend on.
    EXPECT_EQ(texture->minificationFilter(), TarvoCoreEnumImageMinificationFilterLinearMipmapLinear);
    EXPECT_EQ(texture->minificationFilter(), 5u);
    EXPECT_EQ(texture->magnificationFilter(), 1u);
    const auto tiling = texture->tiling();
    EXPECT_EQ(tiling->x(), 0u);
    EXPECT_EQ(tiling->y(), 0u);
    EXPECT_EQ(tiling->z(), 0u);
    expectDefaultPicture(texture->content());
    // The variant reports the key of the object it holds, not one of its own.
    EXPECT_TRUE(image->key()->isEqualToKey(texture->key().get()));
    EXPECT_EQ(image->object(), texture);
}

// The eight keys are one for the cube faces record, one for its tiling and six for the faces.
TEST(TarvoCoreDataImageVariant, CubeFacesHaveEightDifferentKeys) {
    const auto image = TarvoCoreDataImageVariant::imageWithCubeFaces();
    const auto faces = std::dynamic_pointer_cast<TarvoCoreDataImageCubeFaces>(image->object());
    ASSERT_TRUE(faces);
    EXPECT_TRUE(image->key()->isEqualToKey(faces->key().get()));
    EXPECT_EQ(faces->minificationFilter(), 5u);
    EXPECT_EQ(faces->magnificationFilter(), 1u);
    std::set<std::uint64_t> keys{faces->key()->impl().value, faces->tiling()->key()->impl().value};
    for (const auto& face : {faces->negativeX(), faces->positiveX(), faces->negativeY(), faces->positiveY(),
                             faces->negativeZ(), faces->positiveZ()}) {
        expectDefaultPicture(face);
        keys.insert(face->key()->impl().value);
    }
    EXPECT_EQ(keys.size(), 8u);
    // Zero is the value of an invalid key. A single zero among the eight would still leave the set
    // at size 8, so it is ruled out separately.
    EXPECT_EQ(keys.count(0), 0u);
}

// Each face gets a different number from 1 to 6 through its wrapper and is then read from the
// underlying record. Two mixed-up faces would show: a 1 written to negativeX has to arrive there
// as JPEG.
TEST(TarvoCoreDataImageCubeFaces, FacesAreStoredInTheirOrder) {
    const auto faces = TarvoCoreDataImageCubeFaces::init();
    faces->negativeX()->setMediaType(1);
    faces->positiveX()->setMediaType(2);
    faces->negativeY()->setMediaType(3);
    faces->positiveY()->setMediaType(4);
    faces->negativeZ()->setMediaType(5);
    faces->positiveZ()->setMediaType(6);
    const Data::ImageCubeFaces& element = *faces->impl();
    EXPECT_EQ(element.negativeX.mediaType, TarvoCore::Enum::MediaType::JPEG);
    EXPECT_EQ(element.positiveX.mediaType, TarvoCore::Enum::MediaType::PNG);
    EXPECT_EQ(element.negativeY.mediaType, TarvoCore::Enum::MediaType::TGA);
    EXPECT_EQ(element.positiveY.mediaType, TarvoCore::Enum::MediaType::WebP);
    EXPECT_EQ(element.negativeZ.mediaType, TarvoCore::Enum::MediaType::RTF);
    EXPECT_EQ(element.positiveZ.mediaType, TarvoCore::Enum::MediaType::UTF8);
}

// Giving the variant an object of the kind it already holds overwrites the held object in place,
// while another kind replaces it. Pointers read earlier therefore stay usable in the first case
// and stop working in the second.
TEST(TarvoCoreDataImageVariant, SwitchingKindsGivesANewObjectAndTheSameKindKeepsIt) {
    const auto image = TarvoCoreDataImageVariant::imageWithTexture();
    const auto texture = std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(image->object());
    ASSERT_TRUE(texture);

    const auto replacement = TarvoCoreDataImageTexture::init();
    replacement->setMagnificationFilter(TarvoCoreEnumImageMagnificationFilterNearest);
    replacement->content()->setData(bytes({7, 8}));
    image->setObject(replacement);
    // The pointer is still the one read before setObject, and the lines below find the
    // replacement's filter, bytes and key behind it.
    EXPECT_EQ(image->object(), texture);
    EXPECT_EQ(texture->magnificationFilter(), 0u);
    EXPECT_EQ(texture->content()->data(), bytes({7, 8}));
    EXPECT_TRUE(texture->key()->isEqualToKey(replacement->key().get()));
    // The given object stays detached.
    replacement->setMinificationFilter(0);
    // The 0 went to the replacement alone. The held texture keeps 5, the default that the
    // replacement still had when it was copied.
    EXPECT_EQ(texture->minificationFilter(), 5u);

    const auto faces = TarvoCoreDataImageCubeFaces::init();
    image->setObject(faces);
    const auto held = std::dynamic_pointer_cast<TarvoCoreDataImageCubeFaces>(image->object());
    ASSERT_TRUE(held);
    // The key came across with the copy, although the held object is a different one from the
    // object given.
    EXPECT_TRUE(image->key()->isEqualToKey(faces->key().get()));
    EXPECT_NE(held, faces);
    // A texture object read before the switch no longer views the image.
    EXPECT_THROW((void)texture->minificationFilter(), std::bad_variant_access);
    // The nested picture is reached through the same variant access as the filter, so it fails in
    // the same way once the image holds cube faces.
    EXPECT_THROW((void)texture->content(), std::bad_variant_access);
}

// Cube faces are used because they are not the default kind. A setter that wrote only to a texture
// would be noticed.
TEST(TarvoCoreDataImageVariant, SetKeyWritesTheActiveKind) {
    const auto image = TarvoCoreDataImageVariant::imageWithCubeFaces();
    const auto key = TarvoCoreDataKey::uniqueKey();
    image->setKey(key);
    EXPECT_TRUE(image->key()->isEqualToKey(key.get()));
    // std::get throws if the variant holds another alternative, so this line also confirms that
    // setting the key did not change the kind.
    EXPECT_EQ(std::get<Data::ImageCubeFaces>(*image->impl()).key.value, key->impl().value);
}

// A refusal must come before any change: after each failed call the variant still has its old key
// and returns the same texture object.
TEST(TarvoCoreDataImageVariant, OtherClassesAreRefusedAndNothingChanges) {
    const auto image = TarvoCoreDataImageVariant::init();
    const auto texture = image->object();
    const auto key = image->key();
    // The name is the type as the error text is expected to print it, which is "(null)" for an
    // empty pointer.
    struct Case {
        const char* name;
        std::shared_ptr<TarvoCoreObject> object;
    };
    const Case cases[] = {
        {"TarvoCoreDataImageVariant", TarvoCoreDataImageVariant::init()},
        {"TarvoCoreDataImageData", TarvoCoreDataImageData::init()},
        {"(null)", nullptr},
    };
    for (const Case& entry : cases) {
        // The loop runs the same checks for each row, so the trace adds the row's name to a
        // failure message.
        SCOPED_TRACE(entry.name);
        const std::string message = unwrapFailure([&] { image->setObject(entry.object); });
        // The text is searched instead of compared whole, because the message also has to contain
        // the name of the unwrapping function, checked next.
        EXPECT_NE(message.find(std::string("Failed to unwrap object, because the type ") + entry.name +
                               " is not supported."),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("TarvoCoreDataUnwrapImageVariant"), std::string::npos) << message;
        EXPECT_TRUE(image->key()->isEqualToKey(key.get()));
        EXPECT_EQ(image->object(), texture);
    }
    // Creating a variant from nothing is refused too; it does not fall back to the default
    // texture.
    EXPECT_FALSE(unwrapFailure([] { (void)TarvoCoreDataImageVariant::initWithObject(nullptr); }).empty());
}

// The alternatives are told apart by index, 0 for a texture and 1 for cube faces, so changing
// their order in the variant type breaks this test.
TEST(TarvoCoreDataUnwrapImageVariant, CopiesATextureOrCubeFacesWithTheirKeysAndBytes) {
    const auto texture = TarvoCoreDataImageTexture::init();
    texture->content()->setData(bytes({1, 2, 3}));
    texture->tiling()->setY(TarvoCoreEnumImageTilingClampToEdge);
    Data::ImageVariant value = TarvoCoreDataUnwrapImageVariant(texture.get());
    ASSERT_EQ(value.index(), 0u);
    // The reference is not const because the copy's bytes are cleared further down to show that
    // the texture keeps its own.
    auto& copied = std::get<Data::ImageTexture>(value);
    // The keys of the texture and of the picture nested in it are both carried over, so a copy can
    // still be matched with its source.
    EXPECT_EQ(copied.key, texture->impl()->key);
    EXPECT_EQ(copied.content.key, texture->impl()->content.key);
    EXPECT_EQ(copied.tiling.y, TarvoCore::Enum::ImageTiling::ClampToEdge);
    copied.content.data.clear();
    EXPECT_EQ(texture->content()->data(), bytes({1, 2, 3}));

    const auto faces = TarvoCoreDataImageCubeFaces::init();
    const Data::ImageVariant other = TarvoCoreDataUnwrapImageVariant(faces.get());
    ASSERT_EQ(other.index(), 1u);
    EXPECT_EQ(std::get<Data::ImageCubeFaces>(other).positiveZ.key, faces->impl()->positiveZ.key);

    const std::string message = unwrapFailure([] { (void)TarvoCoreDataUnwrapImageVariant(nullptr); });
    EXPECT_NE(message.find("Failed to unwrap object, because the type (null) is not supported."), std::string::npos)
        << message;
    // A variant is not accepted as input even though it holds a texture. Callers have to pass the
    // held object instead.
    EXPECT_FALSE(unwrapFailure([] {
                     const auto variant = TarvoCoreDataImageVariant::init();
                     (void)TarvoCoreDataUnwrapImageVariant(variant.get());
                 }).empty());
}

// Both directions are tested by changing the caller's buffer after the call: first the one handed
// in, then the one handed out.
TEST(TarvoCoreDataImageData, BytesAreCopiedInAndOut) {
    const auto picture = TarvoCoreDataImageData::init();
    TarvoCoreData given = bytes({0x89, 0x50, 0x4e});
    picture->setData(given);
    // The first byte is overwritten and another is added, so both shared contents and a shared
    // length would be noticed.
    given[0] = std::byte{0};
    given.push_back(std::byte{1});
    EXPECT_EQ(picture->data(), bytes({0x89, 0x50, 0x4e}));

    TarvoCoreData read = picture->data();
    read.clear();
    EXPECT_EQ(picture->data(), bytes({0x89, 0x50, 0x4e}));

    // Empty data is a valid value here and clears the bytes, both as read through the picture and
    // in its record.
    picture->setData({});
    EXPECT_TRUE(picture->data().empty());
    EXPECT_TRUE(picture->impl()->data.empty());
}

// A file location, a web location and an empty one are written in turn to the same picture, so
// each write also has to replace the one before it.
TEST(TarvoCoreDataImageData, LocationsReadBackAsTheyWereGiven) {
    const auto picture = TarvoCoreDataImageData::init();
    const TarvoCoreURL file = TarvoCoreURL::fileURLWithPath("/tmp/a.png");
    picture->setPath(file);
    EXPECT_EQ(picture->path(), file);
    EXPECT_TRUE(picture->path().isFileURL());
    EXPECT_EQ(picture->path().path(), "/tmp/a.png");

    const TarvoCoreURL web = TarvoCoreURL::URLWithString("https://a.example/b.png");
    picture->setPath(web);
    EXPECT_EQ(picture->path(), web);

    // A default-constructed location is how a path is removed. It is stored as an empty string and
    // reads back as a location that tests false.
    picture->setPath(TarvoCoreURL());
    EXPECT_FALSE(picture->path());
    EXPECT_TRUE(picture->impl()->path.empty());
}

// Numbers are not compared with the known constants, so 150 is kept as given. What does limit a
// value is the width of its storage, as the filter and tiling below show.
TEST(TarvoCoreDataImageData, EnumerationsAreStoredUnchecked) {
    const auto picture = TarvoCoreDataImageData::init();
    picture->setMediaType(TarvoCoreEnumMediaTypeZSTD);
    EXPECT_EQ(picture->mediaType(), 13u);
    EXPECT_EQ(picture->impl()->mediaType, TarvoCore::Enum::MediaType::ZSTD);
    picture->setMediaType(150);
    EXPECT_EQ(picture->mediaType(), 150u);

    const auto texture = TarvoCoreDataImageTexture::init();
    // Only the low 32 bits survive: 2 to the power of 32, plus 3, comes back as 3.
    texture->setMinificationFilter((NSUInteger{1} << 32) + 3);
    EXPECT_EQ(texture->minificationFilter(), 3u);
    const auto tiling = TarvoCoreDataImageTiling::init();
    tiling->setZ(0xFFFFFFFFu);
    // The 32 one bits read back as 64 one bits. The stored number counts as -1 and is widened with
    // its sign, so it does not return as 0xFFFFFFFF.
    EXPECT_EQ(tiling->z(), NSUInteger{0xFFFFFFFFFFFFFFFFu});
}

// The content and tiling wrappers are read first and used throughout, so the values they show
// later must have been written into the texture's existing members.
TEST(TarvoCoreDataImageTexture, MembersAreLiveAndSettersCopy) {
    const auto texture = TarvoCoreDataImageTexture::init();
    const auto content = texture->content();
    const auto tiling = texture->tiling();
    EXPECT_EQ(texture->content(), content);

    const auto picture = TarvoCoreDataImageData::init();
    picture->setMediaType(TarvoCoreEnumMediaTypePNG);
    picture->setData(bytes({1, 2, 3}));
    picture->setPath(TarvoCoreURL::fileURLWithPath("/tmp/a.png"));
    texture->setContent(picture);
    EXPECT_EQ(texture->content(), content);
    EXPECT_EQ(content->mediaType(), 2u);
    EXPECT_EQ(content->data(), bytes({1, 2, 3}));
    EXPECT_EQ(content->path(), picture->path());
    // The key is copied with the type, bytes and location, so the texture's picture gives up the
    // key it was created with.
    EXPECT_TRUE(content->key()->isEqualToKey(picture->key().get()));
    // The source now holds a single 9, while the texture must still return 1, 2, 3.
    picture->setData(bytes({9}));
    EXPECT_EQ(content->data(), bytes({1, 2, 3}));

    const auto other = TarvoCoreDataImageTiling::init();
    other->setX(TarvoCoreEnumImageTilingMirrorClampToBorder);
    texture->setTiling(other);
    EXPECT_EQ(tiling->x(), 5u);
    try {
        texture->setTiling(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "The tiling argument is required.");
    }
    // The refused call left the earlier value in place: the tiling still reads 5, as set from the
    // other record.
    EXPECT_EQ(tiling->x(), 5u);
}

// Content is the member that accepts null, where the tiling setter throws. The picture is reset in
// place, so the wrapper read earlier stays the current one.
TEST(TarvoCoreDataImageTexture, NoContentClearsItToANewDefaultPicture) {
    const auto texture = TarvoCoreDataImageTexture::init();
    const auto content = texture->content();
    content->setData(bytes({1}));
    // Read before the reset so that the old key can be compared with the new one, which has to be
    // valid and different.
    const auto key = content->key();
    texture->setContent(nullptr);
    expectDefaultPicture(texture->content());
    EXPECT_EQ(texture->content(), content);
    EXPECT_TRUE(content->key()->isValid());
    EXPECT_FALSE(content->key()->isEqualToKey(key.get()));
}

// Unlike a texture's content, a face cannot be cleared with null; the setter throws and names the
// face.
TEST(TarvoCoreDataImageCubeFaces, EmptyFacesAreRefusedNamingTheFace) {
    const auto faces = TarvoCoreDataImageCubeFaces::init();
    try {
        faces->setNegativeY(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "The negativeY argument is required.");
    }
}

// Scales of 1 with zero translation, shear and angle leave a point unchanged. The rotation axis is
// (0, 0, -1) and not zero, but it has no effect while the angle is 0.
TEST(TarvoCoreDataImageTransform, ANewTransformLeavesTheImageWhereItIs) {
    const auto transform = TarvoCoreDataImageTransform::init();
    const auto scale = transform->scale();
    const auto translate = transform->translate();
    const auto shear = transform->centerShear();
    const auto rotate = transform->centerRotate();
    EXPECT_EQ(literal(scale->x()), 1.0);
    EXPECT_EQ(literal(scale->y()), 1.0);
    EXPECT_EQ(literal(scale->z()), 1.0);
    EXPECT_EQ(literal(translate->x()), 0.0);
    EXPECT_EQ(literal(translate->y()), 0.0);
    EXPECT_EQ(literal(translate->z()), 0.0);
    // The six members are the off-diagonal terms of a three by three shear, one for each ordered
    // pair of different axes.
    for (const auto& member : {shear->xy(), shear->yx(), shear->xz(), shear->zx(), shear->yz(), shear->zy()}) {
        EXPECT_EQ(literal(member), 0.0);
    }
    EXPECT_EQ(literal(rotate->x()), 0.0);
    EXPECT_EQ(literal(rotate->y()), 0.0);
    EXPECT_EQ(literal(rotate->z()), -1.0);
    EXPECT_EQ(literal(rotate->angle()), 0.0);
    // The set covers the transform and its four parts, five keys in all. The keys of the single
    // expressions are not included.
    const std::set<std::uint64_t> keys{transform->key()->impl().value, scale->key()->impl().value,
                                       translate->key()->impl().value, shear->key()->impl().value,
                                       rotate->key()->impl().value};
    EXPECT_EQ(keys.size(), 5u);
}

// The angle of 90 is copied together with the record's key. Changing the given record to 45
// afterwards must not reach the transform.
TEST(TarvoCoreDataImageTransform, SettersCopyTheRecordKeyIncluded) {
    const auto transform = TarvoCoreDataImageTransform::init();
    const auto rotate = transform->centerRotate();
    const auto given = TarvoCoreDataTransformCenterRotate::init();
    given->setAngle(TarvoCoreDataExpressionVariant::expressionWithValue(90));
    transform->setCenterRotate(given);
    EXPECT_EQ(transform->centerRotate(), rotate);
    EXPECT_EQ(literal(rotate->angle()), 90.0);
    EXPECT_TRUE(rotate->key()->isEqualToKey(given->key().get()));
    given->setAngle(TarvoCoreDataExpressionVariant::expressionWithValue(45));
    EXPECT_EQ(literal(rotate->angle()), 90.0);
    EXPECT_THROW(transform->setScale(nullptr), std::invalid_argument);
}

} // namespace
