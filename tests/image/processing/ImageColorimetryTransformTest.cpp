#include "TarvoCore/image/processing/ImageColorimetryTransform.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include "../UnfilledPoison.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace TarvoCore::Foundation;
using Image::Channel::Encoding;
using Image::Channel::Format;
using Image::Channel::Type;
using Image::Container::MakeStorage;
using Image::Container::StorageVariant;
using Image::Processing::ColorimetryTransformOptions;
using Image::Processing::OptimalChannelType;
using Colorimetry::Profile;

ColorimetryTransformOptions options(const Profile& source, const Profile& target, bool optimise)
{
    ColorimetryTransformOptions o;
    o.source = source;
    o.target = target;
    o.enabled = true;
    o.optimise = optimise;
    return o;
}

// An image of random bytes (finite values for the floating types).
StorageVariant randomImage(Type type, Format format, int width, int height, std::uint32_t seed)
{
    StorageVariant image = MakeStorage(type, format, Encoding::Normalised, {width, height, 1});
    std::mt19937 random(seed);
    auto bytes = image.volumeSpan();
    if (type == Type::Float) {
        std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const float value = unit(random);
            std::memcpy(bytes.data() + i, &value, 4);
        }
    } else {
        for (auto& b : bytes)
            b = static_cast<std::byte>(random());
    }
    return image;
}

std::vector<std::byte> bytesOf(const StorageVariant& image)
{
    const auto span = image.volumeSpan();
    return {span.begin(), span.end()};
}

TEST(ImageColorimetryTransform, WorkingTypes)
{
    struct Case {
        Type type;
        const Profile& source;
        const Profile& target;
        bool optimise;
        Type expected;
    };
    const Case cases[] = {
        // The fixed table.
        {Type::UInt8, Profile::sRGB(), Profile::DisplayP3(), false, Type::UInt8},
        {Type::UInt16, Profile::sRGB(), Profile::DisplayP3(), false, Type::UInt16},
        {Type::Int8, Profile::sRGB(), Profile::DisplayP3(), false, Type::Half},
        {Type::Int16, Profile::sRGB(), Profile::DisplayP3(), false, Type::Half},
        {Type::UInt32, Profile::sRGB(), Profile::DisplayP3(), false, Type::Float},
        {Type::Int64, Profile::sRGB(), Profile::DisplayP3(), false, Type::Double},
        {Type::LDouble, Profile::sRGB(), Profile::DisplayP3(), false, Type::Double},
        {Type::Unspecified, Profile::sRGB(), Profile::DisplayP3(), false, Type::Unspecified},
        // sRGB covers well under 0.9 of Display P3: into a floating type.
        {Type::UInt8, Profile::DisplayP3(), Profile::sRGB(), true, Type::Half},
        {Type::UInt16, Profile::DisplayP3(), Profile::sRGB(), true, Type::Float},
        // Full coverage and a curved target: as narrow as it came.
        {Type::UInt8, Profile::sRGB(), Profile::DisplayP3(), true, Type::UInt8},
        // A linear target needs more precision than 8 bits.
        {Type::UInt8, Profile::sRGB(), Profile::LinearSRGB(), true, Type::UInt16},
        {Type::UInt16, Profile::sRGB(), Profile::LinearSRGB(), true, Type::UInt16},
        // Floating types are never narrowed.
        {Type::Float, Profile::DisplayP3(), Profile::sRGB(), true, Type::Float},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptimalChannelType(c.type, options(c.source, c.target, c.optimise)), c.expected)
            << Image::Channel::toString(c.type) << (c.optimise ? " optimised" : "");

    ColorimetryTransformOptions off = options(Profile::DisplayP3(), Profile::sRGB(), true);
    off.enabled = false;
    EXPECT_EQ(OptimalChannelType(Type::UInt8, off), Type::UInt8);
    EXPECT_EQ(OptimalChannelType(Type::Int16, off), Type::Int16);
}

TEST(ImageColorimetryTransform, NothingHappensWhenOffOrIdentical)
{
    struct Case {
        bool enabled;
        const Profile& target;
        bool optimise;
    };
    const Case cases[] = {
        {false, Profile::DisplayP3(), true},
        {true, Profile::sRGB(), false},
        {true, Profile::sRGB(), true},
        {true, Profile::ExtendedSRGB(), true},
    };
    for (const Case& c : cases) {
        StorageVariant image = randomImage(Type::UInt8, Format::RGBA, 5, 3, 7);
        const void* pixels = image.pointer();
        const auto before = bytesOf(image);
        ColorimetryTransformOptions o = options(Profile::sRGB(), c.target, c.optimise);
        o.enabled = c.enabled;
        const StorageVariant result = Image::Processing::ColorimetryTransform(std::move(image), o);
        EXPECT_EQ(result.type(), Type::UInt8);
        EXPECT_EQ(result.pointer(), pixels);
        EXPECT_EQ(bytesOf(result), before);
    }
}

TEST(ImageColorimetryTransform, WidensToTheWorkingTypeAndKeepsAlpha)
{
    StorageVariant image = MakeStorage(Type::UInt8, Format::RGBA, Encoding::Normalised, {2, 1, 1});
    auto& source = std::get<Image::Container::Storage<std::uint8_t, 4>>(image);
    source.data[0] = {255, 0, 0, 77};
    source.data[1] = {0, 255, 0, 200};

    const StorageVariant result = Image::Processing::ColorimetryTransform(
        std::move(image), options(Profile::DisplayP3(), Profile::sRGB(), true));
    ASSERT_EQ(result.type(), Type::Half);
    EXPECT_EQ(result.format(), Format::RGBA);
    EXPECT_EQ(result.encoding(), Encoding::Normalised);
    const auto& converted = std::get<Image::Container::Storage<Math::Half, 4>>(result);
    // Display P3 red lies outside sRGB: its red goes above 1, the others below 0.
    EXPECT_GT(static_cast<float>(converted.data[0][0]), 1.0f);
    EXPECT_LT(static_cast<float>(converted.data[0][1]), 0.0f);
    EXPECT_EQ(static_cast<float>(converted.data[0][3]), static_cast<float>(Math::Half(77.0f / 255.0f)));
    EXPECT_EQ(static_cast<float>(converted.data[1][3]), static_cast<float>(Math::Half(200.0f / 255.0f)));
}

TEST(ImageColorimetryTransform, LayoutsByFormat)
{
    struct Case {
        Format format;
        std::uint64_t channels;
        std::uint64_t extra;
    };
    const Case cases[] = {
        {Format::A, 0, 1},   {Format::Y, 1, 0},  {Format::YA, 1, 1},   {Format::R, 1, 0},
        {Format::RG, 2, 0},  {Format::RGB, 3, 0}, {Format::RGBA, 3, 1}, {Format::D, 0, 1},
        {Format::DS, 0, 2},  {Format::S, 0, 1},  {Format::Unspecified, 0, 0},
        {static_cast<Format>(11), 0, 0},
    };
    for (const Case& c : cases) {
        const auto layout = Image::Processing::Detail::pixelLayoutOf(Type::Float, c.format);
        EXPECT_EQ(layout.channels, c.channels) << Image::Channel::toString(c.format);
        EXPECT_EQ(layout.extraChannels, c.extra) << Image::Channel::toString(c.format);
        EXPECT_EQ(layout.valueType, Colorimetry::ValueType::Float);
    }
    EXPECT_EQ(Image::Processing::Detail::pixelLayoutOf(Type::Int16, Format::RGB).valueType,
              Colorimetry::ValueType::Half);
    EXPECT_EQ(Image::Processing::Detail::pixelLayoutOf(Type::UInt64, Format::RGB).valueType,
              Colorimetry::ValueType::Double);
}

TEST(ImageColorimetryTransform, GreyAndAlphaImagesConvert)
{
    // Grey through two grey profiles: one colour channel, the values move.
    StorageVariant grey = MakeStorage(Type::Float, Format::Y, Encoding::Normalised, {1, 1, 1});
    std::get<Image::Container::Storage<float, 1>>(grey).data[0] = {0.5f};
    const StorageVariant linear = Image::Processing::ColorimetryTransform(
        std::move(grey), options(Profile::Grey(), Profile::LinearGrey(), false));
    using GreyStorage = Image::Container::Storage<float, 1>;
    const float value = std::get<GreyStorage>(linear).data[0][0];
    EXPECT_GT(value, 0.15f);
    EXPECT_LT(value, 0.3f);

    // Alpha only: no colour to convert (the colour library refuses such a
    // layout for colour profiles), so the value passes through, widened to
    // the working type.
    StorageVariant alpha = MakeStorage(Type::Int16, Format::A, Encoding::Normalised, {1, 1, 1});
    std::get<Image::Container::Storage<std::int16_t, 1>>(alpha).data[0] = {std::int16_t{16384}};
    const StorageVariant passed = Image::Processing::ColorimetryTransform(
        std::move(alpha), options(Profile::sRGB(), Profile::DisplayP3(), false));
    using AlphaStorage = Image::Container::Storage<Math::Half, 1>;
    ASSERT_EQ(passed.type(), Type::Half);
    EXPECT_EQ(static_cast<float>(std::get<AlphaStorage>(passed).data[0][0]), static_cast<float>(Math::Half(16384.0f / 32767.0f)));
}

TEST(ImageColorimetryTransform, EqualsOneCallOverTheWholeVolumeForAnyThreadCount)
{
    const Profile* targets[] = {&Profile::DisplayP3(), &Profile::AdobeRGB1998(), &Profile::LinearSRGB(),
                                &Profile::ACEScg()};
    for (const Profile* target : targets) {
        const StorageVariant original = randomImage(Type::Float, Format::RGBA, 301, 157, 11);
        const auto o = options(Profile::sRGB(), *target, false);

        // The reference: one library call over every pixel.
        StorageVariant reference = original;
        const Colorimetry::PixelLayout layout{Colorimetry::ValueType::Float, 3, 1};
        const Colorimetry::Transform whole({o.source, o.target, layout, layout});
        whole.apply(reference.pointer(), reference.pointer(), reference.countPerVolume());

        for (const std::size_t threads : {1u, 16u}) {
            StorageVariant copy = original;
            const StorageVariant result =
                Image::Processing::Detail::ColorimetryTransform(std::move(copy), o, threads);
            EXPECT_EQ(bytesOf(result), bytesOf(reference)) << threads << " threads";
        }
    }
}

TEST(ImageColorimetryTransform, AFailureLeavesTheCallersImageInPlace)
{
    struct Case {
        Type type;
        Format format;
        int channels;
    };
    // Unspecified has no layout; a four-channel storage labelled RGB does not
    // match its own channel count.
    const Case cases[] = {{Type::UInt8, Format::Unspecified, 4}, {Type::UInt8, Format::RGB, 4},
                          {Type::Float, Format::RGBA, 2}};
    for (const Case& c : cases) {
        StorageVariant image;
        Image::Container::Detail::MakeStorage(c.type, static_cast<Image::Channel::Count>(c.channels), c.format,
                                              Encoding::Normalised, {3, 2, 1}, image);
        for (auto& b : image.volumeSpan())
            b = std::byte{0x5A};
        const auto before = bytesOf(image);
        const void* pixels = image.pointer();
        EXPECT_THROW((void)Image::Processing::ColorimetryTransform(
                         std::move(image), options(Profile::DisplayP3(), Profile::sRGB(), true)),
                     Debug::Exception)
            << Image::Channel::toString(c.format);
        EXPECT_EQ(image.pointer(), pixels);
        EXPECT_EQ(bytesOf(image), before);
    }
}

// The one-pass conversion to bytes gives the colour step's floats converted
// to UInt8 exactly: every value near a byte's edge on the sRGB and the
// Display P3 curves, a sweep of the unit range's bit patterns, values
// beyond it, negative values, zeros, infinities and NaN.
TEST(ImageColorimetryTransform, ColourStraightToBytesGivesTheTwoStepsBytes)
{
    std::vector<float> values;
    for (std::uint32_t bits = 0; bits <= 0x3f810000u; bits += 997)
        values.push_back(std::bit_cast<float>(bits));
    for (int k = 0; k <= 255; ++k)
        for (const double edge : {(k - 0.5) / 255.0, k / 255.0})
        {
            // Linear values whose encoded value lies at the edge.
            const double linear = edge <= 0.04045 ? edge / 12.92 : std::pow((edge + 0.055) / 1.055, 2.4);
            const std::uint32_t centre = std::bit_cast<std::uint32_t>(static_cast<float>(linear));
            for (std::uint32_t d = 0; d < 400; ++d)
                values.push_back(std::bit_cast<float>(centre - 200 + d));
        }
    for (const float special : {-0.0f, -1.0f, -1e-30f, 2.0f, 1e30f, std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()})
        values.push_back(special);
    const auto pixels = static_cast<int>((values.size() + 3) / 4);

    struct Case
    {
        const char* name;
        Format format;
        const Profile* target;
    };
    const Case cases[] = {{"sRGB with alpha", Format::RGBA, &Profile::sRGB()},
                          {"sRGB", Format::RGB, &Profile::sRGB()},
                          {"Display P3", Format::RGBA, &Profile::ExtendedDisplayP3()}};
    // Every channel sees every value; in order, a channel's neighbouring
    // pixels take the same byte or the next across each edge, scattered,
    // bytes far apart. In runs, pixels come three (or seventeen) alike, the
    // last with its last channel alone changed to a value far off (a run of
    // equal pixels, then one that differs in a single value: NaN, zero and
    // infinity runs included). Long runs cover whole groups of eight equal
    // pixels, and runs that start and end inside a group. Runs step through
    // the values as far apart as their length, so that they reach them all.
    struct Layout
    {
        const char* name;
        std::uint64_t step;
        std::uint64_t run; // pixels alike, 0 for none
    };
    const Layout layouts[] = {
        {" scattered", 7, 0}, {" in order", 1, 0}, {" in runs", 3, 3}, {" in long runs", 17, 17}};
    for (const Case& c : cases)
    {
        for (const Layout& layout : layouts)
        {
            SCOPED_TRACE(std::string(c.name) + layout.name);
            StorageVariant image = MakeStorage(Type::Float, c.format, Encoding::Normalised, {pixels, 1, 1});
            auto* floats = static_cast<float*>(image.pointer());
            const std::uint64_t channels = image.countPerElement();
            const std::uint64_t count = image.countPerVolume() * channels;
            for (std::uint64_t i = 0; i < count; ++i)
            {
                const std::uint64_t pixel = i / channels;
                const std::uint64_t channel = i % channels;
                const bool changed = layout.run != 0 && pixel % layout.run == layout.run - 1 && channel + 1 == channels;
                const std::uint64_t at =
                    layout.run != 0 ? (pixel / layout.run * channels + channel + (changed ? values.size() / 2 : 0)) : i;
                floats[i] = values[(at * layout.step) % values.size()];
            }
            const auto o = options(Profile::LinearSRGB(), *c.target, true);
            const StorageVariant expected = Image::Processing::Detail::ChannelTypeTransform(
                Image::Processing::ColorimetryTransform(StorageVariant(image), o), Type::UInt8);
            // On one thread and in pieces on several.
            for (const std::size_t threads : {1u, 4u})
            {
                const auto bytes = Image::Processing::Detail::ColorimetryTransformToUInt8(image, o, threads);
                ASSERT_TRUE(bytes.has_value());
                ASSERT_EQ(bytes->type(), Type::UInt8);
                ASSERT_EQ(bytes->format(), c.format);
                const auto* got = static_cast<const std::uint8_t*>(bytes->pointer());
                const auto* want = static_cast<const std::uint8_t*>(expected.pointer());
                for (std::uint64_t i = 0; i < count; ++i)
                    ASSERT_EQ(int(got[i]), int(want[i])) << "value " << floats[i] << " (bits " << std::hex
                                                         << std::bit_cast<std::uint32_t>(floats[i]) << std::dec
                                                         << ") at " << i << " on " << threads << " threads";
            }
        }
    }

    // Other types, an identity and a grey image take the two steps.
    const auto o = options(Profile::LinearSRGB(), Profile::sRGB(), true);
    EXPECT_FALSE(Image::Processing::Detail::ColorimetryTransformToUInt8(
        MakeStorage(Type::Half, Format::RGBA, Encoding::Normalised, {4, 4, 1}), o));
    EXPECT_FALSE(Image::Processing::Detail::ColorimetryTransformToUInt8(
        MakeStorage(Type::Float, Format::YA, Encoding::Normalised, {4, 4, 1}), o));
    EXPECT_FALSE(Image::Processing::Detail::ColorimetryTransformToUInt8(
        MakeStorage(Type::Float, Format::RGBA, Encoding::Normalised, {4, 4, 1}),
        options(Profile::sRGB(), Profile::sRGB(), true)));
}

} // namespace

namespace {

// Rows converted in place are the rows of the whole image converted: each
// band of a tall image, one row; no rows and a range past the image give
// nothing.
TEST(ImageColorimetryTransform, RowsStraightToBytesAreTheWholeImagesRows)
{
    const StorageVariant image = randomImage(Type::Float, Format::RGBA, 37, 23, 7);
    const auto o = options(Profile::LinearSRGB(), Profile::sRGB(), true);
    const auto whole = Image::Processing::Detail::ColorimetryTransformToUInt8(image, o);
    ASSERT_TRUE(whole.has_value());
    const auto* all = static_cast<const std::uint8_t*>(whole->pointer());
    const std::size_t perRow = 37 * 4;
    struct Case
    {
        int first;
        int count;
    };
    for (const Case c : {Case{0, 23}, Case{0, 5}, Case{5, 9}, Case{22, 1}})
    {
        SCOPED_TRACE(testing::Message() << "rows " << c.first << " + " << c.count);
        const auto rows = Image::Processing::Detail::ColorimetryTransformRowsToUInt8(image, c.first, c.count, o, 2);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->size()[0], 37);
        EXPECT_EQ(rows->size()[1], c.count);
        EXPECT_EQ(std::memcmp(rows->pointer(), all + c.first * perRow, c.count * perRow), 0);
    }
    // Every byte is written: the same bytes under either poison of the
    // unfilled result, on one thread and in pieces (a volume, odd widths).
    for (const auto& [w, h, d] : {std::tuple{37, 23, 1}, std::tuple{5, 3, 4}, std::tuple{1, 1, 1}})
        for (const std::size_t threads : {1u, 3u})
        {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " x " << d << " on " << threads);
            StorageVariant source = MakeStorage(Type::Float, Format::RGB, Encoding::Normalised, {w, h, d});
            const StorageVariant colours = randomImage(Type::Float, Format::RGB, w, h * d, 11);
            std::memcpy(source.pointer(), colours.pointer(), source.bytesPerVolume());
            const auto [zero, full] = TarvoTest::underBothPoisons([&] {
                return Image::Processing::Detail::ColorimetryTransformRowsToUInt8(source, 0, h, o, threads);
            });
            ASSERT_TRUE(zero.has_value());
            ASSERT_TRUE(full.has_value());
            EXPECT_EQ(zero->size(), source.size());
            EXPECT_TRUE(Image::Container::isIdentical(*zero, *full));
        }
    EXPECT_FALSE(Image::Processing::Detail::ColorimetryTransformRowsToUInt8(image, 20, 4, o));
    EXPECT_FALSE(Image::Processing::Detail::ColorimetryTransformRowsToUInt8(image, 10, 0, o));
    EXPECT_FALSE(Image::Processing::Detail::ColorimetryTransformRowsToUInt8(image, -1, 2, o));
}

} // namespace
