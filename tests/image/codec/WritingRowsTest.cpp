/*
 * Checks that rows handed out by WritingRows carry the same bytes as the image that
 * ConvertForWriting converts in one go. Seeded random images and PNG options pass through
 * validateOptions first, and the validated settings then feed both conversions, so the two sides
 * start from the same input. The table-driven test also fixes the mode that each conversion must
 * end up in. Two further tests read kept bands several times and require a failing conversion to
 * throw while the object is being built.
 */
#include "TarvoCore/image/codec/WritingRows.hpp"

#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

namespace
{
    namespace Foundation = TarvoCore::Foundation;
    namespace Container = Foundation::Image::Container;
    namespace Channel = Foundation::Image::Channel;
    namespace Colorimetry = Foundation::Colorimetry;
    namespace Processing = Foundation::Image::Processing;
    namespace Detail = Foundation::FileFormat::Detail;
    namespace PNG = Foundation::FileFormat::PNG;
    using Mode = Detail::WritingRows::Mode;

    // Pixels from a fixed seed: floating values mostly in [0, 1] with some
    // outside, an infinity and a NaN; integers over their whole range; every
    // seventh alpha zero.
    Container::StorageVariant randomImage(Channel::Type type, Channel::Format format, int width, int height,
                                          unsigned seed)
    {
        Container::StorageVariant image =
            Container::MakeStorage(type, format, Channel::Encoding::Normalised, {width, height, 1});
        // The engine's sequence is fixed by the C++ standard, but the float distribution's is left
        // to the library, so pixel values may differ between platforms. The tests allow for that
        // by comparing two conversions of one image and not stored numbers.
        std::mt19937 random(seed);
        std::visit(
            [&]<typename T, std::size_t N>(Container::Storage<T, N>& storage) {
                std::uniform_real_distribution<float> unit(-0.1f, 1.2f);
                std::size_t k = 0;
                for (auto& pixel : storage.data)
                {
                    for (std::size_t c = 0; c < N; ++c)
                    {
                        const bool alpha = (N == 2 || N == 4) && c == N - 1;
                        if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, Foundation::Math::Half>)
                        {
                            // Colour reaches above 1, so alpha is scaled down: -0.1 to 1.2 becomes
                            // about -0.083 to 1.
                            float value = alpha ? unit(random) / 1.2f : unit(random);
                            // k counts pixels, so every colour channel of pixel 5 becomes infinite
                            // and pixel 9 becomes NaN. At the widths used here, 19 and 23, both
                            // lie in row 0, while alpha stays finite.
                            if (k == 5 && !alpha)
                                value = std::numeric_limits<float>::infinity();
                            if (k == 9 && !alpha)
                                value = std::numeric_limits<float>::quiet_NaN();
                            pixel.elements[c] = static_cast<T>(value);
                        }
                        else
                            pixel.elements[c] = static_cast<T>(random());
                        // Runs after both branches, so it overrides float and integer alphas
                        // alike, in pixels 0, 7, 14 and so on.
                        if (alpha && k % 7 == 0)
                            pixel.elements[c] = static_cast<T>(0);
                    }
                    ++k;
                }
            },
            image.base());
        return image;
    }

    // One conversion to try: the source image's layout, the profiles and options, and the mode it
    // must lead to. The width is not part of it, as the test uses 19 throughout.
    struct Case
    {
        std::string name;
        Channel::Type type;
        Channel::Format format;
        int height;
        const Colorimetry::Profile* source;
        const Colorimetry::Profile* target;
        Channel::Type storedType;
        Channel::Format storedFormat;
        Processing::DitherMode dither;
        Processing::AlphaMode alpha;
        // What WritingRows must report after being asked for Mode::Unchanged; it may settle on
        // Banded or Whole instead.
        Mode expected;
    };

    // The fast modes give the reference's bytes (ConvertForWriting of the
    // whole image) for every conversion, on 1 and 16 threads, with bands of a
    // few rows and as the writers use them.
    TEST(WritingRows, GiveTheWholeConversionsBytesRowForRow)
    {
        const auto& srgb = Colorimetry::Profile::sRGB();
        const auto& linear = Colorimetry::Profile::LinearSRGB();
        const auto& p3 = Colorimetry::Profile::ExtendedDisplayP3();
        using T = Channel::Type;
        using F = Channel::Format;
        using D = Processing::DitherMode;
        using A = Processing::AlphaMode;
        // The Bayer, blue-noise and Nasik dithers are expected to work in bands. Floyd-Steinberg
        // hands rounding error on to later rows and a flood takes colour from elsewhere in the
        // image, so those cases expect Whole. Atkinson from UInt8 to UInt8 has nothing to narrow
        // and expects Unchanged.
        const Case cases[] = {
            {"same bytes", T::UInt8, F::RGBA, 37, &srgb, &srgb, T::Unspecified, F::Unspecified, D{}, A{}, Mode::Unchanged},
            {"a page's read-back", T::Float, F::RGBA, 70, &linear, &srgb, T::UInt8, F::RGBA, D{}, A{}, Mode::Banded},
            {"half to 16 bits", T::Half, F::RGBA, 45, &linear, &srgb, T::UInt16, F::RGBA, D{}, A{}, Mode::Banded},
            {"another gamut", T::Float, F::RGB, 33, &linear, &p3, T::UInt8, F::RGB, D{}, A{}, Mode::Banded},
            {"format then colour", T::Float, F::RGBA, 29, &linear, &srgb, T::UInt8, F::YA, D{}, A{}, Mode::Banded},
            {"added alpha", T::UInt16, F::RGB, 31, &srgb, &srgb, T::UInt8, F::RGBA, D{}, A{}, Mode::Banded},
            {"cleared alpha", T::Float, F::RGBA, 25, &linear, &srgb, T::UInt8, F::RGBA, D{}, A::Clear, Mode::Banded},
            {"Bayer", T::Float, F::RGBA, 300, &linear, &srgb, T::UInt8, F::RGBA, D::Bayer, A{}, Mode::Banded},
            {"blue noise", T::Half, F::RGB, 260, &linear, &srgb, T::UInt8, F::RGB, D::BlueNoise, A{}, Mode::Banded},
            {"Nasik on integers", T::UInt16, F::RGBA, 140, &srgb, &srgb, T::UInt8, F::RGBA, D::Nasik, A{}, Mode::Banded},
            {"diffusion", T::Float, F::RGBA, 40, &linear, &srgb, T::UInt8, F::RGBA, D::FloydSteinberg, A{}, Mode::Whole},
            {"diffusion not narrowing", T::UInt8, F::RGBA, 40, &srgb, &srgb, T::UInt8, F::RGBA, D::Atkinson, A{},
             Mode::Unchanged},
            {"premultiplied", T::Float, F::RGBA, 30, &linear, &srgb, T::UInt8, F::RGBA, D{}, A::Premultiply, Mode::Whole},
            {"flooded", T::UInt8, F::RGBA, 30, &srgb, &srgb, T::UInt8, F::RGBA, D{}, A::Flood, Mode::Whole},
        };
        unsigned seed = 1;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const Container::StorageVariant image = randomImage(c.type, c.format, 19, c.height, seed++);
            PNG::Encoder::EncoderOptions options;
            options.colorimetry.sourceProfile = *c.source;
            options.colorimetry.targetProfile = *c.target;
            options.processing.channelType = c.storedType;
            options.processing.channelFormat = c.storedFormat;
            options.processing.ditherMode = c.dither;
            options.processing.alphaMode = c.alpha;
            const auto validated = PNG::Encoder::Detail::validateOptions(image, options);
            const auto& processing = validated.processing;
            const auto& colorimetry = validated.colorimetry;

            const Container::StorageVariant whole = Detail::ConvertForWriting(image, processing, colorimetry);
            // A request for Mode::Whole must be honoured even where less would do, as in the first
            // case, which otherwise ends in Unchanged.
            const Detail::WritingRows reference(image, processing, colorimetry, false, Mode::Whole, 1, 1);
            ASSERT_EQ(reference.mode(), Mode::Whole);
            ASSERT_EQ(reference.type(), whole.type());
            ASSERT_EQ(reference.format(), whole.format());

            // One byte is less than any row needs, and 1 << 20 exceeds the largest input here, 300
            // rows of 19 float RGBA pixels or 91,200 bytes, so the budgets run from below one row
            // to beyond a whole image.
            for (const std::size_t threads : {1u, 16u})
                for (const std::uint64_t bandBytes : {std::uint64_t{1}, std::uint64_t{200}, std::uint64_t{1} << 20})
                {
                    Detail::WritingRows rows(image, processing, colorimetry, false, Mode::Unchanged, threads, bandBytes);
                    ASSERT_EQ(rows.mode(), c.expected);
                    ASSERT_EQ(rows.type(), whole.type());
                    ASSERT_EQ(rows.format(), whole.format());
                    ASSERT_EQ(rows.encoding(), whole.encoding());
                    ASSERT_EQ(rows.width(), whole.size()[0]);
                    ASSERT_EQ(rows.height(), whole.size()[1]);
                    ASSERT_EQ(rows.bytesPerRow(), whole.bytesPerRow());
                    for (int y = 0; y < rows.height(); ++y)
                        ASSERT_EQ(std::memcmp(rows.row(y), whole.rowSpan(y, 0).data(), whole.bytesPerRow()), 0)
                            << "row " << y << " on " << threads << " threads, bands of " << rows.bandRows();
                }
        }
    }

    TEST(WritingRows, KeepEveryBandForRowsReadAgain)
    {
        const Container::StorageVariant image = randomImage(Channel::Type::Float, Channel::Format::RGBA, 23, 50, 99);
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Colorimetry::Profile::LinearSRGB();
        options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
        options.processing.channelType = Channel::Type::UInt8;
        const auto validated = PNG::Encoder::Detail::validateOptions(image, options);
        const Container::StorageVariant whole =
            Detail::ConvertForWriting(image, validated.processing, validated.colorimetry);
        // The true argument asks for bands to be kept, which the later passes depend on when they
        // return to rows near the top.
        Detail::WritingRows rows(image, validated.processing, validated.colorimetry, true, Mode::Unchanged, 16, 300);
        ASSERT_EQ(rows.mode(), Mode::Banded);
        // Guards the test itself: at most 9 rows a band means at least 6 bands for 50 rows, so a
        // new pass really has to go back to an earlier band.
        ASSERT_LT(rows.bandRows(), 10);
        // Pass 0 reads rows 0 to 49, pass 1 reads 1, 3, 5 up to 49, and pass 2 reads 2, 5, 8 up to
        // 47.
        for (int pass = 0; pass < 3; ++pass)
            for (int y = pass; y < rows.height(); y += 1 + pass)
                ASSERT_EQ(std::memcmp(rows.tryRow(y), whole.rowSpan(y, 0).data(), whole.bytesPerRow()), 0)
                    << "pass " << pass << ", row " << y;
        EXPECT_NO_THROW(rows.rethrowFailure());
    }

    // A conversion that fails in every band fails the first one, in the
    // constructor, as the whole conversion does.
    TEST(WritingRows, ThrowTheConversionsFailure)
    {
        // Two channels named RGBA: the colour step refuses them.
        Container::StorageVariant image;
        // This function takes the channel count apart from the format, which lets the two
        // disagree.
        Container::Detail::MakeStorage(Channel::Type::Float, 2, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                       {4, 300, 1}, image);
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = Colorimetry::Profile::LinearSRGB();
        options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
        options.processing.channelType = Channel::Type::UInt8;
        options.processing.channelFormat = Channel::Format::RGBA;
        // Stands outside the throw checks, so the options must validate without complaint and the
        // failure must come from the conversion.
        const auto validated = PNG::Encoder::Detail::validateOptions(image, options);
        EXPECT_ANY_THROW(Detail::ConvertForWriting(image, validated.processing, validated.colorimetry));
        // No row is asked for, so the exception has to leave the constructor, both when it may
        // choose the mode and when Whole is forced.
        for (const Mode mode : {Mode::Unchanged, Mode::Whole})
            EXPECT_ANY_THROW(Detail::WritingRows(image, validated.processing, validated.colorimetry, false, mode, 16, 64));
    }
} // namespace
