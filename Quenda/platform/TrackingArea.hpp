#pragma once

// A region of a view that reports the mouse entering and leaving it to its
// owner, with the platform's raw option bits.
//
//   auto area = std::make_shared<TrackingArea>(view->bounds(),
//       TrackingArea::mouseEnteredAndExited | TrackingArea::activeAlways, view, nullptr);
//   view->addTrackingArea(area);

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Object.hpp"

#include <any>
#include <cstdint>
#include <memory>

namespace Quenda::Platform {

class TrackingArea : public Object {
public:
    static constexpr std::uint64_t mouseEnteredAndExited = 0x01;
    static constexpr std::uint64_t mouseMoved = 0x02;
    static constexpr std::uint64_t cursorUpdate = 0x04;
    static constexpr std::uint64_t activeWhenFirstResponder = 0x10;
    static constexpr std::uint64_t activeInKeyWindow = 0x20;
    static constexpr std::uint64_t activeInActiveApp = 0x40;
    static constexpr std::uint64_t activeAlways = 0x80;

    TrackingArea(Rect rect, std::uint64_t options, const std::shared_ptr<Object>& owner, std::any userInfo)
        : rect(rect), options(options), owner_(owner), userInfo(std::move(userInfo)) {}

    [[nodiscard]] std::shared_ptr<Object> owner() const { return owner_.lock(); }

    const Rect rect;
    const std::uint64_t options;

private:
    std::weak_ptr<Object> owner_;

public:
    const std::any userInfo;
};

using TrackingAreaRef = std::shared_ptr<TrackingArea>;

} // namespace Quenda::Platform
