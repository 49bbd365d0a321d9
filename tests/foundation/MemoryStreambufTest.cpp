/*
 * Checks the stream buffers that read from memory and those that append to a container. Input
 * buffers are read to the end, rewound and read again; output buffers collect bytes in a put area
 * that reaches the container when it is full, on commit or on destruction.
 */
#include "TarvoCore/foundation/MemoryStreambuf.hpp"

#include "foundation/StreambufTestSupport.hpp"

#include <gtest/gtest.h>

#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace Stream = TarvoCore::Foundation::Stream;

using TarvoTest::readAll;

TEST(MemoryStreambufTest, EmptySpanIsAtEndAtOnce)
{
    auto buffer = Stream::MakeContainerInStreambuf(std::span<const std::byte>());
    EXPECT_EQ(buffer->sgetc(), std::char_traits<char>::eof());
}

TEST(MemoryStreambufTest, ReadsBytesInPlaceAndSeeksBack)
{
    // The explicit length of 15 keeps the embedded zero byte: 7 + 1 + 6 + 1. The final 0xff must
    // not be mistaken for end of file.
    const std::string bytes("<tarvo>\0binary\xff", 15);
    auto buffer = Stream::MakeContainerInStreambuf(std::string_view(bytes));
    EXPECT_EQ(readAll(*buffer), bytes);
    EXPECT_EQ(buffer->pubseekpos(0, std::ios_base::in), std::streampos(0));
    EXPECT_EQ(readAll(*buffer), bytes);
    // Seven back from the end of 15 is position 8, just after the zero byte.
    EXPECT_EQ(buffer->pubseekoff(-7, std::ios_base::end, std::ios_base::in), std::streampos(8));
    EXPECT_EQ(readAll(*buffer), std::string("binary\xff"));
}

TEST(MemoryStreambufTest, OutputAppendsWhenTheBufferGoes)
{
    std::vector<std::byte> bytes = {std::byte{1}, std::byte{2}};
    {
        auto buffer = Stream::MakeContainerOutStreambuf(bytes);
        std::ostream out(buffer.get());
        out << "0123456789";
        EXPECT_EQ(bytes.size(), 2u); // still in the 4096-byte put area
    }
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], std::byte{1});
    EXPECT_EQ(bytes[2], std::byte{'0'});
    EXPECT_EQ(bytes[11], std::byte{'9'});
}

TEST(MemoryStreambufTest, OutputReachesTheContainerOnCommitAndWhenFull)
{
    std::string text;
    auto buffer = Stream::MakeContainerOutStreambuf(text);
    std::ostream out(buffer.get());
    out << std::string(5000, 'x');
    // One full put area of 4096 has gone out and 904 characters remain; with "end" the commit adds
    // 907, which makes 5003.
    EXPECT_EQ(text.size(), 4096u);
    out << "end";
    ASSERT_TRUE(buffer->commit());
    EXPECT_EQ(text.size(), 5003u);
    EXPECT_EQ(text.substr(5000), "end");
}

TEST(MemoryStreambufTest, OutputCannotBeRead)
{
    std::string text;
    auto buffer = Stream::MakeContainerOutStreambuf(text);
    try {
        // Called on the buffer itself, since an istream would catch the exception and only set its
        // bad bit.
        static_cast<void>(buffer->sgetc());
        ADD_FAILURE() << "reading an output buffer succeeded";
    } catch (const std::ios_base::failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("no read access"), std::string::npos) << failure.what();
    }
}

} // namespace
