// The indented, human-readable dump of a document geometry path used by the
// canvas's debug dump of the document tree.
//
//   std::string text = Utility::bezierPathDebug(path, "bezierPath:", 2);
//
// One line for the name, six per subpath (the subpath label, the vertex flags
// as "vsxe" letters or dashes, the legend, the vertices, the segment ranges
// and the command letters) and one with the path's text form; every line ends
// with a line feed and is indented with tabs.
#pragma once

#include "TarvoCore/geometry/GeometryPath.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace TarvoCore::Graphics::Utility {

[[nodiscard]] std::string bezierPathDebug(Data::GeometryPath const& path, std::string_view name, std::uint64_t indent);

} // namespace TarvoCore::Graphics::Utility
