/*
 * Checks that the small result objects hand back the very objects they were made from, while an
 * index set is held as a copy of its own.
 */
#include "TarvoCore/api/TarvoCoreActionPathResults.hpp"

#include "TarvoCoreActionPathTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::Api;

TEST(TarvoCoreActionPathResults, KeepTheGivenObjectsAndCopyTheSets)
{
    const auto path = pathOf("M 0 0 L 10 0 L 10 10 L 0 10 Z");
    TarvoCoreIndexSet covers{0, 2};
    const auto region = TarvoCoreActionPathRegion::initWithPath(path, covers);
    // Changes the caller's set after the region was made. The region must still report 0 and 2, so
    // its covers do not refer to the set passed in.
    covers.insert(5);
    // Compares handles, so an equal path in a new object would fail.
    EXPECT_EQ(region->path(), path);
    EXPECT_EQ(region->covers(), (TarvoCoreIndexSet{0, 2}));
    EXPECT_EQ(region->className(), "TarvoCoreActionPathRegion");
    const auto key = TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{7});
    const auto outline = TarvoCoreActionPathMaterialOutline::initWithMaterialLayerKey(key, path);
    EXPECT_EQ(outline->materialLayerKey(), key);
    EXPECT_EQ(outline->path(), path);
    const auto outlines = TarvoCoreActionPathMaterialOutlines::initWithOutlines({outline}, false);
    ASSERT_EQ(outlines->outlines().size(), 1u);
    EXPECT_EQ(outlines->outlines()[0], outline);
    EXPECT_FALSE(outlines->fillsShapes());
}

TEST(TarvoCoreActionPathResults, AConversionKeepsItsShapeAndTransform)
{
    const auto shape = TarvoCoreDataPagePathShape::init();
    const auto transform = TarvoCoreDataLayerTransform::init();
    const auto conversion = TarvoCoreActionPathConversion::initWithPathShape(shape, transform);
    // Both parts must be the same objects, as the transform only fits the shape it came with.
    EXPECT_EQ(conversion->pathShape(), shape);
    EXPECT_EQ(conversion->transform(), transform);
    EXPECT_EQ(conversion->className(), "TarvoCoreActionPathConversion");
}

} // namespace
