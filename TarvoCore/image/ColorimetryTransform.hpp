#pragma once

// Colour transforms between two profiles, optionally as a soft proof.
//
//   using namespace TarvoCore::Foundation::Colorimetry;
//   TransformDescriptor d{Profile::sRGB(), Profile::DisplayP3(),
//                         {ValueType::Float, 3, 1}, {ValueType::Float, 3, 1}};
//   auto transform = makeTransform(d);          // expected<Transform, string>
//   if (transform && !transform->empty())
//       cmsDoTransform(transform->handle(), source, destination, pixelCount);
//
// An empty Transform is the identity: callers copy the bytes unchanged. A
// Transform is immutable, shared between copies and applied without a lock.
// Half and float RGB pixels between two matrix-shaper profiles are
// converted by apply without the library (curves, one matrix, curves),
// in single precision; the handle still converts through the library.
//
// Failure contract: the constructor throws Debug::Exception ("error") when a
// layout has pixel size zero ("Failed to create a colorimetry transform.
// Input or output layout was zero.") or the library refuses the chain
// ("Failed to create a colorimetry transform.\n" and a dump of the chain);
// makeTransform returns that text instead.

#include "TarvoCore/image/Profile.hpp"

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Colorimetry {

enum class ValueType : std::uint32_t {
    UInt8 = 1,
    UInt16 = 2,
    Half = 3,
    Float = 4,
    Double = 5,
};

// Bytes of one value; 0 for values outside the enumeration.
[[nodiscard]] std::uint64_t sizeOf(ValueType type) noexcept;

struct PixelLayout {
    ValueType valueType{};
    std::uint64_t channels = 0;      // colour channels
    std::uint64_t extraChannels = 0; // passed through, such as alpha

    [[nodiscard]] std::uint64_t pixelSize() const noexcept;
    [[nodiscard]] bool operator==(const PixelLayout&) const noexcept = default;
};

struct TransformDescriptor {
    Profile input;
    Profile output;
    PixelLayout inputLayout{};
    PixelLayout outputLayout{};
    double adaptationState = -1.0; // negative: the library's default
    bool blackPointCompensation = false;
    bool clampNegatives = false;
    bool proofing = false;
};

namespace Detail {

// An RGB to RGB chain of two matrix-shaper profiles on half or float pixels,
// evaluated without the library: the input curves, one matrix, the output
// curves inverted. Made only where it reproduces the library's own chain
// (checked on sample colours); otherwise the library converts.
struct MatrixShaperChain {
    std::array<Curve, 3> input{};
    std::array<Curve, 3> output{};
    std::array<float, 9> matrix{}; // row-major: linear output = matrix * linear input
    std::uint64_t extraChannels = 0;
    ValueType valueType = ValueType::Float; // Half or Float

    // Converts count pixels of 3 + extraChannels values; source and
    // destination may be the same. Extra channels are copied.
    void apply(const void* source, void* destination, std::uint64_t count) const noexcept;
};

// The bytes of one output curve's values after the normalised conversion
// to UInt8, as thresholds on the linear value: byte k from thresholds[k]
// on (k = 1 to 255, all positive and finite). Made only where every bit
// pattern within 256 steps of a threshold gives the byte the curve and the
// conversion give, and where zero gives 0.
struct ByteThresholds {
    std::array<float, 256> thresholds{};
    // The byte of the lowest value of each run of 2^16 bit patterns from
    // zero to one, where the search for a value's byte starts; `above[b]`
    // the threshold of byte b + 1 (infinity above 255), and `steps` the
    // most thresholds that one run holds.
    std::array<std::uint8_t, (0x3f800000u >> 16) + 1> starts{};
    std::array<float, 256> above{};
    std::uint32_t steps = 0;
};

// The normalised conversion of one float to UInt8: NaN and values at or
// below zero give 0, values at or above one 255, the rest v * 255 + 0.5
// truncated, in single precision.
[[nodiscard]] std::uint8_t quantised8(float value) noexcept;

} // namespace Detail

class Transform {
public:
    Transform() noexcept = default;
    explicit Transform(const TransformDescriptor& descriptor);

    [[nodiscard]] bool empty() const noexcept { return !record_; }
    [[nodiscard]] cmsHTRANSFORM handle() const noexcept { return record_ ? record_->handle : nullptr; }
    [[nodiscard]] std::uint64_t inputBytesPerPixel() const noexcept { return record_ ? record_->inputBytesPerPixel : 0; }
    [[nodiscard]] std::uint64_t outputBytesPerPixel() const noexcept { return record_ ? record_->outputBytesPerPixel : 0; }
    // Whether apply converts through a matrix-shaper chain of its own.
    [[nodiscard]] bool hasMatrixShaperChain() const noexcept { return record_ && record_->chain.has_value(); }

    // Converts count pixels (no-op copy of the bytes for the identity, in
    // which case both sides must have the same pixel size).
    void apply(const void* source, void* destination, std::uint64_t count) const noexcept;

    // apply() on float pixels of 3 + extra channels followed by the
    // normalised conversion of every value to UInt8 (quantised8), byte for
    // byte, into `destination` (count pixels of the same channel count), by
    // thresholds instead of the output curves. False, with nothing written,
    // when the transform has no float matrix-shaper chain or its curves
    // have no thresholds (made on the first call).
    [[nodiscard]] bool applyQuantised8(const float* source, std::uint8_t* destination,
                                       std::uint64_t count) const noexcept;

private:
    struct Record {
        cmsHTRANSFORM handle = nullptr;
        std::uint64_t inputBytesPerPixel = 0;
        std::uint64_t outputBytesPerPixel = 0;
        std::optional<Detail::MatrixShaperChain> chain{};
        // The chain's output curves as byte thresholds, made once on demand.
        mutable std::once_flag thresholdsMade;
        mutable std::optional<std::array<Detail::ByteThresholds, 3>> thresholds;
        ~Record();
    };
    std::shared_ptr<const Record> record_;
};

[[nodiscard]] std::expected<Transform, std::string> makeTransform(const TransformDescriptor& descriptor);

// The transform of the descriptor, shared with the last calls that asked for
// the same one (the same profile handles, layouts and options): a build that
// writes a thousand files in one colour space makes its transform once. The
// cache keeps the few most recent transforms and their profiles alive; it is
// safe to call from any thread. Throws as the constructor does; a refused
// chain is not kept.
[[nodiscard]] Transform sharedTransform(const TransformDescriptor& descriptor);

namespace Detail {

// The argument lists of an extended transform, filled stage by stage.
struct LCMSParameters {
    std::uint32_t count = 0;
    std::vector<cmsHPROFILE> profiles;
    std::vector<cmsBool> blackPointCompensation;
    std::vector<cmsUInt32Number> intents;
    std::vector<cmsFloat64Number> adaptationStates;
    cmsHPROFILE gamutProfile = nullptr;
    std::uint32_t gamutPCSPosition = 0;
    cmsUInt32Number inputFormat = 0;
    cmsUInt32Number outputFormat = 0;
    cmsUInt32Number flags = 0;

    void addProfile(const Profile& profile, bool blackPointCompensation, Intent intent, double adaptationState,
                    bool gamutCheck);
};

[[nodiscard]] cmsUInt32Number formatWord(const PixelLayout& layout, const Profile& profile) noexcept;
[[nodiscard]] std::string makeDebugInfo(const LCMSParameters& parameters, int unused = 0);
[[nodiscard]] std::string debugLCMSDescriptor(cmsUInt32Number format, int unused = 0);

} // namespace Detail

} // namespace TarvoCore::Foundation::Colorimetry
