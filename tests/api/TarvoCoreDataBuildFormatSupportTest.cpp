// Format support answers and the serialiser option values.

#include "TarvoCore/api/TarvoCoreDataBuildFormatSupport.hpp"
#include "TarvoCore/api/TarvoCoreDataSerialiserOptions.hpp"

#include <gtest/gtest.h>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Channel = TarvoCore::Foundation::Image::Channel;

// Ignores its argument and always answers YA, so a test can give any format a substitute.
Channel::Format toYA(Channel::Format) noexcept { return Channel::Format::YA; }
// Returns what it was handed, so the result reveals the format that was really passed to the
// callback.
Channel::Format echo(Channel::Format format) noexcept { return format; }

TEST(TarvoCoreDataBuildFormatSupport, AnswersFromThePNGRecord) {
    // The support object is built from the record for a default PNG format, whose list of colour
    // formats is set, unlike that of the empty object below.
    const auto png = TarvoCoreDataBuildFormatSupport::initWithSupport(Action::formatSupportFor(Data::BuildFormatPNG{}));
    ASSERT_TRUE(png->colorFormats());
    EXPECT_TRUE(png->supportsColorFormat(7));                             // RGBA
    EXPECT_TRUE(png->supportsColorFormat((NSUInteger{1} << 40) | 7));     // high bits ignored
    EXPECT_FALSE(png->supportsColorFormat(9));                            // DS
    EXPECT_EQ(png->colorFormatSubstitutedFor(9), 3u);                     // DS as YA
}

TEST(TarvoCoreDataBuildFormatSupport, SubstitutesWithinTheRanges) {
    Action::BuildFormatSupport record;
    record.hasAlphaFilter = true;
    auto plain = TarvoCoreDataBuildFormatSupport::initWithSupport(record);
    EXPECT_TRUE(plain->alphaFilterAppliesToColorFormat(7));
    EXPECT_FALSE(plain->alphaFilterAppliesToColorFormat(6));
    // Without a nearestFormat callback there is nothing to ask, so the number comes back
    // unchanged, even 11.
    EXPECT_EQ(plain->colorFormatSubstitutedFor(11), 11u);

    record.nearestFormat = &echo;
    auto echoing = TarvoCoreDataBuildFormatSupport::initWithSupport(record);
    // The answer is 0 and not 11 because echo repeats its input: 11 was turned into 0 before the
    // call, while 6 went through as it was.
    EXPECT_EQ(echoing->colorFormatSubstitutedFor(11), 0u);                // 11 passed on as 0
    EXPECT_EQ(echoing->colorFormatSubstitutedFor(6), 6u);
    record.nearestFormat = &toYA;
    // The alpha filter is judged on the substituted format. Format 6 was refused above without a
    // callback, but it is now replaced by YA and the filter applies.
    EXPECT_TRUE(TarvoCoreDataBuildFormatSupport::initWithSupport(record)->alphaFilterAppliesToColorFormat(6));

    record.hasAlphaFilter = false;
    // The record's flag comes first: with it off, not even format 7, accepted above, gets the
    // alpha filter.
    EXPECT_FALSE(TarvoCoreDataBuildFormatSupport::initWithSupport(record)->alphaFilterAppliesToColorFormat(7));

    // With no record the lists are null, no type is supported, and substitution hands the number
    // back.
    const auto empty = TarvoCoreDataBuildFormatSupport::init();
    EXPECT_FALSE(empty->colorTypes());
    EXPECT_FALSE(empty->supportsColorType(0));
    EXPECT_EQ(empty->colorTypeSubstitutedFor(5), 5u);
}

TEST(TarvoCoreDataSerialiserOptions, StartWithTheRecordsDefaults) {
    const auto write = TarvoCoreDataSerialiserOptions::init();
    EXPECT_EQ(write->compressionMethod(), 0u);
    EXPECT_EQ(write->compressionLevel(), 11u);
    EXPECT_FALSE(write->saveAllNodes() || write->saveAllKeys() || write->indentXML() || write->omitUnusedImages());
    EXPECT_FALSE(write->salt());
    write->setSalt(TarvoCoreDataKey::init());
    // A key fresh from init() does not count as a salt, so the getter still reports none.
    EXPECT_FALSE(write->salt());
    write->setCompressionMethod(9);
    EXPECT_EQ(write->compressionMethod(), 9u);
    // This copies the options as they are now. The later change to 4 stays in the object and the
    // copy keeps 9.
    const Data::SerialiserOptions handed = write->impl();
    write->setCompressionMethod(4);
    EXPECT_EQ(handed.compressionMethod, 9);

    const auto read = TarvoCoreDataUnserialiserOptions::init();
    EXPECT_TRUE(read->schemaURL().isNil());
    read->setSchemaURL(TarvoCoreURL::URLWithString("bundle:///schema/tarvo.xsd"));
    EXPECT_EQ(read->impl().schemaURI.string(), "bundle:///schema/tarvo.xsd");
    // An empty URL removes the schema, leaving an empty URI in the record.
    read->setSchemaURL({});
    EXPECT_TRUE(read->impl().schemaURI.empty());
}

} // namespace
