/*
 * Tells clients which colour types and formats a file format supports, which value replaces
 * another, and whether the alpha filter applies. initWithSupport copies the support record and
 * turns its two lists into client numbers; the queries then read only that copy. Arguments count
 * by their low 32 bits, and the nearest-value functions are optional.
 */
#include "TarvoCore/api/TarvoCoreDataBuildFormatSupport.hpp"

#include <algorithm>

namespace Channel = TarvoCore::Foundation::Image::Channel;

namespace {

// The argument's low 32 bits, sign-extended, as the client reads it back.
[[nodiscard]] NSUInteger signExtended(std::uint32_t value) noexcept
{
    // With a 64-bit NSUInteger, 4294967295 becomes 18446744073709551615, while 5 stays 5.
    return static_cast<NSUInteger>(static_cast<NSInteger>(static_cast<std::int32_t>(value)));
}

[[nodiscard]] bool contains(const std::optional<std::vector<NSUInteger>>& values, NSUInteger argument) noexcept
{
    // An unset list supports nothing, just as an empty one does.
    if (!values) {
        return false;
    }
    // Both sides are cut to 32 bits, so 4294967301, which is 2^32 + 5, matches a listed 5.
    const auto low = static_cast<std::uint32_t>(argument);
    return std::any_of(values->begin(), values->end(),
                       [low](NSUInteger value) { return static_cast<std::uint32_t>(value) == low; });
}

// The argument passed on to a nearest-value function: itself within 1 to
// `highest`, else 0.
[[nodiscard]] std::uint32_t inRangeOrZero(NSUInteger argument, std::uint32_t highest) noexcept
{
    const auto low = static_cast<std::uint32_t>(argument);
    return low >= 1 && low <= highest ? low : 0;
}

// These bounds equal the last values of TarvoCoreEnumColorType and TarvoCoreEnumColorFormat. A
// value added there without raising the bound would be treated as 0.
constexpr std::uint32_t kHighestType = 12;
constexpr std::uint32_t kHighestFormat = 10;

} // namespace

std::shared_ptr<TarvoCoreDataBuildFormatSupport> TarvoCoreDataBuildFormatSupport::init()
{
    return std::make_shared<TarvoCoreDataBuildFormatSupport>();
}

std::shared_ptr<TarvoCoreDataBuildFormatSupport>
TarvoCoreDataBuildFormatSupport::initWithSupport(const TarvoCore::Action::BuildFormatSupport& support)
{
    auto object = init();
    object->support_ = support;
    std::vector<NSUInteger> types;
    for (const auto type : support.colorTypes) {
        types.push_back(static_cast<NSUInteger>(type));
    }
    std::vector<NSUInteger> formats;
    for (const auto format : support.colorFormats) {
        formats.push_back(static_cast<NSUInteger>(format));
    }
    object->colorTypes_ = std::move(types);
    object->colorFormats_ = std::move(formats);
    return object;
}

bool TarvoCoreDataBuildFormatSupport::supportsColorType(NSUInteger type) const noexcept
{
    return contains(colorTypes_, type);
}

bool TarvoCoreDataBuildFormatSupport::supportsColorFormat(NSUInteger format) const noexcept
{
    return contains(colorFormats_, format);
}

NSUInteger TarvoCoreDataBuildFormatSupport::colorTypeSubstitutedFor(NSUInteger type) const noexcept
{
    // Without a function nothing is substituted, and even an unknown type such as 99 comes back as
    // 99.
    if (support_.nearestType == nullptr) {
        return signExtended(static_cast<std::uint32_t>(type));
    }
    // Type 13 reaches the function as 0. The function must not throw, since this method is
    // noexcept.
    const auto nearest = static_cast<std::uint32_t>(
        support_.nearestType(static_cast<Channel::Type>(inRangeOrZero(type, kHighestType))));
    return nearest >= 1 && nearest <= kHighestType ? nearest : 0;
}

NSUInteger TarvoCoreDataBuildFormatSupport::colorFormatSubstitutedFor(NSUInteger format) const noexcept
{
    if (support_.nearestFormat == nullptr) {
        return signExtended(static_cast<std::uint32_t>(format));
    }
    const auto nearest = static_cast<std::uint32_t>(
        support_.nearestFormat(static_cast<Channel::Format>(inRangeOrZero(format, kHighestFormat))));
    // A substitute outside 1 to 10 is reported as 0, Unspecified.
    return nearest >= 1 && nearest <= kHighestFormat ? nearest : 0;
}

bool TarvoCoreDataBuildFormatSupport::alphaFilterAppliesToColorFormat(NSUInteger format) const noexcept
{
    if (!support_.hasAlphaFilter) {
        return false;
    }
    // The filter is judged by the format actually written: RGB, 6, gives true if its substitute is
    // RGBA, 7. Without a function, 6 is judged as it stands and gives false.
    std::uint32_t considered = static_cast<std::uint32_t>(format);
    if (support_.nearestFormat != nullptr) {
        considered = static_cast<std::uint32_t>(
            support_.nearestFormat(static_cast<Channel::Format>(inRangeOrZero(format, kHighestFormat))));
    }
    // Unspecified, YA and RGBA carry alpha; formats above 10 do not exist and
    // carry none.
    return considered == 0 || considered == 3 || considered == 7;
}
