#pragma once
// The plain value types of the client interface.
//
//   NSUInteger count = 3;  NSInteger index = TarvoCoreNotFound;
//   TarvoCoreSize size{128.0, 64.0};            // width, height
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

// NSData: bytes owned by value.
using TarvoCoreData = std::vector<std::byte>;

// NSString: UTF-8 text, std::nullopt for nil.
using TarvoCoreString = std::optional<std::string>;
