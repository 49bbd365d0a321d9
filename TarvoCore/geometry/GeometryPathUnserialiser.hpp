// The reader of the path text form (see GeometryPath.hpp), used by
// GeometryPath::unserialise.
//
//   Data::GeometryPoint p;
//   std::string_view rest = Data::Detail::GeometryPathUnserialiser::parse(" 1,2 3 4", p);  // p = (1, 2), rest "3 4"
//
// Numbers are decimal ("1e3", "-.5", "inf"; letter case ignored; no
// hexadecimal); reading stops at the first character that cannot continue a
// number, so "1-2" is two numbers. Blanks, tabs, line feeds, carriage returns
// and commas separate numbers. Never throws; never reads outside the text.
#pragma once

#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include <string_view>

namespace TarvoCore::Data::Detail {

struct GeometryPathUnserialiser {
    // Reads one point from the front of the text into `point` and returns the
    // text after it and its separators. A coordinate that cannot be read (or
    // reads as NaN) is 0 and drops the rest of the text (the result is
    // empty); a missing y is 0.
    [[nodiscard]] static std::string_view parse(std::string_view text, GeometryPoint& point) noexcept;

    // Reads one number (a handle length) the same way; false, with 0 and an
    // empty rest, when it cannot be read.
    [[nodiscard]] static bool parseNumber(std::string_view& text, double& value) noexcept;

    // True when nothing but white space is left.
    [[nodiscard]] static bool usedUp(std::string_view text) noexcept;
};

} // namespace TarvoCore::Data::Detail
