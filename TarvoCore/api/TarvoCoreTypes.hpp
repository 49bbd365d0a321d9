#pragma once
// The plain value types of the client interface.
//
//   NSUInteger count = 3;  NSInteger index = TarvoCoreNotFound;
//   TarvoCoreSize size{128.0, 64.0};            // width, height
//   TarvoCoreRect box{{16, 16}, {32, 32}};      // origin, size
//   TarvoCoreEdgeInsets insets{10, 0, 0, 20};   // top, left, bottom, right
//   TarvoCoreDataVector axis{0, 0, -1};         // x, y, z
//   TarvoCoreData bytes;                        // NSData: a byte buffer
//   TarvoCoreString name = "Logo";              // NSString: UTF-8 text, or nil

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using NSUInteger = std::uint64_t;
using NSInteger = std::int64_t;

// The not-found marker: the largest signed 64-bit integer.
inline constexpr NSInteger TarvoCoreNotFound = std::numeric_limits<NSInteger>::max();

// CGSize: a width and a height.
struct TarvoCoreSize {
    double width = 0.0;
    double height = 0.0;
    [[nodiscard]] friend bool operator==(const TarvoCoreSize&, const TarvoCoreSize&) = default;
};

// CGPoint: an x and a y.
struct TarvoCorePoint {
    double x = 0.0;
    double y = 0.0;
    [[nodiscard]] friend bool operator==(const TarvoCorePoint&, const TarvoCorePoint&) = default;
};

// CGRect: an origin and a size.
struct TarvoCoreRect {
    TarvoCorePoint origin{};
    TarvoCoreSize size{};
    [[nodiscard]] friend bool operator==(const TarvoCoreRect&, const TarvoCoreRect&) = default;
};

// CGAffineTransform: x' = a x + c y + tx, y' = b x + d y + ty.
struct TarvoCoreAffineTransform {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;
    [[nodiscard]] friend bool operator==(const TarvoCoreAffineTransform&, const TarvoCoreAffineTransform&) = default;
};

// NSEdgeInsets: the four insets, in this order.
struct TarvoCoreEdgeInsets {
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    [[nodiscard]] friend bool operator==(const TarvoCoreEdgeInsets&, const TarvoCoreEdgeInsets&) = default;
};

// Three doubles, passed by value.
struct TarvoCoreDataVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    [[nodiscard]] friend bool operator==(const TarvoCoreDataVector&, const TarvoCoreDataVector&) = default;
};

// The three components of a document's version.
struct TarvoCoreDataVersion {
    NSInteger major = 0;
    NSInteger minor = 0;
    NSInteger patch = 0;
    [[nodiscard]] friend bool operator==(const TarvoCoreDataVersion&, const TarvoCoreDataVersion&) = default;
};

// NSData: bytes owned by value.
using TarvoCoreData = std::vector<std::byte>;

// NSString: UTF-8 text, std::nullopt for nil.
using TarvoCoreString = std::optional<std::string>;

// An enumeration property's value: the stored 32 bits widened with the sign.
template <typename Enumeration>
[[nodiscard]] constexpr NSUInteger TarvoCoreFromEnum(Enumeration value) noexcept
{
    const auto stored = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<NSUInteger>(static_cast<NSInteger>(stored));
}

// What an enumeration property stores: the low 32 bits, unchecked.
template <typename Enumeration>
[[nodiscard]] constexpr Enumeration TarvoCoreToEnum(NSUInteger value) noexcept
{
    return static_cast<Enumeration>(static_cast<std::uint32_t>(value));
}
