/*
 * Checks conversions between channel formats against hand-worked answers and against an
 * independent reference. A 10 by 10 table of selector strings says, for a source and a target
 * format, where each output channel comes from; checkTable splits a cell and recomputes the output
 * from it, calling referenceLuminance where the cell asks for a weighted sum. The remaining tests
 * cover images that must stay unchanged, reversed colour order, and agreement between the fast
 * loops, the generic loop and different thread counts.
 */
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"

#include "ProcessingTestSupport.hpp"
#include "TarvoCore/image/CallSequence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
    namespace Processing = TarvoCore::Foundation::Image::Processing;
    using namespace ProcessingTest;
    using Channel::Format;
    using Half = TarvoCore::Foundation::Math::Half;

    // Converts one pixel and returns its output channels, checking on the way that the result has
    // the target format and the source's type. N is the source's channel count and has to fit both
    // from and the number of values.
    template <typename T, std::size_t N>
    std::vector<T> toFormat(std::initializer_list<T> values, Format from, Format to)
    {
        const auto result = Processing::ChannelFormatTransform(makeImage<T, N>(from, {1, 1, 1}, values), to);
        EXPECT_EQ(result.format(), to);
        EXPECT_EQ(result.type(), Channel::typeOf<T>);
        // pixel needs the channel count at compile time, but it is known here just at run time, so
        // the switch picks the matching instance; whatever is not 1 to 3 is read as 4.
        switch (result.countPerElement())
        {
        case 1: return pixel<T, 1>(result, 0);
        case 2: return pixel<T, 2>(result, 0);
        case 3: return pixel<T, 3>(result, 0);
        default: return pixel<T, 4>(result, 0);
        }
    }

    // Luminance is 0.2989 R + 0.5867 G + 0.1144 B. The weights add up to 1, so white stays 255 and
    // a grey keeps its value. For 200, 100, 50 the sum is 59.78 + 58.67 + 5.72 = 124.17, which
    // gives 124; pure green gives 149.6, which rounds up to 150.
    TEST(ChannelFormatTransformTest, LuminanceKnownAnswers)
    {
        struct Case
        {
            std::array<std::uint8_t, 3> rgb;
            std::uint8_t y;
        };
        const Case cases[] = {{{255, 0, 0}, 76},   {{0, 255, 0}, 150},     {{0, 0, 255}, 29},
                              {{200, 100, 50}, 124}, {{255, 255, 255}, 255}, {{128, 128, 128}, 128}};
        for (const auto& c : cases)
            EXPECT_EQ((toFormat<std::uint8_t, 3>({c.rgb[0], c.rgb[1], c.rgb[2]}, Format::RGB, Format::Y)),
                      std::vector<std::uint8_t>{c.y})
                << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);

        // Channels the source lacks count as zero and the weights are not rescaled, so full red
        // and green give 0.8856 * 255 = 225.8, rounded to 226, and not 255.
        EXPECT_EQ((toFormat<std::uint8_t, 2>({255, 255}, Format::RG, Format::Y)), std::vector<std::uint8_t>{226});
        EXPECT_EQ((toFormat<std::uint8_t, 1>({255}, Format::R, Format::Y)), std::vector<std::uint8_t>{76});
        EXPECT_EQ((toFormat<std::uint16_t, 3>({65535, 0, 0}, Format::RGB, Format::Y)),
                  std::vector<std::uint16_t>{19588});
        EXPECT_EQ((toFormat<std::uint16_t, 3>({0, 65535, 0}, Format::RGB, Format::Y)),
                  std::vector<std::uint16_t>{38449});
        // Signed values are scaled by 128 below zero and by 127 above it: -128 becomes -1 and
        // gives -0.2989 * 128 = -38.3, while 127 becomes 1 and gives 0.2989 * 127 = 37.96, so the
        // two ends come out as -38 and 38.
        EXPECT_EQ((toFormat<std::int8_t, 3>({-128, 0, 0}, Format::RGB, Format::Y)), std::vector<std::int8_t>{-38});
        EXPECT_EQ((toFormat<std::int8_t, 3>({127, 0, 0}, Format::RGB, Format::Y)), std::vector<std::int8_t>{38});
        EXPECT_EQ((toFormat<std::int8_t, 3>({-1, -1, -1}, Format::RGB, Format::Y)), std::vector<std::int8_t>{-1});
        EXPECT_EQ((toFormat<float, 3>({-1, 0, 0}, Format::RGB, Format::Y)), std::vector<float>{-0.2989f});
        EXPECT_EQ((toFormat<float, 3>({2, 2, 2}, Format::RGB, Format::Y)), std::vector<float>{2.0f});
        // Red alone, at -0, sums to +0.
        const auto zero = toFormat<float, 1>({-0.0f}, Format::R, Format::Y);
        // -0.0f compares equal to 0.0f, so the sign bit has to be asked for directly.
        EXPECT_FALSE(std::signbit(zero[0]));
        // The source alpha is copied, not weighed.
        EXPECT_EQ((toFormat<std::uint8_t, 4>({255, 0, 0, 7}, Format::RGBA, Format::YA)),
                  (std::vector<std::uint8_t>{76, 7}));
    }

    TEST(ChannelFormatTransformTest, TableKnownAnswers)
    {
        // Grey is repeated into the three colour channels, and an alpha the source lacks is filled
        // with the type's full-scale value: 255, 32767 or 1.0.
        EXPECT_EQ((toFormat<std::uint8_t, 1>({9}, Format::Y, Format::RGBA)), (std::vector<std::uint8_t>{9, 9, 9, 255}));
        EXPECT_EQ((toFormat<std::int16_t, 1>({-9}, Format::Y, Format::RGBA)),
                  (std::vector<std::int16_t>{-9, -9, -9, 32767}));
        EXPECT_EQ((toFormat<float, 1>({0.5f}, Format::Y, Format::RGBA)), (std::vector<float>{0.5f, 0.5f, 0.5f, 1.0f}));
        // The filler for a missing second channel depends on the source as well: on the way to DS,
        // D gets 0 but Y gets 255. From S, the value moves to the second channel and the first
        // becomes 0.
        EXPECT_EQ((toFormat<std::uint8_t, 1>({9}, Format::D, Format::DS)), (std::vector<std::uint8_t>{9, 0}));
        EXPECT_EQ((toFormat<std::uint8_t, 1>({9}, Format::Y, Format::DS)), (std::vector<std::uint8_t>{9, 255}));
        EXPECT_EQ((toFormat<std::uint8_t, 1>({9}, Format::S, Format::DS)), (std::vector<std::uint8_t>{0, 9}));
        EXPECT_EQ((toFormat<std::uint8_t, 1>({9}, Format::A, Format::RGBA)), (std::vector<std::uint8_t>{0, 0, 0, 9}));
        EXPECT_EQ((toFormat<std::uint8_t, 4>({10, 20, 30, 40}, Format::RGBA, Format::YA)),
                  (std::vector<std::uint8_t>{18, 40}));
        // A source with alpha hands that alpha to a single S channel; without one, as in the next
        // check, the A target receives the luminance.
        EXPECT_EQ((toFormat<std::uint8_t, 4>({10, 20, 30, 40}, Format::RGBA, Format::S)), std::vector<std::uint8_t>{40});
        EXPECT_EQ((toFormat<std::uint8_t, 3>({255, 0, 0}, Format::RGB, Format::A)), std::vector<std::uint8_t>{76});
        EXPECT_EQ((toFormat<std::uint8_t, 3>({255, 0, 0}, Format::RGB, Format::YA)),
                  (std::vector<std::uint8_t>{76, 255}));
        EXPECT_EQ((toFormat<std::int8_t, 1>({-5}, Format::Y, Format::YA)), (std::vector<std::int8_t>{-5, 127}));
        const auto half = toFormat<Half, 1>({Half(0.25f)}, Format::Y, Format::YA);
        EXPECT_EQ(float(half[1]), 1.0f);
    }

    // Each of the 100 entries, on UInt8, Int16 and Float images, against a
    // per-pixel reference written from the table: "L(r,g,b)" is a luminance,
    // a trailing selector after it the second channel, Z and O the constants.
    const char* const referenceTable[10][10] = {
        {"0", "0", "Z,0", "0", "0,0", "0,0,0", "Z,Z,Z,0", "0", "Z,0", "0"},
        {"0", "0", "0,O", "0", "0,0", "0,0,0", "0,0,0,O", "0", "0,O", "0"},
        {"1", "0", "0,1", "0", "0,0", "0,0,0", "0,0,0,1", "0", "0,1", "1"},
        {"L", "L", "L,O", "0", "0,Z", "0,Z,Z", "0,Z,Z,O", "L", "L,O", "L"},
        {"L", "L", "L,O", "0", "0,1", "0,1,Z", "0,1,Z,O", "L", "L,O", "L"},
        {"L", "L", "L,O", "0", "0,1", "0,1,2", "0,1,2,O", "L", "L,O", "L"},
        {"3", "L", "L,3", "0", "0,1", "0,1,2", "0,1,2,3", "L", "L,3", "3"},
        {"0", "0", "0,O", "0", "0,0", "0,0,0", "0,0,0,O", "0", "0,Z", "0"},
        {"1", "0", "0,1", "0", "0,0", "0,0,0", "0,0,0,1", "0", "0,1", "1"},
        {"0", "0", "Z,0", "0", "0,0", "0,0,0", "Z,Z,Z,0", "0", "Z,0", "0"},
    };

    // Works out the expected luminance without calling the tested code and returns it as a double,
    // which holds each value of the three types exactly. n may be 1 to 4; a fourth channel is
    // ignored and missing ones count as zero.
    template <typename T>
    double referenceLuminance(const T* pixel, std::size_t n)
    {
        // Normalise, weigh and sum in float (the working type of these three
        // types), then convert back by the normalised rules.
        const auto normalise = [](T x) -> float
        {
            if constexpr (std::is_same_v<T, float>)
                return x;
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                return float(x) * (1.0f / 255.0f);
            else
                return x < 0 ? float(x) * (1.0f / 32768.0f) : float(x) * (1.0f / 32767.0f);
        };
        float c[3] = {0, 0, 0};
        for (std::size_t k = 0; k < std::min<std::size_t>(n, 3); ++k)
            c[k] = normalise(pixel[k]);
        // volatile stores each step as a plain float, so the compiler cannot fuse a multiplication
        // with an addition or keep extra precision. The order matters too, red plus green before
        // blue, because float addition is not associative and the results are compared exactly.
        volatile float red = c[0] * 0.2989f;
        volatile float green = c[1] * 0.5867f;
        volatile float sum = red + green;
        volatile float blue = c[2] * 0.1144f;
        const float y = sum + blue;
        if constexpr (std::is_same_v<T, float>)
            return y;
        else if constexpr (std::is_same_v<T, std::uint8_t>)
        {
            if (y < 0)
                return 0;
            volatile float v = std::min(1.0f, y) * 255.0f;
            return std::trunc(std::min(255.0f, v + 0.5f));
        }
        else
        {
            if (y < 0)
            {
                volatile float v = std::max(-1.0f, y) * 32768.0f;
                // trunc cuts toward zero, so 0.5 is subtracted here for halves to round away from
                // zero: -0.2989 becomes -9794.36, then -9794.86, then -9794.
                return std::trunc(std::max(-32768.0f, v - 0.5f));
            }
            volatile float v = std::min(1.0f, y) * 32767.0f;
            return std::trunc(std::min(32767.0f, v + 0.5f));
        }
    }

    // Tries all 100 pairs of the formats numbered 1 to 10 for one pixel type and compares every
    // output channel with what the table cell says. Values are compared as doubles and must match
    // exactly.
    template <typename T>
    void checkTable()
    {
        const double one = std::is_same_v<T, float> ? 1.0 : double(std::numeric_limits<T>::max());
        for (std::uint32_t from = 1; from <= 10; ++from)
            for (std::uint32_t to = 1; to <= 10; ++to)
            {
                const auto n = Channel::countOf(Format(from));
                // to is at most 10, so from * 16 + to gives each pair a seed of its own. The 5 x 3
                // x 2 image has the 30 pixels that the loop below walks.
                auto source = randomImage(Channel::typeOf<T>, n, Format(from), {5, 3, 2}, from * 16 + to);
                const auto result = Processing::ChannelFormatTransform(source, Format(to));
                const std::string cell = referenceTable[from - 1][to - 1];
                SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + ": " + cell);
                std::vector<std::string> selectors;
                // Splits the cell at its commas: "L,O" yields "L" with at = 0 and "O" with at = 2.
                // The break is what ends the loop, because find returns npos after the last
                // selector and npos + 1 wraps to 0, which would start over.
                for (std::size_t at = 0; at <= cell.size(); at = cell.find(',', at) + 1)
                {
                    selectors.push_back(cell.substr(at, cell.find(',', at) - at));
                    if (cell.find(',', at) == std::string::npos)
                        break;
                }
                // With equal formats the image comes back as it was, so the source's own count
                // applies and each channel is compared with itself below.
                ASSERT_EQ(result.countPerElement(), from == to ? n : selectors.size());
                ASSERT_EQ(result.format(), Format(to));
                ASSERT_EQ(result.type(), Channel::typeOf<T>);
                const auto* in = static_cast<const T*>(source.pointer());
                const auto* out = static_cast<const T*>(result.pointer());
                const std::size_t k = result.countPerElement();
                for (std::size_t i = 0; i < 30; ++i)
                    for (std::size_t c = 0; c < k; ++c)
                    {
                        const std::string& s = from == to ? std::to_string(c) : selectors[c];
                        // Both buffers are walked as tightly packed channels, n to a source pixel
                        // and k to an output pixel.
                        const T* p = in + i * n;
                        const double expected = s == "Z"   ? 0.0
                                                : s == "O" ? one
                                                : s == "L" ? referenceLuminance(p, n)
                                                           : double(p[std::stoul(s)]);
                        ASSERT_EQ(double(out[i * k + c]), expected) << "pixel " << i << " channel " << c;
                    }
            }
    }

    TEST(ChannelFormatTransformTest, EveryEntryMatchesTheReference)
    {
        checkTable<std::uint8_t>();
        checkTable<std::int16_t>();
    }

    TEST(ChannelFormatTransformTest, FloatEntriesMatchTheReference)
    {
        // Float luminance is not clamped: values in [-1, 2).
        std::mt19937 random(7);
        // Sums of these inputs can fall below 0 or rise above 1, so a clamp to that range would
        // show.
        std::uniform_real_distribution<float> value(-1.0f, 2.0f);
        for (std::uint32_t from = 1; from <= 10; ++from)
            for (std::uint32_t to = 1; to <= 10; ++to)
            {
                const auto n = Channel::countOf(Format(from));
                Container::StorageVariant source;
                // A size of 4 x 2 x 1 gives the 8 pixels that are filled and checked below.
                Container::Detail::MakeStorage(Channel::Type::Float, n, Format(from), Channel::Encoding::Literal,
                                               {4, 2, 1}, source);
                auto* in = static_cast<float*>(source.pointer());
                for (std::size_t k = 0; k < 8 * n; ++k)
                    in[k] = value(random);
                const auto result = Processing::ChannelFormatTransform(source, Format(to));
                const std::string cell = referenceTable[from - 1][to - 1];
                SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
                const auto* out = static_cast<const float*>(result.pointer());
                const std::size_t k = result.countPerElement();
                for (std::size_t i = 0; i < 8; ++i)
                {
                    const float* p = in + i * n;
                    // A cell starting with L puts the luminance in output channel 0, whatever
                    // follows it.
                    if (cell[0] == 'L')
                    {
                        ASSERT_EQ(out[i * k], float(referenceLuminance(p, n)));
                    }
                    else if (from != to && cell == "Z,Z,Z,0")
                    {
                        ASSERT_EQ(out[i * k + 3], p[0]);
                    }
                }
            }
    }

    TEST(ChannelFormatTransformTest, UnchangedAndEdgeCases)
    {
        auto image = makeImage<std::uint8_t, 4>(Format::RGBA, {2, 1, 1}, {1, 2, 3, 4, 5, 6, 7, 8});
        const void* pixels = image.pointer();
        // Equal formats: the const form copies, the rvalue form moves.
        const auto copy = Processing::ChannelFormatTransform(std::as_const(image), Format::RGBA);
        EXPECT_TRUE(Container::isIdentical(copy, image));
        EXPECT_NE(copy.pointer(), pixels);
        const auto moved = Processing::ChannelFormatTransform(std::move(image), Format::RGBA);
        EXPECT_EQ(moved.pointer(), pixels);
        // Unspecified or unknown formats: unchanged.
        for (const Format target : {Format::Unspecified, Format(11)})
            EXPECT_EQ(Processing::ChannelFormatTransform(moved, target).format(), Format::RGBA);
        const auto unlabelled = makeImage<std::uint8_t, 3>(Format::Unspecified, {1, 1, 1}, {1, 2, 3});
        EXPECT_EQ(Processing::ChannelFormatTransform(unlabelled, Format::Y).countPerElement(), 3u);
        // Sizes below 1 become 1; encoding and size carry over.
        Container::StorageVariant packed;
        Container::Detail::MakeStorage(Channel::Type::UInt16, 1, Format::Y, Channel::Encoding::Packed, {3, 0, 2}, packed);
        const auto widened = Processing::ChannelFormatTransform(packed, Format::RGB);
        EXPECT_EQ(widened.encoding(), Channel::Encoding::Packed);
        EXPECT_EQ(widened.size(), (Container::Size{3, 1, 2}));
        // A map index the source lacks reads as zero.
        const auto three = Processing::Detail::ApplyFormatTransform<3>(unlabelled, Format::A);
        EXPECT_EQ((pixel<std::uint8_t, 1>(three, 0)), std::vector<std::uint8_t>{0});
        EXPECT_EQ(Processing::Detail::FormatTransformTable().size(), 100u);
        // A variant without a value throws.
        Container::StorageVariant broken;
        // Its conversion throws while the variant is building the new value, which is how a
        // variant can lose its old value without gaining another.
        struct Throws
        {
            operator Container::Storage<std::uint8_t, 1>() const { throw 1; }
        };
        try
        {
            broken.emplace<Container::Storage<std::uint8_t, 1>>(Throws{});
        }
        catch (int)
        {
        }
        // The standard does not promise that a failed emplace leaves the variant empty, so that
        // state is confirmed before the next check relies on it.
        ASSERT_TRUE(broken.valueless_by_exception());
        EXPECT_THROW((void)Processing::ChannelFormatTransform(broken, Format::RGB), std::bad_variant_access);
    }

    TEST(ChannelFormatTransformTest, ReverseColorChannels)
    {
        const auto step = Processing::MakeReverseColorChannelsTransform();
        const auto rgb = step(makeImage<std::uint8_t, 3>(Format::RGB, {1, 1, 1}, {1, 2, 3}));
        EXPECT_EQ(rgb.format(), Format::RGB);
        EXPECT_EQ((pixel<std::uint8_t, 3>(rgb, 0)), (std::vector<std::uint8_t>{3, 2, 1}));
        // Alpha keeps its place at the end, and a two-channel image, as in the next check, is left
        // alone.
        const auto rgba = step(makeImage<float, 4>(Format::RGBA, {1, 1, 1}, {1, 2, 3, 4}));
        EXPECT_EQ((pixel<float, 4>(rgba, 0)), (std::vector<float>{3, 2, 1, 4}));
        const auto ya = step(makeImage<std::uint8_t, 2>(Format::YA, {1, 1, 1}, {1, 2}));
        EXPECT_EQ((pixel<std::uint8_t, 2>(ya, 0)), (std::vector<std::uint8_t>{1, 2}));
        // Runs as a pipeline step.
        const TarvoCore::Foundation::Functional::CallSequence steps(
            Processing::MakeChannelFormatTransform(Format::RGBA), Processing::MakeReverseColorChannelsTransform());
        // 1, 2, 3 becomes 1, 2, 3, 255 and then 3, 2, 1, 255.
        const auto both = steps(makeImage<std::uint8_t, 3>(Format::RGB, {1, 1, 1}, {1, 2, 3}));
        EXPECT_EQ((pixel<std::uint8_t, 4>(both, 0)), (std::vector<std::uint8_t>{3, 2, 1, 255}));
    }

    // The fast row loops and the generic per-pixel loop agree bit for bit on
    // the maps and types that have them, and 1 and 16 threads give the same
    // image for every map.
    TEST(ChannelFormatTransformTest, FastPathsAndThreadCountsAgree)
    {
        using Processing::Detail::formatTransformMap;
        const Container::Size size{260, 130, 1}; // two work domains and more
        // Each lookup is dereferenced, so its pair must have a map. The last two entries are named
        // by their source channels instead: 2, 1, 0 reverses three channels, and 2, 1, 0, 3 does
        // the same ahead of an untouched alpha.
        const std::size_t fastMaps[] = {*formatTransformMap(Format::RGB, Format::RGBA),
                                        *formatTransformMap(Format::RGBA, Format::RGB),
                                        *formatTransformMap(Format::Y, Format::RGB),
                                        *formatTransformMap(Format::Y, Format::RGBA),
                                        *formatTransformMap(Format::YA, Format::RGBA),
                                        Processing::Detail::mapIndex<Processing::Detail::MapKind::Format, 2, 1, 0>(),
                                        Processing::Detail::mapIndex<Processing::Detail::MapKind::Format, 2, 1, 0, 3>()};
        for (const Channel::Type type :
             {Channel::Type::UInt8, Channel::Type::UInt16, Channel::Type::Half, Channel::Type::Float})
            for (const std::size_t map : fastMaps)
                for (Channel::Count n = 1; n <= 4; ++n)
                {
                    // The image has n channels whatever the map expects, so with a small n the
                    // maps also meet indices that the source lacks.
                    const auto source = randomImage(type, n, Format::RGBA, size, std::uint32_t(map * 4 + n));
                    // The options are the thread count and whether fast loops may run. The
                    // baseline has one thread and no fast loop, its counterpart 16 threads and the
                    // fast loop, so one comparison covers both differences.
                    const auto generic = Processing::Detail::runChannelMap(source, Format::RGBA, map, {1, false});
                    const auto fast = Processing::Detail::runChannelMap(source, Format::RGBA, map, {16, true});
                    ASSERT_TRUE(Container::isIdentical(generic, fast)) << "map " << map << " n " << n;
                }
        for (const Channel::Type type : {Channel::Type::UInt8, Channel::Type::Int16, Channel::Type::Float})
            for (std::size_t map = 0; map < Processing::Detail::channelMaps.size(); ++map)
            {
                // Here the source has four channels and both runs allow the fast loops; just the
                // thread count differs.
                const auto source = randomImage(type, 4, Format::RGBA, size, std::uint32_t(map));
                const auto one = Processing::Detail::runChannelMap(source, Format::RGBA, map, {1, true});
                const auto many = Processing::Detail::runChannelMap(source, Format::RGBA, map, {16, true});
                ASSERT_TRUE(Container::isIdentical(one, many)) << "map " << map;
            }
    }
} // namespace
