/*
 * Checks colour transforms from their descriptor to the converted pixels. describe() names two
 * profiles and two pixel layouts, a Transform is built from them directly, through makeTransform()
 * or through the shared store, and apply() converts a count of pixels. A transform with nothing to
 * do is empty, and matrix-and-curve conversions on some layouts take a matrix shaper chain in
 * place of the library. The results are held against the curves, the library's double precision
 * and its command-line tool. The byte output is held against the float output of the same
 * transform.
 */
#include "TarvoCore/image/ColorimetryTransform.hpp"

#include "TarvoCore/image/ColorimetryCurve.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace TarvoCore::Foundation::Colorimetry;

// Layouts are value type, colour channels and extra channels: here three colours and no alpha.
// Tests that need more change the fields afterwards.
TransformDescriptor describe(const Profile& input, const Profile& output, ValueType in, ValueType out)
{
    TransformDescriptor d;
    d.input = input;
    d.output = output;
    d.inputLayout = {in, 3, 0};
    d.outputLayout = {out, 3, 0};
    return d;
}

// Converts a single pixel. The count given to apply() is in pixels, not values, and the transform
// must have three floats per pixel on both sides.
std::array<float, 3> convert(const Transform& transform, std::array<float, 3> rgb)
{
    std::array<float, 3> out{};
    transform.apply(rgb.data(), out.data(), 1);
    return out;
}

TEST(ColorimetryTransform, IdentityWhenProfilesAndLayoutsMatch)
{
    EXPECT_TRUE(Transform(describe(Profile::sRGB(), Profile::sRGB(), ValueType::Float, ValueType::Float)).empty());
    // The extended sRGB profile counts as equal to sRGB, so this pair has nothing to convert
    // either.
    EXPECT_TRUE(
        Transform(describe(Profile::sRGB(), Profile::ExtendedSRGB(), ValueType::Float, ValueType::Float)).empty());
    // Equal profiles are not enough for an empty transform: the value type changes, so bytes must
    // become floats. A pixel is 3 * 1 = 3 bytes going in and 3 * 4 = 12 coming out.
    const Transform real(describe(Profile::sRGB(), Profile::sRGB(), ValueType::UInt8, ValueType::Float));
    EXPECT_FALSE(real.empty());
    EXPECT_EQ(real.inputBytesPerPixel(), 3u);
    EXPECT_EQ(real.outputBytesPerPixel(), 12u);
}

TEST(ColorimetryTransform, SharedTransformsAreReusedPerRequestAndConvertAlike)
{
    const TransformDescriptor request = describe(Profile::LinearSRGB(), Profile::sRGB(), ValueType::Float, ValueType::Float);
    const Transform first = sharedTransform(request);
    ASSERT_FALSE(first.empty());
    // Equal handles show that the second request was answered with the same underlying transform.
    EXPECT_EQ(sharedTransform(request).handle(), first.handle());

    // Any other profile, layout or option is another transform.
    TransformDescriptor otherLayout = request;
    otherLayout.outputLayout = {ValueType::Double, 3, 0};
    TransformDescriptor otherProfile = request;
    otherProfile.output = Profile::DisplayP3();
    TransformDescriptor clamped = request;
    clamped.clampNegatives = true;
    for (const TransformDescriptor& other : {otherLayout, otherProfile, clamped})
        EXPECT_NE(sharedTransform(other).handle(), first.handle());

    // Linear 0.5 is sRGB 0.735357, whoever made the transform.
    const std::array<float, 3> fresh = convert(Transform(request), {0.5f, 0.25f, 1.0f});
    const std::array<float, 3> shared = convert(sharedTransform(request), {0.5f, 0.25f, 1.0f});
    EXPECT_EQ(shared, fresh);
    EXPECT_NEAR(shared[0], 0.735357f, 1e-4f);

    // The identity stays empty, and a refused layout throws every time.
    EXPECT_TRUE(sharedTransform(describe(Profile::sRGB(), Profile::sRGB(), ValueType::Float, ValueType::Float)).empty());
    TransformDescriptor zero = request;
    zero.outputLayout = {ValueType::Float, 0, 0};
    EXPECT_THROW(static_cast<void>(sharedTransform(zero)), std::exception);
    // Asked twice on purpose: a failed request must not leave an entry behind that the next one
    // would find.
    EXPECT_THROW(static_cast<void>(sharedTransform(zero)), std::exception);
}

TEST(ColorimetryTransform, ZeroLayoutsAreRefused)
{
    // The first layout has no value type and the second no channels; either is enough for a
    // refusal.
    for (const PixelLayout layout : {PixelLayout{static_cast<ValueType>(0), 3, 0}, PixelLayout{ValueType::Float, 0, 0}}) {
        TransformDescriptor d = describe(Profile::sRGB(), Profile::DisplayP3(), ValueType::Float, ValueType::Float);
        d.outputLayout = layout;
        // makeTransform() returns the failure as text, whereas sharedTransform() throws for the
        // same kind of layout.
        const auto result = makeTransform(d);
        ASSERT_FALSE(result.has_value());
        EXPECT_NE(result.error().find("Failed to create a colorimetry transform. Input or output layout was zero."),
                  std::string::npos);
    }
}

TEST(ColorimetryTransform, ExtendedValuesFollowTheMirroredCurves)
{
    // sRGB to linear sRGB is the curve alone: negative and over-bright values
    // keep their meaning through the odd-symmetric extension.
    const Transform transform(describe(Profile::sRGB(), Profile::LinearSRGB(), ValueType::Float, ValueType::Float));
    ASSERT_FALSE(transform.empty());
    for (const float v : {-0.5f, -0.02f, 0.02f, 0.5f, 1.0f, 1.5f}) {
        const auto out = convert(transform, {v, v, v});
        // The Display P3 profile uses the same curve as sRGB, so it serves as the reference here.
        // The curve is evaluated directly, without the library.
        const double expected = Curve::evaluate(Curve::DisplayP3, v);
        for (float c : out)
            EXPECT_NEAR(c, expected, 2e-4) << "at " << v;
    }
}

TEST(ColorimetryTransform, MatrixShaperChainsAgreeWithTheLibrary)
{
    // Colours in and beyond the unit cube, alpha beside them; the
    // reference is the library's own chain in double precision.
    const std::array<std::array<double, 4>, 6> colours{{{0.5, 0.25, 0.125, 0.5},
                                                         {1.0, 0.0, 0.0, 1.0},
                                                         {0.002, 0.0004, 0.03, 0.25},
                                                         {1.5, -0.25, 0.75, 0.75},
                                                         {0.0, 0.0, 0.0, 0.0},
                                                         {0.9, 0.95, 1.0, 1.0}}};
    // The addresses can be kept because the profile functions return references, not temporaries.
    const std::pair<const Profile*, const Profile*> pairs[] = {
        {&Profile::ExtendedACEScg_D65(), &Profile::sRGB()}, {&Profile::sRGB(), &Profile::DisplayP3()},
        {&Profile::DisplayP3(), &Profile::sRGB()},          {&Profile::sRGB(), &Profile::LinearSRGB()},
        {&Profile::AdobeRGB1998(), &Profile::BT2020()},     {&Profile::ACEScg(), &Profile::sRGB()}};
    for (const auto& [input, output] : pairs) {
        // The reference has doubles without an extra channel. The two transforms under test get
        // floats and halves with alpha, which are layouts that the matrix shaper chain accepts.
        TransformDescriptor d = describe(*input, *output, ValueType::Double, ValueType::Double);
        d.blackPointCompensation = true;
        const Transform reference(d);
        d.inputLayout = d.outputLayout = {ValueType::Float, 3, 1};
        const Transform single(d);
        d.inputLayout = d.outputLayout = {ValueType::Half, 3, 1};
        const Transform half(d);
        ASSERT_TRUE(single.hasMatrixShaperChain()) << input->description() << " to " << output->description();
        ASSERT_TRUE(half.hasMatrixShaperChain());
        for (const auto& colour : colours) {
            std::array<double, 3> expected{};
            // Reads only the first three doubles of the colour, since this layout has no alpha.
            reference.apply(colour.data(), expected.data(), 1);
            std::array<float, 4> f{};
            std::array<TarvoCore::Foundation::Math::Half, 4> h{};
            for (std::size_t i = 0; i < 4; ++i) {
                f[i] = static_cast<float>(colour[i]);
                h[i] = static_cast<TarvoCore::Foundation::Math::Half>(colour[i]);
            }
            // Input and output are the same buffer, so the chain must have read a pixel before it
            // writes it.
            single.apply(f.data(), f.data(), 1);
            half.apply(h.data(), h.data(), 1);
            for (std::size_t i = 0; i < 3; ++i) {
                // The tolerance is absolute up to one and relative above it: an expected 1.5
                // allows 3e-6 for floats.
                const double scale = std::max(1.0, std::fabs(expected[i]));
                EXPECT_NEAR(f[i], expected[i], 2.0e-6 * scale) << input->description() << " channel " << i;
                // The half input is rounded too: a few of its steps.
                EXPECT_NEAR(static_cast<float>(h[i]), expected[i], 4.0e-3 * scale) << input->description();
            }
            // Alpha has to pass through bit for bit. For halves the comparison is with the source
            // alpha after its own rounding to half.
            EXPECT_EQ(f[3], static_cast<float>(colour[3]));
            EXPECT_EQ(static_cast<float>(h[3]), static_cast<float>(static_cast<TarvoCore::Foundation::Math::Half>(colour[3])));
        }
    }

    // Soft proofs, clamped negatives, grey and the library's own layouts
    // convert through the library.
    TransformDescriptor proof = describe(Profile::sRGB(), Profile::DisplayP3(), ValueType::Float, ValueType::Float);
    proof.proofing = true;
    TransformDescriptor clamped = describe(Profile::sRGB(), Profile::DisplayP3(), ValueType::Float, ValueType::Float);
    clamped.clampNegatives = true;
    TransformDescriptor grey = describe(Profile::Grey(), Profile::LinearGrey(), ValueType::Float, ValueType::Float);
    // Grey has one channel, whereas describe() sets three.
    grey.inputLayout.channels = grey.outputLayout.channels = 1;
    for (const TransformDescriptor& d :
         {proof, clamped, grey, describe(Profile::sRGB(), Profile::DisplayP3(), ValueType::UInt8, ValueType::UInt8),
          describe(Profile::sRGB(), Profile::DisplayP3(), ValueType::Float, ValueType::Half)})
        EXPECT_FALSE(Transform(d).hasMatrixShaperChain());
}

TEST(ColorimetryTransform, FormatWordsAndTheirText)
{
    // The word packs a float flag in bit 22, the colour space from bit 16, the extra channels from
    // bit 7, the colour channels from bit 3 and the bytes per value in the lowest bits. Float RGB
    // with alpha is 0x400000 + 0x40000 + 0x80 + 0x18 + 4 = 0x44009C.
    EXPECT_EQ(Detail::formatWord({ValueType::Float, 3, 1}, Profile::sRGB()), 0x400004u | 0x40000u | (3u << 3) | (1u << 7));
    EXPECT_EQ(Detail::formatWord({ValueType::UInt8, 1, 0}, Profile::Grey()), 0x30000u | 1u | (1u << 3));
    // Zero stands for a layout that cannot be expressed, such as one without channels or with an
    // unknown value type. The descriptor text names it as not supported.
    EXPECT_EQ(Detail::formatWord({ValueType::Float, 0, 0}, Profile()), 0u);
    EXPECT_EQ(Detail::formatWord({static_cast<ValueType>(9), 3, 0}, Profile::sRGB()), 0u);
    EXPECT_EQ(Detail::debugLCMSDescriptor(0), "\t\tNULL (Not Supported)");
    EXPECT_EQ(Detail::debugLCMSDescriptor(Detail::formatWord({ValueType::Float, 3, 1}, Profile::sRGB())),
              "\t\tFloat:1 ColorSpace:4 Extra:1 Channels:3 Bytes:4 ");
}

TEST(ColorimetryTransform, RefusedChainsExplainThemselves)
{
    // A grey profile built with an unknown curve has no tone curve, and the
    // library cannot link it.
    ProfileDescriptor broken;
    broken.space = ProfileSpace::Grey;
    broken.gamut = Gamut::sRGB;
    // 99 is no known curve identifier. Building the profile still succeeds, and the failure shows
    // only when a transform is made from it.
    broken.curve = Curve{{99, 1}, {1.0}};
    const Profile curveless(broken);
    ASSERT_FALSE(curveless.greyCurve().has_value());
    TransformDescriptor d = describe(curveless, Profile::sRGB(), ValueType::Float, ValueType::Float);
    // A grey input has a single channel, so the layout itself is valid and the refusal comes from
    // the missing curve.
    d.inputLayout = {ValueType::Float, 1, 0};
    const auto result = makeTransform(d);
    ASSERT_FALSE(result.has_value());
    const std::string& text = result.error();
    EXPECT_NE(text.find("Failed to create a colorimetry transform.\n"), std::string::npos);
    EXPECT_NE(text.find("\tInput Profile:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tOutput Profile:\n"), std::string::npos);
    EXPECT_NE(text.find("Input LCMS Format Descriptor:"), std::string::npos);
    EXPECT_NE(text.find("Output LCMS Format Descriptor:"), std::string::npos);

    // Four stages are added so that one is neither input, output nor proof. The third profile, at
    // position 2 counted from 0, is that one, and the text titles it by its number.
    Detail::LCMSParameters proof;
    proof.addProfile(Profile::sRGB(), false, Intent::RelativeColorimetric, -1.0, false);
    proof.addProfile(Profile::DisplayP3(), false, Intent::RelativeColorimetric, -1.0, true);
    proof.addProfile(Profile::DisplayP3(), false, Intent::RelativeColorimetric, -1.0, false);
    proof.addProfile(Profile::DisplayP3(), false, Intent::RelativeColorimetric, -1.0, false);
    const std::string proofText = Detail::makeDebugInfo(proof);
    EXPECT_NE(proofText.find("\tProofing Profile:\n"), std::string::npos);
    EXPECT_NE(proofText.find("\tProfile Stage 2:\n"), std::string::npos);
    // The comparison is exact: the proofing stage sets the gamut check and no other flag is
    // present.
    EXPECT_EQ(proof.flags, static_cast<cmsUInt32Number>(cmsFLAGS_GAMUTCHECK));
    // The position of the proofing profile in the chain, counted from 0 with the input first.
    EXPECT_EQ(proof.gamutPCSPosition, 1u);
}

TEST(ColorimetryTransform, ProofingMarksOutOfGamutColoursGrey)
{
    TransformDescriptor d = describe(Profile::DisplayP3(), Profile::sRGB(), ValueType::UInt16, ValueType::UInt16);
    d.proofing = true;
    const Transform transform(d);
    ASSERT_FALSE(transform.empty());
    // Full Display P3 green lies outside sRGB, so the gamut check replaces it with 0x8000 in the
    // three channels instead of a clipped green.
    const std::uint16_t green[3] = {0, 0xFFFF, 0};
    std::uint16_t out[3] = {};
    transform.apply(green, out, 1);
    EXPECT_EQ(out[0], 0x8000);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0x8000);
}

// The library's own command-line calculator is an independent check of what
// our profiles and transforms compute for in-range colours.
class TransiccReference : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shell returns 0 only when it finds the tool. GTEST_SKIP leaves SetUp() at once and
        // the test body is not run, but TearDown() still is; folder_ is then an empty path, for
        // which remove_all() removes nothing.
        if (std::system("command -v transicc >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "transicc (liblcms2-utils) is not installed";
        // The process id keeps test programs that run side by side out of each other's files.
        folder_ = std::filesystem::temp_directory_path() / ("tarvo-transicc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path save(const Profile& profile, const char* name)
    {
        const auto bytes = profile.iccData();
        EXPECT_TRUE(bytes.has_value());
        const auto path = folder_ / name;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the tool opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                    static_cast<std::streamsize>(bytes->size()));
        return path;
    }

    // Has the tool convert the colours from one profile to the other. It works in 0 to 255, so
    // values are multiplied by 255 on the way in and divided on the way out: 0.5 is written as
    // 127.5. The option -t1 asks for the relative colorimetric intent. If the tool cannot be
    // started or prints something else, the result has fewer entries than there were colours,
    // which the caller must check.
    std::vector<std::array<double, 3>> run(const std::filesystem::path& in, const std::filesystem::path& out,
                                           const std::vector<std::array<double, 3>>& colours)
    {
        const auto input = folder_ / "colours.txt";
        {
            // The inner block closes the file, and so flushes it, before the command reads it.
            std::ofstream file(input);
            // The default of six digits would round the inputs more coarsely than needed.
            file.precision(10);
            for (const auto& c : colours)
                file << c[0] * 255.0 << ' ' << c[1] * 255.0 << ' ' << c[2] * 255.0 << '\n';
        }
        const std::string command = "transicc -n -t1 -i'" + in.string() + "' -o'" + out.string() + "' < '" +
                                    input.string() + "' 2>/dev/null";
        std::vector<std::array<double, 3>> result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        double r, g, b;
        // Reading stops at the end of the output or at the first line that is not three numbers.
        while (std::fscanf(pipe, "%lf %lf %lf", &r, &g, &b) == 3)
            result.push_back({r / 255.0, g / 255.0, b / 255.0});
        ::pclose(pipe);
        return result;
    }

    std::filesystem::path folder_;
};

TEST_F(TransiccReference, BuiltInAndRealProfilesAgree)
{
    const std::vector<std::array<double, 3>> colours = {
        {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {0.5, 0.25, 0.75}, {0.1, 0.9, 0.3}, {0.02, 0.01, 0.5}, {0.8, 0.8, 0.1},
    };
    struct Pair {
        Profile input;
        Profile output;
    };
    std::vector<Pair> pairs = {{Profile::sRGB(), Profile::DisplayP3()},
                               {Profile::AdobeRGB1998(), Profile::sRGB()},
                               {Profile::BT2020(), Profile::LinearSRGB()}};
    // A profile made by other software joins the pairs where the system has it; without the file
    // the test runs on the three built-in pairs.
    std::ifstream real("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", std::ios::binary);
    if (real) {
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>()};
        auto loaded = loadProfile(bytes);
        ASSERT_TRUE(loaded.has_value());
        pairs.push_back({Profile::sRGB(), *loaded});
    }
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        // The two files are overwritten for each pair, so run() has to follow before the next pair
        // is saved.
        const auto inPath = save(pairs[p].input, "in.icc");
        const auto outPath = save(pairs[p].output, "out.icc");
        const auto reference = run(inPath, outPath, colours);
        // A short result means that the tool failed; stopping here keeps the loop from indexing
        // past its end.
        ASSERT_EQ(reference.size(), colours.size()) << "pair " << p;
        const Transform transform(describe(pairs[p].input, pairs[p].output, ValueType::Double, ValueType::Double));
        for (std::size_t i = 0; i < colours.size(); ++i) {
            std::array<double, 3> out{};
            transform.apply(colours[i].data(), out.data(), 1);
            // Negative results count as zero on both sides, so the two need not treat colours
            // outside the output gamut alike.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(std::max(out[c], 0.0), std::max(reference[i][c], 0.0), 2e-3)
                    << "pair " << p << " colour " << i << " channel " << c;
        }
    }
}

} // namespace

namespace {

// An RGB profile on the sRGB primaries whose three curves are the
// piecewise power curve with the given parameters (g, a, b, c, d).
Profile powerCurveProfile(const std::array<double, 5>& parameters)
{
    ProfileDescriptor descriptor;
    descriptor.space = ProfileSpace::RGB;
    descriptor.gamut = Gamut::sRGB;
    descriptor.curve.type = Curve::Type4;
    // Fills the first five parameters; the others keep the descriptor's defaults.
    std::copy(parameters.begin(), parameters.end(), descriptor.curve.parameters.begin());
    descriptor.intent = Intent::RelativeColorimetric;
    return Profile(descriptor);
}

} // namespace

// Float RGBA straight to bytes gives the bytes of the conversion followed by
// the normalised conversion to UInt8, also for curves that stop short of
// 255 at one (values above one then take the search over all thresholds)
// and for values above one, at and beyond infinity, in groups of eight
// alike and mixed, at every offset into a group.
TEST(ColorimetryTransform, QuantisedBytesEqualTheConversionsBytesOnCurvesThatDoNotSaturate)
{
    struct Case {
        const char* name;
        Profile target;
    };
    // In the second case the curve reaches one early: at 1 / 1.1 it gives ((1 + 0.055) / 1.055) ^
    // 2.4 = 1. Linear one is therefore encoded as about 0.909, which is 231.8 of 255 and becomes
    // byte 232.
    const Case cases[] = {
        {"sRGB", Profile::sRGB()},
        // The sRGB curve of 1.1 times the value: encoded one is 1 / 1.1,
        // and the thresholds of bytes 233 to 255 lie above one.
        {"short of white", powerCurveProfile({2.4, 1.1 / 1.055, 0.055 / 1.055, 1.1 / 12.92, 0.04045 / 1.1})},
    };
    // Linear values below, across and far above one, NaN and infinities.
    std::vector<float> values;
    // The fine, uneven step puts values on both sides of the byte thresholds, from below zero to
    // well above one.
    for (float v = -0.25f; v < 3.0f; v += 0.00071f)
        values.push_back(v);
    // These are the edges where a range check can go wrong: both zeros, one and the next float
    // above it, huge values, the infinities and NaN.
    for (const float special : {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 2.0f), 1e30f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max()})
        values.push_back(special);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransformDescriptor d;
        d.input = Profile::LinearSRGB();
        d.output = c.target;
        d.inputLayout = d.outputLayout = {ValueType::Float, 3, 1};
        const Transform transform(d);
        // The bytes are to be compared with the output of the matrix shaper chain, so the test
        // stops if the transform took another way.
        ASSERT_TRUE(transform.hasMatrixShaperChain());
        // Scattered pixels, then runs of nine alike (groups of eight equal
        // to the last pixel before them).
        std::vector<float> pixels;
        // Walks the table in steps of 7, wrapping round at its end: the first pixel takes entries
        // 0, 7, 14 and 21 and the second starts at 28, so neighbouring pixels differ.
        for (std::size_t i = 0; i < values.size(); ++i)
            for (std::size_t k = 0; k < 4; ++k)
                pixels.push_back(values[(i * 4 + k) * 7 % values.size()]);
        // Nine equal pixels contain a full group of eight wherever the run starts within at most
        // one pixel of a group border. The channels lie 13 entries apart, so they differ within a
        // pixel.
        for (std::size_t i = 0; i < values.size(); i += 5)
            for (int repeat = 0; repeat < 9; ++repeat)
                for (std::size_t k = 0; k < 4; ++k)
                    pixels.push_back(values[(i + k * 13) % values.size()]);
        // A pixel is four floats, alpha included.
        const std::uint64_t count = pixels.size() / 4;
        std::vector<float> converted(pixels.size());
        transform.apply(pixels.data(), converted.data(), count);
        // Starting three pixels in moves the borders of the groups of eight, so the runs of equal
        // pixels are cut at other places.
        for (const std::uint64_t offset : {0u, 3u}) {
            // The filler makes a byte that was not written stand out, unless 0xAB happens to be
            // the expected value.
            std::vector<std::uint8_t> bytes(pixels.size(), 0xAB);
            ASSERT_TRUE(transform.applyQuantised8(pixels.data() + offset * 4, bytes.data() + offset * 4,
                                                  count - offset));
            // Starts at the first converted pixel, as those before the offset still hold the
            // filler. Alpha is compared too, and the casts to int make a failure print numbers
            // instead of characters.
            for (std::uint64_t i = offset * 4; i < pixels.size(); ++i)
                ASSERT_EQ(int(bytes[i]), int(Detail::quantised8(converted[i])))
                    << "value " << pixels[i] << " at " << i << " from " << offset;
        }
    }
}
