#pragma once

#include <string>

namespace TarvoSupport {

// The name of a notification posted between processes.
using NotificationName = std::string;

// Posted by the application with the path of an image file (or an empty
// text) to show in its dock tile.
[[nodiscard]] const NotificationName& showCanvasApplicationIcon();
// Declared for the application's own use.
[[nodiscard]] const NotificationName& applicationIconChanged();

} // namespace TarvoSupport
