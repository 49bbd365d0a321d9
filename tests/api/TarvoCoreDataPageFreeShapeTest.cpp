// Text and path shapes: the defaults, text bytes that cross by copy as they
// are, unchecked enumerations, and the live padding edge and path.

#include "TarvoCore/api/TarvoCoreDataPageFreeShape.hpp"

#include "TarvoCoreDataTestSupport.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Builds shapes, writes through their setters and reads the result back, often through a padding
// or path object fetched before the write. That order matters: the object fetched early must show
// the new values, while the source of the write must stay independent afterwards. The helper here
// turns a literal into the byte vector that setText takes, one element per char and with no
// decoding.
[[nodiscard]] TarvoCoreData bytes(std::string_view text)
{
    TarvoCoreData data;
    for (const char c : text) {
        data.push_back(static_cast<std::byte>(c));
    }
    return data;
}

using TarvoTest::Api::literal;

TEST(TarvoCoreDataPageTextShape, ANewShapeReadsItsDefaults) {
    const auto text = TarvoCoreDataPageTextShape::init();
    EXPECT_EQ(text->rendering(), 0u);
    EXPECT_EQ(text->verticalAlignment(), 0u);
    EXPECT_EQ(text->mediaType(), 0u);
    EXPECT_TRUE(text->text().empty());
    const auto padding = text->padding();
    for (const auto& side : {padding->left(), padding->right(), padding->top(), padding->bottom()}) {
        EXPECT_EQ(literal(side), 0.0);
    }
    // Compares pointers, so a second read must return the very object of the first, not merely an
    // equal one.
    EXPECT_EQ(padding, text->padding());
}

TEST(TarvoCoreDataPageTextShape, BytesAreCopiedInAndOutAsGiven) {
    const auto text = TarvoCoreDataPageTextShape::init();
    // The zero in the middle would cut the value short if the bytes passed through a C string on
    // the way.
    const TarvoCoreData invalid{std::byte{0xff}, std::byte{0x00}, std::byte{0xc3}};  // neither UTF-8 nor RTF
    const TarvoCoreData plain = bytes("Grüße");
    struct Case {
        TarvoCoreData given;
        NSUInteger mediaType;
    };
    const Case cases[] = {{plain, TarvoCoreEnumMediaTypeUTF8}, {bytes("{\\rtf1 x}"), TarvoCoreEnumMediaTypeRTF},
                          {invalid, TarvoCoreEnumMediaTypeUTF8}};
    for (const Case& c : cases) {
        // A separate vector to alter below, so that c.given stays intact as the expected value.
        TarvoCoreData given = c.given;
        text->setText(given);
        text->setMediaType(c.mediaType);
        given.push_back(std::byte{'!'});  // the argument is not kept
        EXPECT_EQ(text->text(), c.given);
        EXPECT_EQ(text->mediaType(), c.mediaType);
    }
    // Two reads are two equal vectors; an earlier read keeps the old bytes.
    text->setText(plain);
    const TarvoCoreData first = text->text();
    EXPECT_EQ(first, text->text());
    text->setMediaType(TarvoCoreEnumMediaTypeRTF);
    EXPECT_EQ(text->text(), plain);  // the media type does not touch the bytes
    // An empty vector is accepted and clears the text. The vector read into first is separate, so
    // it keeps the old bytes.
    text->setText({});
    EXPECT_TRUE(text->text().empty());
    EXPECT_EQ(first, plain);
}

TEST(TarvoCoreDataPageTextShape, EnumerationsAreStoredUnchecked) {
    const auto text = TarvoCoreDataPageTextShape::init();
    text->setRendering(1);  // the model's second rendering, unnamed here
    text->setVerticalAlignment(TarvoCoreEnumPageTextVerticalAlignmentBottom);
    // 99 must come back as 99: no clamping, no fall-back to a default and no exception.
    text->setMediaType(99);
    EXPECT_EQ(text->rendering(), 1u);
    EXPECT_EQ(text->verticalAlignment(), 2u);
    EXPECT_EQ(text->mediaType(), 99u);
}

TEST(TarvoCoreDataPageTextShape, PaddingIsCopiedWholeAndShowsInTheObjectReadBefore) {
    const auto first = TarvoCoreDataPageTextShape::init();
    const auto second = TarvoCoreDataPageTextShape::init();
    // Fetched before the write, to show that setPadding fills the object already handed out
    // instead of replacing it.
    const auto padding = first->padding();
    second->padding()->setTop(TarvoCoreDataExpressionVariant::expressionWithValue(12.0));
    first->setPadding(second->padding());
    EXPECT_EQ(literal(padding->top()), 12.0);
    // The copy includes identity: the padding's own key and the key of the nested top expression
    // both become those of the source.
    EXPECT_TRUE(padding->key()->isEqualToKey(second->padding()->key().get()));
    EXPECT_TRUE(padding->top()->key()->isEqualToKey(second->padding()->top()->key().get()));
    // Changes the source after the copy, so first must stay at 12 while second moves on to 3.
    second->padding()->setTop(TarvoCoreDataExpressionVariant::expressionWithValue(3.0));
    EXPECT_EQ(literal(first->padding()->top()), 12.0);
    // Null is refused before anything is written, so the 12 from the last good write remains.
    EXPECT_THROW(first->setPadding(nullptr), std::invalid_argument);
    EXPECT_EQ(literal(first->padding()->top()), 12.0);
}

TEST(TarvoCoreDataPagePathShape, APathSetFromAnotherCopiesItsKeyAndSubpaths) {
    const auto shape = TarvoCoreDataPagePathShape::init();
    const auto path = shape->path();
    EXPECT_TRUE(path->isEmpty());
    EXPECT_EQ(path, shape->path());
    const auto source = TarvoCoreDataGeometryPath::init();
    source->setString("M 0 0 L 10 0 10 10 Z");
    shape->setPath(source);
    EXPECT_TRUE(path->key()->isEqualToKey(source->key().get()));
    // The string comes back as it was set, with the implied second point in "L 10 0 10 10", not in
    // a normalised form.
    EXPECT_EQ(path->string(), "M 0 0 L 10 0 10 10 Z");
    source->setString("M 1 1 L 2 2");
    EXPECT_EQ(shape->path()->string(), "M 0 0 L 10 0 10 10 Z");
    EXPECT_THROW(shape->setPath(nullptr), std::invalid_argument);
    // One M makes one subpath, so a count of 1 shows that the refused null did not empty the path.
    EXPECT_EQ(shape->path()->subpathCount(), 1u);
}

} // namespace
