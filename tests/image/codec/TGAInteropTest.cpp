// TGA files exchanged with ImageMagick: what we write it reads with the same
// pixels, and what it writes in each image type and origin we read with the
// pixels it reads itself. Skipped when ImageMagick is not installed.

#include "TarvoCore/image/codec/TGADecoder.hpp"

#include "CodecTestSupport.hpp"
#include "../processing/ProcessingTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <stdlib.h>

namespace
{
    using namespace CodecTest;
    namespace fs = std::filesystem;

    // Gives each test a temporary folder of its own. The helpers build one shell command for many
    // files, since starting the tool once per file would be slow, and then read its raw output
    // back from that folder.
    class TGAInterop : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A skip in SetUp keeps the test body from running, but TearDown still runs, with
            // m_folder empty.
            if (!fs::exists("/usr/bin/convert"))
                GTEST_SKIP() << "ImageMagick is not installed";
            std::string pattern = (fs::temp_directory_path() / "tarvo-tga-XXXXXX").string();
            // mkdtemp overwrites the six X in place, so it needs a writable string. m_folder is
            // set only after it succeeds, so TearDown removes nothing but a folder made here.
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override
        {
            if (!m_folder.empty())
                fs::remove_all(m_folder);
        }

        fs::path path(const std::string& name) const { return m_folder / name; }

        static void write(const fs::path& file, const Bytes& bytes)
        {
            // The temporary stream is closed at the end of the statement, so the bytes are on disk
            // before a command reads the file.
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        static Bytes read(const fs::path& file)
        {
            // Stream buffer iterators keep bytes that look like white space. A file that can't be
            // opened gives an empty result, which then fails the caller's comparison.
            std::ifstream in(file, std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
        // Escapes free-standing parentheses, which the shell would take for a subshell: "( +clone"
        // becomes "\( +clone". True means that the command ended with status 0.
        static bool run(std::string command)
        {
            // The step of 4 moves past the inserted backslash and the parenthesis. Searching again
            // from the next character would find the same "( " and never end. A start beyond the
            // end of the string just gives npos.
            for (std::size_t at = 0; (at = command.find("( ", at)) != std::string::npos; at += 4)
                command.replace(at, 2, "\\( ");
            for (std::size_t at = 0; (at = command.find(" )", at)) != std::string::npos; at += 4)
                command.replace(at, 2, " \\)");
            return std::system((command + " 2>/dev/null").c_str()) == 0;
        }
        /// ImageMagick's 8-bit pixels of each file, top row first, as `map`
        /// (gray, rgb, rgba); one run of ImageMagick for all.
        std::vector<Bytes> pixelsByImageMagick(const std::vector<fs::path>& files, const std::string& map) const
        {
            std::string command = "/usr/bin/convert";
            for (const fs::path& file : files)
                command += " '" + file.string() + "'";
            // -auto-orient turns each picture according to its origin flags, so files of different
            // origin can be compared directly. With +adjoin each input gets its own output,
            // numbered from 0 in input order, which ties pixels-k.raw to files[k]. A later call
            // reuses these names, so the results are read into memory before returning.
            command += " -auto-orient -depth 8 +adjoin " + map + ":'" + path("pixels-%d.raw").string() + "'";
            EXPECT_TRUE(run(command)) << command;
            std::vector<Bytes> pixels;
            for (std::size_t k = 0; k < files.size(); ++k)
                pixels.push_back(read(path("pixels-" + std::to_string(k) + ".raw")));
            return pixels;
        }

    private:
        fs::path m_folder;
    };

    Bytes bytesOf(const Container::StorageVariant& image)
    {
        const auto span = image.volumeSpan();
        // The span's size is added to a byte pointer, so it has to be a count of bytes.
        return {reinterpret_cast<const std::uint8_t*>(span.data()),
                reinterpret_cast<const std::uint8_t*>(span.data()) + span.size()};
    }

    TEST_F(TGAInterop, ImageMagickReadsWhatWeWrite)
    {
        struct Case
        {
            Channel::Count channels;
            Channel::Format format;
            const char* map;
        };
        const Case cases[] = {{1, Channel::Format::Y, "gray"},
                              {3, Channel::Format::RGB, "rgb"},
                              {4, Channel::Format::RGBA, "rgba"}};
        std::uint32_t seed = 7;
        for (const Case& c : cases)
        {
            auto image = ProcessingTest::randomImage(Channel::Type::UInt8, c.channels, c.format, {23, 9, 1}, seed++);
            // Random pixels hardly ever repeat. Twelve equal pixels in row 2 give the run-length
            // coder a real run next to raw packets. The visit is needed because the storage type
            // changes with the channel count.
            std::visit([](auto& storage) { std::fill_n(storage.row(2).begin(), 12, storage.row(2)[0]); }, image.base());
            std::vector<fs::path> files;
            // The three bits stand for run-length coding, right to left and bottom to top; 5, for
            // example, is run-length coded and bottom to top. All eight files must decode to the
            // same pixels.
            for (const int flags : {0, 1, 2, 3, 4, 5, 6, 7})
            {
                TGA::Encoder::EncoderOptions options;
                options.rle = (flags & 1) != 0;
                options.rightToLeft = (flags & 2) != 0;
                options.bottomToTop = (flags & 4) != 0;
                options.metadata.text = "interop";
                files.push_back(path("ours-" + std::to_string(flags) + ".tga"));
                write(files.back(), encode(image, options));
            }
            const auto pixels = pixelsByImageMagick(files, c.map);
            for (std::size_t k = 0; k < files.size(); ++k)
                EXPECT_EQ(pixels[k], bytesOf(image)) << c.map << " flags " << k;
        }
    }

    TEST_F(TGAInterop, WeReadWhatImageMagickWritesInEachType)
    {
        Bytes rgba(7 * 5 * 4);
        for (std::size_t k = 0; k < rgba.size(); ++k)
            rgba[k] = static_cast<std::uint8_t>((k * 37 + k / 9) & 0xFF);
        // Copies pixel 0 over pixels 1 to 3, so the first row of seven starts with a run of four.
        for (std::size_t k = 0; k < 3 * 4; ++k)  // a run for the run-length types
            rgba[4 + k] = rgba[k % 4];
        write(path("in.rgba"), rgba);

        struct Case
        {
            const char* options;
            const char* map;
            Channel::Format format;
            std::uint8_t imageType;
        };
        // A run-length type is its uncompressed type plus 8: 1 and 9 with a palette, 2 and 10 in
        // colour, 3 and 11 in grey.
        const Case cases[] = {
            {"-type TrueColor -compress None", "rgb", Channel::Format::RGB, 2},
            {"-type TrueColor -compress RLE", "rgb", Channel::Format::RGB, 10},
            {"-type TrueColorAlpha -compress None", "rgba", Channel::Format::RGBA, 2},
            {"-type TrueColorAlpha -compress RLE", "rgba", Channel::Format::RGBA, 10},
            {"-type Grayscale -compress None", "gray", Channel::Format::Y, 3},
            {"-type Grayscale -compress RLE", "gray", Channel::Format::Y, 11},
            {"-type Palette -compress None", "rgb", Channel::Format::RGB, 1},
            {"-type Palette -compress RLE", "rgb", Channel::Format::RGB, 9},
        };
        // One run of ImageMagick writes every type in both origins.
        std::string command = "/usr/bin/convert -respect-parentheses -size 7x5 -depth 8 rgba:'" +
                              path("in.rgba").string() + "'";
        // The pointers refer to elements of cases, which lives until the end of the test.
        std::vector<std::pair<const Case*, fs::path>> files;
        for (const Case& c : cases)
            for (const char* orient : {"TopLeft", "BottomLeft"})
            {
                files.emplace_back(&c, path("theirs-" + std::to_string(files.size()) + ".tga"));
                // The remainder is 1 for types 1 and 9, the two palette types. Only those have
                // their colours reduced.
                const std::string palette = c.imageType % 8 == 1 ? " -colors 16" : "";
                // Each group clones the input, writes it and deletes the clone, so the next group
                // starts from the input again. -respect-parentheses keeps type, compression and
                // orientation from leaking into the next group. The closing null: takes the
                // remaining image without writing a file.
                command += std::string(" ( +clone") + palette + " " + c.options + " -orient " + orient + " -write '" +
                           files.back().second.string() + "' +delete )";
            }
        ASSERT_TRUE(run(command + " null:")) << command;

        // One run of the tool can write one pixel layout, so the files are grouped by map. group,
        // groupCases and pixels share the index k.
        for (const char* map : {"rgb", "rgba", "gray"})
        {
            std::vector<fs::path> group;
            std::vector<const Case*> groupCases;
            // The string_view makes this a comparison of text; two const char pointers would be
            // compared by address.
            for (const auto& [c, file] : files)
                if (std::string_view(c->map) == map)
                {
                    group.push_back(file);
                    groupCases.push_back(c);
                }
            const auto pixels = pixelsByImageMagick(group, map);
            for (std::size_t k = 0; k < group.size(); ++k)
            {
                const Bytes bytes = read(group[k]);
                ASSERT_GE(bytes.size(), 18u);
                EXPECT_EQ(bytes[2], groupCases[k]->imageType) << groupCases[k]->options;
                auto options = nativeOptions();
                // Asks the decoder for the layout that matches the map, so both sides have the
                // same channels in the same order.
                options.processing.channelFormat = groupCases[k]->format;
                const auto decoded = load(bytes, options);
                ASSERT_TRUE(decoded) << decoded.error();
                EXPECT_EQ(bytesOf(*decoded), pixels[k]) << groupCases[k]->options << " " << group[k];
            }
        }
    }
} // namespace
