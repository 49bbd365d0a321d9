#pragma once

namespace TarvoDockTile {

// Whether the caller runs on the process's initial thread, the one that runs
// the default main context where the plug-in and its tasks live.
[[nodiscard]] bool isMainThread();

// Reports a call made off the main thread as a critical GLib message naming
// the call; answers whether the caller is on the main thread.
[[nodiscard]] bool checkMainThread(const char* call);

} // namespace TarvoDockTile
