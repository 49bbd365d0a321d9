/*
 * Sends generated text through the entropy encoder and decoder streambufs and checks the bytes
 * against the command-line tools, zlib's one-call functions, known header bytes and damaged input.
 * Most tests go through encode(), which writes into a string sink, and decode(), which reads a
 * string through a decoder that detects the method itself. Tests that name the method, count
 * source bytes or use a file build the same chain by hand. In such a chain the encoder is
 * committed before the sink under it, and the source or sink outlives the streambuf built on it.
 * The tool tests pass files through a temporary folder and a shell pipe, so gzip, bzip2, xz and
 * zstd must be installed.
 */
#include "TarvoCore/foundation/Compression.hpp"

#include "TarvoCore/foundation/FileStreambuf.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Stream = TarvoCore::Foundation::Stream;
namespace fs = std::filesystem;
using Stream::CompressionLevel;
using Stream::CompressionMethod;

// There is no range check here, so tests can pass numbers such as 40, 99 or 1000 straight to the
// level mappings.
CompressionLevel level(unsigned value) { return static_cast<CompressionLevel>(value); }

// A document-like payload: words, numbers and markup, fixed seed.
std::string payload(std::size_t size, unsigned seed = 12345)
{
    static const char* const words[] = {"<layer", " name=\"", "Shape", "\"/>", " 12.5", " -3", "\n", "path",
                                        " M", " L", " C", " Z", "material", "</page>", " 0.0001"};
    // The standard fixes the number sequence of std::mt19937, and a plain modulo picks from it
    // instead of a library distribution, so the same size and seed give the same text everywhere.
    // Tests rely on this when they call payload() twice and compare.
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        // About one word in seven is followed by a number of up to ten digits, which keeps the
        // text from being a mere repetition of the word list.
        if (random() % 7 == 0)
            text += std::to_string(random());
    }
    // The loop stops at or just past the wanted size, so the last word or number is cut to make
    // the length exact.
    text.resize(size);
    return text;
}

// Failed commits are recorded with EXPECT and do not stop the function, so the caller still gets
// whatever bytes reached the string.
std::string encode(CompressionMethod method, CompressionLevel lvl, const std::string& input)
{
    std::string output;
    auto sink = Stream::MakeContainerOutStreambuf(output);
    {
        auto encoder = Stream::MakeEntropyEncoderStreambuf(method, lvl, *sink);
        std::ostream(encoder.get()).write(input.data(), static_cast<std::streamsize>(input.size()));
        // The explicit commit gives an error text to report. DestroyingAnEncoderEndsTheStream
        // covers the case where ending the stream is left to the destructor.
        const Stream::CommitResult done = encoder->commit();
        EXPECT_TRUE(done) << done.error();
    }
    // The sink is committed only after the encoder is committed and destroyed, so nothing can
    // still be written into it afterwards.
    EXPECT_TRUE(sink->commit());
    return output;
}

// Calls sgetn() on the streambuf directly, because an std::istream would catch a decoder's
// exception and merely set badbit. The corruption tests need the exception to reach them. A short
// count is appended like a full one, and only a count of zero or less ends the loop.
std::string readAll(std::streambuf& buffer)
{
    std::string text;
    char chunk[8192];
    for (std::streamsize got; (got = buffer.sgetn(chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

// The source is built on a view of the input, which stays alive until the function returns even
// when the caller passes a temporary.
std::string decode(const std::string& input)
{
    auto source = Stream::MakeContainerInStreambuf(std::string_view(input));
    auto decoder = Stream::MakeEntropyDecoderStreambuf(*source);
    return readAll(*decoder);
}

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // mkdtemp() replaces the six X characters in place, so it needs a writable string, and it
        // creates a directory with a name not yet in use. Parallel test runs therefore do not
        // share files.
        std::string pattern = (fs::temp_directory_path() / "tarvo-compression-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Binary mode keeps newline translation out of compressed bytes. The temporary stream is closed at
// the end of the statement, so the file is complete before a tool opens it.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs a shell command and gives its standard output.
std::string run(const std::string& command)
{
    std::string output;
    // popen() hands the text to a shell, which is why callers put the file path in single quotes.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[8192];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    // The pipe has been read to its end before pclose() waits for the command, so a large output
    // cannot leave the tool blocked. A non-zero exit status fails the test even if the output
    // looks right.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

// One command-line tool in both directions. The commands are prefixes: callers append a space and
// the quoted file path.
struct ToolCase {
    CompressionMethod method;
    const char* decompress; // reads the file named after it, writes to stdout
    const char* compress;
};

// Zlib has no entry, since ZlibStreamsMatchTheLibrary checks that format with the library itself.
const ToolCase kTools[] = {
    {CompressionMethod::Gzip, "gzip -dc", "gzip -c"},
    {CompressionMethod::Bzip2, "bzip2 -dc", "bzip2 -c"},
    {CompressionMethod::Xz, "xz -dc", "xz -c"},
    {CompressionMethod::Zstd, "zstd -dcq", "zstd -cq"},
};

TEST(CompressionTest, ToolsReadWhatWeWriteAtEveryLevel)
{
    TemporaryFolder folder;
    const std::string input = payload(300000);
    for (const ToolCase& tool : kTools) {
        // Besides plain levels the list has 10, 11 and 12, which map to fastest, default and best,
        // and 40, which is handled like the default. Whatever the level, the tool must get the
        // same text back.
        for (unsigned lvl : {0u, 1u, 5u, 9u, 10u, 11u, 12u, 40u}) {
            SCOPED_TRACE(std::string(tool.decompress) + " level " + std::to_string(lvl));
            const fs::path file = folder.path() / "out.bin";
            writeFile(file, encode(tool.method, level(lvl), input));
            // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 300000
            // characters, as EXPECT_EQ would.
            EXPECT_TRUE(run(std::string(tool.decompress) + " '" + file.string() + "'") == input);
        }
    }
}

TEST(CompressionTest, WeReadWhatToolsWrite)
{
    TemporaryFolder folder;
    const std::string input = payload(100000, 7);
    const fs::path file = folder.path() / "in.txt";
    writeFile(file, input);
    for (const ToolCase& tool : kTools) {
        SCOPED_TRACE(tool.compress);
        const std::string compressed = run(std::string(tool.compress) + " '" + file.string() + "'");
        // Each tool's output is decoded twice, first with the method detected from the bytes and
        // then with the method named, because these are two overloads of the factory.
        EXPECT_TRUE(decode(compressed) == input);
        auto source = Stream::MakeContainerInStreambuf(std::string_view(compressed));
        auto decoder = Stream::MakeEntropyDecoderStreambuf(tool.method, *source);
        EXPECT_TRUE(readAll(*decoder) == input);
    }
}

TEST(CompressionTest, ZlibStreamsMatchTheLibrary)
{
    const std::string input = payload(200000, 3);
    for (unsigned lvl : {0u, 1u, 6u, 9u, 10u, 11u, 12u}) {
        SCOPED_TRACE(lvl);
        const std::string ours = encode(CompressionMethod::Zlib, level(lvl), input);
        // zlib's own one-call decoder reads our stream.
        std::vector<Bytef> plain(input.size());
        // uncompress() takes the buffer's capacity in this variable and leaves the number of bytes
        // written. The buffer is exactly as long as the input, so a stream that decodes to more
        // fails with Z_BUF_ERROR, and the size check below catches one that decodes to less.
        uLongf size = static_cast<uLongf>(plain.size());
        ASSERT_EQ(uncompress(plain.data(), &size, reinterpret_cast<const Bytef*>(ours.data()), ours.size()), Z_OK);
        ASSERT_EQ(size, input.size());
        EXPECT_EQ(std::string(plain.begin(), plain.end()), input);
        // And we read zlib's one-call encoder.
        std::vector<Bytef> packed(compressBound(input.size()));
        // compressBound() gives the worst-case size, so compress2() cannot run out of room. Its
        // result is usually much shorter, and only the first packedSize bytes are decoded.
        uLongf packedSize = static_cast<uLongf>(packed.size());
        // compress2() accepts levels up to 9, so 10, 11 and 12 are replaced with 6 for zlib's side
        // of the comparison.
        ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(input.data()), input.size(),
                            lvl > 9 ? 6 : static_cast<int>(lvl)),
                  Z_OK);
        EXPECT_TRUE(decode(std::string(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize))) == input);
    }
}

// Holds only the leading bytes to compare. What follows them in the stream is not looked at.
struct HeaderCase {
    CompressionMethod method;
    unsigned level;
    std::vector<unsigned char> head;
};

TEST(CompressionTest, StreamHeadersFollowTheLevel)
{
    // The two zlib bytes, read as one big-endian number, must be a multiple of 31: 78 5E is 30814,
    // or 31 x 994. Levels 10, 11 and 12 must give the headers of the settings they map to, so zlib
    // at 10 starts like zlib at 1, and bzip2 at 11 has the digit 9.
    const HeaderCase cases[] = {
        // zlib: CMF 78 and the level class zlib derives from the level.
        {CompressionMethod::Zlib, 0, {0x78, 0x01}},
        {CompressionMethod::Zlib, 1, {0x78, 0x01}},
        {CompressionMethod::Zlib, 5, {0x78, 0x5E}},
        {CompressionMethod::Zlib, 10, {0x78, 0x01}},
        {CompressionMethod::Zlib, 11, {0x78, 0x9C}},
        {CompressionMethod::Zlib, 12, {0x78, 0xDA}},
        // gzip: no name, time 0, extra flags 04 for the fastest, 02 for the best, OS FF.
        {CompressionMethod::Gzip, 1, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x04, 0xFF}},
        {CompressionMethod::Gzip, 10, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x04, 0xFF}},
        {CompressionMethod::Gzip, 9, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x02, 0xFF}},
        {CompressionMethod::Gzip, 12, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x02, 0xFF}},
        {CompressionMethod::Gzip, 5, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xFF}},
        {CompressionMethod::Gzip, 11, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xFF}},
        {CompressionMethod::Gzip, 0, {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xFF}},
        // bzip2: "BZh" and the block size digit.
        {CompressionMethod::Bzip2, 0, {'B', 'Z', 'h', '1'}},
        {CompressionMethod::Bzip2, 4, {'B', 'Z', 'h', '4'}},
        {CompressionMethod::Bzip2, 10, {'B', 'Z', 'h', '1'}},
        {CompressionMethod::Bzip2, 11, {'B', 'Z', 'h', '9'}},
        {CompressionMethod::Bzip2, 12, {'B', 'Z', 'h', '9'}},
        {CompressionMethod::Bzip2, 99, {'B', 'Z', 'h', '9'}},
        {CompressionMethod::Xz, 11, {0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00}},
        {CompressionMethod::Zstd, 11, {0x28, 0xB5, 0x2F, 0xFD}},
    };
    const std::string input = payload(5000);
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<unsigned>(c.method)) + " level " + std::to_string(c.level));
        const std::string output = encode(c.method, level(c.level), input);
        // This has to be an ASSERT, because the next statement builds a range of head.size() bytes
        // from the output and would run past the end of a shorter one.
        ASSERT_GE(output.size(), c.head.size());
        EXPECT_EQ(std::vector<unsigned char>(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(c.head.size())),
                  c.head);
    }
}

// Deflate at level 0 writes stored blocks, which hold the input byte for byte. The text is short
// enough for one block, so it can be found unbroken between header and trailer. Method number 9 is
// expected to copy its input just as None does.
TEST(CompressionTest, LevelZeroStoresAndNoneCopies)
{
    const std::string input = "<tarvo><document/></tarvo>";
    EXPECT_NE(encode(CompressionMethod::Zlib, CompressionLevel::Weakest, input).find(input), std::string::npos);
    EXPECT_NE(encode(CompressionMethod::Gzip, CompressionLevel::Weakest, input).find(input), std::string::npos);
    EXPECT_EQ(encode(CompressionMethod::None, CompressionLevel::Strongest, input), input);
    EXPECT_EQ(encode(static_cast<CompressionMethod>(9), CompressionLevel::Strongest, input), input);
}

TEST(CompressionTest, DestroyingAnEncoderEndsTheStream)
{
    const std::string input = payload(30000);
    for (CompressionMethod method : {CompressionMethod::Zlib, CompressionMethod::Gzip, CompressionMethod::Bzip2,
                                     CompressionMethod::Xz, CompressionMethod::Zstd}) {
        SCOPED_TRACE(static_cast<unsigned>(method));
        std::string output;
        {
            auto sink = Stream::MakeContainerOutStreambuf(output);
            {
                // Nothing is committed in this test. The encoder's destructor has to write the
                // rest of the stream while the sink still exists, and the sink in turn is gone
                // before the output is read, so the two nested blocks matter.
                auto encoder = Stream::MakeEntropyEncoderStreambuf(method, CompressionLevel::Default, *sink);
                std::ostream(encoder.get()) << input;
            }
        }
        EXPECT_TRUE(decode(output) == input);
    }
}

// One level with the setting expected for each library. The zlib field is signed because zlib's
// default level is -1.
struct LevelCase {
    unsigned level;
    int zlib;
    int bzip2;
    std::uint32_t xz;
    std::uint32_t zstd;
};

TEST(CompressionTest, LevelsMapToEachLibrarysSettings)
{
    // zlib: 0 none, 1 fastest, -1 default, 9 best; xz presets 0 to 9, with
    // Boost's default preset 2; zstd: 1 fastest, 3 default, 19 best.
    const LevelCase cases[] = {
        {0, 0, 1, 0, 1},    {1, 1, 1, 1, 1},     {2, 2, 2, 2, 3},    {3, 3, 3, 3, 5},   {4, 4, 4, 4, 7},
        {5, 5, 5, 5, 9},    {6, 6, 6, 6, 11},    {7, 7, 7, 7, 13},   {8, 8, 8, 8, 15},  {9, 9, 9, 9, 19},
        {10, 1, 1, 1, 1},   {11, -1, 9, 2, 3},   {12, 9, 9, 9, 19},  {13, -1, 9, 2, 3}, {1000, -1, 9, 2, 3},
    };
    // Levels 1 to 8 become 2n - 1 for zstd, so 5 gives 9 and 8 gives 15, while 9 jumps to 19.
    // Level 0 becomes 1 for bzip2 and zstd but stays 0 for zlib and xz. Levels above 12, here 13
    // and 1000, give the same settings as 11.
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(Stream::Detail::zlibLevel(level(c.level)), c.zlib);
        EXPECT_EQ(Stream::Detail::bzip2BlockSize(level(c.level)), c.bzip2);
        EXPECT_EQ(Stream::Detail::xzPreset(level(c.level)), c.xz);
        EXPECT_EQ(Stream::Detail::zstdLevel(level(c.level)), c.zstd);
    }
}

TEST(CompressionTest, EmptyInputGivesCompleteEmptyStreams)
{
    TemporaryFolder folder;
    // An empty final deflate block takes two bytes, so the sum is 10 + 2 + 8 = 20.
    const std::string gzip = encode(CompressionMethod::Gzip, CompressionLevel::Default, "");
    EXPECT_EQ(gzip.size(), 20u); // 10-byte header, empty deflate block, 8-byte trailer
    for (const ToolCase& tool : kTools) {
        SCOPED_TRACE(tool.decompress);
        const std::string output = encode(tool.method, CompressionLevel::Default, "");
        // Even with no input the encoder must write a header and an end, since the tools refuse a
        // file that lacks them. run() checks this too through the exit status.
        EXPECT_FALSE(output.empty());
        const fs::path file = folder.path() / "empty.bin";
        writeFile(file, output);
        EXPECT_EQ(run(std::string(tool.decompress) + " '" + file.string() + "'"), "");
        EXPECT_EQ(decode(output), "");
    }
    // Zlib is checked apart because the tool table does not include it.
    EXPECT_EQ(decode(encode(CompressionMethod::Zlib, CompressionLevel::Default, "")), "");
}

// One detection input. The name appears only in the failure trace, and the head may be a whole
// encoded stream or just a few bytes.
struct DetectCase {
    const char* name;
    std::string head;
    CompressionMethod method;
};

TEST(CompressionTest, DetectsTheMethodFromTheFirstBytes)
{
    const std::string text = payload(1000);
    // Short inputs are judged on the bytes that are there: two are enough for gzip, three for
    // bzip2 and five for xz. A sixth xz byte has to be 00 when present, so 01 in that place
    // changes the answer to None. A single 1F is not enough for gzip.
    const DetectCase cases[] = {
        {"empty", "", CompressionMethod::None},
        {"plain XML", "<?xml version=\"1.0\"?><tarvo/>", CompressionMethod::None},
        {"zlib", encode(CompressionMethod::Zlib, CompressionLevel::Default, text), CompressionMethod::Zlib},
        {"zlib stored", encode(CompressionMethod::Zlib, CompressionLevel::Weakest, text), CompressionMethod::Zlib},
        // A valid zlib header followed by bytes that are not deflate data.
        {"78 5E text", "x^hello world", CompressionMethod::None},
        {"gzip", encode(CompressionMethod::Gzip, CompressionLevel::Default, text), CompressionMethod::Gzip},
        {"gzip magic only", "\x1f\x8b", CompressionMethod::Gzip},
        {"bzip2", encode(CompressionMethod::Bzip2, CompressionLevel::Default, text), CompressionMethod::Bzip2},
        {"BZh text", "BZh", CompressionMethod::Bzip2},
        {"xz", encode(CompressionMethod::Xz, CompressionLevel::Default, text), CompressionMethod::Xz},
        {"five xz bytes", std::string("\xfd\x37\x7a\x58\x5a", 5), CompressionMethod::Xz},
        {"xz with wrong sixth byte", std::string("\xfd\x37\x7a\x58\x5a\x01", 6), CompressionMethod::None},
        {"zstd", encode(CompressionMethod::Zstd, CompressionLevel::Default, text), CompressionMethod::Zstd},
        {"one byte", "\x1f", CompressionMethod::None},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Stream::DetectCompressionMethod(std::as_bytes(std::span<const char>(c.head.data(), c.head.size()))),
                  c.method);
    }
}

TEST(CompressionTest, AWholeSourceMustHoldTheWholeZlibStream)
{
    // The flag tells detection whether the bytes are the entire source or only its beginning.
    auto detect = [](const std::string& bytes, bool whole) {
        return Stream::DetectCompressionMethod(std::as_bytes(std::span<const char>(bytes)), whole);
    };
    // "x^" is a valid zlib header; "x^hi" as a whole file is plain text.
    EXPECT_EQ(detect("x^hi", true), CompressionMethod::None);
    const std::string zlib = encode(CompressionMethod::Zlib, CompressionLevel::Default, "hello hello hello");
    EXPECT_EQ(detect(zlib, true), CompressionMethod::Zlib);
    // The last four bytes of a zlib stream are its Adler-32, so cutting six removes the checksum
    // and two bytes of deflate data. As the beginning of a longer source, the remainder must still
    // count as zlib.
    EXPECT_EQ(detect(zlib.substr(0, zlib.size() - 6), false), CompressionMethod::Zlib);
}

// 78 BB is 30907, or 31 x 997, so it passes as a zlib header, and the 20 hex bit in BB is the
// dictionary flag. Detection must throw here and not answer Zlib or None. The string is given its
// length of 8 because it contains zero bytes, where a plain literal would end.
TEST(CompressionTest, APresetDictionaryStreamIsAnError)
{
    // 78 BB: deflate, preset dictionary flag set, followed by a dictionary id.
    const std::string head("\x78\xbb\x00\x00\x00\x01\x03\x00", 8);
    EXPECT_THROW(static_cast<void>(Stream::DetectCompressionMethod(std::as_bytes(std::span<const char>(head)))),
                 std::ios_base::failure);
}

TEST(CompressionTest, DetectionLeavesASeekableSourceWhereItWas)
{
    const std::string text = payload(20000);
    // The three leading characters put the compressed stream at offset 3, so detection that looked
    // at or returned to the start of the source would fail here.
    const std::string bytes = "abc" + encode(CompressionMethod::Xz, CompressionLevel::Default, text);
    auto source = Stream::MakeContainerInStreambuf(std::string_view(bytes));
    char skipped[3];
    ASSERT_EQ(source->sgetn(skipped, 3), 3);
    auto decoder = Stream::MakeEntropyDecoderStreambuf(*source);
    // The position is checked before the first read from the decoder. Creating the decoder has
    // examined the head, yet the source must stand at 3 again; readAll() then moves it on.
    EXPECT_EQ(source->pubseekoff(0, std::ios_base::cur, std::ios_base::in), std::streampos(3));
    EXPECT_TRUE(readAll(*decoder) == text);
}

// A source that can only be read forward, in small pieces, like a network body.
class ForwardOnlySource : public std::streambuf
{
public:
    explicit ForwardOnlySource(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    // Points the get area straight at the next piece of the string, at most seven bytes long.
    // Seeking is not overridden, and the base class versions report failure, which is what makes
    // this source forward-only.
    int_type underflow() override
    {
        if (offset_ >= bytes_.size())
            return traits_type::eof();
        // Ten bytes come out as a piece of seven, a piece of three and then end of file. Pieces
        // this small make a reader gather a stream's head over more than one refill.
        const std::size_t count = std::min<std::size_t>(7, bytes_.size() - offset_);
        char* start = bytes_.data() + offset_;
        offset_ += count;
        setg(start, start, start + count);
        // to_int_type() keeps a byte of FF, common in compressed data, distinct from the
        // end-of-file value.
        return traits_type::to_int_type(*start);
    }

private:
    // The get area points into this string, so it must not change once reading has begun.
    std::string bytes_;
    // Start of the next piece. It moves on when a piece is handed out, not as its bytes are
    // consumed.
    std::size_t offset_ = 0;
};

TEST(CompressionTest, DetectsOverSourcesThatCannotSeek)
{
    const std::string text = payload(50000);
    // None belongs in this list: the bytes taken for detection cannot be put back by seeking, so
    // they must come out of the decoder even when there is nothing to decompress.
    for (CompressionMethod method : {CompressionMethod::None, CompressionMethod::Zlib, CompressionMethod::Gzip,
                                     CompressionMethod::Bzip2, CompressionMethod::Xz, CompressionMethod::Zstd}) {
        SCOPED_TRACE(static_cast<unsigned>(method));
        ForwardOnlySource source(encode(method, CompressionLevel::Default, text));
        auto decoder = Stream::MakeEntropyDecoderStreambuf(source);
        EXPECT_TRUE(readAll(*decoder) == text);
    }
    // A short plain source is replayed whole.
    ForwardOnlySource shortSource("x^hi");
    // The first two bytes pass as a zlib header, so the decoder has to decide against zlib and
    // then return all four characters.
    auto decoder = Stream::MakeEntropyDecoderStreambuf(shortSource);
    EXPECT_EQ(readAll(*decoder), "x^hi");
}

TEST(CompressionTest, LongStreamsDecodeWholeThroughEveryKindOfSource)
{
    // More than the decoders' buffers hold several times over, with the
    // head that detection looked at replayed from a source that cannot seek.
    const std::string text = payload(1800000, 7);
    for (CompressionMethod method : {CompressionMethod::Zlib, CompressionMethod::Gzip, CompressionMethod::Zstd}) {
        SCOPED_TRACE(static_cast<unsigned>(method));
        const std::string bytes = encode(method, CompressionLevel::Fastest, text);
        // Each pass gets a new source because the one before it was read to its end. The decoder
        // is a temporary that lives until the whole statement is done, long enough for readAll().
        auto seekable = Stream::MakeContainerInStreambuf(std::string_view(bytes));
        EXPECT_TRUE(readAll(*Stream::MakeEntropyDecoderStreambuf(method, *seekable)) == text);
        auto again = Stream::MakeContainerInStreambuf(std::string_view(bytes));
        EXPECT_TRUE(readAll(*Stream::MakeEntropyDecoderStreambuf(*again)) == text);
        ForwardOnlySource forward(bytes);
        EXPECT_TRUE(readAll(*Stream::MakeEntropyDecoderStreambuf(forward)) == text);
    }
}

TEST(CompressionTest, CorruptDataFailsWhileReading)
{
    const std::string text = payload(100000);
    for (CompressionMethod method : {CompressionMethod::Zlib, CompressionMethod::Gzip, CompressionMethod::Bzip2,
                                     CompressionMethod::Xz, CompressionMethod::Zstd}) {
        SCOPED_TRACE(static_cast<unsigned>(method));
        std::string bytes = encode(method, CompressionLevel::Default, text);
        // XOR with a non-zero value changes each of the sixteen bytes for certain. Starting a
        // third of the way in leaves the header intact, so the failure has to come from the data.
        for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 16; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        auto source = Stream::MakeContainerInStreambuf(std::string_view(bytes));
        auto decoder = Stream::MakeEntropyDecoderStreambuf(method, *source);
        EXPECT_THROW(static_cast<void>(readAll(*decoder)), std::ios_base::failure);
    }
    // Five bytes of an xz header are detected as xz and then fail.
    const std::string five("\xfd\x37\x7a\x58\x5a", 5);
    auto source = Stream::MakeContainerInStreambuf(std::string_view(five));
    // Creating the decoder must succeed, as it stands outside EXPECT_THROW. Only the read may
    // fail.
    auto decoder = Stream::MakeEntropyDecoderStreambuf(*source);
    EXPECT_THROW(static_cast<void>(readAll(*decoder)), std::ios_base::failure);
}

TEST(CompressionTest, DamagedStreamsFailWithTheirMethodsError)
{
    const std::string text = payload(20000);
    // Seventy bytes that begin neither a gzip member nor a zstd frame, so they cannot pass as the
    // continuation that MembersAndFramesMayFollowOneAnother allows.
    const std::string garbage(70, '\x5a');
    // Describes one kind of damage. The function edits the encoded bytes in place, and a new
    // stream is encoded for each case, so damage does not add up.
    struct Case {
        CompressionMethod method;
        const char* damage;
        std::function<void(std::string&)> apply;
        const char* error; // the start of the method's own exception text
    };
    const auto cut = [](std::size_t count) { return [count](std::string& bytes) { bytes.resize(bytes.size() - count); }; };
    // Counts from the end, starting at 1. A gzip stream ends with four CRC bytes and four length
    // bytes, so flip(1) hits the length and flip(5) the CRC. A zlib stream ends with its four
    // Adler-32 bytes, where flip(1) and cut(2) both land.
    const auto flip = [](std::size_t fromEnd) {
        return [fromEnd](std::string& bytes) { bytes[bytes.size() - fromEnd] ^= 0x01; };
    };
    const auto append = [&garbage](std::string& bytes) { bytes += garbage; };
    const Case cases[] = {
        {CompressionMethod::Zstd, "last byte cut", cut(1), "Src size is incorrect"},
        {CompressionMethod::Zstd, "checksum cut", cut(4), "Src size is incorrect"},
        {CompressionMethod::Zstd, "garbage after", append, "Unknown frame descriptor"},
        {CompressionMethod::Gzip, "length changed", flip(1), "gzip error"},
        {CompressionMethod::Gzip, "CRC changed", flip(5), "gzip error"},
        {CompressionMethod::Gzip, "footer cut", cut(3), "gzip error"},
        {CompressionMethod::Gzip, "garbage after", append, "gzip error"},
        {CompressionMethod::Zlib, "garbage after", append, "zlib error"},
        {CompressionMethod::Zlib, "Adler-32 changed", flip(1), "zlib error"},
        {CompressionMethod::Zlib, "Adler-32 cut", cut(2), "zlib error"},
        {CompressionMethod::Bzip2, "garbage after", append, "bzip2 error"},
        {CompressionMethod::Xz, "garbage after", append, "lzma error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<unsigned>(c.method)) + ": " + c.damage);
        std::string bytes = encode(c.method, CompressionLevel::Default, text);
        c.apply(bytes);
        // Naming the method and detecting it must lead to the same error text.
        for (bool detect : {false, true}) {
            auto source = Stream::MakeContainerInStreambuf(std::string_view(bytes));
            auto decoder = detect ? Stream::MakeEntropyDecoderStreambuf(*source)
                                  : Stream::MakeEntropyDecoderStreambuf(c.method, *source);
            try {
                static_cast<void>(readAll(*decoder));
                // ADD_FAILURE() records the failure without leaving the loop, so the remaining
                // cases still run.
                ADD_FAILURE() << "read as good";
            } catch (const std::ios_base::failure& error) {
                // The what() text of std::ios_base::failure can carry the error code's description
                // after the message, so only the beginning is compared.
                EXPECT_THAT(error.what(), ::testing::StartsWith(c.error));
            }
        }
    }
}

TEST(CompressionTest, MembersAndFramesMayFollowOneAnother)
{
    for (CompressionMethod method : {CompressionMethod::Gzip, CompressionMethod::Zstd}) {
        SCOPED_TRACE(static_cast<unsigned>(method));
        // Two complete streams are joined, made at different levels. The decoder has to go on
        // after the end of the first and return both texts as one.
        const std::string bytes = encode(method, CompressionLevel::Default, "first, ") +
                                  encode(method, CompressionLevel::Fastest, "second");
        EXPECT_EQ(decode(bytes), "first, second");
    }
    EXPECT_EQ(decode(encode(CompressionMethod::Zlib, CompressionLevel::Default, payload(300000))), payload(300000));
}

TEST(CompressionTest, WhatADecoderLeavesUnreadStaysInItsSource)
{
    // A caller that reads the decoded bytes and no further finds the rest of
    // its source, unchanged, after the decoder's one 64 KiB read.
    const std::string text = payload(300);
    // Longer than 64 KiB, so part of the tail is still in the source after the decoder's read.
    std::string tail(200000, '\0');
    // The pattern repeats every 23 bytes, so most wrong offsets show up as different text, and the
    // length of the remainder reveals the others.
    for (std::size_t i = 0; i < tail.size(); ++i)
        tail[i] = static_cast<char>('a' + i % 23);
    for (CompressionMethod method : {CompressionMethod::Zlib, CompressionMethod::Gzip, CompressionMethod::Bzip2,
                                     CompressionMethod::Xz, CompressionMethod::Zstd}) {
        SCOPED_TRACE(static_cast<unsigned>(method));
        const std::string member = encode(method, CompressionLevel::Default, text);
        // The member has to be shorter than 65536 bytes, or the subtraction in the last check
        // would wrap around.
        ASSERT_LT(member.size(), 4096u);
        const std::string bytes = member + tail;
        for (bool detect : {false, true}) {
            auto source = Stream::MakeContainerInStreambuf(std::string_view(bytes));
            {
                auto decoder = detect ? Stream::MakeEntropyDecoderStreambuf(*source)
                                      : Stream::MakeEntropyDecoderStreambuf(method, *source);
                std::string read(text.size(), '\0');
                // Asks for exactly the decoded length. Reading on would take the decoder into the
                // tail, which is not a valid continuation.
                ASSERT_EQ(decoder->sgetn(read.data(), static_cast<std::streamsize>(read.size())),
                          static_cast<std::streamsize>(text.size()));
                EXPECT_EQ(read, text);
            }
            // With a member of 200 bytes, the 64 KiB read also takes 65336 bytes of the tail, so
            // the source goes on at tail[65336] and has 134664 bytes left.
            EXPECT_EQ(readAll(*source), tail.substr(65536 - member.size()));
        }
    }
}

// A target that refuses every write.
class RefusingTarget : public std::streambuf
{
protected:
    // End of file here and a count of 0 from xsputn() are how a streambuf reports a failed write,
    // so single characters and blocks are both refused.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CompressionTest, EncoderCommitReportsAFailingTarget)
{
    RefusingTarget target;
    auto encoder = Stream::MakeEntropyEncoderStreambuf(CompressionMethod::Gzip, CompressionLevel::Default, target);
    // The state of this temporary stream is not looked at. The write may fail now or later, and
    // commit() has to report it either way.
    std::ostream(encoder.get()) << payload(50000);
    const Stream::CommitResult result = encoder->commit();
    ASSERT_FALSE(result);
    // The text is searched for, not compared, because a time stamp that differs on each run stands
    // before it.
    EXPECT_NE(result.error().find(" - error: Failed to "), std::string::npos) << result.error();
}

TEST(CompressionTest, CompressedDocumentFileEndToEnd)
{
    TemporaryFolder folder;
    const fs::path path = folder.path() / "doc.tarvoxz";
    const std::string text = payload(80000);
    {
        // The factory returns a result that may hold an error, so it is checked first. In **file,
        // one star opens the result and the other reaches the streambuf.
        auto file = Stream::MakeFileOutStreambuf(TarvoCore::Foundation::Locator::URIFromFileSystemPath(path.string()));
        ASSERT_TRUE(file) << file.error();
        auto encoder = Stream::MakeEntropyEncoderStreambuf(CompressionMethod::Xz, CompressionLevel::Default, **file);
        std::ostream(encoder.get()) << text;
        // The encoder goes first, so that the end of the xz stream is in the file's streambuf
        // before that is committed in turn.
        ASSERT_TRUE(encoder->commit());
        ASSERT_TRUE((*file)->commit());
    }
    // Runs after the block has closed both streambufs, so xz sees the finished file.
    EXPECT_TRUE(run("xz -dc '" + path.string() + "'") == text);
    auto file = Stream::MakeFileInStreambuf(TarvoCore::Foundation::Locator::URIFromFileSystemPath(path.string()));
    ASSERT_TRUE(file) << file.error();
    auto decoder = Stream::MakeEntropyDecoderStreambuf(**file);
    EXPECT_TRUE(readAll(*decoder) == text);
}

} // namespace
