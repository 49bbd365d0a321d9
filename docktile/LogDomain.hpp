#pragma once

namespace TarvoDockTile {

// The GLib log domain of the plug-in's messages.
inline constexpr char kLogDomain[] = "TarvoDockTile";

} // namespace TarvoDockTile
