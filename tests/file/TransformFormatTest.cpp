// The file form of layer and image transforms.

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Detail = TarvoCore::Action::File::Tarvo::Detail;

TEST(TransformFormat, LeavesTheIdentityOut) {
    // Freshly made transforms are the identity, and isEmpty must say so for both kinds.
    EXPECT_TRUE(Detail::isEmpty(Data::LayerTransform{}));
    EXPECT_TRUE(Detail::isEmpty(Data::ImageTransform{}));
    // The element asked for is written even when it has nothing inside.
    EXPECT_EQ(writeAs(Data::LayerTransform{}, "transform"), "<transform/>");
    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    // Shows the identity in full: scales of 1, zeros elsewhere, and a rotation axis of 0, 0, -1
    // with angle 0.
    EXPECT_EQ(writeAs(Data::LayerTransform{}, "transform", all),
              "<transform><scale><x>1</x><y>1</y><z>1</z></scale>"
              "<centerShear><xy>0</xy><yx>0</yx><xz>0</xz><zx>0</zx><yz>0</yz><zy>0</zy></centerShear>"
              "<centerRotate><x>0</x><y>0</y><z>-1</z><angle>0</angle></centerRotate>"
              "<translate><x>0</x><y>0</y><z>0</z></translate></transform>");
}

// Inside a group that is written, zeros are left out but other numbers stay even if they are the
// default. An angle of 45 therefore brings the axis value z of -1 with it, and a scale of 2 in x
// brings the 1 for y and z.
TEST(TransformFormat, WritesOnlyWhatDiffersFromTheIdentity) {
    struct Case {
        Data::LayerTransform transform;
        const char* expected;
    };
    Case cases[4];
    cases[0].transform.translate = Data::TransformTranslate{.x = Data::makeExpression(10), .y = Data::makeExpression(20)};
    cases[0].expected = "<transform><translate><x>10</x><y>20</y></translate></transform>";
    cases[1].transform.centerRotate.angle = Data::makeExpression(45);
    cases[1].expected = "<transform><centerRotate><z>-1</z><angle>45</angle></centerRotate></transform>";
    cases[2].transform.scale.x = Data::makeExpression(2);
    cases[2].expected = "<transform><scale><x>2</x><y>1</y><z>1</z></scale></transform>";
    // An equation is written as its text, in the same element that would hold a number.
    cases[3].transform.scale.x = Data::makeEquation("w * 2");
    cases[3].transform.translate.z = Data::makeEquation("");
    cases[3].expected = "<transform><scale><x>w * 2</x><y>1</y><z>1</z></scale></transform>";
    for (const Case& c : cases) {
        EXPECT_FALSE(Detail::isEmpty(c.transform));
        EXPECT_EQ(writeAs(c.transform, "transform"), c.expected);
    }
}

TEST(TransformFormat, WritesImageTransformsInTheirOrder) {
    Data::ImageTransform transform;
    // The shear is set first but written last: image transforms put the translation before the
    // shear, whereas layer transforms end with the translation.
    transform.centerShear.xy = Data::makeExpression(5);
    transform.translate.y = Data::makeExpression(-3);
    EXPECT_EQ(writeAs(transform, "transform"),
              "<transform><translate><y>-3</y></translate><centerShear><xy>5</xy></centerShear></transform>");
}

TEST(TransformFormat, ReadsInAnyLetterCaseWithDefaultsForTheRest) {
    // Only the x scale is given, so y and z must become 1 and not 0, and the absent groups must
    // read as the identity.
    const Data::LayerTransform t = readAs<Data::LayerTransform>("<TRANSFORM><Scale><X>3</X></Scale></TRANSFORM>");
    EXPECT_TRUE(Data::isValue(t.scale.x, 3));
    EXPECT_TRUE(Data::isValue(t.scale.y, 1));
    EXPECT_TRUE(Data::isValue(t.scale.z, 1));
    EXPECT_TRUE(Detail::isEmpty(t.centerShear));
    EXPECT_TRUE(Detail::isEmpty(t.centerRotate));
    EXPECT_TRUE(Detail::isEmpty(t.translate));

    // An element that is there but empty reads as the default of 0.
    const Data::LayerTransform empty = readAs<Data::LayerTransform>("<transform><translate><x/></translate></transform>");
    EXPECT_TRUE(Data::isValue(empty.translate.x, 0));
    const Data::LayerTransform rotated =
        readAs<Data::LayerTransform>("<transform><centerRotate><angle>spin*15</angle></centerRotate></transform>");
    // Text that isn't a plain number must be held as an equation. This has to be an ASSERT,
    // because std::get would throw on the other alternative.
    ASSERT_TRUE(std::holds_alternative<Data::ExpressionEquation>(rotated.centerRotate.angle));
    EXPECT_EQ(std::get<Data::ExpressionEquation>(rotated.centerRotate.angle).equation, "spin*15");
    // A group that is present without its z still gets the axis default of -1.
    EXPECT_TRUE(Data::isValue(rotated.centerRotate.z, -1));
}

TEST(TransformFormat, KeysSurviveOnlyWhenAllKeysAreSaved) {
    Data::LayerTransform transform;
    transform.translate.x = Data::makeExpression(4);
    // Taken before anything is saved, as the reference for both round trips below.
    const std::vector<Hash::Key> keys = Data::keysOf(transform);

    Data::SerialiserOptions options;
    options.saveAllKeys = true;
    options.saveAllNodes = true;
    options.salt = Hash::Key{0x5A5A};
    Data::UnserialiserOptions load;
    // Must equal the salt used for saving; another one would shift the keys and the comparison
    // would fail.
    load.salt = Hash::Key{0x5A5A};
    const Data::LayerTransform back = readAs<Data::LayerTransform>(writeAs(transform, "transform", options),
                                                                   Data::LayerTransform{}, load);
    EXPECT_EQ(Data::keysOf(back), keys);

    const Data::LayerTransform fresh = readAs<Data::LayerTransform>(writeAs(transform, "transform"));
    const std::vector<Hash::Key> freshKeys = Data::keysOf(fresh);
    // Without saveAllKeys the reader gives the parts new keys. The comparison starts at the second
    // key in the list.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_NE(freshKeys[i], keys[i]) << "key " << i;
    }
    // The new keys don't affect the content: the value itself is still read back.
    EXPECT_TRUE(Data::isValue(fresh.translate.x, 4));
}

} // namespace
