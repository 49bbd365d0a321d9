#pragma once
// Whether this machine can render: the renderer's default device can be
// made. The canvases ask before they make anything and answer noDevice
// when it cannot.
//
//   if (!hasDefaultDevice()) throw ToolError(ToolError::Code::noDevice, "...");
//   setDeviceQueryForTesting([] { return false; });    // a test plays a machine without a device
//   setDeviceQueryForTesting({});                      // the renderer's answer again
//
// Thread-safe. Failure contract: nothing throws.

#include <functional>

namespace TarvoCLI::MCP {

[[nodiscard]] bool hasDefaultDevice() noexcept;

// Replaces the renderer's answer while the function is set.
void setDeviceQueryForTesting(std::function<bool()> query);

} // namespace TarvoCLI::MCP
