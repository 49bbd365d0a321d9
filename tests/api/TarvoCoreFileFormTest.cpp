// The byte form the action classes share: the options made from client
// options, and bytes read and written.

#include "TarvoCore/api/TarvoCoreFileForm.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

namespace {

namespace Data = TarvoCore::Data;

TEST(TarvoCoreFileForm, NullReaderOptionsReadWithoutSaltOrSchemaAndGivenOnesKeepTheCaps) {
    // Null options are a valid input: no salt, no schema, but the size and depth limits still
    // apply. 536870912 bytes is 512 * 1024 * 1024.
    const Data::UnserialiserOptions plain = TarvoCoreToReaderOptions(nullptr);
    EXPECT_EQ(plain.salt.value, 0u);
    EXPECT_TRUE(plain.schemaURI.empty());
    EXPECT_EQ(plain.maxDocumentBytes, 536870912u);
    EXPECT_EQ(plain.maxElementDepth, 1024u);

    const auto options = TarvoCoreDataUnserialiserOptions::init();
    options->setSalt(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{0x1234}));
    options->setSchemaURL(TarvoCoreURL::URLWithString("bundle:///schema/tarvo.xsd"));
    const Data::UnserialiserOptions given = TarvoCoreToReaderOptions(options);
    EXPECT_EQ(given.salt.value, 0x1234u);
    // This checks that a schema address arrives, but leaves open the exact form in which it is
    // passed on.
    EXPECT_FALSE(given.schemaURI.empty());
    // The client options set no limits here, and the same caps as for null must come out.
    EXPECT_EQ(given.maxDocumentBytes, 536870912u);
    EXPECT_EQ(given.maxElementDepth, 1024u);
}

TEST(TarvoCoreFileForm, NullWriterOptionsAreAllZeroAndGivenOnesAreCopied) {
    // Null doesn't mean the defaults of a new options object: here the compression level is 0,
    // while the new object below gives 11 without being asked.
    const Data::SerialiserOptions zero = TarvoCoreToWriterOptions(nullptr);
    EXPECT_EQ(zero.salt.value, 0u);
    EXPECT_EQ(zero.compressionMethod, 0);
    EXPECT_EQ(zero.compressionLevel, 0);
    EXPECT_FALSE(zero.saveAllNodes || zero.saveAllKeys || zero.indentXML || zero.omitUnusedImages);

    const auto options = TarvoCoreDataSerialiserOptions::init();
    options->setCompressionMethod(2);
    options->setIndentXML(true);
    const Data::SerialiserOptions given = TarvoCoreToWriterOptions(options);
    EXPECT_EQ(given.compressionMethod, 2);
    // The level was never set in this test, so 11 is what a new client options object carries.
    EXPECT_EQ(given.compressionLevel, 11);
    EXPECT_TRUE(given.indentXML);
}

TEST(TarvoCoreFileForm, WrittenBytesReadBackAsTheSameKindOfRoot) {
    Data::Snippet snippet;
    snippet.size = {12.0, 34.0};
    TarvoCoreError error;
    // std::cref passes the root by reference without copying it, so the snippet has to outlive the
    // call.
    const auto bytes = TarvoCoreWriteBytes(std::cref(snippet), TarvoCoreToWriterOptions(nullptr), &error);
    ASSERT_TRUE(bytes);
    const auto read = TarvoCoreReadBytes(*bytes, TarvoCoreToReaderOptions(nullptr));
    ASSERT_TRUE(read) << read.error();
    // The kind of root is found from the bytes alone, since the reader isn't told what to expect.
    ASSERT_TRUE(std::holds_alternative<Data::Snippet>(*read));
    EXPECT_EQ(std::get<Data::Snippet>(*read).size[1], 34.0);

    const Data::Document document;
    // The error pointer may be null when the caller only needs to know whether bytes came back.
    const auto documentBytes = TarvoCoreWriteBytes(std::cref(document), Data::SerialiserOptions{}, nullptr);
    ASSERT_TRUE(documentBytes);
    const auto readDocument = TarvoCoreReadBytes(*documentBytes, {});
    ASSERT_TRUE(readDocument);
    EXPECT_TRUE(std::holds_alternative<Data::Document>(*readDocument));
    EXPECT_EQ(TarvoCoreNotOfRequestedType, "The unserialised document was not of the requested type.");

    // The first 20 bytes are cut from a document that was read successfully above, so the cut is
    // the sole cause of the failure. The reader's text ends in a line feed, which is part of the
    // comparison.
    const auto broken = TarvoCoreReadBytes(TarvoCoreData(bytes->begin(), bytes->begin() + 20), {});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "Failed to parse XML document.\n");
}

} // namespace
