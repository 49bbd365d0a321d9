#include "TarvoCore/image/ColorimetryTransform.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/ColorimetryContext.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <mutex>
#include <sstream>

namespace TarvoCore::Foundation::Colorimetry {

namespace {

[[nodiscard]] bool isIdentity(const Curve& curve) noexcept
{
    return curve.type.identifier == 1 && curve.parameters[0] == 1.0;
}

// The linear value of an encoded one.
[[nodiscard]] float decoded(const Curve& curve, float v) noexcept
{
    return isIdentity(curve) ? v : static_cast<float>(Curve::evaluate(curve, v));
}

// The encoded value of a linear one: the curve inverted, extended by odd
// symmetry. The piecewise power curve (type 4) in single precision, the
// precision of the pixels it converts.
[[nodiscard]] float encoded(const Curve& curve, float v) noexcept
{
    if (isIdentity(curve))
        return v;
    if (curve.type.identifier != 4)
        return static_cast<float>(Curve::evaluate(-static_cast<std::int32_t>(curve.type.identifier),
                                                  curve.parameters.data(), v));
    const auto& p = curve.parameters;
    const float x = std::fabs(v);
    const float y = x < static_cast<float>(p[4] * p[3])
                        ? x / static_cast<float>(p[3])
                        : (std::pow(x, static_cast<float>(1.0 / p[0])) - static_cast<float>(p[2])) /
                              static_cast<float>(p[1]);
    return std::signbit(v) ? -std::fabs(y) : std::fabs(y);
}

// Detail::quantised8, inlined into the loops over pixels.
[[gnu::always_inline]] inline std::uint8_t quantisedByte(float value) noexcept
{
    constexpr std::int32_t one = std::bit_cast<std::int32_t>(1.0f);
    constexpr std::int32_t infinity = std::bit_cast<std::int32_t>(std::numeric_limits<float>::infinity());
    std::int32_t bits = std::bit_cast<std::int32_t>(value);
    bits = bits > infinity ? 0 : bits;
    bits = bits > one ? one : bits;
    bits = bits < 0 ? 0 : bits;
    const float v = std::bit_cast<float>(bits) * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v));
}

// One colour through a chain's input curves and matrix: the linear output.
[[gnu::always_inline]] inline void linearOf(const Detail::MatrixShaperChain& chain, const float in[3], float linear[3]) noexcept
{
    const float r = decoded(chain.input[0], in[0]);
    const float g = decoded(chain.input[1], in[1]);
    const float b = decoded(chain.input[2], in[2]);
    const auto& m = chain.matrix;
    linear[0] = m[0] * r + m[1] * g + m[2] * b;
    linear[1] = m[3] * r + m[4] * g + m[5] * b;
    linear[2] = m[6] * r + m[7] * g + m[8] * b;
}

// One colour through a chain.
void convert(const Detail::MatrixShaperChain& chain, const float in[3], float out[3]) noexcept
{
    float linear[3];
    linearOf(chain, in, linear);
    out[0] = encoded(chain.output[0], linear[0]);
    out[1] = encoded(chain.output[1], linear[1]);
    out[2] = encoded(chain.output[2], linear[2]);
}

// The byte of a linear value: the number of thresholds at or below it.
// NaN, negative values and zeros lie below every (positive) threshold.
[[nodiscard]] std::uint8_t byteOf(const Detail::ByteThresholds& table, float linear) noexcept
{
    std::uint32_t at = 0;
    for (std::uint32_t step = 128; step != 0; step >>= 1)
        at += linear >= table.thresholds[at + step] ? step : 0;
    return static_cast<std::uint8_t>(at);
}

// byteOf through the table's starts: the byte of the run of bit patterns
// that holds the value, then a fixed number of steps up, one past each
// threshold at or below it (no branch that the data decides). Zero,
// negative values and NaN give 0 as in byteOf. Values above one (white
// through a matrix often lands an ulp above it) give 255 when every
// threshold lies at or below one (saturatesAboveOne), which is what byteOf
// counts for them; otherwise they are searched for.
[[nodiscard]] bool saturatesAboveOne(const Detail::ByteThresholds& table) noexcept
{
    return table.thresholds[255] <= 1.0f;
}

[[gnu::always_inline]] inline std::uint8_t byteFromStart(const Detail::ByteThresholds& table, float linear,
                                                         bool saturating) noexcept
{
    constexpr std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(linear);
    if (bits - 1 >= one) [[unlikely]] { // zero, negative, NaN or above one
        if (bits == 0 || bits > 0x7f800000u)
            return 0;
        return saturating ? std::uint8_t{255} : byteOf(table, linear);
    }
    std::uint32_t b = table.starts[bits >> 16];
    for (std::uint32_t k = 0; k < table.steps; ++k)
        b += linear >= table.above[b] ? 1 : 0;
    return static_cast<std::uint8_t>(b);
}

// Fills the starts, steps and thresholds above of a table whose thresholds
// rise (as byteThresholds makes them): byteOf of the first pattern of each
// run, and the most bytes a run spans.
void fillStarts(Detail::ByteThresholds& table) noexcept
{
    for (std::uint32_t b = 0; b < 255; ++b)
        table.above[b] = table.thresholds[b + 1];
    table.above[255] = std::numeric_limits<float>::infinity();
    constexpr std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    table.steps = 0;
    for (std::uint32_t run = 0; run < table.starts.size(); ++run) {
        const std::uint32_t first = run << 16;
        const std::uint32_t last = std::min(first + 0xffffu, one);
        table.starts[run] = byteOf(table, std::bit_cast<float>(first));
        table.steps = std::max<std::uint32_t>(table.steps, byteOf(table, std::bit_cast<float>(last)) - table.starts[run]);
    }
}

// The thresholds of an output curve, or none when they would not give the
// curve's bytes: each found by bisection over the positive bit patterns,
// then every pattern within 64 steps of each compared with the curve (the
// curve's rounding wobbles by an ulp or two; 64 steps of the input move a
// power curve's output by over twenty).
[[nodiscard]] std::optional<Detail::ByteThresholds> byteThresholds(const Curve& curve)
{
    if (!isIdentity(curve) && curve.type.identifier != 4)
        return std::nullopt;
    const auto byte = [&curve](std::uint32_t bits) {
        return Detail::quantised8(encoded(curve, std::bit_cast<float>(bits)));
    };
    constexpr std::uint32_t infinity = 0x7f800000u;
    if (byte(0) != 0 || byte(infinity) != 255)
        return std::nullopt;
    Detail::ByteThresholds table;
    std::array<std::uint32_t, 256> bits{};
    for (std::uint32_t k = 1; k < 256; ++k) {
        std::uint32_t low = bits[k - 1]; // byte(low) < k, unless the step skips k - 1
        std::uint32_t high = infinity;   // byte(high) >= k
        if (k > 1 && byte(low) >= k)
            high = low;
        while (high - low > 1) {
            const std::uint32_t middle = low + (high - low) / 2;
            (byte(middle) >= k ? high : low) = middle;
        }
        if (high == infinity)
            return std::nullopt;
        bits[k] = high;
        table.thresholds[k] = std::bit_cast<float>(high);
    }
    constexpr std::uint32_t window = 64;
    for (std::uint32_t k = 1; k < 256; ++k) {
        const std::uint32_t first = bits[k] > window ? bits[k] - window : 0;
        const std::uint32_t last = std::min(bits[k] + window, infinity);
        for (std::uint32_t b = first; b <= last; ++b)
            if (byteOf(table, std::bit_cast<float>(b)) != byte(b))
                return std::nullopt;
    }
    return table;
}

// The chain of a descriptor, when the library's own chain (`parameters`,
// with its formats and flags replaced) is two matrix-shaper profiles: the
// matrix read from the library's results on the primaries, then checked
// on sample colours across the extended range.
[[nodiscard]] std::optional<Detail::MatrixShaperChain> matrixShaperChain(const TransformDescriptor& descriptor,
                                                                         Detail::LCMSParameters parameters)
{
    const PixelLayout& layout = descriptor.inputLayout;
    if (descriptor.proofing || descriptor.clampNegatives || !(layout == descriptor.outputLayout) ||
        (layout.valueType != ValueType::Half && layout.valueType != ValueType::Float) || layout.channels != 3 ||
        parameters.count != 2)
        return std::nullopt;
    const Profile& input = descriptor.input;
    const Profile& output = descriptor.output;
    if (input.space() != ProfileSpace::RGB || output.space() != ProfileSpace::RGB || !cmsIsMatrixShaper(input.handle()) ||
        !cmsIsMatrixShaper(output.handle()) ||
        cmsIsCLUT(input.handle(), parameters.intents[0], LCMS_USED_AS_INPUT) ||
        cmsIsCLUT(output.handle(), parameters.intents[1], LCMS_USED_AS_OUTPUT))
        return std::nullopt;
    const auto inputCurves = input.colorCurves();
    const auto outputCurves = output.colorCurves();
    if (!inputCurves || !outputCurves)
        return std::nullopt;
    Detail::MatrixShaperChain chain;
    chain.input = *inputCurves;
    chain.output = *outputCurves;
    chain.extraChannels = layout.extraChannels;
    chain.valueType = layout.valueType;
    for (const Curve& curve : chain.input)
        if (curve.empty())
            return std::nullopt;
    for (const Curve& curve : chain.output)
        if (curve.empty())
            return std::nullopt;

    parameters.flags &= ~static_cast<cmsUInt32Number>(cmsFLAGS_COPY_ALPHA);
    cmsHTRANSFORM exact = cmsCreateExtendedTransform(
        sharedContext(), parameters.count, parameters.profiles.data(), parameters.blackPointCompensation.data(),
        parameters.intents.data(), parameters.adaptationStates.data(), nullptr, 0, TYPE_RGB_DBL, TYPE_RGB_DBL,
        parameters.flags);
    if (exact == nullptr)
        return std::nullopt;
    const std::unique_ptr<void, void (*)(cmsHTRANSFORM)> owner(exact, cmsDeleteTransform);
    const auto library = [exact](const double (&in)[3]) {
        std::array<double, 3> out{};
        cmsDoTransform(exact, in, out.data(), 1);
        return out;
    };

    // Black stays black, and the primaries give the matrix's columns.
    const std::array<double, 3> black = library({0.0, 0.0, 0.0});
    for (std::size_t i = 0; i < 3; ++i)
        if (!(std::fabs(Curve::evaluate(chain.output[i], black[i])) < 1.0e-6))
            return std::nullopt;
    for (std::size_t j = 0; j < 3; ++j) {
        double primary[3] = {0.0, 0.0, 0.0};
        primary[j] = 1.0;
        const double linear = Curve::evaluate(chain.input[j], 1.0);
        if (!(std::fabs(linear) > 1.0e-6))
            return std::nullopt;
        const std::array<double, 3> result = library(primary);
        for (std::size_t i = 0; i < 3; ++i) {
            const double value = Curve::evaluate(chain.output[i], result[i]) / linear;
            if (!std::isfinite(value))
                return std::nullopt;
            chain.matrix[i * 3 + j] = static_cast<float>(value);
        }
    }

    // Samples in and beyond the unit cube, dark ones on the curves' linear
    // parts, must agree well within a half-float's precision.
    constexpr double samples[][3] = {{0.5, 0.5, 0.5},    {0.2, 0.6, 0.9},       {0.9, 0.1, 0.4},
                                     {1.25, -0.2, 0.35}, {0.004, 0.002, 0.0007}, {0.03, 0.8, 0.01},
                                     {-0.5, 0.25, 1.5},  {0.75, 0.75, 0.05}};
    for (const auto& sample : samples) {
        const std::array<double, 3> expected = library(sample);
        const float in[3] = {static_cast<float>(sample[0]), static_cast<float>(sample[1]),
                             static_cast<float>(sample[2])};
        float out[3] = {};
        convert(chain, in, out);
        for (std::size_t i = 0; i < 3; ++i)
            if (!(std::fabs(out[i] - expected[i]) <= 1.0e-4 * std::max(1.0, std::fabs(expected[i]))))
                return std::nullopt;
    }
    return chain;
}

} // namespace

namespace {

template <typename Value>
void convertPixels(const Detail::MatrixShaperChain& chain, const void* source, void* destination,
                   std::uint64_t count) noexcept
{
    const std::uint64_t stride = 3 + chain.extraChannels;
    const auto* in = static_cast<const Value*>(source);
    auto* out = static_cast<Value*>(destination);
    for (std::uint64_t i = 0; i < count; ++i, in += stride, out += stride) {
        const float colour[3] = {static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2])};
        float converted[3];
        convert(chain, colour, converted);
        for (std::uint64_t e = 3; e < stride; ++e)
            out[e] = in[e];
        out[0] = static_cast<Value>(converted[0]);
        out[1] = static_cast<Value>(converted[1]);
        out[2] = static_cast<Value>(converted[2]);
    }
}

} // namespace

std::uint8_t Detail::quantised8(float value) noexcept
{
    return quantisedByte(value);
}

void Detail::MatrixShaperChain::apply(const void* source, void* destination, std::uint64_t count) const noexcept
{
    if (valueType == ValueType::Half)
        convertPixels<Math::Half>(*this, source, destination, count);
    else
        convertPixels<float>(*this, source, destination, count);
}

std::uint64_t sizeOf(ValueType type) noexcept
{
    switch (type) {
    case ValueType::UInt8: return 1;
    case ValueType::UInt16: return 2;
    case ValueType::Half: return 2;
    case ValueType::Float: return 4;
    case ValueType::Double: return 8;
    default: return 0;
    }
}

std::uint64_t PixelLayout::pixelSize() const noexcept
{
    // Saturating: absurd channel counts must not wrap to a small size.
    const std::uint64_t size = sizeOf(valueType);
    const std::uint64_t channelsTotal = channels + extraChannels;
    if (channelsTotal < channels)
        return std::numeric_limits<std::uint64_t>::max();
    if (size != 0 && channelsTotal > std::numeric_limits<std::uint64_t>::max() / size)
        return std::numeric_limits<std::uint64_t>::max();
    return size * channelsTotal;
}

Transform::Record::~Record()
{
    if (handle != nullptr)
        cmsDeleteTransform(handle);
}

Transform::Transform(const TransformDescriptor& descriptor)
{
    const std::uint64_t inputSize = descriptor.inputLayout.pixelSize();
    const std::uint64_t outputSize = descriptor.outputLayout.pixelSize();
    if (inputSize == 0 || outputSize == 0)
        throw Debug::Exception(TARVO_DEBUG_ERROR,
                               "Failed to create a colorimetry transform. Input or output layout was zero.");
    if (descriptor.inputLayout == descriptor.outputLayout && descriptor.input.isIdentityWith(descriptor.output))
        return;

    Detail::LCMSParameters parameters;
    parameters.flags = cmsFLAGS_COPY_ALPHA | cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE;
    if (descriptor.clampNegatives)
        parameters.flags |= cmsFLAGS_NONEGATIVES;

    const bool bpc = descriptor.blackPointCompensation;
    if (descriptor.proofing) {
        parameters.addProfile(descriptor.input, bpc, descriptor.input.intent(), -1.0, false);
        parameters.addProfile(descriptor.output, bpc, descriptor.output.intent(), -1.0, true);
        parameters.addProfile(descriptor.output, false, Intent::RelativeColorimetric, -1.0, false);
        parameters.addProfile(descriptor.output, false, descriptor.output.intent(), -1.0, false);
    } else {
        parameters.addProfile(descriptor.input, bpc, descriptor.input.intent(), descriptor.adaptationState, false);
        parameters.addProfile(descriptor.output, bpc, descriptor.output.intent(), descriptor.adaptationState, false);
    }
    parameters.inputFormat = Detail::formatWord(descriptor.inputLayout, descriptor.input);
    parameters.outputFormat = Detail::formatWord(descriptor.outputLayout, descriptor.output);

    cmsHTRANSFORM handle = cmsCreateExtendedTransform(
        sharedContext(), parameters.count, parameters.profiles.data(), parameters.blackPointCompensation.data(),
        parameters.intents.data(), parameters.adaptationStates.data(), parameters.gamutProfile,
        parameters.gamutPCSPosition, parameters.inputFormat, parameters.outputFormat, parameters.flags);
    if (handle == nullptr)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to create a colorimetry transform.\n",
                               Detail::makeDebugInfo(parameters));

    auto record = std::make_shared<Record>();
    record->handle = handle;
    record->chain = matrixShaperChain(descriptor, parameters);
    record->inputBytesPerPixel = inputSize;
    record->outputBytesPerPixel = outputSize;
    record_ = std::move(record);
}

void Transform::apply(const void* source, void* destination, std::uint64_t count) const noexcept
{
    if (count == 0)
        return;
    if (empty()) {
        // The identity keeps the layout; nothing else would make sense here.
        return;
    }
    if (record_->chain) {
        record_->chain->apply(source, destination, count);
        return;
    }
    // The library takes 32-bit pixel counts: feed it in pieces.
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    constexpr std::uint64_t kChunk = 1u << 30;
    while (count > 0) {
        const std::uint64_t n = count < kChunk ? count : kChunk;
        cmsDoTransform(record_->handle, in, out, static_cast<cmsUInt32Number>(n));
        in += n * record_->inputBytesPerPixel;
        out += n * record_->outputBytesPerPixel;
        count -= n;
    }
}

namespace {

// The loop of applyQuantised8: pixels of `Stride` values (0: of 3 + the
// chain's extra channels), through input curves known to be identities
// when `IdentityInput` is set.
template <bool IdentityInput, std::uint64_t Stride>
void quantisePixels(const Detail::MatrixShaperChain& chain, const std::array<Detail::ByteThresholds, 3>& tables,
                    const float* source, std::uint8_t* destination, std::uint64_t count) noexcept
{
    const std::uint64_t stride = Stride != 0 ? Stride : 3 + chain.extraChannels;
    const auto& m = chain.matrix;
    const bool saturating[3] = {saturatesAboveOne(tables[0]), saturatesAboveOne(tables[1]),
                                saturatesAboveOne(tables[2])};
    // The last pixel's value bits and bytes, for pixels of a known size: a
    // pixel with the same bits (the clear and flat runs of most drawings)
    // takes the same bytes without the conversion.
    constexpr std::size_t kept = Stride != 0 ? Stride : 1;
    std::array<std::uint32_t, kept> lastBits{};
    std::array<std::uint8_t, kept> lastBytes{};
    bool haveLast = false;
    for (std::uint64_t i = 0; i < count; ++i, source += stride, destination += stride) {
        if constexpr (Stride != 0) {
            std::array<std::uint32_t, kept> bits;
            std::memcpy(bits.data(), source, sizeof bits);
            // Compared word by word: std::array's == is a call to memcmp,
            // which cost more than the whole test.
            std::uint32_t differing = 0;
            for (std::size_t k = 0; k < kept; ++k)
                differing |= bits[k] ^ lastBits[k];
            if (haveLast && differing == 0) {
                std::memcpy(destination, lastBytes.data(), kept);
                continue;
            }
            lastBits = bits;
        }
        float linear[3];
        if constexpr (IdentityInput) {
            const float r = source[0];
            const float g = source[1];
            const float b = source[2];
            linear[0] = m[0] * r + m[1] * g + m[2] * b;
            linear[1] = m[3] * r + m[4] * g + m[5] * b;
            linear[2] = m[6] * r + m[7] * g + m[8] * b;
        } else {
            linearOf(chain, source, linear);
        }
        for (std::size_t c = 0; c < 3; ++c)
            destination[c] = byteFromStart(tables[c], linear[c], saturating[c]);
        for (std::uint64_t e = 3; e < stride; ++e)
            destination[e] = quantisedByte(source[e]);
        if constexpr (Stride != 0) {
            std::memcpy(lastBytes.data(), destination, kept);
            haveLast = true;
        }
    }
}

// byteOf in AVX2 lanes: the count of thresholds at or below each value,
// by halves. Out of line: only values above one on a curve that does not
// saturate come here.
[[gnu::target("avx2"), gnu::noinline]] __m256i searchedBytesAVX2(const Detail::ByteThresholds& table,
                                                                 __m256 linear) noexcept
{
    __m256i at = _mm256_setzero_si256();
    for (std::int32_t step = 128; step != 0; step >>= 1) {
        const __m256i next = _mm256_add_epi32(at, _mm256_set1_epi32(step));
        const __m256 threshold = _mm256_i32gather_ps(table.thresholds.data(), next, 4);
        at = _mm256_blendv_epi8(at, next, _mm256_castps_si256(_mm256_cmp_ps(linear, threshold, _CMP_GE_OQ)));
    }
    return at;
}

// The bytes of eight linear values of one channel in AVX2 lanes, as
// byteFromStart gives them: zero, negative values and NaN 0, values above
// one 255 on a saturating curve, the rest their run's start byte and the
// table's steps, each a gather of the threshold above. Values above one
// on a curve that does not saturate take byteOf's search over all the
// thresholds in their lanes.
// MaySearch is false when every curve saturates: the search is left out.
template <bool MaySearch>
[[gnu::target("avx2"), gnu::always_inline]] inline void channelBytesAVX2(const Detail::ByteThresholds& table,
                                                                       bool saturating, __m256 linear,
                                                                       __m256i& bytes) noexcept
{
    const __m256i one = _mm256_set1_epi32(0x3f800000);
    const __m256i bits = _mm256_castps_si256(linear);
    // bits - 1 >= one, unsigned: zero, negative, NaN, or above one.
    const __m256i less = _mm256_sub_epi32(bits, _mm256_set1_epi32(1));
    const __m256i special = _mm256_cmpeq_epi32(_mm256_max_epu32(less, one), less);
    // Zero, or beyond +infinity unsigned (negative values and NaN).
    const __m256i beyondInfinity = _mm256_set1_epi32(0x7f800001);
    const __m256i low = _mm256_or_si256(_mm256_cmpeq_epi32(bits, _mm256_setzero_si256()),
                                        _mm256_cmpeq_epi32(_mm256_max_epu32(bits, beyondInfinity), bits));
    const __m256i above = _mm256_andnot_si256(low, special);
    // Special lanes search from run 0 and are replaced below. The gather
    // reads four bytes from a run's start byte: the last run's three past
    // the table's starts lie within the thresholds' structure.
    const __m256i run = _mm256_andnot_si256(special, _mm256_srli_epi32(bits, 16));
    __m256i b = _mm256_and_si256(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(table.starts.data()), run, 1), _mm256_set1_epi32(0xff));
    for (std::uint32_t k = 0; k < table.steps; ++k) {
        const __m256 threshold = _mm256_i32gather_ps(table.above.data(), b, 4);
        b = _mm256_sub_epi32(b, _mm256_castps_si256(_mm256_cmp_ps(linear, threshold, _CMP_GE_OQ)));
    }
    __m256i aboveBytes = _mm256_set1_epi32(0xff);
    if constexpr (MaySearch) {
        if (!saturating && !_mm256_testz_si256(above, above))
            aboveBytes = searchedBytesAVX2(table, linear);
    }
    bytes = _mm256_or_si256(_mm256_andnot_si256(special, b), _mm256_and_si256(above, aboveBytes));
}

// quantisedByte in AVX2 lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i quantisedBytesAVX2(__m256 values) noexcept
{
    const __m256i one = _mm256_set1_epi32(0x3f800000);
    __m256i bits = _mm256_castps_si256(values);
    bits = _mm256_andnot_si256(_mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x7f800000)), bits);
    bits = _mm256_blendv_epi8(bits, one, _mm256_cmpgt_epi32(bits, one));
    bits = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), bits), bits);
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_castsi256_ps(bits), _mm256_set1_ps(255.0f)),
                                   _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(v);
}

// quantisePixels<true, 4> eight pixels at a time: the same sums in the same
// order (nothing is contracted into fused multiply-adds in this build), the
// same start bytes and steps, so the same bytes. Eight pixels with the bits
// of the last pixel converted take its bytes, as the scalar loop does one
// by one; the last count % 8 pixels go through the scalar loop.
template <bool MaySearch>
[[gnu::target("avx2")]] void quantiseRGBALanes(const Detail::MatrixShaperChain& chain,
                                               const std::array<Detail::ByteThresholds, 3>& tables,
                                               const float* source, std::uint8_t* destination,
                                               std::uint64_t count) noexcept
{
    const auto& m = chain.matrix;
    const bool saturating[3] = {saturatesAboveOne(tables[0]), saturatesAboveOne(tables[1]),
                                saturatesAboveOne(tables[2])};
    // The channel vectors hold the eight pixels in the order 0 2 4 6 1 3 5 7;
    // this permutation puts their packed bytes back in order.
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i lastBits = _mm256_setzero_si256(); // the last converted pixel, twice
    __m256i lastBytes = _mm256_setzero_si256();
    bool haveLast = false;
    std::uint64_t i = 0;
    for (; i + 8 <= count; i += 8, source += 32, destination += 32) {
        const __m256 p0 = _mm256_loadu_ps(source);
        const __m256 p1 = _mm256_loadu_ps(source + 8);
        const __m256 p2 = _mm256_loadu_ps(source + 16);
        const __m256 p3 = _mm256_loadu_ps(source + 24);
        if (haveLast) {
            const __m256i same = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_castps_si256(p0), lastBits),
                                 _mm256_cmpeq_epi32(_mm256_castps_si256(p1), lastBits)),
                _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_castps_si256(p2), lastBits),
                                 _mm256_cmpeq_epi32(_mm256_castps_si256(p3), lastBits)));
            if (_mm256_movemask_epi8(same) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), lastBytes);
                continue;
            }
        }
        // Pixels 0 2 4 6 | 1 3 5 7 in the lanes of each channel.
        const __m256 t0 = _mm256_unpacklo_ps(p0, p1);
        const __m256 t1 = _mm256_unpackhi_ps(p0, p1);
        const __m256 t2 = _mm256_unpacklo_ps(p2, p3);
        const __m256 t3 = _mm256_unpackhi_ps(p2, p3);
        const __m256 r = _mm256_shuffle_ps(t0, t2, 0x44);
        const __m256 g = _mm256_shuffle_ps(t0, t2, 0xEE);
        const __m256 b = _mm256_shuffle_ps(t1, t3, 0x44);
        const __m256 a = _mm256_shuffle_ps(t1, t3, 0xEE);
        __m256i bytes[3];
        for (std::size_t c = 0; c < 3; ++c) {
            const __m256 linear =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(m[3 * c]), r),
                                            _mm256_mul_ps(_mm256_set1_ps(m[3 * c + 1]), g)),
                              _mm256_mul_ps(_mm256_set1_ps(m[3 * c + 2]), b));
            channelBytesAVX2<MaySearch>(tables[c], saturating[c], linear, bytes[c]);
        }
        const __m256i packed = _mm256_or_si256(
            _mm256_or_si256(bytes[0], _mm256_slli_epi32(bytes[1], 8)),
            _mm256_or_si256(_mm256_slli_epi32(bytes[2], 16), _mm256_slli_epi32(quantisedBytesAVX2(a), 24)));
        const __m256i ordered = _mm256_permutevar8x32_epi32(packed, inOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), ordered);
        // The last pixel (the high half of p3) and its bytes, for the next group.
        lastBits = _mm256_permute2x128_si256(_mm256_castps_si256(p3), _mm256_castps_si256(p3), 0x11);
        lastBytes = _mm256_permutevar8x32_epi32(ordered, _mm256_set1_epi32(7));
        haveLast = true;
    }
    if (i < count)
        quantisePixels<true, 4>(chain, tables, source, destination, count - i);
}

[[gnu::target("avx2")]] void quantiseRGBAPixelsAVX2(const Detail::MatrixShaperChain& chain,
                                                    const std::array<Detail::ByteThresholds, 3>& tables,
                                                    const float* source, std::uint8_t* destination,
                                                    std::uint64_t count) noexcept
{
    if (saturatesAboveOne(tables[0]) && saturatesAboveOne(tables[1]) && saturatesAboveOne(tables[2]))
        quantiseRGBALanes<false>(chain, tables, source, destination, count);
    else
        quantiseRGBALanes<true>(chain, tables, source, destination, count);
}

} // namespace

bool Transform::applyQuantised8(const float* source, std::uint8_t* destination, std::uint64_t count) const noexcept
{
    if (!record_ || !record_->chain || record_->chain->valueType != ValueType::Float)
        return false;
    const Detail::MatrixShaperChain& chain = *record_->chain;
    try {
        std::call_once(record_->thresholdsMade, [&] {
            std::array<Detail::ByteThresholds, 3> tables{};
            for (std::size_t c = 0; c < 3; ++c) {
                const Curve& curve = chain.output[c];
                if (c > 0 && curve.type.identifier == chain.output[c - 1].type.identifier &&
                    curve.parameters == chain.output[c - 1].parameters) {
                    tables[c] = tables[c - 1];
                    continue;
                }
                auto table = byteThresholds(curve);
                if (!table)
                    return;
                fillStarts(*table);
                tables[c] = *table;
            }
            record_->thresholds = tables;
        });
    } catch (...) {
        return false; // no thread for call_once: the caller converts the long way
    }
    if (!record_->thresholds)
        return false;
    const auto& tables = *record_->thresholds;
    const bool identityInput = isIdentity(chain.input[0]) && isIdentity(chain.input[1]) && isIdentity(chain.input[2]);
    // Asked once per process, after the processor's features are read:
    // without __builtin_cpu_init a first call made before the library's
    // constructors ran (a static initialiser's) would see no AVX2 and keep
    // every later call on the scalar loop.
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (identityInput && chain.extraChannels == 1 && avx2)
        quantiseRGBAPixelsAVX2(chain, tables, source, destination, count);
    else if (identityInput && chain.extraChannels == 1)
        quantisePixels<true, 4>(chain, tables, source, destination, count);
    else if (identityInput && chain.extraChannels == 0)
        quantisePixels<true, 3>(chain, tables, source, destination, count);
    else
        quantisePixels<false, 0>(chain, tables, source, destination, count);
    return true;
}

std::expected<Transform, std::string> makeTransform(const TransformDescriptor& descriptor)
{
    try {
        return Transform(descriptor);
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

namespace {

// The transforms most recently asked of sharedTransform, newest first.
constexpr std::size_t kSharedTransforms = 8;

struct SharedTransform {
    TransformDescriptor descriptor;
    Transform transform;
};

[[nodiscard]] bool sameRequest(const TransformDescriptor& a, const TransformDescriptor& b) noexcept
{
    return a.input == b.input && a.output == b.output && a.inputLayout == b.inputLayout &&
           a.outputLayout == b.outputLayout && a.adaptationState == b.adaptationState &&
           a.blackPointCompensation == b.blackPointCompensation && a.clampNegatives == b.clampNegatives &&
           a.proofing == b.proofing;
}

struct SharedTransforms {
    std::mutex lock;
    std::vector<SharedTransform> entries;
};

// Never destroyed: the transforms would outlive the colour-management
// context at exit, and workers may still convert while statics go.
SharedTransforms& sharedTransforms()
{
    static auto* const cache = new SharedTransforms;
    return *cache;
}

} // namespace

Transform sharedTransform(const TransformDescriptor& descriptor)
{
    SharedTransforms& cache = sharedTransforms();
    {
        const std::lock_guard lock(cache.lock);
        const auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                                        [&](const SharedTransform& entry) { return sameRequest(entry.descriptor, descriptor); });
        if (found != cache.entries.end()) {
            std::rotate(cache.entries.begin(), found, std::next(found));
            return cache.entries.front().transform;
        }
    }
    // Made outside the lock: another thread may make the same one meanwhile,
    // and both results are equal.
    Transform made(descriptor);
    const std::lock_guard lock(cache.lock);
    if (cache.entries.size() >= kSharedTransforms)
        cache.entries.pop_back();
    cache.entries.insert(cache.entries.begin(), SharedTransform{descriptor, made});
    return made;
}

namespace Detail {

void LCMSParameters::addProfile(const Profile& profile, bool compensation, Intent intent, double adaptationState,
                                bool gamutCheck)
{
    ++count;
    profiles.push_back(profile.handle());
    blackPointCompensation.push_back(compensation ? TRUE : FALSE);
    const auto value = static_cast<std::uint32_t>(intent);
    intents.push_back(value >= 1 && value <= 4 ? value - 1 : 1);
    adaptationStates.push_back(adaptationState);
    if (compensation)
        flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    if (gamutCheck) {
        gamutProfile = profile.handle();
        gamutPCSPosition = count - 1;
        flags |= cmsFLAGS_GAMUTCHECK;
    }
}

cmsUInt32Number formatWord(const PixelLayout& layout, const Profile& profile) noexcept
{
    cmsUInt32Number kind = 0;
    switch (layout.valueType) {
    case ValueType::UInt8: kind = 1; break;
    case ValueType::UInt16: kind = 2; break;
    case ValueType::Half: kind = 0x400002; break;
    case ValueType::Float: kind = 0x400004; break;
    case ValueType::Double: kind = 0x400000; break;
    default: return 0;
    }
    cmsUInt32Number space = 0;
    switch (profile.space()) {
    case ProfileSpace::Grey: space = 0x30000; break;
    case ProfileSpace::RGB: space = 0x40000; break;
    default: break;
    }
    // Channel fields are 4 and 3 bits wide; larger counts cannot be described.
    if (layout.channels > 15 || layout.extraChannels > 7)
        return 0;
    const auto channels = static_cast<cmsUInt32Number>(layout.channels) << 3;
    const auto extra = static_cast<cmsUInt32Number>(layout.extraChannels) << 7;
    if ((space | channels | extra) == 0)
        return 0;
    return kind | space | channels | extra;
}

std::string debugLCMSDescriptor(cmsUInt32Number format, int)
{
    if (format == 0)
        return "\t\tNULL (Not Supported)";
    std::ostringstream out;
    out << "\t\t";
    auto field = [&](const char* label, cmsUInt32Number value) {
        if (value != 0)
            out << label << value << ' ';
    };
    field("Float:", (format >> 22) & 1);
    field("Optimised:", (format >> 21) & 1);
    field("ColorSpace:", (format >> 16) & 31);
    field("SwapFirst:", (format >> 14) & 1);
    field("Flavour:", (format >> 13) & 1);
    field("Planar:", (format >> 12) & 1);
    field("Endian:", (format >> 11) & 1);
    field("DoSwap:", (format >> 10) & 1);
    field("Extra:", (format >> 7) & 7);
    field("Channels:", (format >> 3) & 15);
    out << "Bytes:" << (format & 7) << ' ';
    return std::move(out).str();
}

std::string makeDebugInfo(const LCMSParameters& parameters, int)
{
    std::ostringstream out;
    for (std::uint32_t i = 0; i < parameters.count && i < parameters.profiles.size(); ++i) {
        cmsHPROFILE handle = parameters.profiles[i];
        out << '\t';
        if (i == 0)
            out << "Input Profile:\n";
        else if (i + 1 == parameters.count)
            out << "Output Profile:\n";
        else if (parameters.gamutProfile != nullptr && i == parameters.gamutPCSPosition)
            out << "Proofing Profile:\n";
        else
            out << "Profile Stage " << i << ":\n";
        // A view of the stage's handle, so the dump never closes it.
        out << debugProfile(Profile::view(handle)) << '\n';
    }
    if (parameters.inputFormat != 0)
        out << "\tInput LCMS Format Descriptor:\n" << debugLCMSDescriptor(parameters.inputFormat) << '\n';
    if (parameters.outputFormat != 0)
        out << "\tOutput LCMS Format Descriptor:\n" << debugLCMSDescriptor(parameters.outputFormat) << '\n';
    return std::move(out).str();
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Colorimetry
